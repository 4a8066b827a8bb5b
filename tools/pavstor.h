// The library program: creates screen libraries from screen files, lists
// them, extracts entries as screen files, adds and deletes entries.  A
// library is only ever replaced whole: the new file is written beside it
// and renamed over it, so an error leaves the old library as it was.
#pragma once

#include <ostream>

#include "machine/machine.h"
#include <string>
#include <vector>

namespace pav {

// The usage text, one line per command.
std::string LibraryUsage();

// The program started without arguments: the usage on the screen, then a
// wait for any key.  Returns 0.
int ShowLibraryUsage(Machine& m);

// Performs one command line (the arguments after the program name):
// create, add, delete, list or extract.  Messages go to out, errors to err
// prefixed with "pavstor: ".  Returns 0, 1 on an error (nothing changed),
// 2 on a bad command line.
int RunLibraryCommand(const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err);

}  // namespace pav
