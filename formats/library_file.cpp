// SPDX-License-Identifier: MIT
// Screen libraries: the index W and its entries, read leniently for the
// player and strictly for the tools through the same entry decoder, and
// written (the format is described in library_file.h).  Nothing here
// trusts the file: every position an entry gives is checked against W.
#include "formats/library_file.h"

#include <algorithm>

#include "formats/screen_file.h"
#include "machine/machine.h"

namespace pav {

namespace {

// Reads a screen library as an array W of 16-bit words, finds and extracts the packed windows in
// it, and writes such files. For playing, LenientLibraryIndex builds W, FindLibraryEntry gives an
// entry number and EntryWindow extracts that entry, so a bad entry spoils just itself.
// DecodeLibrary runs EntryWindow over the whole index and fails at the first bad entry. Entry
// pointers count words from the start of W while name positions count bytes, hence the factors of
// 2.
constexpr size_t kMaxIndexWords = 32768;  // 65535 bytes after the header
// The most bytes a packed window on the screen can take: four a cell (a
// run of one) after the window's four.
constexpr size_t kMostPackedBytes = kWindowBytes + 4 * size_t(kScreenCells);

// Low byte first: byte 5 is the high half of word 2. There is no bounds check, so callers must
// keep byte / 2 inside the index.
uint8_t IndexByte(std::span<const uint16_t> index, size_t byte) {
  uint16_t w = index[byte / 2];
  return uint8_t(byte % 2 ? w >> 8 : w & 0xFF);
}

// The first `words` words of the bytes, zero past their end.
std::vector<uint16_t> WordsOf(std::span<const uint8_t> body, size_t words) {
  std::vector<uint16_t> index(words, 0);
  // An odd last byte fills the low half of its word: 41h 1Fh 07h become 1F41h and 0007h.
  for (size_t b = 0; b < body.size() && b / 2 < words; ++b) {
    index[b / 2] |= uint16_t(body[b] << (b % 2 ? 8 : 0));
  }
  return index;
}

bool NameMatches(std::span<const uint16_t> index, size_t nameByte, std::string_view wanted) {
  for (size_t j = 0; j < 8; ++j) {
    uint8_t stored = IndexByte(index, nameByte + j);
    uint8_t want = j < wanted.size() ? uint8_t(wanted[j]) : 0;
    // A blank in the wanted name matches the end of the stored one, so "DOT " finds DOT. Whatever
    // follows that blank is not compared.
    if (stored == 0 && want == ' ') return true;
    if (stored != want) return false;
  }
  return true;
}

// The name follows three words of its entry: for entry 2, 2 x (7 x 2 + 3) = byte 34 of W.
size_t NameByte(size_t entry) { return 2 * (kLibraryEntryWords * entry + 3); }

// The stored name of an entry: its name bytes up to the first zero.
std::string StoredName(std::span<const uint16_t> index, size_t entry) {
  std::string name;
  for (size_t j = 0; j < 8; ++j) {
    uint8_t b = IndexByte(index, NameByte(entry) + j);
    if (b == 0) break;
    name.push_back(char(b));
  }
  return name;
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = uint8_t(value & 0xFF);
  bytes[at + 1] = uint8_t(value >> 8);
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

// Trimming comes before the cut, so leading blanks do not use up the eight characters. An inner
// blank can still end up last: "abcdefg hi" gives "ABCDEFG ", which UsableEntryName refuses.
std::string LibraryEntryName(std::string_view name) { return WantedEntryName(name).substr(0, 8); }

bool UsableEntryName(const std::string& stored) {
  if (stored.empty() || stored.size() > 8) return false;
  // The cast keeps bytes from 80h up usable where char is signed; they would otherwise compare as
  // negative.
  return std::all_of(stored.begin(), stored.end(), [](char c) { return uint8_t(c) > ' ' && c != 0x7F; });
}

size_t LibraryIndexWords(long fileSize) {
  // This is the size after the 7 header bytes in words, rounded up: 11 bytes give 2 words. The
  // clamp gives even an empty file one word.
  return size_t(std::clamp<long>((fileSize - 8) / 2 + 1, 1, long(kMaxIndexWords)));
}

std::vector<uint16_t> LenientLibraryIndex(std::span<const uint8_t> body, long fileSize) {
  const size_t words = LibraryIndexWords(fileSize);
  const bool signed26 = body.size() >= 4 && (body[2] | (body[3] << 8)) == kLibrarySignature;
  // An all-zero index has an entry count of 0, so searches in it find nothing and callers need no
  // separate error path.
  if ((fileSize - 8) / 2 < 2 || !signed26) return std::vector<uint16_t>(words, 0);
  // Words past what was read stay outside the index.
  return WordsOf(body, std::min(words, (body.size() + 1) / 2));
}

int FindLibraryEntry(std::span<const uint16_t> index, std::string_view wanted) {
  if (index.empty()) return 0;
  const size_t n = index[0];
  // The stored count is just an upper limit; the search also ends at the first entry whose seven
  // words do not all fit in the index. With duplicate names the first one wins.
  for (size_t i = 1; i <= n && kLibraryEntryWords * i + kLibraryEntryWords - 1 < index.size(); ++i) {
    if (NameMatches(index, NameByte(i), wanted)) return int(i);
  }
  return 0;
}

bool EntryWindow(std::span<const uint16_t> index, int entry, std::vector<uint8_t>& packed,
                 LibraryWindow& window) {
  size_t at = size_t(kLibraryEntryWords) * size_t(entry);
  if (entry < 1 || at + kLibraryEntryWords - 1 >= index.size()) return false;
  size_t p = index[at];
  // At least two words must remain at p, because the window's four bytes are read from there.
  if (p + 1 >= index.size()) return false;
  // The copy runs to the end of W, capped at the largest window possible. The length stored in the
  // entry is not consulted; PackedLength works it out from the cells.
  std::vector<uint8_t> bytes(std::min(2 * (index.size() - p), kMostPackedBytes));
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = IndexByte(index, 2 * p + k);
  // The caller's window is overwritten even when the entry is then refused; packed changes on
  // success alone.
  window = WindowOf(bytes);
  size_t length = ValidWindow(window) ? PackedLength(bytes) : 0;
  if (length == 0) return false;
  packed.assign(bytes.begin(), bytes.begin() + long(length));
  return true;
}

bool DecodeLibrary(std::span<const uint8_t> bytes, Library& lib, std::string& error) {
  lib.entries.clear();
  ScreenFileHeader header = ReadScreenFileHeader(bytes);
  // The four-byte minimum is what makes index[0] and index[1] readable below.
  if (!header.marked || header.dataBytes < 4) {
    error = "not a screen library (too short or no FDh header)";
    return false;
  }
  std::span<const uint8_t> body = bytes.subspan(kScreenFileHeaderBytes);
  if (body.size() > size_t(kLibraryMaxBody)) body = body.first(kLibraryMaxBody);
  // An odd last byte is half a word, which no entry can use.
  std::vector<uint16_t> index = WordsOf(body, body.size() / 2);
  if (index[1] != kLibrarySignature) {
    error = "not a screen library (no signature)";
    return false;
  }
  size_t n = index[0];
  // Slot 0 holds the count and signature, so n entries need n + 1 slots: 3 entries take 28 words.
  if (kLibraryEntryWords * (n + 1) > index.size()) {
    error = "damaged library: the index of " + std::to_string(n) + " entries runs past the file";
    return false;
  }
  for (size_t i = 1; i <= n; ++i) {
    LibraryEntry e;
    e.name = StoredName(index, i);
    e.rows = index[kLibraryEntryWords * i + 2] >> 8;
    // On failure lib keeps the entries decoded before this one, so callers must go by the return
    // value.
    if (!EntryWindow(index, int(i), e.packed, e.window)) {
      error = "damaged library: entry " + std::to_string(i) + " (" + e.name +
              ") has a bad window or runs past the file";
      return false;
    }
    lib.entries.push_back(std::move(e));
  }
  return true;
}

bool EncodeLibrary(const Library& lib, std::vector<uint8_t>& bytes, std::string& error) {
  size_t n = lib.entries.size();
  size_t body = 2 * kLibraryEntryWords * (n + 1);
  // Each window is padded to an even size, since entry pointers can address whole words only.
  for (const LibraryEntry& e : lib.entries) body += (e.packed.size() + 1) & ~size_t(1);
  if (body > size_t(kLibraryMaxBody)) {
    error = "library too large (" + std::to_string(body) + " bytes; the player reads " +
            std::to_string(kLibraryMaxBody) + ")";
    return false;
  }
  const size_t head = kScreenFileHeaderBytes;
  // The zero fill matters: name padding, the pad byte after an odd window and the header bytes not
  // set below all rely on it.
  bytes.assign(head + body, 0);
  bytes[0] = kScreenFileMark;
  PutWord(bytes, 1, kColourTextSegment);
  PutWord(bytes, 5, uint16_t(body));
  PutWord(bytes, head, uint16_t(n));
  PutWord(bytes, head + 2, kLibrarySignature);
  // The running pointer in words: with 3 entries the first window starts at 28, and a window of 5
  // bytes moves it on by 3.
  size_t word = kLibraryEntryWords * (n + 1);
  for (size_t i = 0; i < n; ++i) {
    const LibraryEntry& e = lib.entries[i];
    size_t at = head + 2 * kLibraryEntryWords * (i + 1);
    PutWord(bytes, at, uint16_t(word));
    PutWord(bytes, at + 2, uint16_t(e.packed.size()));
    PutWord(bytes, at + 4, uint16_t(e.rows << 8));
    // A name of eight characters has no closing zero; StoredName stops after eight by itself.
    for (size_t j = 0; j < 8 && j < e.name.size(); ++j) bytes[at + 6 + j] = uint8_t(e.name[j]);
    std::copy(e.packed.begin(), e.packed.end(), bytes.begin() + long(head + 2 * word));
    word += (e.packed.size() + 1) / 2;
  }
  return true;
}

// Gives a position from 0, or -1 for none, whereas FindLibraryEntry counts from 1 and returns 0
// for none.
int FindEntry(const Library& lib, std::string_view name) {
  std::string wanted = LibraryEntryName(name);
  for (size_t i = 0; i < lib.entries.size(); ++i) {
    if (lib.entries[i].name == wanted) return int(i);
  }
  return -1;
}

bool LooksLikeLibrary(std::span<const uint8_t> head) {
  // The length test must stay before the signature test, which reads the third and fourth bytes
  // after the header.
  return LooksLikeScreenFile(head) && ReadScreenFileHeader(head).dataBytes >= 4 &&
         (head[kScreenFileHeaderBytes + 2] | (head[kScreenFileHeaderBytes + 3] << 8)) == kLibrarySignature;
}

}  // namespace pav
