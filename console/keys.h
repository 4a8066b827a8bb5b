// SPDX-License-Identifier: MIT
// Keys as the programs see them: the key texts of ReadKey (one character,
// or character 0 and the scan code of an extended key, machine/scan_codes.h)
// and waiting for a key.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "machine/scan_codes.h"

namespace pav {

// The key text of an extended key.
std::string ExtendedKey(uint8_t scan);
bool IsExtendedKey(const std::string& key, uint8_t scan);

// Reads a key, waiting for one (each wait is an idle point).
std::string AwaitKey(Console& con);

}  // namespace pav
