// SPDX-License-Identifier: MIT
// The two tunes and the program that plays one: each string to its end,
// then one key read without waiting, Escape ending the program.
#pragma once

#include <span>
#include <string_view>

#include "machine/machine.h"

namespace pav {

// The music strings of PAVTUN1 (7) and PAVTUN3 (5), exactly as written.
std::span<const std::string_view> TuneOne();
std::span<const std::string_view> TuneThree();

// The tune player's body: plays the tune and returns exit code 0.
int RunTunePlayer(Machine& m, std::span<const std::string_view> tune);

}  // namespace pav
