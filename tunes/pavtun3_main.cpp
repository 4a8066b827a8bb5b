// PAVTUN3: plays its tune on the PC speaker and ends.
#include "frontends/launch.h"
#include "tunes/tunes.h"

int main(int argc, char** argv) {
  CLI::App app{"PAVTUN3 - plays a tune on the PC speaker"};
  pav::CommonOptions options;
  pav::AddCommonOptions(app, options);
  app.allow_extras();  // a tune player takes no arguments and ignores any
  if (int status = pav::ParseCommandLine(app, argc, argv); status >= 0) return status;
  return pav::RunProgram(options, argv[0],
                         [](pav::Machine& m) { return pav::RunTunePlayer(m, pav::TuneThree()); });
}
