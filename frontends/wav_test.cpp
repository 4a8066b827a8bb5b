// SPDX-License-Identifier: MIT
// WAV files of the speaker: the file format, and a recording made at the
// machine's virtual time holding the built-in chime's notes with their
// frequencies and durations (through the launcher and through pavply).
#include "frontends/wav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "frontends/launch.h"
#include "frontends/tone_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using testing::FindTones;
using testing::HeardTone;

struct WavData {
  int rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> samples;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

// Reads the simple files we write: RIFF, fmt at 12, data at 36.
bool ReadWav(const std::string& path, WavData& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
      std::string(b.begin() + 36, b.begin() + 40) != "data") {
    return false;
  }
  if (Le(b, 4, 4) != b.size() - 8 || Le(b, 40, 4) != b.size() - 44) return false;
  out.channels = int(Le(b, 22, 2));
  out.rate = int(Le(b, 24, 4));
  out.bits = int(Le(b, 34, 2));
  for (size_t i = 44; i + 1 < b.size(); i += 2) out.samples.push_back(int16_t(Le(b, i, 2)));
  return true;
}

struct WavFixture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pavwav-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) { return (dir / name).string(); }
};

using WavFileTest = WavFixture;

TEST_F(WavFileTest, HeaderDescribesSixteenBitMonoAndTheSizes) {
  WavFile w;
  ASSERT_TRUE(OpenWav(w, Path("a.wav"), 22050));
  std::vector<int16_t> s = {0, -32768, 32767};
  WriteWav(w, s);
  ASSERT_TRUE(CloseWav(w));
  WavData d;
  ASSERT_TRUE(ReadWav(Path("a.wav"), d));
  EXPECT_EQ(d.rate, 22050);
  EXPECT_EQ(d.channels, 1);
  EXPECT_EQ(d.bits, 16);
  EXPECT_EQ(d.samples, s);
  EXPECT_FALSE(OpenWav(w, Path("missing/dir/a.wav"), 22050));
}

// The chime of SOUND 1: 659, 523, 659, 523 Hz for one tick each, at the
// divisors 1190000 / hz gives.
void ExpectChime(const WavData& d, double startSeconds) {
  const double tick = 65536.0 / 1193182.0;
  const double hz[4] = {1193182.0 / 1805, 1193182.0 / 2275, 1193182.0 / 1805, 1193182.0 / 2275};
  std::vector<HeardTone> tones = FindTones(d.samples, d.rate);
  ASSERT_EQ(tones.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(tones[i].hz, hz[i], hz[i] * 0.003) << "note " << i;
    double period = 1 / hz[i];
    EXPECT_NEAR(tones[i].start, startSeconds + i * tick, period * 1.1) << "note " << i;
    EXPECT_NEAR(tones[i].end - tones[i].start, tick, period * 2.1) << "note " << i;
  }
  // Silence after the last note, once its release is over.
  size_t after = size_t((startSeconds + 4 * tick + 0.005) * d.rate);
  ASSERT_LT(after, d.samples.size());
  for (size_t k = after; k < d.samples.size(); ++k) ASSERT_EQ(d.samples[k], 0) << k;
}

using WavRecording = WavFixture;

TEST_F(WavRecording, HoldsTheNotesAtVirtualTime) {
  CommonOptions o;
  o.display = "headless";
  o.wav = Path("chime.wav");
  o.clock = "08:00:00";
  ASSERT_EQ(RunProgram(o, "test", [](Machine& m) {
    Console con = MakeConsole(m);
    PlaySound(con, 6);
    WaitTicks(con, 3);
    return 0;
  }), 0);
  WavData d;
  ASSERT_TRUE(ReadWav(o.wav, d));
  EXPECT_EQ(d.rate, kAudioRate);
  // The first note waits for the tick boundary after 08:00:00.
  double start = 28800.0 * 1193182, tick = 65536;
  double boundary = (std::floor(start / tick) + 1) * tick;
  ExpectChime(d, (boundary - start) / 1193182.0);
  double total = (boundary + 4 * tick - start) / 1193182.0;
  EXPECT_NEAR(double(d.samples.size()) / d.rate, total + 3 * tick / 1193182.0, 65536.0 / 1193182.0);
}

TEST_F(WavRecording, AnUnwritableFileIsABadCommandLine) {
  CommonOptions o;
  o.display = "headless";
  o.wav = Path("no/such/dir/x.wav");
  EXPECT_EQ(RunProgram(o, "test", [](Machine&) { return 0; }), 2);
}

TEST_F(WavRecording, PavplyRecordsSoundOne) {
  const char* bin = std::getenv("PAV_BINARY_DIR");
  fs::path player = fs::path(bin ? bin : PAV_BINARY_DIR) / "pavply";
  if (!fs::exists(player)) GTEST_SKIP() << "pavply is not built";
  std::ofstream(dir / "CHIME.SPT") << "SOUND 1\r\n";
  std::string command = "cd '" + dir.string() + "' && '" + player.string() +
                        "' --display=headless --no-title --wav=chime.wav CHIME.SPT";
  ASSERT_EQ(std::system(command.c_str()), 0);
  WavData d;
  ASSERT_TRUE(ReadWav(Path("chime.wav"), d));
  std::vector<HeardTone> tones = FindTones(d.samples, d.rate);
  ASSERT_EQ(tones.size(), 4u);
  ExpectChime(d, tones[0].start);
}

}  // namespace
}  // namespace pav
