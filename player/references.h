// SPDX-License-Identifier: MIT
// The files and programs a script names: the screen files of its LOAD
// lines, the libraries of its OPEN lines and the command lines of its RUN
// lines.  The script is read as the player reads it (its line ends, its
// longest line, upper-casing outside quotes, labels), and each name is
// taken from its line by the very function the command performs with, so
// a tool that packs or checks a show sees the names the player will open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "player/interpreter.h"

namespace pav {

struct ScriptReference {
  NamedKind kind = NamedKind::None;
  std::string name;  // as the command takes it from its line
  int line = 0;      // the first line (from 1) that names it
};

// Every name once per kind, in the order of the lines that first name it.
std::vector<ScriptReference> FindScriptReferences(std::string_view script);

}  // namespace pav
