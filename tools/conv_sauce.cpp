// SPDX-License-Identifier: MIT
// Reading and writing SAUCE records.
#include "tools/conv_sauce.h"

#include <cstring>

namespace pav {

namespace {

constexpr int kCommentLineBytes = 64;

// Trailing spaces and NULs are both stripped, since either may pad a field; those inside the text
// stay. The caller must make sure that at + n lies within r.
std::string Field(std::span<const uint8_t> r, size_t at, size_t n) {
  std::string s(reinterpret_cast<const char*>(r.data() + at), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// Low byte first: 50h 00h gives 80.
uint16_t Word(std::span<const uint8_t> r, size_t at) { return uint16_t(r[at] | (r[at + 1] << 8)); }

// Exactly n bytes go out, longer text being cut and shorter padded, so the fields that follow keep
// their offsets.
void PutField(std::vector<uint8_t>& out, const std::string& text, size_t n) {
  for (size_t i = 0; i < n; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : uint8_t(' '));
}

void PutWord(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

Sauce ReadSauce(std::span<const uint8_t> bytes) {
  Sauce s;
  s.contentBytes = bytes.size();
  // Checked before the subtraction below, which would wrap around for a shorter file.
  if (bytes.size() < kSauceBytes) return s;
  std::span<const uint8_t> r = bytes.subspan(bytes.size() - kSauceBytes);
  if (std::memcmp(r.data(), "SAUCE", 5) != 0) return s;
  s.present = true;
  s.title = Field(r, 7, 35);
  s.author = Field(r, 42, 20);
  s.group = Field(r, 62, 20);
  s.dataType = r[94];
  s.fileType = r[95];
  s.info1 = Word(r, 96);
  s.info2 = Word(r, 98);
  s.info3 = Word(r, 100);
  s.info4 = Word(r, 102);
  s.comments = r[104];
  s.flags = r[105];
  s.font = Field(r, 106, 22);
  size_t end = bytes.size() - kSauceBytes;
  // The block is a 5-byte id and its lines: 2 comments take 5 + 2 * 64 = 133 bytes.
  size_t block = 5 + size_t(s.comments) * kCommentLineBytes;
  // The size test comes first so that end - block cannot wrap. Without the COMNT id at that spot
  // the count is disregarded and the bytes stay content.
  if (s.comments > 0 && end >= block && std::memcmp(bytes.data() + end - block, "COMNT", 5) == 0) {
    end -= block;
  }
  // One end-of-file character is dropped at most; another before it counts as content.
  if (end > 0 && bytes[end - 1] == 0x1A) --end;
  s.contentBytes = end;
  return s;
}

bool SauceIce(const Sauce& s) { return s.present && (s.flags & 1); }

int SauceWidth(const Sauce& s) {
  if (!s.present) return 0;
  // ASCII, ANSi, ANSiMation, PCBoard, Avatar and TundraDraw give their width.
  if (s.dataType == kSauceCharacter && (s.fileType <= 2 || s.fileType == 4 || s.fileType == 5 || s.fileType == 8)) {
    // May be 0, which reads the same as no width given.
    return s.info1;
  }
  // The file type is one byte, so widths are even and reach 510; 40 stands for 80 columns.
  if (s.dataType == kSauceBinaryText) return 2 * s.fileType;
  return 0;
}

bool SaucePcFont(const Sauce& s) {
  if (!s.present || s.font.empty()) return true;
  static const char* const kPcFonts[] = {"IBM VGA", "IBM VGA50", "IBM VGA25G", "IBM EGA", "IBM EGA43"};
  for (const char* name : kPcFonts) {
    // The whole name must match, case included: "IBM VGA 437" passes, "IBM VGA 850" does not.
    if (s.font == name || s.font == std::string(name) + " 437") return true;
  }
  return false;
}

std::vector<uint8_t> MakeSauce(uint8_t dataType, uint32_t contentBytes, bool ice) {
  // The result is 129 bytes, this one and the 128 of the record. The pushes below must keep their
  // order and sizes, because ReadSauce finds the fields by offset: the texts and size fill 94
  // bytes, which puts the data type at 94.
  std::vector<uint8_t> out = {0x1A};
  PutField(out, "SAUCE00", 7);
  PutField(out, "", 35);  // title
  PutField(out, "", 20);  // author
  PutField(out, "", 20);  // group
  PutField(out, "        ", 8);  // date unknown
  PutWord(out, contentBytes, 4);
  bool binary = dataType == kSauceBinaryText;
  out.push_back(dataType);
  out.push_back(binary ? 80 / 2 : 1);  // binary text: half the width; else ANSi
  PutWord(out, binary ? 0 : 80, 2);
  PutWord(out, binary ? 0 : 25, 2);
  PutWord(out, 0, 2);
  PutWord(out, 0, 2);
  out.push_back(0);                      // no comment lines
  out.push_back(uint8_t(ice ? 1 : 0));   // iCE colours
  out.insert(out.end(), 22, 0);          // no font name
  return out;
}

}  // namespace pav
