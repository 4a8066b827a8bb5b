// PAVPLY: plays a show script.  The common options, then the script name
// (the positional words joined by blanks, as a DOS command line gives it).
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "frontends/launch.h"
#include "player/player.h"

int main(int argc, char** argv) {
  CLI::App app{"PAVPLY: plays a Pavolin show script (default PAVOLINA.SPT)", "pavply"};
  app.set_version_flag("--version", "PAVPLY 4.0");
  pav::CommonOptions common;
  pav::AddCommonOptions(app, common);
  bool noTitle = false, noRun = false;
  app.add_flag("--no-title", noTitle, "skip the title panel and its six-second wait");
  app.add_flag("--no-run", noRun, "skip RUN lines (for shows of unknown origin)");
  std::vector<std::string> words;
  app.add_option("script", words, "the script file");
  int parsed = pav::ParseCommandLine(app, argc, argv);
  if (parsed >= 0) return parsed;

  std::string commandLine;
  for (const std::string& w : words) commandLine += (commandLine.empty() ? "" : " ") + w;
  pav::PlayerOptions options;
  options.showTitle = !noTitle;
  options.allowRun = !noRun;
  return pav::RunProgram(common, argv[0], [&](pav::Machine& m) {
    return pav::PlayShow(m, commandLine, options);
  });
}
