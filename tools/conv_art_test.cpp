// SPDX-License-Identifier: MIT
// The readers of the art formats of the scene beside ANSI: Artworx, iCE
// Draw, PCBoard, TundraDraw and plain text, each from small files made
// here, converted to a screen file whose cells are checked, with the notes
// the converter gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/png_testing.h"
#include "machine/romfont.h"
#include "tools/conv_art_testing.h"
#include "tools/conv_testing.h"

namespace pav {
namespace {

using namespace testing;  // the converter's helpers

// Small builders put together the bytes of an art file, the fixture writes them to disk, and the
// converter turns them into a screen or a PNG that is read back. The tests then compare single
// cells or dots and search err, the fixture's text of notes and errors, for a phrase. Screens are
// indexed as 80 columns whatever the art's own width, so err has to be looked at after the
// conversion it belongs to.
struct CellWant {
  int row, col;  // from 1
  uint16_t cell;
};

// Both notes are phrases looked for anywhere in err. An empty one switches its check off, so a
// case with neither asserts only its cells.
struct ArtCase {
  const char* name;
  const char* file;
  Bytes bytes;
  std::vector<CellWant> want;
  const char* note = "";     // a note the converter must give ("" none expected)
  const char* noNote = "";   // a note it must not give
};

// The first argument is taken by value and extended, so the caller's bytes stay as they were.
// SAUCE records are added this way because they belong at the end of a file.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Cells as character/attribute pairs.
Bytes Pairs(const std::string& text, uint8_t attr) {
  // The character comes first, so Pairs("ab", 0x4F) is 61 4F 62 4F and reads back as the cells
  // 4F61 and 4F62.
  Bytes out;
  for (char c : text) out.insert(out.end(), {uint8_t(c), attr});
  return out;
}

// count runs of length cells each.
Bytes Runs(int count, uint8_t length) {
  // A run takes six bytes however long it is: Runs(3200, 255) is 19200 bytes but 816000 cells, or
  // 10200 rows at 80 columns, which a small file can thus ask for.
  Bytes out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), {1, 0, length, 0, 'r', 0x07});
  return out;
}

// A copy that a case may alter. Each glyph takes 16 bytes, one for each dot row, so glyph g starts
// at g * 16.
Bytes PcFont() {
  std::span<const uint8_t> f = RomFont8x16();
  return Bytes(f.begin(), f.end());
}

// Both indices must be 0 to 15. With 1 and 2 swapped, attribute 12 shows the colours of 21, which
// is what the recolouring case expects.
Palette16 Swapped(int a, int b) {
  Palette16 p = kVgaPalette;
  std::swap(p[size_t(a)], p[size_t(b)]);
  return p;
}

std::vector<ArtCase> Cases() {
  // One dot row is inverted in each of two glyphs. The XOR changes it whatever the ROM font holds
  // there, so the count in the note is exactly 2.
  Bytes otherFont = PcFont();
  otherFont['A' * 16 + 3] ^= 0xFF;
  otherFont['B' * 16 + 3] ^= 0xFF;
  // Attribute 1C uses entry 12 as its foreground. C02020 lies closer to the VGA's AA0000 than to
  // its FF5555, so the cell comes out as 14.
  Palette16 dim = kVgaPalette;
  dim[12] = {0xC0, 0x20, 0x20};  // a dark red: nearest is 4
  // Wrapping is checked by counting cells. In the iCE Draw case two pairs and a run of 12 make 14
  // cells at width 10, so the run crosses the row end and stops at row 2, column 4. Tundra
  // positions count from 0 and the wanted cells from 1: Position(2, 78) puts E at row 3, column
  // 79, F in the last column and G on row 4.
  return {
      {"Artworx: 80 columns of pairs, 16 backgrounds", "a.adf",
       Adf(Cat(Pairs(std::string(80, 'x'), 0x1E), Pairs("Hi", 0xC7)), kVgaPalette, PcFont()),
       {{1, 1, 0x1E78}, {1, 80, 0x1E78}, {2, 1, 0xC748}, {2, 2, 0xC769}, {2, 3, kBlank}}, "", "font"},
      {"Artworx: the palette's colours go to the nearest", "a.adf", Adf(Pairs("A", 0x1C), dim, PcFont()),
       {{1, 1, 0x1441}}, "its own palette"},
      {"Artworx: a font of its own is said", "a.adf", Adf(Pairs("A", 0x07), kVgaPalette, otherFont),
       {{1, 1, 0x0741}}, "2 of 256 glyphs differ"},
      {"iCE Draw: pairs and runs at the width it gives", "a.idf",
       Idf(10, Cat(Pairs("ab", 0x4F), Bytes{1, 0, 12, 0, '*', 0x9A}), kVgaPalette, PcFont()),
       {{1, 1, 0x4F61}, {1, 2, 0x4F62}, {1, 3, 0x9A2A}, {1, 10, 0x9A2A}, {2, 4, 0x9A2A}, {2, 5, kBlank}}},
      {"iCE Draw: its palette recolours", "a.idf", Idf(80, Pairs("Z", 0x12), Swapped(1, 2), PcFont()),
       {{1, 1, 0x215A}}, "its own palette"},
      {"PCBoard: @X sets background and foreground", "a.pcb",
       ToBytes("@X1FHello @X4eworld\r\n@XC0bright"),
       {{1, 1, 0x1F48}, {1, 7, 0x4E77}, {2, 1, 0xC062}}},
      {"PCBoard: @POS moves, @CLS clears, other codes stay text", "a.pcb",
       ToBytes("gone@CLS@@X07@POS:10@here @USER@ @XZZ"),
       {{1, 1, kBlank}, {1, 10, 0x0768}, {1, 15, 0x0740}, {1, 22, 0x0740}, {1, 23, 0x0758}}},
      {"PCBoard: ANSI sequences too", "a.pcb", ToBytes("\x1b[1;31mR@X20G"), {{1, 1, 0x0C52}, {1, 2, 0x2047}}},
      {"TundraDraw: 24-bit colours to the nearest", "a.tnd",
       Tundra({Both('A', 0xFF5555, 0x0000AA), 'B', Fore('C', 0x101010), Back('D', 0xEEEEEE),
               Position(2, 78), 'E', 'F', 'G'}),
       {{1, 1, 0x1C41}, {1, 2, 0x1C42}, {1, 3, 0x1043}, {1, 4, 0xF044}, {3, 79, 0xF045}, {3, 80, 0xF046},
        {4, 1, 0xF047}}},
      {"TundraDraw: the pen starts grey on black", "a.tnd", Tundra({'x'}), {{1, 1, 0x0778}}},
      {"TundraDraw: SAUCE gives the width", "a.tnd", Cat(Tundra({Position(0, 38), 'a', 'b', 'c'}), SauceRecord(1, 8, 40, 0)),
       {{1, 39, 0x0761}, {1, 40, 0x0762}, {2, 1, 0x0763}}},
      {"PCBoard: SAUCE gives the width", "a.pcb", Cat(ToBytes(std::string(45, 'p')), SauceRecord(1, 4, 40, 0)),
       {{1, 40, 0x0770}, {2, 5, 0x0770}, {2, 6, kBlank}}},
      {"plain text: an escape is a character", "a.nfo", ToBytes("a\x1b[31mb\tc\r\nd\x1a" "e"),
       {{1, 1, 0x0761}, {1, 2, 0x071B}, {1, 3, 0x075B}, {1, 7, 0x0762}, {1, 9, 0x0763}, {2, 1, 0x0764},
        {2, 2, kBlank}}},
      {"plain text: SAUCE gives the width", "a.diz", Cat(ToBytes(std::string(50, 'w')), SauceRecord(1, 0, 40, 0)),
       {{1, 40, 0x0777}, {1, 41, kBlank}, {2, 10, 0x0777}, {2, 11, kBlank}}},
      {"a SAUCE font other than the PC's is said", "a.asc",
       Cat(ToBytes("x"), SauceRecord(1, 0, 80, 0, "Amiga Topaz 2")), {{1, 1, 0x0778}}, "Amiga Topaz 2"},
      {"the PC's fonts are not", "a.ans", Cat(ToBytes("x"), SauceRecord(1, 1, 80, 0, "IBM VGA50 437")),
       {{1, 1, 0x0778}}, "", "font"},
  };
}

TEST_F(Converter, ArtFormatsReadToScreens) {
  for (const ArtCase& c : Cases()) {
    Cells got = ToScreen(Write(c.file, c.bytes));
    for (const CellWant& w : c.want) {
      // The 80 is the screen's width, not the art's: row 2, column 4 of art 10 columns wide is
      // cell 83.
      EXPECT_EQ(got[size_t((w.row - 1) * 80 + w.col - 1)], w.cell)
          << c.name << ": row " << w.row << " column " << w.col;
    }
    if (*c.note) {
      EXPECT_NE(err.find(c.note), std::string::npos) << c.name << ": " << err;
    }
    // Without this guard the check would fail for each case that names no phrase, since find gives
    // 0 for an empty string.
    if (*c.noNote) {
      EXPECT_EQ(err.find(c.noNote), std::string::npos) << c.name << ": " << err;
    }
  }
}

// The rows carry letters in turn, so a cell tells which row of the art it came from; the letters
// repeat after 26 rows.
TEST_F(Converter, LargeArtOfTheNewFormatsIsCutAndSaid) {
  Bytes tall;
  for (int row = 0; row < 40; ++row) tall = Cat(tall, Pairs(std::string(80, char('A' + row % 26)), 0x07));
  struct Case {
    const char* file;
    Bytes bytes;
    const char* size;
  };
  // The sizes follow from the cell counts, a part row counting as a whole one: 3200 cells at 120
  // columns are 26.7 rows, so 27, and 3000 at 80 are 37.5, so 38. Position(30, 5) draws on the row
  // numbered 30 from 0, which makes 31.
  const Case cases[] = {
      {"t.adf", Adf(tall, kVgaPalette, PcFont()), "80x40"},
      {"t.idf", Idf(120, tall, kVgaPalette, PcFont()), "120x27"},
      {"t.pcb", ToBytes(std::string(30 * 100, 'P')), "80x38"},
      {"t.tnd", Tundra({Position(30, 5), 'T'}), "80x31"},
  };
  for (const Case& c : cases) {
    ConvertOptions o;
    // Skips five rows and no columns, so the screen's first cell comes from the art's sixth row.
    o.offset = {5, 0};
    Cells got = ToScreen(Write(c.file, c.bytes), o);
    EXPECT_NE(err.find("the art is " + std::string(c.size)), std::string::npos) << c.file << ": " << err;
    if (c.file == std::string("t.adf")) {
      EXPECT_EQ(got[0], 0x0746) << "row 6 is F";
    }
  }
}

// The PNG's colour type byte: 3 a palette of the 16, 2 RGB.
int PngColourType(const Bytes& png) { return png.size() > 25 ? png[25] : -1; }

// The Artworx case expects blue 82 where the palette was given 80: six bits keep it as 32, and
// widening that to eight gives 32 * 4 + 32 / 16 = 130. Colour 208 of the 256 is 16 + 5 * 36 + 2 *
// 6, the cube's FF8700. The last case draws over a 24-bit cell in plain colours, after which the
// old colours must no longer force an RGB file.
TEST_F(Converter, PngsKeepTheArtsOwnColours) {
  Palette16 dim = kVgaPalette;
  dim[1] = {0x00, 0x00, 0x80};
  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
    uint32_t glyphDot, background;  // of the first cell: A's bar at (3, 7), the top left
    int colourType;
  } cases[] = {
      {"Tundra's 24-bit colours", "c.tnd", Tundra({Both('A', 0x123456, 0xFEDCBA)}), 0x123456, 0xFEDCBA, 2},
      {"an Artworx palette", "c.adf", Adf(Pairs("A", 0x1F), dim, PcFont()), 0xFFFFFF, 0x000082, 2},
      {"the VGA palette stays a palette", "c.adf", Adf(Pairs("A", 0x1F), kVgaPalette, PcFont()), 0xFFFFFF,
       0x0000AA, 3},
      {"Tundra in VGA colours", "c.tnd", Tundra({Both('A', 0xFFFFFF, 0x0000AA)}), 0xFFFFFF, 0x0000AA, 3},
      {"ANSI's 24-bit colours", "c.ans", ToBytes("\x1b[38;2;18;52;86;48;2;254;220;186mA"), 0x123456, 0xFEDCBA, 2},
      {"ANSI's 256 colours", "c.ans", ToBytes("\x1b[38;5;208;44mA"), 0xFF8700, 0x0000AA, 2},
      {"ANSI drawn over in the 16", "c.ans", ToBytes("\x1b[38;2;1;2;3mA\x1b[0;1;37;44m\x1b[HA"), 0xFFFFFF,
       0x0000AA, 3},
  };
  for (const Case& c : cases) {
    ConvertOptions o;
    o.input = Write(c.file, c.bytes);
    o.output = Path("c.png");
    // Each case writes the same c.png, so a failed conversion ends the test here before an earlier
    // case's picture could be read in its place.
    ASSERT_EQ(Convert(o), 0) << err;
    PngPixels p = ReadPng(Path("c.png"));
    ASSERT_TRUE(p.ok()) << c.name;
    EXPECT_EQ(p.at(3, 7), c.glyphDot) << c.name;
    EXPECT_EQ(p.at(0, 0), c.background) << c.name;
    // Cells are 9 dots wide, so x = 9 is the first dot of the second cell, which the one-character
    // art doesn't reach.
    EXPECT_EQ(p.at(9, 0), 0x000000u) << c.name << ": the cells the art leaves are black";
    // The colour type is byte 25 of a PNG: 8 bytes of signature, 8 of chunk length and name, 8 of
    // width and height and 1 of bit depth come before it.
    EXPECT_EQ(PngColourType(ReadBack("c.png")), c.colourType) << c.name;
  }
}

TEST_F(Converter, MalformedArtIsAClearError) {
  // The offsets count from the start of the file. iCE Draw cells begin after a 12-byte header, so
  // a run with no pair before it is at byte 12, and one after a single pair at 14. Tundra's header
  // is 9 bytes and 'a' is byte 9, so the cut command is at 10. The string holding NULs is given
  // its length, 12, or it would end at the first of them.
  const struct {
    const char* file;
    Bytes bytes;
    const char* says;
  } cases[] = {
      {"m.adf", Bytes(100, 1), "not an Artworx file"},
      {"m.idf", ToBytes("\x05" "1.4xxxxxxxx"), "not an iCE Draw file"},
      {"m.idf", Cat(ToBytes(std::string("\x04" "1.4\0\0\0\0\x4f\0\0\0", 12)), Bytes(100, 0)), "before its font"},
      {"m.idf", Idf(80, Bytes{1, 0, 5}, kVgaPalette, PcFont()), "a run is cut off at byte 12"},
      {"m.idf", Idf(80, Runs(3200, 255), kVgaPalette, PcFont()), "taller than"},
      {"m.idf", Idf(80, Bytes{'a', 7, 1, 7, 2, 0, 'r'}, kVgaPalette, PcFont()), "a run is cut off at byte 14"},
      {"m.idf", Idf(80, Bytes{}, kVgaPalette, PcFont()), "no character cells"},
      {"m.tnd", ToBytes("\x18TUNDRA23abc"), "not a TundraDraw file"},
      {"m.tnd", Cat(Tundra({'a'}), Bytes{6, 'b', 0, 0}), "a command is cut off at byte 10"},
      {"m.tnd", Tundra({Position(20000, 0), 'x'}), "taller than"},
  };
  for (const auto& c : cases) {
    ConvertOptions o;
    o.input = Write(c.file, c.bytes);
    o.output = Path("out.scr");
    // Failure must show in the return value as well as in the message, which has to name the input
    // file along with the reason.
    EXPECT_EQ(Convert(o), 1) << c.file << " " << c.says;
    EXPECT_NE(err.find(o.input + ": " ), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.says << ": " << err;
  }
}

}  // namespace
}  // namespace pav
