// SPDX-License-Identifier: MIT
// Parts of the programs that are loaded only when a run uses them.
//
// A module is a shared object built with the programs: the window and the
// audio device (over SDL), the package reader (over libzip).  A run that
// shows no window, sounds no speaker and reads no package then loads none
// of their libraries, and starts as fast as the program alone.
//
// A module is looked for in two directories, both found from the running
// program's own as the kernel names it: that directory (the build tree,
// where the modules are built beside the programs), then the installed
// copy's private directory, LIBDIR/pavolin, reached from BINDIR by the
// relative path fixed when the programs are built (../lib/<multiarch>/
// pavolin under /usr).  Never a directory from the environment or the
// current directory, and no run path: what a program loads is what was
// installed with it.
//
// A module exports one C function, its entry, that gives its table: a
// record of function pointers whose first member is a ModuleHeader.  Its
// code binds to the program's own (the programs export their symbols of
// namespace pav), so there is one of every record the process keeps (the
// stop signals, say), and the module carries a copy only of what the
// program lacks.  Since the table's functions take and give C++ objects,
// a module is used only by programs of the same build (kModuleBuild).
// A module stays loaded until the process ends.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pav {

// The first member of every module's table.
struct ModuleHeader {
  const char* build;  // kModuleBuild, as the module was made
};

// The version and the compiler both sides were made with.
inline constexpr const char kModuleBuild[] = PAV_VERSION " " __VERSION__;

// Where modules are looked for, in order.
std::vector<std::string> ModuleDirectories();

// The header of the table that `entry` of module `file` (a file name such
// as "pavolin-window.so") gives, loading the module when it is not yet;
// null with the reason in one line (not installed, a library it needs is
// missing, made for another build).
const ModuleHeader* LoadModule(std::string_view file, const char* entry, std::string& error);

// The same, as the module's table type.
template <typename Table>
const Table* LoadModuleTable(std::string_view file, const char* entry, std::string& error) {
  static_assert(std::is_standard_layout_v<Table>, "a module's table starts with its ModuleHeader");
  return reinterpret_cast<const Table*>(LoadModule(file, entry, error));
}

}  // namespace pav
