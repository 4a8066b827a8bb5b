// SPDX-License-Identifier: MIT
// One table of damaged files, each read both ways: what the player's
// lenient reading still takes from it (cells of a screen file or a packed
// window, entries of a library that SHOW shows) and whether the tools'
// strict reading accepts it.  Every case starts from a good file of its
// format and damages it in one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formats/library_file.h"
#include "formats/packed_window.h"
#include "formats/screen_file.h"
#include "machine/machine.h"

namespace pav {
namespace {

using Bytes = std::vector<uint8_t>;

enum class Format { Screen, Library, Packed };

std::vector<uint16_t> Pattern() {
  std::vector<uint16_t> s(kScreenCells);
  for (int i = 0; i < kScreenCells; ++i) s[size_t(i)] = uint16_t(0x1E41 + i % 23 + ((i % 5) << 12));
  return s;
}

void SetWord(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t(v >> 8);
}
// Word w of a library's W, which starts after the header.
void SetLibraryWord(Bytes& b, size_t w, uint16_t v) { SetWord(b, kScreenFileHeaderBytes + 2 * w, v); }

const LibraryWindow kLogo{5, 20, 10, 60}, kDot{1, 1, 1, 1};
constexpr size_t kLogoEntry = 14;      // W[14]: entry 2's pointer
constexpr size_t kFirstWindow = 28;    // W[28]: entry 1's window, after an index of 4 x 7 words

Bytes GoodFile(Format f) {
  switch (f) {
    case Format::Screen:
      return EncodeScreenFile(Pattern(), kColourTextSegment);
    case Format::Library: {
      Library lib;
      lib.entries.push_back({"TITLE", {1, 1, 25, 80}, 25, PackWindow(Pattern(), {1, 1, 25, 80})});
      lib.entries.push_back({"LOGO", kLogo, 25, PackWindow(Pattern(), kLogo)});
      lib.entries.push_back({"DOT", kDot, 25, PackWindow(std::vector<uint16_t>(1, 0x402A), kDot)});
      Bytes bytes;
      std::string error;
      EncodeLibrary(lib, bytes, error);
      return bytes;
    }
    case Format::Packed:
      // Row 2, columns 3..9: a run of six A's, then a literal 07h.
      return {2, 3, 2, 9, 0x07, 0x05, 0x41, 0x1F, 0x07, 0x00, 0x07, 0x4E};
  }
  return {};
}

// The screen cells a lenient reading took: those of the file's own screen,
// counted from the first.
int LenientScreenCells(const Bytes& file) {
  std::vector<uint16_t> slot(kScreenCells, 0xEEEE);
  DecodeScreenFile(file, slot, Reading::Lenient);
  std::vector<uint16_t> want = Pattern();
  int n = 0;
  while (n < kScreenCells && slot[size_t(n)] == want[size_t(n)]) ++n;
  return n;
}

// The entries SHOW shows from the index OPEN makes of the file.
int LenientEntries(const Bytes& file) {
  long size = long(file.size());
  size_t room = LibraryIndexWords(size) * 2;
  Bytes body;
  if (file.size() > size_t(kScreenFileHeaderBytes)) {
    body.assign(file.begin() + kScreenFileHeaderBytes,
                file.begin() + long(std::min(file.size(), kScreenFileHeaderBytes + room)));
  }
  std::vector<uint16_t> index = LenientLibraryIndex(body, size);
  int shown = 0;
  for (const char* name : {"TITLE", "LOGO", "DOT"}) {
    std::vector<uint8_t> packed;
    LibraryWindow window;
    int entry = FindLibraryEntry(index, name);
    if (entry != 0 && EntryWindow(index, entry, packed, window)) ++shown;
  }
  return shown;
}

int LenientPackedCells(const Bytes& packed) {
  int n = 0;
  WalkPackedWindow(packed, Reading::Lenient, [&](int, int, uint16_t) { ++n; });
  return n;
}

int Lenient(Format f, const Bytes& file) {
  switch (f) {
    case Format::Screen: return LenientScreenCells(file);
    case Format::Library: return LenientEntries(file);
    case Format::Packed: return LenientPackedCells(file);
  }
  return -1;
}

// "ok", "short" (a screen file that ends before its length field says;
// the tools say so or refuse it) or "refused".
std::string Strict(Format f, const Bytes& file) {
  switch (f) {
    case Format::Screen: {
      std::vector<uint16_t> slot(kScreenCells, 0);
      ScreenFileHeader h = DecodeScreenFile(file, slot, Reading::Strict);
      if (!h.marked) return "refused";
      return ShortOfItsLength(h) ? "short" : "ok";
    }
    case Format::Library: {
      Library lib;
      std::string error;
      return DecodeLibrary(file, lib, error) ? "ok" : "refused";
    }
    case Format::Packed:
      return PackedLength(file) != 0 ? "ok" : "refused";
  }
  return "";
}

struct Case {
  const char* what;
  Format format;
  std::function<void(Bytes&)> damage;
  int lenient;         // cells, or entries shown
  const char* strict;  // ok, short, refused
};

TEST(DamagedFiles, EachReadingTakesWhatItShould) {
  const Case cases[] = {
      {"screen file intact", Format::Screen, [](Bytes&) {}, 2000, "ok"},
      {"screen file empty", Format::Screen, [](Bytes& b) { b.clear(); }, 0, "refused"},
      {"screen file's header cut", Format::Screen, [](Bytes& b) { b.resize(5); }, 0, "refused"},
      {"screen file without its FDh mark", Format::Screen, [](Bytes& b) { b[0] = 0; }, 2000, "refused"},
      {"screen file cut after 500 cells", Format::Screen, [](Bytes& b) { b.resize(7 + 1000); }, 500, "short"},
      {"screen file with length 0", Format::Screen, [](Bytes& b) { SetWord(b, 5, 0); }, 0, "ok"},
      {"screen file with length 1000", Format::Screen, [](Bytes& b) { SetWord(b, 5, 1000); }, 500, "ok"},
      {"screen file with an odd length", Format::Screen, [](Bytes& b) { SetWord(b, 5, 3999); }, 1999, "ok"},
      {"screen file whose length runs past its end", Format::Screen, [](Bytes& b) { SetWord(b, 5, 65535); },
       2000, "ok"},
      {"screen file whose length runs past its cut end", Format::Screen,
       [](Bytes& b) { SetWord(b, 5, 65535); b.resize(7 + 3000); }, 1500, "short"},
      {"screen file of 50 rows", Format::Screen,
       [](Bytes& b) { SetWord(b, 5, 8000); b.resize(7 + 8000, 0x20); }, 2000, "ok"},
      {"screen file with an offset", Format::Screen, [](Bytes& b) { SetWord(b, 3, 160); }, 2000, "ok"},

      {"library intact", Format::Library, [](Bytes&) {}, 3, "ok"},
      {"library empty", Format::Library, [](Bytes& b) { b.clear(); }, 0, "refused"},
      {"library of the header and a word", Format::Library, [](Bytes& b) { b.resize(9); }, 0, "refused"},
      {"library without its FDh mark", Format::Library, [](Bytes& b) { b[0] = 0; }, 3, "refused"},
      {"library without its signature", Format::Library, [](Bytes& b) { SetLibraryWord(b, 1, 27); }, 0,
       "refused"},
      {"library's entry count past the index", Format::Library,
       [](Bytes& b) { SetLibraryWord(b, 0, 60000); }, 3, "refused"},
      {"library's entry pointer past the end", Format::Library,
       [](Bytes& b) { SetLibraryWord(b, kLogoEntry, 50000); }, 2, "refused"},
      {"library's entry pointer to its last word", Format::Library,
       [](Bytes& b) { SetLibraryWord(b, kLogoEntry, uint16_t((b.size() - 7) / 2 - 1)); }, 2, "refused"},
      {"library window inverted", Format::Library,
       [](Bytes& b) {
         SetLibraryWord(b, kFirstWindow, 20 | (1 << 8));
         SetLibraryWord(b, kFirstWindow + 1, 10 | (80 << 8));
       }, 2, "refused"},
      {"library window below row 25", Format::Library,
       [](Bytes& b) { SetLibraryWord(b, kFirstWindow + 1, 26 | (80 << 8)); }, 2, "refused"},
      {"library window past column 80", Format::Library,
       [](Bytes& b) { SetLibraryWord(b, kFirstWindow + 1, 25 | (81 << 8)); }, 2, "refused"},
      {"library's last cell cut", Format::Library, [](Bytes& b) { b.resize(b.size() - 2); }, 2, "refused"},
      // The player keeps an odd last byte as a word of its own, whose high
      // byte is zero: the last cell's attribute.
      {"library's last byte cut", Format::Library, [](Bytes& b) { b.pop_back(); }, 3, "refused"},
      {"library larger than the player reads", Format::Library,
       [](Bytes& b) { b.resize(7 + 70000, 0x55); }, 3, "ok"},

      {"packed window intact", Format::Packed, [](Bytes&) {}, 7, "ok"},
      {"packed window of three bytes", Format::Packed, [](Bytes& b) { b.resize(3); }, 0, "refused"},
      {"packed window's last cell cut", Format::Packed, [](Bytes& b) { b.resize(b.size() - 1); }, 6,
       "refused"},
      {"packed window's run cut after its count", Format::Packed, [](Bytes& b) { b.resize(6); }, 0,
       "refused"},
      {"packed window in row 0", Format::Packed, [](Bytes& b) { b[0] = 0; }, 0, "refused"},
      {"packed window inverted", Format::Packed, [](Bytes& b) { b[1] = 10; }, 0, "refused"},
      {"packed window below row 25", Format::Packed, [](Bytes& b) { b[0] = b[2] = 26; }, 7, "refused"},
      {"packed window past column 80", Format::Packed, [](Bytes& b) { b[1] = 78; b[3] = 84; }, 7,
       "refused"},
  };
  for (const Case& c : cases) {
    Bytes file = GoodFile(c.format);
    c.damage(file);
    EXPECT_EQ(Lenient(c.format, file), c.lenient) << c.what;
    EXPECT_EQ(Strict(c.format, file), c.strict) << c.what;
  }
}

}  // namespace
}  // namespace pav
