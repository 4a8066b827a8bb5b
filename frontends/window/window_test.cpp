// SPDX-License-Identifier: MIT
// The window on a virtual X display: screenshots checked cell by cell
// against the picture (glyphs, colours, border, the 4:3 look, the moved
// display start, a monochrome monitor), blink and cursor seen in both
// phases, and keys and the mouse sent with xdotool reaching the machine as
// BIOS keys, shift flags and driver positions.
#include "frontends/window/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "frontends/window/layout.h"
#include "frontends/window/picture.h"
#include "frontends/window/screen.h"
#include "frontends/window/xvfb_testing.h"

namespace pav {
namespace {

using namespace window;
using testing::FindWindow;
using testing::Screenshot;
using testing::TakeScreenshot;
using testing::WindowPlace;
using testing::XDisplay;

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (testing::OnPath("Xvfb") && testing::OnPath("xdotool")) ready_ = testing::StartXvfb(x_, 1024, 768);
  }
  static void TearDownTestSuite() { testing::StopXvfb(x_); }

  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    setenv("DISPLAY", x_.name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ResetMachine(m, AdapterKind::Vga);
    SetTimeOfDay(m, 8 * 3600);
    m.startCycles = m.cycles;
    m.cursorStart = 0x20;  // shots are taken without the blinking cursor
  }
  void TearDown() override {
    m.host = nullptr;
    host.reset();
  }

  void Open(const std::string& aspect = "square", const std::string& adapter = "vga",
            const std::string& mono = "green") {
    options.aspect = aspect;
    options.adapter = adapter;
    options.monoColor = mono;
    host = MakeWindowHost(options, nullptr);
    ASSERT_TRUE(host);
    m.host = host.get();
    Pump(0.3);
    ASSERT_TRUE(FindWindow(x_, "Pavolin", place));
  }
  void Pump(double seconds) { HostWaitUntil(m, m.cycles + uint64_t(seconds * double(kPitHz))); }
  // Waits for input until `done` holds or three seconds have passed.
  template <class Done>
  bool PumpUntil(Done done) {
    for (int i = 0; i < 30 && !done(); ++i) {
      WaitRequest w;
      w.forInput = true;
      w.hasDeadline = true;
      w.deadline = m.cycles + kPitHz / 10;
      HostWait(m, w);
    }
    return done();
  }
  void Put(int row, int col, uint8_t ch, uint8_t attr) {
    size_t at = size_t((row * 80 + col) * 2);
    m.video[at] = ch;
    m.video[at + 1] = attr;
  }
  // What the window should show for the machine `shown` as it is now.
  std::vector<uint32_t> Expected(const Machine& shown, Layout& l, ScreenPhase phase = {}) {
    ScreenLooks looks = ComposeLooks(shown, phase);
    auto palette = PaletteFor(shown.adapter, options.monoColor);
    Picture p = RenderPicture(looks, palette);
    l = MakeLayout(720, p.height, 1, options.aspect == "4:3", place.width, place.height);
    std::vector<uint32_t> out(size_t(place.width) * size_t(place.height));
    DrawWindow(p, l, palette[looks.border], out.data(), place.width);
    return out;
  }
  // The pixels of the window rectangle r in the screenshot match `want`.
  ::testing::AssertionResult Shows(const Screenshot& shot, const std::vector<uint32_t>& want, Rect r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        uint32_t got = shot.At(place.x + x, place.y + y), expected = want[size_t(y * place.width + x)] & 0xFFFFFF;
        if (got != expected) {
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << got
                                               << ", not " << expected;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  Rect CellRect(const Layout& l, int row, int col) {
    int h = l.sourceHeight / 25;
    return OutputRectFor(l, {col * 9, row * h, 9, h});
  }
  Screenshot Shot() {
    Screenshot s;
    EXPECT_TRUE(TakeScreenshot(x_, s));
    return s;
  }

  static inline XDisplay x_;
  static inline bool ready_ = false;
  Machine m;
  CommonOptions options = [] {
    CommonOptions o;
    o.scale = 1;
    return o;
  }();
  std::unique_ptr<Host> host;
  WindowPlace place;
};

struct ShotCell {
  int row, col;
  uint8_t ch, attr;
};
const ShotCell kShotCells[] = {{0, 0, 'A', 0x1E}, {24, 79, 'g', 0x4F}, {12, 40, 0xC4, 0x07},
                               {12, 41, 0xDB, 0x2A}, {5, 9, 0xB3, 0x70}, {20, 3, 0x01, 0x6E}};

TEST_F(WindowTest, ShowsEachCellsGlyphInItsColoursInsideTheBorder) {
  for (const char* aspect : {"square", "4:3"}) {
    SCOPED_TRACE(aspect);
    for (const ShotCell& c : kShotCells) Put(c.row, c.col, c.ch, c.attr);
    m.border = 3;
    Open(aspect);
    EXPECT_EQ(place.width, 738);
    EXPECT_EQ(place.height, std::string(aspect) == "4:3" ? 558 : 414);
    Layout l;
    std::vector<uint32_t> want = Expected(m, l);
    Screenshot shot = Shot();
    for (const ShotCell& c : kShotCells) EXPECT_TRUE(Shows(shot, want, CellRect(l, c.row, c.col))) << int(c.ch);
    EXPECT_EQ(shot.At(place.x + 2, place.y + 2), 0x00AAAAu);  // the cyan border band
    EXPECT_EQ(shot.At(place.x + place.width - 3, place.y + place.height - 3), 0x00AAAAu);
    m.host = nullptr;
    host.reset();
  }
}

TEST_F(WindowTest, DisplayStartAddressShowsTheNextRowAtTheTop) {
  Put(0, 0, 'T', 0x0E);
  Put(1, 0, 'S', 0x1F);
  Open();
  Machine moved = m;  // what a shake shows, drawn without the start address
  Put(0, 0, 'S', 0x1F);
  Machine reference = m;
  m = moved;
  m.crtStart = 80;
  Pump(0.1);
  Layout l;
  std::vector<uint32_t> shaken = Expected(reference, l);
  EXPECT_TRUE(Shows(Shot(), shaken, CellRect(l, 0, 0)));
  m.crtStart = 0;
  Pump(0.1);
  std::vector<uint32_t> back = Expected(moved, l);
  EXPECT_TRUE(Shows(Shot(), back, CellRect(l, 0, 0)));
}

TEST_F(WindowTest, MonochromeAdapterShowsItsCellsInTheMonitorsColour) {
  ResetMachine(m, AdapterKind::Hercules);
  m.cursorStart = 0x20;
  Put(0, 0, 'N', 0x07);
  Put(3, 5, 'U', 0x01);
  Put(24, 79, 'R', 0x70);
  Open("square", "hercules", "amber");
  EXPECT_EQ(place.height, 364);
  Layout l;
  std::vector<uint32_t> want = Expected(m, l);
  Screenshot shot = Shot();
  EXPECT_TRUE(Shows(shot, want, CellRect(l, 0, 0)));
  EXPECT_TRUE(Shows(shot, want, CellRect(l, 3, 5)));
  EXPECT_TRUE(Shows(shot, want, CellRect(l, 24, 79)));
  uint32_t normal = PaletteFor(AdapterKind::Hercules, "amber")[7] & 0xFFFFFF;
  Rect u = CellRect(l, 3, 5);
  EXPECT_EQ(shot.At(place.x + u.x, place.y + u.y + 13), normal);  // the underline
}

TEST_F(WindowTest, BlinkingCharactersAndTheCursorAreSeenInBothPhases) {
  Put(2, 2, 'B', 0x9E);
  Put(4, 4, ' ', 0x07);
  m.cursorStart = 6;
  m.cursorPos[0] = (4 << 8) | 4;
  Open();
  Layout l;
  auto on = Expected(m, l, {true, true}), off = Expected(m, l, {false, false});
  bool blinkSeen[2] = {}, cursorSeen[2] = {};
  for (int i = 0; i < 40; ++i) {
    Pump(0.03);
    Screenshot shot = Shot();
    blinkSeen[0] = blinkSeen[0] || Shows(shot, on, CellRect(l, 2, 2));
    blinkSeen[1] = blinkSeen[1] || Shows(shot, off, CellRect(l, 2, 2));
    cursorSeen[0] = cursorSeen[0] || Shows(shot, on, CellRect(l, 4, 4));
    cursorSeen[1] = cursorSeen[1] || Shows(shot, off, CellRect(l, 4, 4));
  }
  EXPECT_TRUE(blinkSeen[0] && blinkSeen[1]);
  EXPECT_TRUE(cursorSeen[0] && cursorSeen[1]);
}

TEST_F(WindowTest, KeysArriveAsBiosKeysWithTheRealShiftState) {
  Open();
  testing::Xdotool(x_, "mousemove --window " + place.id + " 100 100");
  testing::Xdotool(x_, "key a shift+Right KP_Home ctrl+y alt+s F1 Return F12");
  testing::Xdotool(x_, "type Hi");
  const uint16_t expected[] = {0x1E61, 0x4D00, 0x4700, 0x1519, 0x1F00, 0x3B00, 0x1C0D, 0x8600, 0x2348, 0x1769};
  std::vector<uint16_t> got;
  PumpUntil([&] {
    while (KeyWaiting(m)) got.push_back(PopKeyWord(m));
    return got.size() >= std::size(expected);
  });
  EXPECT_EQ(got, std::vector<uint16_t>(std::begin(expected), std::end(expected)));
  testing::Xdotool(x_, "keydown shift");
  EXPECT_TRUE(PumpUntil([&] { return (m.keyFlags & kShiftLeft) != 0; }));
  testing::Xdotool(x_, "keyup shift");
  EXPECT_TRUE(PumpUntil([&] { return (m.keyFlags & kShiftLeft) == 0; }));
  EXPECT_FALSE(KeyWaiting(m));  // Shift alone types nothing
}

TEST_F(WindowTest, MousePositionIsInDriverUnitsAndClicksAreCounted) {
  Open();
  Layout l;
  Expected(m, l);
  Rect cell = CellRect(l, 10, 20);
  testing::Xdotool(x_, "mousemove --window " + place.id + " " + std::to_string(cell.x + 4) + " " +
                           std::to_string(cell.y + 8));
  EXPECT_TRUE(PumpUntil([&] { return m.mouse.x == 160 && m.mouse.y == 80; }))
      << m.mouse.x << "," << m.mouse.y;
  testing::Xdotool(x_, "click 1");
  EXPECT_TRUE(PumpUntil([&] { return m.mouse.counts[0].releases == 1; }));
  EXPECT_EQ(m.mouse.counts[0].presses, 1);
  EXPECT_EQ(m.mouse.counts[0].pressX, 160);
  EXPECT_EQ(m.mouse.buttons, 0);
}

// Full screen needs a window manager, which the virtual display lacks; a
// window made larger by hand takes the same way (a new size, the largest
// whole scale that fits it, centred, black around the frame).
TEST_F(WindowTest, LargerWindowCentresTheLargestWholeScale) {
  Put(12, 40, 'F', 0x1F);
  options.scale = 0;
  Open("square");
  testing::Xdotool(x_, "windowsize " + place.id + " 1000 760");
  WindowPlace larger;
  ASSERT_TRUE(PumpUntil([&] { return FindWindow(x_, "Pavolin", larger) && larger.width == 1000; }));
  Pump(0.2);
  place = larger;
  Layout l;
  ScreenLooks looks = ComposeLooks(m, {});
  Picture p = RenderPicture(looks, PaletteFor(m.adapter, ""));
  l = MakeLayout(720, 400, 1, false, place.width, place.height);
  std::vector<uint32_t> want(size_t(place.width) * size_t(place.height));
  DrawWindow(p, l, 0xFF000000u, want.data(), place.width);
  EXPECT_EQ(l.picture, (Rect{140, 180, 720, 400}));
  Screenshot shot = Shot();
  EXPECT_TRUE(Shows(shot, want, CellRect(l, 12, 40)));
  EXPECT_TRUE(Shows(shot, want, Rect{0, 0, 1000, 20}));  // black above
}

// The child's window takes the parent's place and size: the parent hands
// them down, and a window opened with them lies there.
TEST_F(WindowTest, AChildsWindowOpensWhereTheParentsIs) {
  Open();
  std::string out = ::testing::TempDir() + "pavwindow-" + std::to_string(getpid());
  EXPECT_EQ(host->RunChild(m, InterpreterLine("echo \"$PAVOLIN_WINDOW\" > " + out)), 0);
  std::ifstream in(out);
  std::string handed;
  std::getline(in, handed);
  std::remove(out.c_str());
  EXPECT_EQ(handed, std::to_string(place.x) + "," + std::to_string(place.y) + "," + std::to_string(place.width) +
                        "," + std::to_string(place.height));
  m.host = nullptr;
  host.reset();
  setenv("PAVOLIN_WINDOW", "60,40,800,500", 1);
  Open();
  EXPECT_EQ(place.x, 60);
  EXPECT_EQ(place.y, 40);
  EXPECT_EQ(place.width, 800);
  EXPECT_EQ(place.height, 500);
}

// The renderer's way (taken where it runs on a graphics processor; here,
// asked for, on the virtual display's software OpenGL): the same picture
// at a whole scale, changed cells shown after their rows were uploaded,
// and in the 4:3 look the border band and the middles of cells as the
// software way shows them.
TEST_F(WindowTest, TheRenderersWayShowsTheSamePicture) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  for (bool aspect43 : {false, true}) {
    SCOPED_TRACE(aspect43 ? "4:3" : "square");
    options.aspect = aspect43 ? "4:3" : "square";
    for (const ShotCell& c : kShotCells) Put(c.row, c.col, c.ch, c.attr);
    m.border = 3;
    WindowScreen s;
    s.drawing = WindowDrawing::Texture;
    s.palette = PaletteFor(m.adapter, "");
    s.requestedScale = 1;
    s.aspect43 = aspect43;
    std::string error;
    ASSERT_TRUE(OpenWindowScreen(s, 16, "Pavolin", error)) << error;
    ASSERT_EQ(s.drawing, WindowDrawing::Texture);
    ASSERT_TRUE(PresentLooks(s, ComposeLooks(m, {})));
    for (int i = 0; i < 20; ++i) {  // the window maps
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_Delay(10);
    }
    ASSERT_TRUE(FindWindow(x_, "Pavolin", place));
    Put(3, 7, 'Q', 0x5E);  // one cell changes: its row goes up alone
    ASSERT_TRUE(PresentLooks(s, ComposeLooks(m, {})));
    SDL_Delay(50);
    Layout l;
    std::vector<uint32_t> want = Expected(m, l);
    Screenshot shot = Shot();
    EXPECT_EQ(shot.At(place.x + 2, place.y + 2), 0x00AAAAu);  // the cyan border band
    EXPECT_EQ(shot.At(place.x + place.width - 3, place.y + place.height - 3), 0x00AAAAu);
    if (!aspect43) {
      for (const ShotCell& c : kShotCells) EXPECT_TRUE(Shows(shot, want, CellRect(l, c.row, c.col))) << int(c.ch);
      EXPECT_TRUE(Shows(shot, want, CellRect(l, 3, 7)));
    } else {
      // Smoothed rows blend at the glyphs' edges; a cell's background
      // column (the ninth) away from them is its colour.
      Rect q = CellRect(l, 3, 7), a = CellRect(l, 0, 0);
      EXPECT_EQ(shot.At(place.x + q.x + 8, place.y + q.y + 2), 0x00AA00AAu & 0xFFFFFF);
      EXPECT_EQ(shot.At(place.x + a.x + 8, place.y + a.y + 2), 0x000000AAu);
    }
    CloseWindowScreen(s);
  }
  // The video stays up: quitting it would unload Mesa's OpenGL, and the few
  // blocks it keeps for the life of the process would be reported as leaks.
}

// The desktop names the window after the show and finds the player's
// desktop entry (its name and icon) by the window's class.
TEST_F(WindowTest, TitledWithTheShowsNameInThePlayersClass) {
  Open();
  auto* loop = dynamic_cast<RealTimeHost*>(host.get());
  ASSERT_NE(loop, nullptr);
  loop->ShowName("PAVOLINA");
  Pump(0.3);
  WindowPlace titled;
  ASSERT_TRUE(FindWindow(x_, "PAVOLINA - Pavolin", titled));
  EXPECT_EQ(titled.id, place.id);
  std::istringstream classed(testing::Xdotool(x_, "search --class '^pavply$'"));
  std::string id;
  EXPECT_TRUE(classed >> id);
  EXPECT_EQ(id, place.id);
}

TEST_F(WindowTest, ChildProgramsRunWhileTheWindowStays) {
  Open();
  EXPECT_EQ(host->RunChild(m, InterpreterLine("exit 3")), 3);
  EXPECT_EQ(host->RunChild(m, InterpreterLine("no-such-program-anywhere")), -1);
  WindowPlace still;
  EXPECT_TRUE(FindWindow(x_, "Pavolin", still));
}

}  // namespace
}  // namespace pav

// SDL asks the desktop's input method over D-Bus, whose library keeps a
// buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
