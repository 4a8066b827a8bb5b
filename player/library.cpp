// SPDX-License-Identifier: MIT
// OPEN and SHOW.  The library index holds the file's words after its
// 7-byte header: W[0] entries, W[1] the signature 26, entry i at words
// 7i..7i+6 (pointer, -, rows, 8 name bytes), packed windows from the word
// each pointer names.  Nothing here trusts the file: an entry whose index
// words, window or cells do not lie inside the index, or whose window is
// not on the screen, counts as not found.
#include "player/library.h"

#include <algorithm>

#include "player/commands.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

constexpr int kEntryWords = 7;
constexpr int kSignature = 26;
constexpr size_t kMaxIndexWords = 32768;  // 65535 bytes after the header

uint8_t IndexByte(std::span<const uint16_t> index, size_t byte) {
  uint16_t w = index[byte / 2];
  return uint8_t(byte % 2 ? w >> 8 : w & 0xFF);
}

bool NameMatches(std::span<const uint16_t> index, size_t nameByte, std::string_view wanted) {
  for (size_t j = 0; j < 8; ++j) {
    uint8_t stored = IndexByte(index, nameByte + j);
    uint8_t want = j < wanted.size() ? uint8_t(wanted[j]) : 0;
    if (stored == 0 && want == ' ') return true;
    if (stored != want) return false;
  }
  return true;
}

// Bytes taken by the packed cells of a window starting at byte `at`, or 0
// when the index ends before the last cell.
size_t PackedCellBytes(std::span<const uint16_t> index, size_t at, long cells) {
  size_t end = index.size() * 2, i = at;
  long done = 0;
  while (done < cells) {
    long repeat = 1;
    if (i + 1 < end && IndexByte(index, i) == 0x07) {
      repeat = IndexByte(index, i + 1) + 1;
      i += 2;
    }
    if (i + 1 >= end) return 0;
    i += 2;
    done += repeat;
  }
  return i - at;
}

// The display shows 25 rows whatever mode an earlier program left.
void EnsureFullScreenRows(Console& con) {
  if (VideoState(con).rows >= kScreenRows) return;
  MouseHide(con);
  con.m->rowsMinus1 = kScreenRows - 1;
  MouseShow(con);
}

}  // namespace

std::string WantedEntryName(std::string_view name) {
  size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  size_t last = name.find_last_not_of(' ');
  std::string out(name.substr(first, last - first + 1));
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

int FindLibraryEntry(std::span<const uint16_t> index, std::string_view wanted) {
  if (index.empty()) return 0;
  const size_t n = index[0];
  for (size_t i = 1; i <= n && kEntryWords * i + kEntryWords - 1 < index.size(); ++i) {
    if (NameMatches(index, 2 * (kEntryWords * i + 3), wanted)) return int(i);
  }
  return 0;
}

bool EntryWindow(std::span<const uint16_t> index, int entry, std::vector<uint8_t>& packed,
                 EffectRect& window) {
  size_t at = size_t(kEntryWords) * size_t(entry);
  if (entry < 1 || at + kEntryWords - 1 >= index.size()) return false;
  size_t p = index[at];
  if (p + 1 >= index.size()) return false;
  window = {index[p] & 0xFF, index[p] >> 8, index[p + 1] & 0xFF, index[p + 1] >> 8};
  if (window.top < 1 || window.top > window.bottom || window.bottom > kScreenRows ||
      window.left < 1 || window.left > window.right || window.right > kScreenColumns) {
    return false;
  }
  long cells = long(window.bottom - window.top + 1) * (window.right - window.left + 1);
  size_t cellBytes = PackedCellBytes(index, 2 * p + 4, cells);
  if (cellBytes == 0) return false;
  packed.resize(4 + cellBytes);
  for (size_t k = 0; k < packed.size(); ++k) packed[k] = IndexByte(index, 2 * p + k);
  return true;
}

bool LibraryFileName(const std::string& line, std::string& name) {
  name = line.size() >= size_t(ColumnOf("OPEN")) ? line.substr(size_t(ColumnOf("OPEN") - 1)) : "";
  if (name.find('.') == std::string::npos) name += ".LBR";
  return true;
}

std::vector<uint16_t> ReadLibraryIndex(Console& con, const std::string& name) {
  long size = FileSize(con, name);
  size_t words = size_t(std::clamp<long>((size - 8) / 2 + 1, 1, long(kMaxIndexWords)));
  std::vector<uint16_t> index(words, 0);
  std::vector<uint8_t> body(words * 2, 0);
  long got = LoadFileBody(con, name, body);
  if (got < 0) NoteUnusableFile(con, name);
  bool signed26 = got >= 4 && (body[2] | (body[3] << 8)) == kSignature;
  if ((size - 8) / 2 >= 2 && signed26) {
    // Words past what was read stay outside the index.
    index.resize(std::min(words, size_t(got + 1) / 2));
    for (size_t w = 0; w < index.size(); ++w) index[w] = uint16_t(body[2 * w] | (body[2 * w + 1] << 8));
  }
  return index;
}

void CommandOpen(Player& p) {
  Console& con = p.con;
  std::string name;
  LibraryFileName(p.state.line, name);
  if (!FileExists(con, name)) {
    NoteUnusableFile(con, name);
    ErrorStop(p, NotFoundMessage(name));
  }
  p.state.library.index = ReadLibraryIndex(con, name);
  p.state.library.fileName = name;
  p.state.library.open = 1;
}

void CommandShow(Player& p) {
  LibraryState& lib = p.state.library;
  NameAndEffect arguments = SplitNameAndEffect(p.state.line);
  if (arguments.separated) {
    lib.lastName = WantedEntryName(arguments.name);
    lib.lastEffect = NumericValue(arguments.effectText);
  }
  if (lib.lastName.empty()) return;
  std::vector<uint8_t> packed;
  EffectRect window;
  int entry = FindLibraryEntry(lib.index, lib.lastName);
  if (entry == 0 || !EntryWindow(lib.index, entry, packed, window)) return;

  Console& con = p.con;
  EnsureFullScreenRows(con);
  const int effect = lib.lastEffect;
  const EffectFacts& facts = FactsOfEffect(effect);
  const bool needsOld = facts.drawsOldScreen;
  std::vector<uint16_t> work(needsOld ? 4000 : 2000);
  std::span<uint16_t> shown(work.data(), 2000);
  SaveRect(con, 1, 1, kScreenRows, kScreenColumns, shown);
  if (needsOld) SaveRect(con, 1, 1, kScreenRows, kScreenColumns, std::span(work).subspan(2000));
  UnpackWindow(con, packed, shown, p.state.monochromeMode);
  EffectContext ctx{&con, p.state.calibration};
  EffectRect rect = facts.takesRect ? window : EffectRect{};
  RunEffect(ctx, effect, work, 0, needsOld ? 2000 : 0, rect);
}

}  // namespace pav
