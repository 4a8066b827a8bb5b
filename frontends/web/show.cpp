// SPDX-License-Identifier: MIT
// Reading the page's settings.
#include "frontends/web/show.h"

#include <string_view>

#include "machine/machine.h"

namespace pav::web {

namespace {

// A label's name as a script writes it: no blanks, no controls, and short
// enough for a line.
bool IsLabelName(const std::string& s) {
  if (s.empty() || s.size() > 80) return false;
  for (char c : s) {
    if (static_cast<unsigned char>(c) <= ' ') return false;
  }
  return true;
}

void ApplyOne(std::string_view key, const std::string& value, bool valued, PageSettings& s) {
  CommonOptions& o = s.common;
  AdapterKind kind;
  if (key == "scale" && value.size() == 1 && value[0] >= '1' && value[0] <= '9') o.scale = value[0] - '0';
  if (key == "aspect" && (value == "4:3" || value == "square")) o.aspect = value;
  if (key == "adapter" && ParseAdapterKind(value, kind)) o.adapter = value;
  if (key == "mouse") o.noMouse = value == "off";
  if (key == "mono-color" && (value == "green" || value == "amber" || value == "white")) o.monoColor = value;
  if (key == "start" && IsLabelName(value)) s.start = value;
  // A flag also stands as flag=1 or flag=0 (an attribute's value).
  bool on = !valued || (value != "0" && value != "false" && value != "off");
  if (key == "no-title") s.noTitle = on;
  if (key == "loop") s.loop = on;
}

}  // namespace

// Split by hand: a string stream would bring the standard library's
// locales into the page, over 100 KB of WebAssembly.
void ApplySettings(const std::string& text, PageSettings& s) {
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    size_t eq = pair.find('=');
    std::string value(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    ApplyOne(pair.substr(0, eq), value, eq != std::string_view::npos, s);
  }
}

void ApplyToPlayer(const PageSettings& s, PlayerOptions& player) {
  player.showTitle = !s.noTitle;
  player.loop = s.loop;
  player.startLabel = s.start;
}

}  // namespace pav::web
