// SPDX-License-Identifier: MIT
// The web page as viewers meet it, in headless Chromium: a phone's taps
// and swipes move through the demo as PgDn and PgUp do (each screen the
// headless run's at the same wait); the screen fits the viewport at any
// size; the address's options (no-title, start=LABEL, loop, mute) do what
// pavply's would.  Skipped, with a note, where Chromium or the web build
// is missing.
#include <cstdlib>
#include <regex>

#include "frontends/cp437.h"
#include "frontends/web/web_testing.h"
#include "packager/packager.h"

namespace pav {
namespace {

using namespace testing;

// A number that follows `key` in the JSON text (the first one).
double NumberAfter(const std::string& json, const std::string& key) {
  size_t at = json.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::atof(json.c_str() + at + key.size() + 3);
}

TEST_F(WebPage, PhoneTapsAndSwipesMoveAsPgDnAndPgUp) {
  // Title, tap on the right: the menu; swipe to the left: the next section;
  // tap on the left: back; swipe to the right: back again.
  std::string d = dir_.string();
  ASSERT_EQ(Headless("--no-title", "snap:" + d + "/s1.scr NPage snap:" + d + "/s2.scr NPage snap:" + d +
                                       "/s3.scr PPage snap:" + d + "/s4.scr PPage snap:" + d + "/s5.scr"),
            3 << 8);
  const char* gestures[] = {"tap:0.8,0.5", "swipe:left", "tap:0.15,0.5", "swipe:right", nullptr};
  std::vector<std::string> steps;
  for (int i = 1; i <= 5; ++i) {
    std::string n = std::to_string(i);
    steps.insert(steps.end(), {"wait:" + n, "canvas:p" + n + ".png"});
    if (gestures[i - 1]) steps.push_back(gestures[i - 1]);
  }
  steps.insert(steps.end(), {"status:status.json",
                             "eval:buttons.json:getComputedStyle(document.querySelector('.pav-touch')).display"});
  ASSERT_EQ(Browse("#no-title&aspect=square&mouse=off", steps, "--viewport=390x844 --touch"), 0);
  EXPECT_EQ(JsonString(Slurp(dir_ / "buttons.json")), "flex");  // Back, On and Home on the bar
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    PngPixels shown = ReadPng(dir_ / ("p" + std::to_string(i) + ".png"));
    PngPixels reference = ReadPng(ExportPng(dir_ / ("s" + std::to_string(i) + ".scr")));
    ASSERT_TRUE(shown.ok() && reference.ok());
    ASSERT_EQ(shown.width, 738);  // whole scale 1: the phone shows it smaller
    EXPECT_EQ(DifferingPixels(shown, reference, 9, 7), 0);
  }
  // Each gesture was one key: the page waited exactly five times.
  EXPECT_EQ(NumberAfter(Slurp(dir_ / "status.json"), "inputWaits"), 5);
}

// The text of a rectangle of a screen file's cells, a row a line.
std::string CellsText(const fs::path& screenFile, int top, int left, int bottom, int right) {
  std::vector<uint16_t> cells = ScreenFileCells(screenFile);
  std::string text;
  for (int r = top; r <= bottom; ++r) {
    std::string row;
    for (int c = left; c <= right; ++c) {
      uint8_t ch = cells[size_t(r * 80 + c)] & 0xFF;
      row += IsBlankGlyph(ch) ? std::string_view(" ") : Cp437Utf8(ch);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    text += (r > top ? "\n" : "") + row;
  }
  return text;
}

// A mouse drag over the screen selects cells, and copying gives their
// text; the PC's mouse never saw that press.  A press and release in one
// cell is still the PC's click, which the show takes as going back.
TEST_F(WebPage, ADragSelectsCellsForCopyingAndAClickStaysThePcs) {
  std::string d = dir_.string();
  ASSERT_EQ(Headless("--no-title", "snap:" + d + "/first.scr"), 3 << 8);
  const std::string copy =
      "(function(){var t=new DataTransfer(),e=new ClipboardEvent('copy',{clipboardData:t,bubbles:true,"
      "cancelable:true});document.body.dispatchEvent(e);return t.getData('text/plain');})()";
  ASSERT_EQ(Browse("#no-title&aspect=square", {"wait:1", "drag:4,10,6,40", "eval:copied.json:" + copy, "sleep:400",
                                               "status:selected.json", "drag:12,30,12,30", "wait:2",
                                               "status:clicked.json"}),
            0);
  EXPECT_EQ(JsonString(Slurp(dir_ / "copied.json")), CellsText(dir_ / "first.scr", 4, 10, 6, 40));
  std::string selected = Slurp(dir_ / "selected.json");
  EXPECT_EQ(NumberAfter(selected, "inputWaits"), 1) << selected.substr(0, 300);
  EXPECT_NE(selected.find("\"state\":\"waiting\""), std::string::npos) << selected.substr(0, 300);
  EXPECT_GE(NumberAfter(Slurp(dir_ / "clicked.json"), "inputWaits"), 2);
}

TEST_F(WebPage, TheWholeScreenIsInsideTheViewportAtAnySize) {
  // The box's edges against the viewport, whether the canvas is shown at
  // its own size (crisp) or smaller (smooth), and how large it is drawn.
  // Inside the viewport, once the page has fitted it to its new room: as
  // large as the room lets it be, up to its own size.
  const std::string fits =
      "(function(){var c=document.querySelector('.pav-screen'),r=c.getBoundingClientRect(),"
      "s=c.parentNode.getBoundingClientRect(),k=Math.min(1,s.width/c.width,s.height/c.height);"
      "return Math.abs(r.width-c.width*k)<1&&r.left>=0&&r.top>=0&&r.right<=innerWidth+0.01&&"
      "r.bottom<=innerHeight+0.01;})()";
  const std::string look =
      "(function(){var c=document.querySelector('.pav-screen'),r=c.getBoundingClientRect();"
      "return JSON.stringify({width:r.width,canvas:c.width,smooth:c.classList.contains('pav-smooth')});})()";
  struct Size {
    const char* viewport;
    bool smooth;
  } sizes[] = {{"390x844", true}, {"700x400", true}, {"1920x1080", false}};
  std::vector<std::string> steps = {"wait:1"};
  for (const Size& s : sizes) {
    steps.insert(steps.end(), {std::string("viewport:") + s.viewport, "until:" + fits,
                               std::string("eval:") + s.viewport + ".json:" + look});
  }
  ASSERT_EQ(Browse("#no-title", steps, "--viewport=390x844 --touch"), 0);
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.viewport);
    std::string json = JsonString(Slurp(dir_ / (std::string(s.viewport) + ".json")));
    EXPECT_EQ(json.find("\"smooth\":true") != std::string::npos, s.smooth) << json;
    // Shown at its own size, it has its own dots; shown smaller, it is no
    // larger than the room.
    if (!s.smooth) {
      EXPECT_EQ(NumberAfter(json, "width"), NumberAfter(json, "canvas")) << json;
    }
  }
}

TEST_F(WebPage, NoTitleReachesTheFirstWaitAsPavplyDoesAndStartBeginsAtTheLabel) {
  std::string d = dir_.string();
  ASSERT_EQ(Headless("--no-title", "snap:" + d + "/s1.scr NPage snap:" + d + "/s2.scr"), 3 << 8);
  std::smatch at;
  std::string err = Slurp(dir_ / "headless.err");
  ASSERT_TRUE(std::regex_search(err, at, std::regex("ended at tick ([0-9.]+)"))) << err;
  const double menuTicks = std::atof(at[1].str().c_str());
  ASSERT_EQ(Headless("--no-title", "snap:" + d + "/first.scr"), 3 << 8);
  err = Slurp(dir_ / "headless.err");
  ASSERT_TRUE(std::regex_search(err, at, std::regex("ended at tick ([0-9.]+)"))) << err;
  const double firstTicks = std::atof(at[1].str().c_str());
  ASSERT_GT(menuTicks, firstTicks);

  // On the virtual clock the page's times are the show's own.
  ASSERT_EQ(Browse("#no-title&mouse=off", "wait:1 status:plain.json", "--virtual-time"), 0);
  ASSERT_EQ(Browse("#mouse=off", "wait:1 status:titled.json", "--virtual-time"), 0);
  ASSERT_EQ(Browse("#no-title&start=menu&mouse=off", "wait:1 status:start.json", "--virtual-time"), 0);
  std::string plain = Slurp(dir_ / "plain.json"), titled = Slurp(dir_ / "titled.json");
  EXPECT_NEAR(NumberAfter(plain, "ticks"), firstTicks, 1.0) << plain.substr(0, 400);
  // The panel's six seconds (108 ticks), on the machine's clock and the page's.
  EXPECT_NEAR(NumberAfter(titled, "ticks") - NumberAfter(plain, "ticks"), 108, 2) << titled.substr(0, 400);
  auto sinceFirstFrame = [](const std::string& s) { return NumberAfter(s, "ms") - NumberAfter(s, "firstFrameMs"); };
  EXPECT_NEAR(sinceFirstFrame(titled) - sinceFirstFrame(plain), 5930, 400) << titled.substr(0, 400);
  EXPECT_EQ(JsonString(plain.substr(plain.find("\"text\":") + 7)), ScreenFileText(dir_ / "first.scr"));

  // start=menu: the show begins after :MENU, on the menu's screen, sooner
  // than a viewer could reach it.
  std::string start = Slurp(dir_ / "start.json");
  EXPECT_NE(start.find("\"labels\":[\":MENU\""), std::string::npos) << start.substr(0, 400);
  EXPECT_LT(NumberAfter(start, "ticks"), menuTicks - firstTicks + 20) << start.substr(0, 400);
  EXPECT_EQ(JsonString(start.substr(start.find("\"text\":") + 7)), ScreenFileText(dir_ / "s2.scr"));
}

// A show of one screen, as a page: with loop it starts again after its
// end; without, the page says it ended.  mute keeps the sound off.
TEST_F(WebPage, LoopStartsTheShowAgainAndMuteKeepsItSilent) {
  std::ofstream(dir_ / "ONE.SPT") << ":ONE\r\nAT 1,1\r\nPRINT \"once more\"\r\nWAIT\r\n";
  std::ostringstream out, err;
  PackagerRequest request;
  request.names = {(dir_ / "ONE.SPT").string(), (dir_ / "one.html").string()};
  ASSERT_EQ(RunPackager(request, out, err), 0) << err.str();
  const std::string page = (dir_ / "one.html").string(), sound = ":document.querySelector('.pav-sound').textContent";
  ASSERT_EQ(Browse("#no-title&loop&mute", {"wait:1", "key:Space", "wait:2", "status:loop.json", "eval:sound.json" + sound},
                   "", page),
            0);
  ASSERT_EQ(Browse("#no-title", {"wait:1", "key:Space", "until:window.pavolin.state=='ended'", "status:once.json"}, "",
                   page),
            0);
  std::string loop = Slurp(dir_ / "loop.json"), once = Slurp(dir_ / "once.json");
  EXPECT_NE(loop.find("\"state\":\"waiting\""), std::string::npos) << loop;
  EXPECT_NE(loop.find("\"labels\":[\":ONE\",\":ONE\"]"), std::string::npos) << loop;
  EXPECT_NE(loop.find("once more"), std::string::npos) << loop;
  EXPECT_EQ(JsonString(Slurp(dir_ / "sound.json")), "Sound is off");
  EXPECT_NE(once.find("\"exitStatus\":0"), std::string::npos) << once;
  EXPECT_EQ(NumberAfter(once, "inputWaits"), 1) << once;
}

}  // namespace
}  // namespace pav
