// SPDX-License-Identifier: MIT
// The converter's pictures beside those of Debian's ansilove, an ANSI art
// renderer: for each format both read, a screen of every character in
// many colours is made here, drawn by both at the same settings (9-dot
// cells, iCE colours as the file says) and compared dot by dot.
//
// Two differences are the renderers' and are left out of the comparison:
// the glyphs in which ansilove's code page 437 font differs from the VGA
// ROM font drawn here (kGlyphsThatDiffer, found by drawing all 256 in
// both), and the ninth dot column of the formats that carry a font
// (Artworx, iCE Draw, XBin), which ansilove always draws 8 dots wide: for
// those the eight dots of each cell are compared and the ninth is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frontends/png_testing.h"
#include "machine/romfont.h"
#include "tests/shell_testing.h"
#include "tools/conv_art_testing.h"
#include "tools/conv_bin.h"
#include "tools/conv_testing.h"
#include "tools/conv_write.h"

namespace pav {
namespace {

using namespace testing;  // the converter's helpers

const std::set<int> kGlyphsThatDiffer = {
    0x1D, 0x30, 0x4D, 0x54, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x60, 0x66, 0x6D, 0x76, 0x77,
    0x78, 0x7C, 0x7E, 0x80, 0x87, 0x8F, 0x90, 0x91, 0x9B, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7,
    0xAB, 0xAC, 0xE3, 0xE4, 0xE6, 0xE8, 0xE9, 0xF1, 0xF5, 0xF6, 0xFA, 0xFC, 0xFD, 0xFE,
};

bool IsTextControl(uint8_t ch) { return ch == '\r' || ch == '\n' || ch == '\t' || ch == 0x1A || ch == 0x1B; }

// The screen both draw: every character (but those a text format cannot
// hold) in attributes of every foreground and background, bit 7 included.
Cells ScreenOfEverything(bool text) {
  Cells s(2000);
  for (int i = 0; i < 2000; ++i) {
    uint8_t ch = uint8_t(i * 7 + i / 80);
    if (text && (IsTextControl(ch) || ch == '@' || ch < 0x20)) ch = uint8_t('a' + i % 26);
    s[size_t(i)] = uint16_t(ch | uint8_t(i * 37 + i / 80 * 3) << 8);
  }
  return s;
}

// The same with what the ANSI writer leaves out or skips: blank rows, runs
// of blanks inside rows and at their ends, full rows before blank ones.
Cells ScreenWithGaps() {
  Cells s = ScreenOfEverything(true);
  for (int i = 0; i < 2000; ++i) {
    int row = i / 80, col = i % 80;
    if (row % 6 == 2 || (row % 6 == 4 && col % 17 > 5) || (row % 6 == 5 && col > 60)) s[size_t(i)] = kBlank;
  }
  return s;
}

Bytes PairsOf(const Cells& cells) {
  Bytes out;
  for (uint16_t c : cells) out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8)});
  return out;
}

Bytes PcFont() {
  std::span<const uint8_t> f = RomFont8x16();
  return Bytes(f.begin(), f.end());
}

Palette16 OwnPalette() {
  Palette16 p = kVgaPalette;
  p[1] = SixBitRgb(0, 0, 33);
  p[6] = SixBitRgb(40, 30, 10);
  p[14] = SixBitRgb(63, 50, 0);
  return p;
}

Bytes PcBoard(const Cells& cells) {
  const char* hex = "0123456789ABCDEF";
  std::string text;
  int pen = -1;
  for (uint16_t c : cells) {
    int attr = c >> 8;
    if (attr != pen) text += std::string("@X") + hex[attr >> 4] + hex[attr & 15];
    pen = attr;
    text += char(c & 0xFF);
  }
  Bytes out = ToBytes(text);
  Bytes sauce = SauceRecord(1, 4, 80, 1);  // PCBoard, 80 columns, iCE colours
  out.insert(out.end(), sauce.begin(), sauce.end());
  return out;
}

// Lines of 79 characters: ansilove wraps as soon as a line's 80th column
// is written, so that a CR LF after it starts a second line, where the
// converter (as terminals do) takes the line end as the end of that line.
Bytes PlainText(const Cells& cells) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 79; ++col) text += char(cells[size_t(row * 80 + col)] & 0xFF);
    if (row < 24) text += "\r\n";
  }
  return ToBytes(text);
}

// Every cell in colours of its own.
Bytes TundraOf(const Cells& cells) {
  std::vector<TundraItem> items;
  for (size_t i = 0; i < cells.size(); ++i) {
    uint8_t ch = uint8_t(cells[i]);
    if (ch == 1 || ch == 2 || ch == 4 || ch == 6) ch = 'T';  // the commands' bytes
    items.push_back(Both(ch, uint32_t(i * 2654435761u) & 0xFFFFFF, uint32_t(i * 40503u + 0x203040) & 0xFFFFFF));
  }
  return Tundra(items);
}

Bytes XBinWithPalette(const Cells& cells) {
  Bytes x = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0x01 | 0x08};  // a palette, iCE colours
  for (const Rgb& c : OwnPalette()) PutSixBit(x, c);
  Bytes pairs = PairsOf(cells);
  x.insert(x.end(), pairs.begin(), pairs.end());
  return x;
}

Bytes IceDrawOf(const Cells& cells) {
  Bytes data;
  for (size_t i = 0; i < cells.size();) {
    size_t run = 1;
    while (i + run < cells.size() && run < 200 && (i + run) % 80 != 0 && cells[i + run] == cells[i]) ++run;
    if (i % 97 == 0) run = std::min<size_t>(cells.size() - i, 5);  // runs of equal cells now and then
    if (run > 1 || uint8_t(cells[i]) == 1) {  // the character 01h is written as a run
      data.insert(data.end(), {1, 0, uint8_t(run), 0, uint8_t(cells[i]), uint8_t(cells[i] >> 8)});
    } else {
      data.insert(data.end(), {uint8_t(cells[i]), uint8_t(cells[i] >> 8)});
    }
    i += run;
  }
  return Idf(80, data, OwnPalette(), PcFont());
}

struct Peer {
  const char* file;
  Bytes bytes;
  const char* options;  // ansilove's
  bool eightDots;       // ansilove draws 8 dots a cell
  bool ownFont;         // the file carries the VGA font: no glyph differs
};

std::vector<Peer> Peers() {
  Cells any = ScreenOfEverything(false), text = ScreenOfEverything(true);
  Cells grey = text;
  for (uint16_t& c : grey) c = uint16_t((c & 0xFF) | 0x0700);
  return {
      {"p.ans", EncodeAnsiArt(text, true), "-i", false, false},
      {"gaps.ans", EncodeAnsiArt(ScreenWithGaps(), true), "-i", false, false},
      {"p.bin", EncodeBin(any, true), "-i -c 80", false, false},  // ansilove reads no width from SAUCE for binary text
      {"p.xb", XBinWithPalette(any), "", true, false},
      {"p.adf", Adf(PairsOf(any), OwnPalette(), PcFont()), "", true, true},
      {"p.idf", IceDrawOf(any), "", true, true},
      {"p.pcb", PcBoard(text), "-i -S", false, false},
      {"p.tnd", TundraOf(any), "", false, false},
      {"p.asc", PlainText(grey), "", false, false},
  };
}

TEST_F(Converter, PicturesEqualAnsilovesButWhereTheFontsDiffer) {
  if (!shelltest::Have("ansilove")) GTEST_SKIP() << "ansilove is not installed (scripts/setup.sh test)";
  for (const Peer& p : Peers()) {
    std::string input = Write(p.file, p.bytes);
    ConvertOptions o;
    o.input = input;
    o.output = Path("ours.png");
    ASSERT_EQ(Convert(o), 0) << p.file << ": " << err;
    std::string theirs = Path("theirs.png");
    shelltest::Output run = shelltest::RunShell("ansilove -q -b 9 " + std::string(p.options) + " -o " +
                                                shelltest::Quote(theirs) + " " + shelltest::Quote(input) + " 2>&1");
    ASSERT_EQ(run.status, 0) << p.file << ": " << run.text;
    PngPixels a = ReadPng(Path("ours.png")), b = ReadPng(theirs);
    ASSERT_TRUE(a.ok() && b.ok()) << p.file;
    int cellWidth = p.eightDots ? 8 : 9;
    ASSERT_EQ(b.width, 80 * cellWidth) << p.file;
    ASSERT_EQ(b.height, 400) << p.file;
    Cells shown = ToScreen(input);  // the character of each cell
    int differ = 0;
    std::string first;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 720; ++x) {
        int cell = y / 16 * 80 + x / 9, dx = x % 9;
        if (p.eightDots && dx == 8) continue;
        if (!p.ownFont && kGlyphsThatDiffer.count(shown[size_t(cell)] & 0xFF)) continue;
        uint32_t ours = a.at(x, y), peer = b.at(x / 9 * cellWidth + dx, y);
        if (ours != peer && differ++ == 0) {
          first = "row " + std::to_string(cell / 80 + 1) + " column " + std::to_string(cell % 80 + 1) +
                  " (cell " + std::to_string(shown[size_t(cell)]) + "), dot " + std::to_string(dx) + "," +
                  std::to_string(y % 16) + ": " + std::to_string(ours) + " against " + std::to_string(peer);
        }
      }
    }
    EXPECT_EQ(differ, 0) << p.file << ": first at " << first;
  }
}

}  // namespace
}  // namespace pav
