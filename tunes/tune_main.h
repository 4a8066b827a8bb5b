// SPDX-License-Identifier: MIT
// The main of a tune player: the common options (a tune player takes no
// arguments of its own: any other is a bad command line; it shows nothing,
// and its --help lists only the options of its sound), then the tune.
#pragma once

#include <cctype>
#include <span>
#include <string>
#include <string_view>

#include "console/version.h"
#include "frontends/launch.h"
#include "tunes/tunes.h"

namespace pav {

inline int TunePlayerMain(int argc, char** argv, const std::string& name,
                          std::span<const std::string_view> tune) {
  return GuardMain(argv[0], [&] {
    std::string program = name;
    for (char& c : program) c = char(std::tolower(static_cast<unsigned char>(c)));
    CLI::App app{program + " - plays a tune on the PC speaker", program};
    DescribeProgram(app, ProgramVersion(program), kRunStatuses, true);
    CommonOptions options;
    AddCommonOptions(app, options, ListedOptions::Sound);
    if (int status = ParseCommandLine(app, argc, argv); status >= 0) return status;
    return RunProgram(options, argv[0], [tune](Machine& m) { return RunTunePlayer(m, tune); });
  });
}

}  // namespace pav
