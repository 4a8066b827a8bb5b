// SPDX-License-Identifier: MIT
// The demo's web page in headless Chromium: it loads from file:// without
// breaking its content security policy, plays from its first frame, takes
// keys, and each screen it waits on is, pixel for pixel, the PNG export of
// the same screen from a headless run of the same show with the same keys
// (the window's picture at scale 1 with square pixels, inside its border),
// and its text layer holds that screen's text; it plays the notes of the
// sound log for their lengths, with nothing said in the console.  Skipped, with a note,
// where Chromium or the web build is missing.
#include <cstring>

#include "frontends/web/web_testing.h"
#include "packager/packager.h"

namespace pav {
namespace {

using namespace testing;

TEST_F(WebPage, DemoScreensAreThePngExportsOfTheSameScreens) {
  // The headless run: a snapshot at each wait for a key, the same keys.
  std::string d = dir_.string();
  std::string feed = "snap:" + d + "/s1.scr Space snap:" + d + "/s2.scr 1 snap:" + d + "/s3.scr Space snap:" +
                     d + "/s4.scr";
  ASSERT_EQ(Run("cd '" + kDemo + "' && '" + kBinary + "/pavply' --display=headless --no-mouse --keys='" + feed +
                "' PAVOLINA.SPT"),
            3 << 8);  // the feed runs out at the last wait

  // At each wait: the screen as shown, and the text layer's text.
  std::vector<std::string> steps;
  const char* keys[] = {"Space", "Digit1", "Space", nullptr};
  for (int i = 1; i <= 4; ++i) {
    std::string n = std::to_string(i);
    steps.insert(steps.end(), {"wait:" + n, "shot:b" + n + ".png",
                               "eval:t" + n + ".json:document.querySelector('.pav-text').textContent"});
    if (keys[i - 1]) steps.push_back(std::string("key:") + keys[i - 1]);
  }
  steps.push_back("status:status.json");
  ASSERT_EQ(Browse("#scale=1&aspect=square&mouse=off", steps), 0);

  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    PngPixels shot = ReadPng(dir_ / ("b" + std::to_string(i) + ".png"));
    PngPixels reference = ReadPng(ExportPng(dir_ / ("s" + std::to_string(i) + ".scr")));
    ASSERT_TRUE(shot.ok() && reference.ok());
    ASSERT_EQ(shot.width, 738);  // the border band: 9 dots at the sides, 7 lines above and below
    ASSERT_EQ(shot.height, 414);
    EXPECT_EQ(DifferingPixels(shot, reference, 9, 7), 0);
    // The text layer a screen reader reads is the same screen's text.
    EXPECT_EQ(JsonString(Slurp(dir_ / ("t" + std::to_string(i) + ".json"))),
              ScreenFileText(dir_ / ("s" + std::to_string(i) + ".scr")));
  }

  std::string status = Slurp(dir_ / "status.json");
  EXPECT_NE(status.find("\"violations\":[]"), std::string::npos) << status;
  EXPECT_NE(status.find("\"errors\":[]"), std::string::npos) << status;
}

// A change of the speaker: when (ticks since the run began) and what.
struct SoundChange {
  double ticks = 0;
  std::string what;  // "on DIVISOR" or "off"
  int waits = 0;     // waits for a key before it (the page's log)
};

SoundChange ParseSoundLine(const std::string& line) {
  SoundChange c;
  size_t space = line.find(' ');
  c.ticks = std::atof(line.substr(0, space).c_str());
  c.what = space == std::string::npos ? "" : line.substr(space + 1);
  return c;
}

std::vector<SoundChange> ReadSoundLog(const fs::path& path) {
  std::vector<SoundChange> out;
  std::istringstream in(Slurp(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(ParseSoundLine(line));
  }
  return out;
}

// The page's log as its status has it: {"line":"...","waits":N} entries.
std::vector<SoundChange> PageSoundLog(const std::string& status) {
  std::vector<SoundChange> out;
  size_t at = status.find("\"soundLog\":[");
  if (at == std::string::npos) return out;
  size_t end = status.find(']', at);
  for (at = status.find("\"line\":\"", at); at < end; at = status.find("\"line\":\"", at)) {
    at += 8;
    SoundChange c = ParseSoundLine(status.substr(at, status.find('"', at) - at));
    c.waits = std::atoi(status.c_str() + status.find("\"waits\":", at) + 8);
    out.push_back(c);
  }
  return out;
}

// The page plays the notes of the sound log of a headless run of the same
// show with the same keys, in order, each for its length.  A length is
// the time from one change to the next; lengths that hold a wait for a
// key are the test's own pace and are not compared.  Every change comes
// when a wait of the program ends.  In the headless run that is exactly
// its deadline; in the page it is when the browser's timer fired and the
// player went on.  On the real clock of a busy machine a timer can fire
// tens of milliseconds late, so the page runs on Chromium's virtual clock:
// each timer fires when it is due, and a change is late only by the
// rounding of the sleep up to a millisecond (a length differs by less
// than 0.02 tick).  Every length within 0.05 tick (2.7 ms) of the headless
// one: a note a tick too long or too short, a sound left on, a sleep a
// frame too long all exceed it.  (The time the page spends drawing does
// not pass on the virtual clock: how late a busy page plays is for a
// measurement, not for this test.)
TEST_F(WebPage, DemoPlaysTheSoundLogsNotesForTheirLengths) {
  std::string d = dir_.string();
  // Title, menu, the sound section: its notes, then a wait for a key.  The
  // package, as the page has it, starts no programs.
  ASSERT_EQ(Run("'" + kBinary + "/pavply' --display=headless --no-mouse --keys='Space 5' --sound-log='" + d +
                "/sound.log' '" + kDemo + "/PAVOLINA.SCX' 2>/dev/null"),
            3 << 8);
  ASSERT_EQ(Browse("#mouse=off", "wait:1 key:Space wait:2 key:Digit5 wait:3 status:status.json console:console.json",
                   "--virtual-time"),
            0);
  // Tones the speaker makes above what the output carries are silence, so
  // the browser has no oscillator's range to warn about.
  EXPECT_EQ(Slurp(dir_ / "console.json"), "[]");

  std::vector<SoundChange> headless = ReadSoundLog(dir_ / "sound.log");
  std::vector<SoundChange> page = PageSoundLog(Slurp(dir_ / "status.json"));
  ASSERT_GT(headless.size(), 40u) << "the title's and the sound section's notes";
  ASSERT_EQ(page.size(), headless.size());
  int compared = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    SCOPED_TRACE("change " + std::to_string(i) + ", " + page[i].what);
    ASSERT_EQ(page[i].what, headless[i].what);
    if (i == 0 || page[i].waits != page[i - 1].waits) continue;
    double length = page[i].ticks - page[i - 1].ticks, reference = headless[i].ticks - headless[i - 1].ticks;
    EXPECT_NEAR(length, reference, 0.05);
    ++compared;
  }
  EXPECT_GT(compared, 40);
}

std::vector<uint8_t> FromBase64(const std::string& text) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int n = 0;
  for (char c : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = c ? std::strchr(digits, c) : nullptr;
    if (!at) continue;
    bits = bits << 6 | uint32_t(at - digits);
    if ((n += 6) >= 8) out.push_back(uint8_t(bits >> (n -= 8)));
  }
  return out;
}

TEST_F(WebPage, PavbuildWritesThePageTitledByTheShowWithItsPackageInside) {
  std::ofstream(dir_ / "Tiny.spt") << "COLOR 14,1\r\nAT 1,1\r\nPRINT \"<b>\"\r\nWAIT\r\n";
  std::ostringstream out, err;
  PackagerRequest request;
  request.names = {(dir_ / "Tiny.spt").string(), (dir_ / "tiny.HTML").string()};
  ASSERT_EQ(RunPackager(request, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("a web page of"), std::string::npos) << out.str();
  std::string page = Slurp(dir_ / "tiny.HTML");
  EXPECT_NE(page.find("<title>TINY</title>"), std::string::npos);
  EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
  size_t start = page.find("id=\"package\">"), end = page.find("</script>", start);
  ASSERT_NE(start, std::string::npos);
  Package package;
  std::string error;
  ASSERT_TRUE(ReadPackage(FromBase64(page.substr(start, end - start).substr(13)), package, error)) << error;
  EXPECT_EQ(package.manifest.script, "TINY.SPT");
}

}  // namespace
}  // namespace pav
