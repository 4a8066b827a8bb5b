// PAVSTOR, the library program.  With a command it works on files and
// ends; started without arguments (as the authoring program starts it) it
// shows its usage on the screen and waits for a key.
#include <iostream>
#include <sstream>

#include "console/console.h"
#include "frontends/launch.h"
#include "tools/pavstor.h"

namespace {

int ShowUsage(pav::Machine& m) {
  pav::Console con = pav::MakeConsole(m);
  pav::SetTextColors(con, 7, 0);
  pav::ClearScreen(con);
  std::istringstream lines(pav::LibraryUsage() + "\nPress any key.");
  std::string line;
  for (int row = 2; std::getline(lines, line); ++row) {
    pav::LocateCursor(con, row, 3);
    pav::WriteText(con, line);
  }
  while (pav::ReadKey(con).empty()) pav::WaitForInput(con, -1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"PAVSTOR - the screen library program"};
  pav::CommonOptions options;
  pav::AddCommonOptions(app, options);
  std::vector<std::string> args;
  app.add_option("command", args, "create, add, delete, list or extract, and its arguments");
  if (int status = pav::ParseCommandLine(app, argc, argv); status >= 0) return status;
  if (args.empty()) return pav::RunProgram(options, argv[0], ShowUsage);
  return pav::RunLibraryCommand(args, std::cout, std::cerr);
}
