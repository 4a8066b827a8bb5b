// SPDX-License-Identifier: MIT
// The frame encoder checked through a terminal model: whatever sequence of
// frames is encoded, on whatever terminal, the model ends up showing each
// frame; small changes cost few bytes; and a terminal gets only the
// erase and repeat sequences it has.
#include "frontends/terminal/encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "frontends/cp437.h"
#include "frontends/terminal/testvt.h"

namespace pav {
namespace {

// Masking with 15 keeps the palette index in range for any number passed in. The result is the
// colour the PC shows, before any reduction to what the terminal's colour depth can express.
testvt::Color Expected(int pc) {
  Rgb c = kVgaPalette[pc & 15];
  return {c.r, c.g, c.b};
}

// Close enough for the 256-colour cube, exact otherwise.
bool ColorMatches(const testvt::Color& got, int pc, ColorDepth depth) {
  // The 256-colour cube has only six levels a channel, so a PC level lands near its value, not on
  // it: blue is 0,0,170 in the palette, while cube entry 19 is 0,0,175. The 20 a channel covers
  // such gaps. The other two depths must match exactly.
  testvt::Color want = Expected(pc);
  int tolerance = depth == ColorDepth::Cube256 ? 20 : 0;
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// The model shows the frame: cells, border and cursor.
void ExpectShows(testvt::Vt& vt, const TermFrame& f, const TermGeometry& g, ColorDepth depth) {
  // A sequence the model could not follow makes its cells meaningless, so errors are checked
  // first. A failed ASSERT leaves only this helper; the calling test goes on to its next step.
  ASSERT_TRUE(vt.errors.empty()) << vt.errors.front();
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.cols; ++c) {
      const testvt::Cell& got = vt.At(r, c);
      // Screen coordinates go negative above and left of the screen. On 30x100, where top is 2 and
      // left is 10, terminal cell (1, 50) becomes row -1 and belongs to the border.
      int sr = r - g.top, sc = c - g.left;
      bool inside = sr >= 0 && sr < kScreenRows && sc >= 0 && sc < kScreenColumns;
      if (!inside) {
        ASSERT_TRUE(ColorMatches(got.bg, f.border, depth)) << "border at " << r << "," << c;
        continue;
      }
      const TermCell& want = f.cells[sr * kScreenColumns + sc];
      ASSERT_TRUE(ColorMatches(got.bg, want.bg, depth)) << "background at " << sr << "," << sc;
      ASSERT_EQ(got.underline, want.underline) << sr << "," << sc;
      // A blank may not be left blinking on the model even if the frame's cell has blink set,
      // because SameLook disregards blink on a plain blank.
      ASSERT_EQ(got.blink, want.blink && !IsBlankGlyph(want.ch)) << "blink at " << sr << "," << sc;
      // Different blank codes all appear as a space. The foreground is compared only for drawn
      // characters, as the encoder is free to leave any foreground under a blank.
      if (IsBlankGlyph(want.ch)) {
        ASSERT_EQ(got.ch, U' ') << sr << "," << sc;
      } else {
        ASSERT_EQ(got.ch, Cp437ToUnicode(want.ch)) << sr << "," << sc;
        ASSERT_TRUE(ColorMatches(got.fg, want.fg, depth)) << "foreground at " << sr << "," << sc;
      }
    }
  }
  // Place and shape matter only while the cursor shows, so a hidden one may be left anywhere.
  // Shapes 1 and 3 are the DECSCUSR numbers of the blinking block and the blinking underline.
  EXPECT_EQ(vt.cursorVisible, f.cursor.visible);
  if (f.cursor.visible) {
    EXPECT_EQ(vt.row, g.top + f.cursor.row);
    EXPECT_EQ(vt.col, g.left + f.cursor.col);
    EXPECT_EQ(vt.cursorShape, f.cursor.block ? 1 : 3);
  }
  // Synchronized output left open would make the terminal hold back the picture, so it has to be
  // closed by the end of the frame's bytes.
  EXPECT_FALSE(vt.syncOpen);
}

// Without a base, all cells and the border are drawn at random. With one, the border is kept and
// up to the given number of cells are replaced; fewer when a cell is picked twice. The cursor is
// drawn anew either way, so zero changes still gives a cursor-only update.
TermFrame RandomFrame(std::mt19937& rng, const TermFrame* base, int changes) {
  TermFrame f = base ? *base : TermFrame{};
  std::uniform_int_distribution<int> byte(0, 255), cell(0, kScreenRows * kScreenColumns - 1);
  auto randomCell = [&] {
    TermCell c;
    c.ch = uint8_t(byte(rng));
    c.fg = uint8_t(byte(rng) & 15);
    c.bg = uint8_t(byte(rng) & 15);
    c.underline = byte(rng) < 16;
    return c;
  };
  if (!base) {
    for (TermCell& c : f.cells) c = randomCell();
    f.border = uint8_t(byte(rng) & 15);
  }
  for (int i = 0; i < changes; ++i) f.cells[size_t(cell(rng))] = randomCell();
  f.cursor.visible = byte(rng) < 200;
  f.cursor.row = byte(rng) % kScreenRows;
  f.cursor.col = byte(rng) % kScreenColumns;
  f.cursor.block = byte(rng) < 128;
  return f;
}

// Frames a show makes: a background, boxes, lines, text, blank rows.
TermFrame ShowLikeFrame(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  TermFrame f;
  uint8_t bg = uint8_t(byte(rng) & 7);
  // Blanks are a mixture of space and code 0 with random foregrounds: cells that differ in value
  // but look the same, which the encoder should treat as one run.
  for (TermCell& c : f.cells) c = TermCell{uint8_t(byte(rng) < 128 ? ' ' : 0), uint8_t(byte(rng) & 15), bg, false};
  for (int box = byte(rng) % 4; box > 0; --box) {
    // The bottom is at most 19 + 1 + 4 = 24, the last row, but the right edge can reach 59 + 2 +
    // 19 = 80, one past the last column. The column check below keeps such a box from spilling
    // into the next row.
    int top = byte(rng) % 20, left = byte(rng) % 60, bottom = top + 1 + byte(rng) % 5, right = left + 2 + byte(rng) % 20;
    TermCell fill{uint8_t(byte(rng) < 64 ? 0xC4 : ' '), uint8_t(byte(rng) & 15), uint8_t(byte(rng) & 15), false};
    for (int r = top; r <= bottom && r < kScreenRows; ++r) {
      for (int c = left; c <= right && c < kScreenColumns; ++c) f.cells[r * kScreenColumns + c] = fill;
    }
  }
  for (int line = byte(rng) % 6; line > 0; --line) {
    int row = byte(rng) % kScreenRows, col = byte(rng) % 70;
    // The limit is drawn again on each pass, so a line gets 10 to 39 letters unless the right edge
    // cuts it. Only the character is replaced; the letters take on the colours of the background
    // or box beneath.
    for (int k = 0; k < 10 + byte(rng) % 30 && col + k < kScreenColumns; ++k) {
      f.cells[row * kScreenColumns + col + k].ch = uint8_t('a' + byte(rng) % 26);
    }
  }
  f.cursor.visible = byte(rng) < 100;
  f.cursor.row = byte(rng) % kScreenRows;
  f.cursor.col = byte(rng) % kScreenColumns;
  return f;
}

// The terminals the encoder may meet.
enum class Kind { Everything, Nothing, EraseNoRepeat, RepeatNoBce };
// Indexed by the value of Kind, so the order must follow the enum. The names become part of the
// test names.
const char* const kKindNames[] = {"Everything", "Nothing", "EraseNoRepeat", "RepeatNoBce"};

// The three erase flags keep their default of true even for kinds without bce, so those kinds also
// check that a missing bce alone rules erasing out.
EncodeConfig ConfigFor(Kind kind, ColorDepth depth) {
  EncodeConfig c;
  c.depth = depth;
  c.bce = kind == Kind::Everything || kind == Kind::EraseNoRepeat;
  c.repeat = kind == Kind::Everything || kind == Kind::RepeatNoBce;
  return c;
}

struct TermSetup {
  int rows, cols;
  ColorDepth depth;
  Kind kind;
};

class EncoderSequence : public testing::TestWithParam<TermSetup> {};

// The model and the TermShown live through all 60 steps and must stay in step: the bytes of one
// frame are right only if the model has taken those of the frames before it.
TEST_P(EncoderSequence, EveryFrameIsReproduced) {
  const TermSetup s = GetParam();
  TermGeometry g = PlaceScreen(s.rows, s.cols);
  EncodeConfig config = ConfigFor(s.kind, s.depth);
  testvt::Vt vt(s.rows, s.cols);
  TermShown shown;
  // Seeding from the size makes a failure repeatable, and the three 25x80 setups start from the
  // same seed, 25080, so they differ only in colour depth and abilities.
  std::mt19937 rng(uint32_t(s.rows * 1000 + s.cols));
  TermFrame f = RandomFrame(rng, nullptr, 0);
  for (int step = 0; step < 60; ++step) {
    if (step == 20) f.border = uint8_t((f.border + 3) & 15);  // repaints the border
    vt.Feed(EncodeFrame(shown, f, g, config));
    ExpectShows(vt, f, g, s.depth);
    // Encoding must also have recorded the new state in the TermShown, or the next frame would be
    // compared with an outdated picture.
    EXPECT_FALSE(FrameDiffers(shown, f, g));
    // Whole new pictures alternate with small edits. ShowLikeFrame leaves the border at 0, so the
    // old one is carried over; otherwise the border would change here too and not just at step 20.
    if (step % 3 == 1) {
      uint8_t border = f.border;
      f = ShowLikeFrame(rng);
      f.border = border;
    } else {
      // Steps such as 0 and 14 replace up to 600 of the 2000 cells; the others change 0 to 4, so
      // both wide repaints and tiny updates occur.
      f = RandomFrame(rng, &f, step % 7 == 0 ? 600 : step % 5);
    }
  }
}

// The sizes cover no border at all (25x80), a border on all sides (30x100, 40x132), and one spare
// column, where the screen sits at the left edge and the border is to its right only (26x81,
// 31x81).
INSTANTIATE_TEST_SUITE_P(
    TerminalSizes, EncoderSequence,
    testing::Values(TermSetup{25, 80, ColorDepth::TrueColor, Kind::Everything},
                    TermSetup{25, 80, ColorDepth::Ansi16, Kind::Nothing},
                    TermSetup{30, 100, ColorDepth::Cube256, Kind::Everything},
                    TermSetup{31, 81, ColorDepth::TrueColor, Kind::Nothing},
                    TermSetup{26, 81, ColorDepth::Ansi16, Kind::EraseNoRepeat},
                    TermSetup{25, 80, ColorDepth::Cube256, Kind::RepeatNoBce},
                    TermSetup{40, 132, ColorDepth::Ansi16, Kind::Everything}),
    [](const testing::TestParamInfo<TermSetup>& info) {
      // GoogleTest needs these names to be unique and made of letters, digits or underscores, for
      // example 25x80TrueColorEverything. A new setup has to differ in at least one of the parts
      // joined here.
      const TermSetup& s = info.param;
      const char* depth = s.depth == ColorDepth::TrueColor ? "TrueColor" : s.depth == ColorDepth::Cube256 ? "Cube256" : "Ansi16";
      return std::to_string(s.rows) + "x" + std::to_string(s.cols) + depth + kKindNames[int(s.kind)];
    });

// Frames that each sequence shortens: a text row whose tail is cleared
// (EL), a word cleared inside a row (ECH), a line drawn (REP), and a
// clear to one colour (ED) with a few letters on it.  Blank is blue, as
// the border is: erasing to the end of a line or of the display covers
// the border beside and below the screen too.
std::vector<TermFrame> FramesForEverySequence() {
  // The fixed seed gives the same frames on every call, so runs with and without a sequence encode
  // the same pictures.
  std::mt19937 rng(32);
  TermFrame f = ShowLikeFrame(rng);
  f.border = 1;
  for (int c = 0; c < kScreenColumns; ++c) {
    f.cells[5 * kScreenColumns + c] = TermCell{uint8_t('A' + c % 26), 14, 1, false};
    f.cells[7 * kScreenColumns + c] = TermCell{uint8_t('a' + c % 26), 15, 1, false};
  }
  std::vector<TermFrame> frames{f};
  for (int c = 10; c < kScreenColumns; ++c) f.cells[5 * kScreenColumns + c] = TermCell{' ', 7, 1, false};
  // Letters remain from column 40 on, so erasing to the end of the line would destroy them;
  // clearing a counted number of cells fits here. Row 5 above is blank to its end instead.
  for (int c = 20; c < 40; ++c) f.cells[7 * kScreenColumns + c] = TermCell{' ', 7, 1, false};
  for (int c = 5; c < 60; ++c) f.cells[9 * kScreenColumns + c] = TermCell{0xC4, 11, 1, false};
  frames.push_back(f);
  for (TermCell& cell : f.cells) cell = TermCell{' ', 7, 1, false};
  // Cell 1000 is row 12, column 40: a single letter in the middle of an otherwise blank blue
  // screen.
  f.cells[1000].ch = 'x';
  frames.push_back(f);
  return frames;
}

// Each case is run with the full configuration and with one ability dropped. The picture must be
// right both times; only the bytes used to reach it may differ.
TEST(Encoder, ATerminalGetsOnlyTheSequencesItHas) {
  struct Case {
    const char* without;
    char final;  // the sequence's final byte
    void (*drop)(EncodeConfig&);
  } cases[] = {
      {"bce", 'X', [](EncodeConfig& c) { c.bce = false; }},
      {"bce", 'K', [](EncodeConfig& c) { c.bce = false; }},
      {"bce", 'J', [](EncodeConfig& c) { c.bce = false; }},
      {"ech", 'X', [](EncodeConfig& c) { c.eraseChars = false; }},
      {"el", 'K', [](EncodeConfig& c) { c.eraseLine = false; }},
      {"ed", 'J', [](EncodeConfig& c) { c.eraseDisplay = false; }},
      {"rep", 'b', [](EncodeConfig& c) { c.repeat = false; }},
  };
  for (const Case& c : cases) {
    for (int size : {0, 1}) {
      TermGeometry g = size ? PlaceScreen(30, 100) : PlaceScreen(25, 80);
      for (bool has : {true, false}) {
        EncodeConfig config;
        if (!has) c.drop(config);
        // The model counts sequences by final byte over its whole life, so each run needs a fresh
        // one, and a fresh TermShown to match its empty screen.
        testvt::Vt vt(g.rows, g.cols);
        TermShown shown;
        for (const TermFrame& f : FramesForEverySequence()) {
          vt.Feed(EncodeFrame(shown, f, g, config));
          ExpectShows(vt, f, g, config.depth);
        }
        // Showing that the sequence is used when available gives the zero count below its meaning;
        // otherwise frames that had no use for it would pass as well.
        if (has) {
          EXPECT_GT(vt.finals[c.final], 0) << "CSI " << c.final << " unused on " << g.cols << " columns";
        } else {
          EXPECT_EQ(vt.finals[c.final], 0) << "CSI " << c.final << " sent without " << c.without;
        }
      }
    }
  }
}

TEST(Encoder, AClearToOneColourIsASequenceOrTwo) {
  TermGeometry g = PlaceScreen(25, 80);
  EncodeConfig config{ColorDepth::Cube256, true, true};
  TermShown shown;
  std::mt19937 rng(3);
  TermFrame before = ShowLikeFrame(rng);
  before.cursor.visible = false;
  // The bytes are dropped on purpose: the call only brings the TermShown to a known state, so that
  // the next result holds the difference alone.
  EncodeFrame(shown, before, g, config);
  TermFrame blue;
  for (TermCell& c : blue.cells) c = TermCell{' ', 15, 1, false};
  // The background must come before the erase, which fills with it. The foreground 15 is not sent,
  // since nothing but blanks is shown, and the cursor is hidden in both frames, so it adds no
  // bytes.
  EXPECT_EQ(EncodeFrame(shown, blue, g, config), "\x1b[48;5;19m\x1b[2J");
}

// A recording for terminal players leaves the blinking to the player.
TEST(Encoder, SteadyFramesBlinkByThemselves) {
  TermGeometry g = PlaceScreen(25, 80);
  EncodeConfig config{ColorDepth::Ansi16, true, false};
  testvt::Vt vt(25, 80);
  TermShown shown;
  TermFrame f;
  for (int i = 0; i < 400; ++i) f.cells[size_t(i)] = TermCell{uint8_t('a' + i % 26), 15, 1, false, i % 3 == 0};
  vt.Feed(EncodeFrame(shown, f, g, config));
  ExpectShows(vt, f, g, config.depth);
  // Flipping blink alone turns it on in some cells and off in others, so both directions are
  // checked with characters and colours unchanged.
  for (int i = 0; i < 400; ++i) f.cells[size_t(i)].blink = !f.cells[size_t(i)].blink;
  vt.Feed(EncodeFrame(shown, f, g, config));
  ExpectShows(vt, f, g, config.depth);
}

TEST(Encoder, UnchangedFramesWriteNothingAndLongFramesAreSynchronized) {
  TermGeometry g = PlaceScreen(25, 80);
  EncodeConfig config;
  TermShown shown;
  TermFrame f;
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    // The foreground changes from cell to cell, which prevents long runs and pushes the first
    // frame over the piece size. Cell 5 is blank, as 5 % 9 is 5; the end of the test relies on
    // that.
    f.cells[size_t(i)] = TermCell{uint8_t(i % 9 == 5 ? ' ' : 'A' + i % 26), uint8_t(i % 16), uint8_t(i / 7 % 8), false};
  }
  std::string first = EncodeFrame(shown, f, g, config);
  ASSERT_GT(first.size(), kTerminalPieceBytes);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The closing sequence below is 8 bytes long.
  EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(EncodeFrame(shown, f, g, config), "");
  // A blank's foreground is not seen: changing it changes nothing.
  f.cells[5].fg = 12;
  EXPECT_FALSE(FrameDiffers(shown, f, g));
  EXPECT_EQ(EncodeFrame(shown, f, g, config), "");
}

TEST(Encoder, OneCellChangeIsAFewBytes) {
  TermGeometry g = PlaceScreen(25, 80);
  EncodeConfig config{ColorDepth::Cube256, true, true};
  TermShown shown;
  TermFrame f;
  for (TermCell& c : f.cells) c = TermCell{'x', 7, 1, false};
  // The whole screen is in one pair of colours, so the pen is left at 7 on 1 and the next letter
  // needs no colour change.
  EncodeFrame(shown, f, g, config);
  // Row 12 and column 40 count from 0, while the cursor move counts from 1, hence 13;41 in the
  // expected bytes.
  f.cells[12 * 80 + 40].ch = 'y';
  std::string bytes = EncodeFrame(shown, f, g, config);
  // a cursor move and the letter, in one piece: no synchronized-output
  // brackets around it
  EXPECT_EQ(bytes, "\x1b[13;41Hy");
  // After the y the cursor stands on column 41. Writing that x again takes one byte and brings it
  // to column 42, where only the foreground has to change.
  f.cells[12 * 80 + 42].fg = 14;
  bytes = EncodeFrame(shown, f, g, config);
  // the unchanged cell between is rewritten: shorter than a cursor move
  EXPECT_EQ(bytes, "x\x1b[38;5;227mx");
}

TEST(Encoder, TooSmallShowsOneLineThenRepaints) {
  TermShown shown;
  EncodeConfig config{ColorDepth::TrueColor, true, false};
  TermGeometry small = PlaceScreen(20, 60);
  EXPECT_FALSE(small.fits);
  std::string message = EncodeTooSmall(shown, small, config);
  testvt::Vt vt(20, 60);
  vt.Feed(message);
  ASSERT_TRUE(vt.errors.empty()) << vt.errors.front();
  std::u32string line;
  for (int c = 0; c < 60; ++c) line += vt.At(0, c).ch;
  EXPECT_NE(line.find(U"80x25"), std::u32string::npos);
  // The message gives columns before rows, the reverse of the argument order of PlaceScreen.
  EXPECT_NE(line.find(U"60x20"), std::u32string::npos);
  EXPECT_EQ(vt.At(1, 0).ch, U' ');
  EXPECT_EQ(EncodeTooSmall(shown, small, config), "");
  TermFrame f;
  f.cells[0].ch = 'A';
  TermGeometry big = PlaceScreen(25, 80);
  // The larger model is fed the message first, so its text is on the screen when the frame
  // arrives, and the picture is right only if the encoder repaints over it.
  testvt::Vt after(25, 80);
  after.Feed(message);
  after.Feed(EncodeFrame(shown, f, big, config));
  ExpectShows(after, f, big, ColorDepth::TrueColor);
}

// The 16-colour rows show the change of numbering: PC colours have blue in bit 0 and red in bit 2,
// ANSI the other way round. PC 4 is therefore 31 and PC 1 as background 44; bright colours start
// at 90 and 100, so 12 becomes 101.
TEST(Encoder, ColourParameters) {
  struct Case {
    int pc;
    bool background;
    ColorDepth depth;
    const char* params;
  } cases[] = {
      {1, false, ColorDepth::TrueColor, "38;2;0;0;170"},
      {6, true, ColorDepth::TrueColor, "48;2;170;85;0"},
      {14, true, ColorDepth::Cube256, "48;5;227"},
      {8, false, ColorDepth::Cube256, "38;5;240"},
      {4, false, ColorDepth::Ansi16, "31"},
      {1, true, ColorDepth::Ansi16, "44"},
      {12, true, ColorDepth::Ansi16, "101"},
      {15, false, ColorDepth::Ansi16, "97"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorParams(c.pc, c.background, c.depth), c.params) << c.pc;
  }
}

// Spare rows and columns are halved and rounded down: 30 rows leave 5, so top is 2, and 26x81
// leaves one of each, so both offsets are 0. A terminal short in either direction does not fit and
// gets offsets of 0, not negative ones.
TEST(Encoder, ScreenIsCentred) {
  struct Case {
    int rows, cols, top, left;
    bool fits;
  } cases[] = {{25, 80, 0, 0, true}, {30, 100, 2, 10, true}, {26, 81, 0, 0, true},
               {24, 80, 0, 0, false}, {25, 79, 0, 0, false}};
  for (const Case& c : cases) {
    TermGeometry g = PlaceScreen(c.rows, c.cols);
    EXPECT_EQ(g.fits, c.fits) << c.rows << "x" << c.cols;
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.left, c.left);
  }
}

}  // namespace
}  // namespace pav
