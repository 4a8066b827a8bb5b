// SPDX-License-Identifier: MIT
// Recording runs with --record: programs and a short show are run through
// the launcher on the headless frontend and the files are read back: the
// GIF with giflib (frames as a viewer draws them, delays, the picture they
// add up to), the
// asciicast replayed in pyte (header, events, final screen against the
// --dump snapshot).
#include "frontends/record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "console/console.h"
#include "formats/screen_file.h"
#include "frontends/cp437.h"
#include "frontends/gif_testing.h"
#include "frontends/launch.h"
#include "frontends/record_render.h"
#include "frontends/terminal/pyte_testing.h"
#include "host/posix/posix_files.h"
#include "player/player.h"
#include "tests/screen_files_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

class Recording : public ::testing::Test {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) / ("pavrec_" + std::to_string(::getpid()));
  PosixFileSystem files{dir.string()};  // the show's files are found there
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) { return (dir / name).string(); }

  int Run(const std::string& record, const ProgramBody& body) {
    CommonOptions o;
    o.display = "headless";
    o.pace = "0";
    o.noMouse = true;  // the pointer is no part of the --dump snapshot
    o.record = record;
    o.dump = Path("final.scr");
    MachineSetup setup;
    setup.programPath = "pavply";
    setup.files = &files;
    return RunProgram(o, setup, body);
  }
};

// A program that shows three screens for 1, 2 and 0.5 seconds.
int ThreeScreens(Machine& m) {
  Console con = MakeConsole(m);
  for (auto [ch, seconds] : {std::pair{'A', 1.0}, {'B', 2.0}, {'C', 0.5}}) {
    PutCell(con, 1, 1, uint8_t(ch), 0x1F);
    HostWaitUntil(m, m.cycles + uint64_t(seconds * kPitHz));
  }
  return 0;
}

// A program that shows a blinking star for a second.
int BlinkingStar(Machine& m) {
  Console con = MakeConsole(m);
  PutCell(con, 1, 1, '*', 0x8F);
  HostWaitUntil(m, m.cycles + kPitHz);
  return 0;
}

struct GifFrames {
  std::vector<int> delays;
  std::vector<Picture> composed;  // the picture after each frame
};

GifFrames ReadGif(const std::string& path) {
  GifFrames out;
  testing::GifReader gif(path);
  if (gif.width != kPictureWidth || gif.height != kPictureHeight) return out;
  while (gif.Next()) {
    out.delays.push_back(gif.delay);
    Picture p;
    p.dots = gif.picture;
    out.composed.push_back(p);
  }
  return out;
}

std::vector<uint16_t> ReadScreen(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<uint16_t> cells(2000, 0);
  DecodeScreenFile(bytes, cells);
  return cells;
}

TEST_F(Recording, GifFramesCarryTheMachinesTimesInHundredths) {
  ASSERT_EQ(Run(Path("three.gif"), ThreeScreens), 0);
  GifFrames g = ReadGif(Path("three.gif"));
  EXPECT_EQ(g.delays, (std::vector<int>{100, 200, 50}));
  ASSERT_EQ(g.composed.size(), 3u);
  // The frames add up to the screen the program left.
  LookOptions o;
  Picture want = DrawScreenLook(LookOfCells(ReadScreen(Path("final.scr")), o), true);
  EXPECT_TRUE(g.composed.back().dots == want.dots);
}

TEST_F(Recording, AShortShowToGifHasAFrameForEachScreenWithItsDelay) {
  std::vector<uint16_t> a(2000, 0x1F41), b(2000, 0x4E42);
  ASSERT_TRUE(WriteScreenFile(Path("A.SCR"), a, 0xB800));
  ASSERT_TRUE(WriteScreenFile(Path("B.SCR"), b, 0xB800));
  std::ofstream(Path("S.SPT")) << "LOAD A.SCR 1\r\nDELAY 1\r\nLOAD B.SCR 1\r\nDELAY 2\r\n";
  PlayerOptions options;
  options.showTitle = false;
  ASSERT_EQ(Run(Path("show.gif"), [&](Machine& m) { return PlayShow(m, "S.SPT", options); }), 0);
  GifFrames g = ReadGif(Path("show.gif"));
  // The empty screen of the start, A for 18 ticks, B for 36, and the
  // cleared screen the show ends on.
  ASSERT_EQ(g.delays.size(), 4u);
  EXPECT_NEAR(g.delays[1], 18 / 0.182065, 1);
  EXPECT_NEAR(g.delays[2], 36 / 0.182065, 1);
  EXPECT_EQ(g.composed[1].at(0, 0), 1);   // A's blue background
  EXPECT_EQ(g.composed[2].at(0, 0), 4);   // B's red one
  EXPECT_EQ(g.composed[3].at(0, 0), 0);   // cleared
}

TEST_F(Recording, GifShowsBlinkingAsFramesOfBothPhases) {
  ASSERT_EQ(Run(Path("blink.gif"), BlinkingStar), 0);
  GifFrames g = ReadGif(Path("blink.gif"));
  // Phase changes every 16/70 s: at 0.23, 0.46, 0.69 and 0.91 s.
  EXPECT_EQ(g.delays, (std::vector<int>{23, 23, 23, 22, 9}));
  for (size_t i = 0; i < g.composed.size(); ++i) {
    bool starShown = g.composed[i].at(3, 7) == 15;  // the star's centre, white
    EXPECT_EQ(starShown, i % 2 == 0) << i;
  }
}

TEST_F(Recording, PngFramesAndTheirListGoIntoAFolder) {
  ASSERT_EQ(Run(Path("frames/"), ThreeScreens), 0);
  std::ifstream list(Path("frames/frames.ffconcat"));
  std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "ffconcat version 1.0\n"
            "file 'frame00001.png'\nduration 1.000\n"
            "file 'frame00002.png'\nduration 2.000\n"
            "file 'frame00003.png'\nduration 0.500\n"
            "file 'frame00003.png'\n");
  for (const char* name : {"frame00001.png", "frame00002.png", "frame00003.png"}) {
    EXPECT_GT(fs::file_size(dir / "frames" / name), 100u) << name;
  }
}

TEST_F(Recording, ANewRecordingInAFolderReplacesTheFramesOfTheOldOne) {
  fs::create_directories(dir / "frames");
  for (const char* name : {"frame00001.png", "frame00004.png", "frame00118.png", "frame123456.png",
                           "frames.ffconcat", "notes.txt", "frame1.png", "frame00002.png.txt"}) {
    std::ofstream(dir / "frames" / name) << "old";
  }
  ASSERT_EQ(Run(Path("frames/"), ThreeScreens), 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "frames")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame00001.png", "frame00002.png", "frame00002.png.txt",
                                             "frame00003.png", "frame1.png", "frames.ffconcat", "notes.txt"}))
      << "the old recording's frames go; files that are no frames stay";
  EXPECT_GT(fs::file_size(dir / "frames/frame00001.png"), 100u);
}

// Replays an asciicast in pyte and prints each cell as "code-point fg bg
// bold" (a blank by its background alone; pyte 0.8 keeps no blink), then
// the number of events; fails on a malformed file.
constexpr const char* kReplay = R"(
import json, sys
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
head = json.loads(lines[0])
assert head['version'] == 2 and head['width'] == 80 and head['height'] == 25, head
assert len(head['theme']['palette'].split(':')) == 16
screen = RepeatingScreen(80, 25)
stream = RepeatingStream(screen, pyte.Stream)
last = 0.0
for line in lines[1:]:
    t, kind, data = json.loads(line)
    assert kind == 'o' and t >= last, line
    last = t
    stream.feed(data)
for row in range(25):
    for col in range(80):
        c = screen.buffer[row][col]
        if c.data == ' ':
            print('0020 - %s -' % c.bg)  # a blank's foreground is not seen
        else:
            print('%04X %s %s %d' % (ord(c.data), c.fg, c.bg, c.bold))
print('events', len(lines) - 1)
)";

// The same listing for the cells of a screen, as the cast should show them.
std::string ExpectedListing(const std::vector<uint16_t>& cells) {
  static const char* kNames[8] = {"black", "blue", "green", "cyan", "red", "magenta", "brown", "white"};
  std::string out;
  for (uint16_t cell : cells) {
    CellLook look = LookOfCell(uint8_t(cell & 0xFF), uint8_t(cell >> 8), LookOptions{});
    char line[64];
    if (IsBlankGlyph(look.ch)) {
      std::snprintf(line, sizeof line, "0020 - %s -\n", kNames[look.bg & 7]);
    } else {
      std::snprintf(line, sizeof line, "%04X %s %s %d\n", unsigned(Cp437ToUnicode(look.ch)),
                    kNames[look.fg & 7], kNames[look.bg & 7], look.fg >= 8);
    }
    out += line;
  }
  return out;
}

TEST_F(Recording, AsciicastReplaysToTheFinalScreen) {
  std::string python = pytetest::PythonWithPyte();
  if (python.empty()) GTEST_SKIP() << "no python3 with pyte";
  std::vector<uint16_t> screen(2000);
  for (int i = 0; i < 2000; ++i) screen[size_t(i)] = uint16_t((1 + i % 254) | (i * 7 % 256) << 8);
  ASSERT_TRUE(WriteScreenFile(Path("A.SCR"), screen, 0xB800));
  std::ofstream(Path("S.SPT")) << "LOAD A.SCR 5\r\nCOLOR 14,1\r\nAT 12,30\r\nPRINT \"Recorded\"\r\n"
                                  "BOX 3,5,8,40,2\r\nWAIT\r\n";
  PlayerOptions options;
  options.showTitle = false;
  int status = Run(Path("show.cast"), [&](Machine& m) { return PlayShow(m, "S.SPT", options); });
  EXPECT_EQ(status, 3);  // the WAIT found the feed empty, the screen stays
  std::ofstream(Path("replay.py")) << pytetest::kTerminal << kReplay;
  std::string command = python + " " + Path("replay.py") + " " + Path("show.cast") + " > " + Path("replayed.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(Path("replayed.txt"));
  std::string replayed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t events = replayed.rfind("events ");
  ASSERT_NE(events, std::string::npos);
  EXPECT_GT(std::stoi(replayed.substr(events + 7)), 20);  // Slide Down's steps are events
  std::istringstream got(replayed.substr(0, events));
  std::istringstream want(ExpectedListing(ReadScreen(Path("final.scr"))));
  std::string g, w;
  for (int cell = 0; std::getline(want, w); ++cell) {
    std::getline(got, g);
    ASSERT_EQ(g, w) << "row " << cell / 80 + 1 << ", column " << cell % 80 + 1;
  }
}

TEST(RecordTarget, TheNameTellsTheKind) {
  struct Case {
    const char* path;
    bool ok;
    RecordKind kind;
  };
  const Case cases[] = {{"show.gif", true, RecordKind::Gif},   {"SHOW.GIF", true, RecordKind::Gif},
                        {"a/show.cast", true, RecordKind::Cast}, {"frames/", true, RecordKind::Frames},
                        {"frames", true, RecordKind::Frames},  {"out.d/frames", true, RecordKind::Frames},
                        {"show.mp4", true, RecordKind::Mp4},   {"a/SHOW.WEBM", true, RecordKind::WebM},
                        {"show.avi", false, RecordKind::Gif},  {"", false, RecordKind::Gif}};
  for (const Case& c : cases) {
    RecordSettings s;
    std::string error;
    EXPECT_EQ(ParseRecordTarget(c.path, s, error), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(s.kind, c.kind) << c.path;
    } else {
      EXPECT_NE(error, "") << c.path;
    }
  }
}

}  // namespace
}  // namespace pav
