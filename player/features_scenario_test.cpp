// SPDX-License-Identifier: MIT
// Shows that use libraries, the big font, sounds and animated text, played
// through the real line loop: the commands' argument columns as the keyword
// table hands them over, and their effects on what the show leaves on the
// screen.
#include <gtest/gtest.h>

#include "formats/library_file.h"
#include "frontends/screen_text_testing.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::Play;
using scenario::Played;
using scenario::Screen;
using scenario::Show;
using scenario::ShowDir;
using testing::ExpectScreen;
using testing::kWithAttributes;

// Packs two windows into DEMO.LBR in the show's directory, each cut from a full screen of a single
// letter and attribute, so a cell's letter tells which entry drew it. The function has to return
// void because ASSERT_TRUE leaves it with a plain return. That return ends only this helper: after
// a failed encoding no file is written, but the calling test runs on.
void WriteLibrary(const ShowDir& dir) {
  Library lib;
  lib.entries.push_back({"TITLE", {1, 1, 25, 80}, 25, PackWindow(Screen('T', 0x1E), {1, 1, 25, 80})});
  lib.entries.push_back({"BOX", {5, 20, 10, 60}, 25, PackWindow(Screen('B', 0x4F), {5, 20, 10, 60})});
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodeLibrary(lib, bytes, error)) << error;
  dir.Write("DEMO.LBR", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST(FeatureShows, LibraryScreensAndBigLetters) {
  ShowDir dir;
  WriteLibrary(dir);
  Show show;
  // The first SHOW comes before OPEN, when the library is not yet open. The lower-case line works
  // because the line loop capitalises everything outside quotes, which makes its name match the
  // entry TITLE.
  show.script = Lines({"SHOW TITLE 0", "OPEN DEMO", "show title 3", "SHOW BOX 22", "BCOL 14",
                       "BAT 15,1", "BPRNT \"HI\"", "WAIT"});
  Played played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);  // WAIT with the feed exhausted
  // Attribute 1E in the high byte, 'T' (54 hex) in the low one. The box covers rows 5 to 10 and
  // columns 20 to 60, so this corner still shows the title.
  EXPECT_EQ(played.Cell(1, 1), 0x1E54);
  // The library's box over its title screen.
  ExpectScreen(played.machine(), {4, 18, 11, 62, kWithAttributes}, R"screen(
TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT
TTBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBTT
TTBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBTT
TTBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBTT
TTBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBTT
TTBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBTT
TTBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBTT
TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT
-- foreground
EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
EEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEE
EEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEE
EEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEE
EEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEE
EEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEE
EEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEE
EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
-- background
111111111111111111111111111111111111111111111
114444444444444444444444444444444444444444411
114444444444444444444444444444444444444444411
114444444444444444444444444444444444444444411
114444444444444444444444444444444444444444411
114444444444444444444444444444444444444444411
114444444444444444444444444444444444444444411
111111111111111111111111111111111111111111111
)screen");
  // H's dots: yellow on the text background, black.
  ExpectScreen(played.machine(), {15, 1, 16, 16, kWithAttributes}, R"screen(
▄▄  ▄▄   ▄▄▄▄
▄▄  ▄▄    ▄▄
-- foreground
EEEEEEEEEEEEEEEE
EEEEEEEEEEEEEEEE
-- background
0000000000000000
0000000000000000
)screen");
}

TEST(FeatureShows, MessageTooLongAndTheShowGoesOn) {
  ShowDir dir;
  Show show;
  // Big letters are 8 columns wide, so eleven need 88 columns and cannot fit in 80.
  show.script = Lines({"BPRNT \"ABCDEFGHIJK\"", "AT 20,1", "PRINT \"after\"", "WAIT"});
  Played played = Play(dir, show);
  // substr(1) skips column 1 and would throw on an empty row text.
  EXPECT_EQ(played.Text(24).substr(1), "MESSAGE TOO LONG");
  EXPECT_NE(played.Text(20).find("after"), std::string::npos);
}

TEST(FeatureShows, CrawlEndsOnAKeyAndEscapeStopsIt) {
  ShowDir dir;
  Show show;
  show.script = Lines({"AT 12,1", "CRAWL \"ABCDE\"", "AT 1,1", "PRINT \"next\"", "WAIT"});
  show.feed = "+10 x";
  Played goesOn = Play(dir, show);
  EXPECT_EQ(goesOn.status(), 3);
  EXPECT_NE(goesOn.Text(1).find("next"), std::string::npos);
  // Any one letter will do, since how far the crawl got depends on when the key came.
  EXPECT_NE(goesOn.Text(12).find_first_of("ABCDE"), std::string::npos);

  show.feed = "+10 Escape";
  Played stopped = Play(dir, show);
  EXPECT_EQ(stopped.status(), 0);
  // Escape ends the whole show and not just the crawl, so the PRINT after it is never reached.
  EXPECT_EQ(stopped.Text(1), "");
  EXPECT_TRUE(stopped.CursorVisible());
}

TEST(FeatureShows, SoundShakeAndTypeTakeTheirTime) {
  ShowDir dir;
  Show show;
  // SOUND 1: one-tick wait and four 1-tick notes; SHAKE 3: four 2-tick
  // passes; TYPE "ab": two 1.1-tick characters.
  show.script = Lines({"SOUND 1", "SHAKE 3", "AT 3,5", "TYPE \"ab\"", "WAIT"});
  Played played = Play(dir, show);
  // A show with only the shared lines measures the time that is not due to the three commands.
  show.script = Lines({"AT 3,5", "WAIT"});
  const double alone = Play(dir, show).Ticks();
  EXPECT_EQ(played.status(), 3);
  // Text typed after AT 3,5 begins in column 6. It stays lower-case because it is quoted.
  EXPECT_EQ(played.Char(3, 6), 'a');
  EXPECT_EQ(played.Char(3, 7), 'b');
  // The display start must be back at 0 once SHAKE is over, or the page would stay displaced.
  EXPECT_EQ(played.machine().crtStart, 0);
  // Nominally 5 + 8 + 2.2 = 15.2 ticks. The lower bound allows SOUND and SHAKE one tick less each,
  // and both bounds add a tick of slack: 12.2 to 16.2.
  EXPECT_GT(played.Ticks() - alone, 4 + 7 + 2.2 - 1);
  EXPECT_LT(played.Ticks() - alone, 5 + 8 + 2.2 + 1);
}

}  // namespace
}  // namespace pav
