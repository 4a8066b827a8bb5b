// SPDX-License-Identifier: MIT
// SAUCE records: the 128-byte description that art editors append to
// ANSI and binary text files, after an end-of-file character (1Ah) and an
// optional block of comment lines.
//
// Layout: "SAUCE", version "00", title (35 bytes), author (20), group
// (20), date (8, CCYYMMDD), file size (4, little-endian), data type (1),
// file type (1), four 16-bit type-dependent numbers, the number of comment
// lines (1), flags (1) and a 22-byte font name.  For character art (data
// type 1, file types ASCII, ANSi, ANSiMation, PCBoard, Avatar and
// TundraDraw) the first number is the width in columns and the second the
// height in lines; for binary text (data type 5) the file type is half the
// width.  Flag bit 0 asks for iCE colours (bit 7 of an attribute is a
// bright background, not blink).  The font name says which font the art
// was drawn for: "IBM VGA", "IBM EGA" and their 50- and 43-line forms
// (optionally with " 437") are the PC's own, in code page 437; others
// ("IBM VGA 850", "Amiga Topaz 2", ...) are another character set.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pav {

inline constexpr int kSauceBytes = 128;
inline constexpr uint8_t kSauceCharacter = 1, kSauceBinaryText = 5, kSauceXBin = 6;

struct Sauce {
  bool present = false;
  std::string title, author, group;
  uint8_t dataType = 0, fileType = 0;
  uint16_t info1 = 0, info2 = 0, info3 = 0, info4 = 0;
  uint8_t comments = 0, flags = 0;
  std::string font;         // the font name, "" when none is given
  size_t contentBytes = 0;  // the file's bytes before the record (and the
                            // comments and end-of-file character before it)
};

// Reads the record at the end of a file; without one, present is false and
// contentBytes is the whole size.
Sauce ReadSauce(std::span<const uint8_t> bytes);

bool SauceIce(const Sauce& s);
// The width the record gives a file of this data type, 0 when it gives none.
int SauceWidth(const Sauce& s);

// True when the record names no font or one of the PC's code page 437 fonts.
bool SaucePcFont(const Sauce& s);

// The end-of-file character and a record for 80 x 25 art of a data type
// (character art as ANSi, or binary text), iCE colours flagged when ice.
std::vector<uint8_t> MakeSauce(uint8_t dataType, uint32_t contentBytes, bool ice);

}  // namespace pav
