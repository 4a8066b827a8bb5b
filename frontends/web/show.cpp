// Reading the page's show and settings.
#include "frontends/web/show.h"

#include <sstream>

#include "machine/machine.h"

namespace pav::web {

void LayOutShow(const Package& package, MemoryFileSystem& files) {
  for (const PackageMember& member : package.members) {
    files.Write("/" + member.name,
                std::string_view(reinterpret_cast<const char*>(member.bytes.data()), member.bytes.size()));
  }
}

void ApplySettings(const std::string& text, CommonOptions& o) {
  std::istringstream in(text);
  std::string pair;
  while (std::getline(in, pair, '&')) {
    size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
    AdapterKind kind;
    if (key == "scale" && value.size() == 1 && value[0] >= '1' && value[0] <= '9') o.scale = value[0] - '0';
    if (key == "aspect" && (value == "4:3" || value == "square")) o.aspect = value;
    if (key == "adapter" && ParseAdapterKind(value, kind)) o.adapter = value;
    if (key == "mouse") o.noMouse = value == "off";
    if (key == "mono-color" && (value == "green" || value == "amber" || value == "white")) o.monoColor = value;
  }
}

}  // namespace pav::web
