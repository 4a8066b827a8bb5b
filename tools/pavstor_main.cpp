// SPDX-License-Identifier: MIT
// PAVSTOR, the library program.  With a command word it works on files and
// ends; without one (as the authoring program starts it) it is a program a
// user works in, on the library named or an untitled one.
#include <iostream>

#include "console/version.h"
#include "frontends/launch.h"
#include "host/posix/posix_files.h"
#include "machine/dos.h"
#include "tools/pavstor.h"
#include "tools/pavstor_session.h"

int main(int argc, char** argv) {
  return pav::GuardMain("pavstor", [&] {
    CLI::App app{"pavstor - the screen library program", "pavstor"};
    pav::DescribeProgram(app, pav::ProgramVersion("pavstor"),
                         "Exit status: 0 done; 1 a library or a screen could not be read or written; 2 bad "
                         "command line.  Without a command word: the library program on the machine (the "
                         "common options): 0 normal end, 3 headless: the input feed ran out, 4 headless: the "
                         "time limit was reached.",
                         true);
    pav::CommonOptions options;
    pav::AddCommonOptions(app, options);
    std::vector<std::string> args;
    bool replace = false;
    app.add_option("command", args, "create, add, delete, list or extract, and its arguments; or a library");
    app.add_flag("--replace", replace,
                 "extract: write over an OUT.SCR that is there (in letters of either case)");
    if (int status = pav::ParseCommandLine(app, argc, argv); status >= 0) return status;
    if (!args.empty() && pav::IsLibraryCommand(args[0])) {
      return pav::RunLibraryCommand(args, std::cout, std::cerr, replace);
    }
    if (args.size() > 1 || replace) {
      std::cerr << pav::LibraryUsage();
      return 2;
    }
    std::string library = args.empty() ? "" : args[0];
    std::string name = pav::WithLibraryExtension(library);
    std::vector<std::string> inputs;
    if (!name.empty()) inputs.push_back(pav::ResolveDosName(pav::PosixFileSystem(), name));
    return pav::RunProgram(
        options, argv[0], [library](pav::Machine& m) { return pav::RunLibraryProgram(m, library); }, inputs);
  });
}
