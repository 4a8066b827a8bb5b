// PAVPLY: plays a show script.  The common options, then the script name
// (the positional words joined by blanks, as a DOS command line gives it).
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "frontends/builder.h"
#include "frontends/launch.h"
#include "player/check.h"
#include "player/player.h"

namespace {

// The checker reads the show's files as the player would, on a machine
// that shows nothing.
int CheckScript(const char* program, const std::string& commandLine) {
  pav::CommonOptions quiet;
  quiet.display = "headless";
  pav::MachineSetup setup;
  setup.programPath = program;
  pav::BuiltMachine built;
  std::string error;
  if (pav::BuildMachine(quiet, setup, built, error) != 0) {
    std::cerr << "pavply: " << error << '\n';
    return 2;
  }
  return pav::RunScriptCheck(*built.machine, commandLine, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"PAVPLY: plays a Pavolin show script (default PAVOLINA.SPT)", "pavply"};
  app.set_version_flag("--version", "PAVPLY 4.0");
  pav::CommonOptions common;
  pav::AddCommonOptions(app, common);
  bool noTitle = false, noRun = false, check = false;
  app.add_flag("--no-title", noTitle, "skip the title panel and its six-second wait");
  app.add_flag("--no-run", noRun, "skip RUN lines (for shows of unknown origin)");
  app.add_flag("--check", check,
               "check the script without playing it: one line a finding, SCRIPT:LINE: error|warning: MESSAGE; "
               "exit status 1 when there is an error");
  std::vector<std::string> words;
  app.add_option("script", words, "the script file");
  int parsed = pav::ParseCommandLine(app, argc, argv);
  if (parsed >= 0) return parsed;

  std::string commandLine;
  for (const std::string& w : words) commandLine += (commandLine.empty() ? "" : " ") + w;
  if (check) return CheckScript(argv[0], commandLine);
  pav::PlayerOptions options;
  options.showTitle = !noTitle;
  options.allowRun = !noRun;
  return pav::RunProgram(common, argv[0], [&](pav::Machine& m) {
    return pav::PlayShow(m, commandLine, options);
  });
}
