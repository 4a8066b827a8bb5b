// SPDX-License-Identifier: MIT
// PAVDESK: the authoring program.  The common options, --printer, then the
// script's name (the positional words joined by blanks, as a DOS command
// line gives it).
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "authoring/desk.h"
#include "authoring/recovery.h"
#include "console/version.h"
#include "frontends/launch.h"
#include "host/posix/posix_files.h"
#include "host/posix/printers.h"
#include "machine/dos.h"

static int Desk(int argc, char** argv) {
  CLI::App app{"pavdesk - the Pavolin authoring program, a script editor with menus "
               "(default script WORKING.SPT in the current directory)",
               "pavdesk"};
  pav::DescribeProgram(app, pav::ProgramVersion("pavdesk"), pav::kRunStatuses, true);
  pav::CommonOptions common;
  pav::AddCommonOptions(app, common);
  pav::DeskOptions options;
  options.stateDir = pav::UserStateDirectory();
  std::string printer = "lp";
  app.add_option("--printer", printer,
                 "where Print Script goes: lp (the print spooler, default) or a file to append to");
  std::vector<std::string> words;
  app.add_option("script", words, "the script file");
  int parsed = pav::ParseCommandLine(app, argc, argv);
  if (parsed >= 0) return parsed;

  std::string commandLine = pav::CommandTail(words);
  std::string script = pav::DeskScriptName(commandLine);
  std::string path = pav::ResolveDosName(pav::PosixFileSystem(), script.empty() ? "WORKING.SPT" : script);
  std::unique_ptr<pav::Printer> host = pav::HostPrinter(printer);
  return pav::RunProgram(
      common, argv[0],
      [&](pav::Machine& m) {
        m.printer = host.get();
        return pav::RunDesk(m, commandLine, options);
      },
      {path});
}

int main(int argc, char** argv) {
  return pav::GuardMain("pavdesk", [&] { return Desk(argc, argv); });
}
