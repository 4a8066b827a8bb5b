// SPDX-License-Identifier: MIT
// The main of a tune player: the common options (any other argument is
// ignored, as the tune players take none), then the tune.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "frontends/launch.h"
#include "tunes/tunes.h"

namespace pav {

inline int TunePlayerMain(int argc, char** argv, const std::string& name,
                          std::span<const std::string_view> tune) {
  return GuardMain(argv[0], [&] {
    CLI::App app{name + " - plays a tune on the PC speaker"};
    DescribeProgram(app, name + " 4.0", kRunStatuses, true);
    CommonOptions options;
    AddCommonOptions(app, options);
    app.allow_extras();  // a tune player takes no arguments and ignores any
    if (int status = ParseCommandLine(app, argc, argv); status >= 0) return status;
    return RunProgram(options, argv[0], [tune](Machine& m) { return RunTunePlayer(m, tune); });
  });
}

}  // namespace pav
