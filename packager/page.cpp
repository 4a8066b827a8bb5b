// SPDX-License-Identifier: MIT
// A show as one web page: the web player's page (pavply-web.html, made by
// the web build) with the show's name as its title and its package inside,
// as base64.  The page's own parts (its script, style and the player) are
// untouched, so its content security policy still holds.

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <vector>

#include "frontends/programs.h"
#include "packager/packager.h"
#include "tools/whole_file.h"

namespace pav {

namespace {

constexpr std::string_view kTitleMark = "%%PAVOLIN_TITLE%%", kPackageMark = "%%PAVOLIN_PACKAGE%%";
constexpr const char* kPageName = "pavply-web.html";
constexpr uint64_t kMaxPageBytes = 64u << 20;

std::string Base64(std::span<const uint8_t> bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// The name as text of the page: code page 437's letters as they are, the
// few characters that mean something in HTML as references.
std::string HtmlText(const std::string& name) {
  std::string out;
  for (char c : name) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("?");
    }
  }
  return out;
}

bool ReplaceOnce(std::string& page, std::string_view mark, const std::string& with) {
  size_t at = page.find(mark);
  if (at == std::string::npos) return false;
  page.replace(at, mark.size(), with);
  return true;
}

// The page names the show in its title and its heading.
int ReplaceEach(std::string& page, std::string_view mark, const std::string& with) {
  int count = 0;
  for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + with.size())) {
    page.replace(at, mark.size(), with);
    ++count;
  }
  return count;
}

}  // namespace

bool IsPageName(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == "html" || ext == "htm";
}

std::string ShowName(const std::string& scriptName) {
  size_t slash = scriptName.find_last_of("/\\");
  std::string name = scriptName.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

namespace {

// A file of the web build, beside the running program or in its share/pavolin.
bool ReadWebFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& found, std::string& error) {
  std::string dir = SelfDirectory();
  for (const std::string& path : {dir + name, dir + "../share/pavolin/" + name}) {
    if (ReadFileBytes(path, kMaxPageBytes, bytes) == ReadResult::Ok) {
      found = path;
      return true;
    }
  }
  error = "the web player is not built here (" + name +
          " is neither beside pavbuild nor in its share/pavolin; the build makes it when emscripten's "
          "emcc is installed)";
  return false;
}

}  // namespace

bool WritePlayerFiles(const std::string& dir, std::vector<std::string>& written, std::string& error) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const char* name : {"pavolin-player.js", "pavolin-player.wasm"}) {
    std::vector<uint8_t> bytes;
    std::string found;
    if (!ReadWebFile(name, bytes, found, error)) return false;
    files.emplace_back(name, std::move(bytes));
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir + ": " + ec.message();
    return false;
  }
  for (const auto& [name, bytes] : files) {
    std::string path = (std::filesystem::path(dir) / name).string();
    if (!WriteFileReplacing(path, bytes, error)) {
      error = "cannot write " + path + ": " + error;
      return false;
    }
    written.push_back(path);
  }
  return true;
}

bool MakeShowPage(std::span<const uint8_t> package, const std::string& showName, std::string& page,
                  std::string& error) {
  std::vector<uint8_t> bytes;
  std::string found;
  if (!ReadWebFile(kPageName, bytes, found, error)) return false;
  page.assign(bytes.begin(), bytes.end());
  if (!ReplaceOnce(page, kPackageMark, Base64(package)) || ReplaceEach(page, kTitleMark, HtmlText(showName)) == 0) {
    error = found + " is not the web player's page";
    return false;
  }
  return true;
}

}  // namespace pav
