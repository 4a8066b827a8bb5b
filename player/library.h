// SPDX-License-Identifier: MIT
// Screen libraries in the player: OPEN loads a library's words into the
// index of the library state, SHOW finds an entry by name and lays its
// packed window over a copy of the display.  The index is the file's words
// after its header; every position an entry gives is checked against it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "player/effects/effects.h"
#include "player/state.h"

namespace pav {

// OPEN's index of a library file that exists: its words after the header,
// all zero (no entries) when the file is too small or has no signature.
std::vector<uint16_t> ReadLibraryIndex(Console& con, const std::string& name);
// The name SHOW looks up: blanks trimmed from both ends, a-z in capitals.
std::string WantedEntryName(std::string_view name);
// Entry 1..N whose 8 name bytes match the wanted name, or 0.
int FindLibraryEntry(std::span<const uint16_t> index, std::string_view wanted);
// The packed window of entry i (its window bytes and cells, exactly as
// many bytes as the cells take), with its window as a rectangle.  False
// when the entry's pointer, window or cells lie outside the index, or its
// window is not on the 25 x 80 screen.
bool EntryWindow(std::span<const uint16_t> index, int entry,
                 std::vector<uint8_t>& packed, EffectRect& window);

}  // namespace pav
