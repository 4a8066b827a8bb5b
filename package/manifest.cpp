// SPDX-License-Identifier: MIT
// The manifest: a few "key: value" lines a reader can see with any tool.
//
//   pavolin-package: 1
//   script: PAVOLINA.SPT
//   run: PAVTUN1
//
// The first line gives the format; a later format is refused rather than
// half understood.  Keys this format does not know are passed over, so a
// later writer may add some without raising the format.
#include <charconv>

#include "package/package.h"

namespace pav {

namespace {

constexpr std::string_view kFormatKey = "pavolin-package";

// The next line without its line end; false at the end of the text.
bool NextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  size_t end = text.find('\n');
  line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool SplitField(std::string_view line, std::string_view& key, std::string_view& value) {
  size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return false;
  key = line.substr(0, colon);
  value = line.substr(colon + 2);
  return true;
}

bool ParseFormat(std::string_view value, int& format) {
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), format);
  return ec == std::errc() && end == value.data() + value.size() && format >= 1;
}

}  // namespace

std::string FormatManifest(const Manifest& manifest) {
  std::string text = std::string(kFormatKey) + ": " + std::to_string(manifest.format) + "\n";
  text += "script: " + manifest.script + "\n";
  for (const std::string& program : manifest.programs) text += "run: " + program + "\n";
  return text;
}

bool ParseManifest(std::string_view text, Manifest& manifest, std::string& error) {
  manifest = Manifest{};
  std::string_view line, key, value;
  if (!NextLine(text, line) || !SplitField(line, key, value) || key != kFormatKey ||
      !ParseFormat(value, manifest.format)) {
    error = "the manifest does not start with its format";
    return false;
  }
  if (manifest.format > kPackageFormat) {
    error = "made for a later player (package format " + std::to_string(manifest.format) + ")";
    return false;
  }
  while (NextLine(text, line)) {
    if (!SplitField(line, key, value)) continue;
    if (key == "script") manifest.script = value;
    if (key == "run") manifest.programs.emplace_back(value);
  }
  std::string clean, why;
  if (!SafeMemberName(manifest.script, clean, why)) {
    error = "the manifest names no usable script (" + why + ")";
    return false;
  }
  manifest.script = clean;
  return true;
}

bool MemberSizeAllowed(std::string_view name, uint64_t size, const Manifest& manifest, std::string& error) {
  bool script = MemberKey(name) == MemberKey(manifest.script);
  uint64_t limit = name == kManifestName ? kMaxManifestBytes
                   : script              ? kMaxScriptMemberBytes
                                         : kMaxScreenMemberBytes;
  if (size <= limit) return true;
  error = std::string(name) + " states " + std::to_string(size) + " bytes; a " +
          (script ? "script" : "screen file or library") + " holds at most " + std::to_string(limit);
  return false;
}

}  // namespace pav
