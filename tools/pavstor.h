// SPDX-License-Identifier: MIT
// The library program's command forms: they create screen libraries from
// screen files, list them, extract entries as screen files, add and delete
// entries.  A library is only ever replaced whole: the new file is written
// beside it and renamed over it, so an error leaves the old library as it
// was.  Without a command word the program is one a user works in
// (tools/pavstor_session.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pav {

// The usage text, one line per command.
std::string LibraryUsage();

// create, add, delete, list or extract.
bool IsLibraryCommand(const std::string& word);

// Performs one command line (the arguments after the program name):
// create, add, delete, list or extract.  Messages go to out, errors to err
// prefixed with "pavstor: ".  Returns 0, 1 on an error (nothing changed),
// 2 on a bad command line.  extract writes over a file that is there only
// with replace (--replace), which no other command takes.
int RunLibraryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool replace = false);

}  // namespace pav
