// SPDX-License-Identifier: MIT
// PAVBUILD: packs a show into one file that pavply plays; lists and
// extracts packages.  It runs no machine: the common options are accepted,
// as every program's are, but not listed; then its own.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "console/version.h"
#include "frontends/launch.h"
#include "packager/packager.h"

// Turns the command line into a PackagerRequest and hands it to RunPackager, which does the
// packing, listing or extracting. CLI11 keeps references to the fields of common and request, so
// these hold the user's choices only after ParseCommandLine has run. Control passes from main
// through GuardMain to Build, whose result is the exit status.
static int Build(int argc, char** argv) {
  CLI::App app{
      "pavbuild - packs a Pavolin show (its script and the screen files and libraries it "
      "names) into one package that pavply plays\n"
      "  pavbuild [--allow-missing] SCRIPT [OUTPUT]   pack (OUTPUT gets .SCX when it has no extension)\n"
      "  pavbuild SCRIPT SHOW.html, or --html         the show as one web page that plays in a browser\n"
      "  pavbuild --player DIR                        the embeddable web player (<pavolin-player>) into DIR\n"
      "  pavbuild --list SHOW.SCX                     list a package\n"
      "  pavbuild --extract SHOW.SCX DIR              extract it into DIR",
      "pavbuild"};
  pav::DescribeProgram(app, pav::ProgramVersion("pavbuild"),
                       "Exit status: 0 success; 1 an error: a missing file without --allow-missing, a file "
                       "too large for its format, a damaged or hostile package, a file that cannot be read "
                       "or written (nothing is written then); 2 bad command line.",
                       false);
  pav::CommonOptions common;
  pav::AddCommonOptions(app, common, pav::ListedOptions::None);
  pav::PackagerRequest request;
  app.add_flag("--allow-missing", request.allowMissing, "write the package even when files are missing");
  app.add_flag("--html", request.html, "write the show as one web page (OUTPUT gets .html)");
  app.add_option("--player", request.playerDir, "write the embeddable web player into a directory")
      ->type_name("DIR");
  app.add_flag("--list", request.list, "list the package's files");
  app.add_flag("--extract", request.extract, "extract the package's files into a directory");
  // A positional list: --list and --extract are plain flags, so the package and DIR arrive here
  // too, and RunPackager judges whether their number fits the command.
  app.add_option("names", request.names, "SCRIPT [OUTPUT], or the package [and DIR]");
  int parsed = pav::ParseCommandLine(app, argc, argv);
  // Zero or more means the run ends here with that status; only a negative result goes on to the
  // packager.
  if (parsed >= 0) return parsed;
  int status = pav::RunPackager(request, std::cout, std::cerr);
  // Status 2 is a bad command line, so only then is the usage hint added; a status 1 error stands
  // alone.
  if (status == 2) std::cerr << pav::UsageHint(app);
  return status;
}

int main(int argc, char** argv) {
  return pav::GuardMain("pavbuild", [&] { return Build(argc, argv); });
}
