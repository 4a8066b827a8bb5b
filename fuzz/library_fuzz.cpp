// SPDX-License-Identifier: MIT
// Screen libraries of any bytes.  The player's side: OPEN the file, then a
// few SHOW lines, each naming one of the first entries (by the name bytes
// the file holds) or a fuzzed name, with a chosen effect number, on a
// display that already shows a screen.  The library program's side: the
// whole-file reader and, for what it accepts, the lookup and unpacking.
//
// Input layout: one byte of flags (bit 0 a monochrome display, bits 1-2
// the number of SHOW lines less one); per SHOW line an effect byte (value
// mod 34, less 2) and a choice byte (mod 7: 0-3 the stored name of entry
// 1-4, 4-5 a name of the length given by the next byte mod 12 whose bytes
// follow, 6 SHOW alone); the rest of the input is the library file.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/library_file.h"
#include "fuzz/fuzz_support.h"
#include "player/commands.h"

using namespace pav;

namespace {

// The 8 name bytes of entry i as the file holds them, up to the first zero.
std::string StoredName(const std::vector<uint8_t>& file, int entry) {
  std::string name;
  for (size_t j = 0, at = 7 + 2 * (7 * size_t(entry) + 3); j < 8 && at + j < file.size(); ++j) {
    if (file[at + j] == 0) break;
    name += char(file[at + j]);
  }
  return name;
}

// Reads the input's bytes front to back; zero past the end.
struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string Text(size_t n) {
    n = std::min(n, size - at);
    std::string s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

struct ShowChoice {
  int effect = 0, choice = 0;
  std::string name;  // choices 4 and 5
};

std::vector<ShowChoice> TakeShowChoices(Reader& in, int count) {
  std::vector<ShowChoice> shows(static_cast<size_t>(count));
  for (ShowChoice& s : shows) {
    s.effect = in.Byte() % 34 - 2;
    s.choice = in.Byte() % 7;
    if (s.choice == 4 || s.choice == 5) s.name = in.Text(in.Byte() % 12);
  }
  return shows;
}

std::string ShowLine(const ShowChoice& s, const std::vector<uint8_t>& file) {
  if (s.choice == 6) return "SHOW";  // repeats the last one
  std::string name = s.choice < 4 ? StoredName(file, s.choice + 1) : s.name;
  return "SHOW " + name + " " + std::to_string(s.effect);
}

void LibraryProgramSide(const std::vector<uint8_t>& file) {
  Library lib;
  std::string error;
  if (!DecodeLibrary(file, lib, error)) return;
  std::vector<uint16_t> screen(2000, 0);
  for (const LibraryEntry& e : lib.entries) {
    FindEntry(lib, e.name);
    PackedLength(e.packed);
    UnpackCells(e.packed, screen);
  }
  std::vector<uint8_t> again;
  EncodeLibrary(lib, again, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t flags = in.Byte();
  const bool mono = flags & 1;
  std::vector<ShowChoice> shows = TakeShowChoices(in, ((flags >> 1) & 3) + 1);
  std::vector<uint8_t> file(data + in.at, data + size);

  LibraryProgramSide(file);

  fuzz::WriteFile("FUZZ.LBR", std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  fuzz::RunOnPlayer(mono ? AdapterKind::Mda : AdapterKind::Vga, 600, [&](Player& p) {
    for (int r = 1; r <= 25; ++r) PutCell(p.con, r, r, uint8_t('A' + r), 0x1E);
    p.state.line = "OPEN FUZZ";
    CommandOpen(p);
    for (const ShowChoice& s : shows) {
      p.state.line = ShowLine(s, file);
      CommandShow(p);
    }
  });
  return 0;
}
