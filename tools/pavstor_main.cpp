// PAVSTOR, the library program.  With a command it works on files and
// ends; started without arguments (as the authoring program starts it) it
// shows its usage on the screen and waits for a key.
#include <iostream>

#include "frontends/launch.h"
#include "tools/pavstor.h"

int main(int argc, char** argv) {
  CLI::App app{"PAVSTOR - the screen library program"};
  pav::CommonOptions options;
  pav::AddCommonOptions(app, options);
  std::vector<std::string> args;
  app.add_option("command", args, "create, add, delete, list or extract, and its arguments");
  if (int status = pav::ParseCommandLine(app, argc, argv); status >= 0) return status;
  if (args.empty()) return pav::RunProgram(options, argv[0], pav::ShowLibraryUsage);
  return pav::RunLibraryCommand(args, std::cout, std::cerr);
}
