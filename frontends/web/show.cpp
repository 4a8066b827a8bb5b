// SPDX-License-Identifier: MIT
// Reading the page's settings.
#include "frontends/web/show.h"

#include <string_view>

#include "machine/machine.h"

namespace pav::web {

// Split by hand: a string stream would bring the standard library's
// locales into the page, over 100 KB of WebAssembly.
void ApplySettings(const std::string& text, CommonOptions& o) {
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = pair.substr(0, eq);
    std::string value(pair.substr(eq + 1));
    AdapterKind kind;
    if (key == "scale" && value.size() == 1 && value[0] >= '1' && value[0] <= '9') o.scale = value[0] - '0';
    if (key == "aspect" && (value == "4:3" || value == "square")) o.aspect = value;
    if (key == "adapter" && ParseAdapterKind(value, kind)) o.adapter = value;
    if (key == "mouse") o.noMouse = value == "off";
    if (key == "mono-color" && (value == "green" || value == "amber" || value == "white")) o.monoColor = value;
  }
}

}  // namespace pav::web
