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

// Reads recordings back with a small parser of its own and measures them by their zero crossings.
// ReadWav checks the header against the file's length, FindTones turns the samples into tones, and
// ExpectChime compares those with the four expected notes and the silence after them. A file is
// read only after its close or the end of the run, since the header lacks the final sizes until
// then.
struct WavData {
  int rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> samples;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  // From the highest byte down, so the bytes 22 56 (hex) give 0x5622 = 22050. The caller has
  // checked the length.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

uint64_t Le64(const std::vector<uint8_t>& b, size_t at) { return Le(b, at, 4) | (uint64_t(Le(b, at + 4, 4)) << 32); }

// Reads a 16-bit PCM WAV chunk by chunk, as a player does: RIFF with its
// 32-bit sizes, or RF64 whose sizes are the ds64 chunk's.  Every size must
// be the one the file has.
bool ReadWav(const std::string& path, WavData& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 12 || std::string(b.begin() + 8, b.begin() + 12) != "WAVE") return false;
  std::string kind(b.begin(), b.begin() + 4);
  if (kind != "RIFF" && kind != "RF64") return false;
  uint64_t riff = Le(b, 4, 4), data = 0;
  bool wide = kind == "RF64", formatSeen = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
    uint64_t size = Le(b, at + 4, 4);
    if (id == "ds64" && wide) {
      riff = Le64(b, at + 8);
      data = Le64(b, at + 16);
    } else if (id == "fmt ") {
      formatSeen = true;
      out.channels = int(Le(b, at + 10, 2));
      out.rate = int(Le(b, at + 12, 4));
      out.bits = int(Le(b, at + 22, 2));
    } else if (id == "data") {
      if (wide && size != 0xFFFFFFFFu) return false;
      if (!wide) data = size;
      if (!formatSeen || riff != b.size() - 8 || data != b.size() - at - 8) return false;
      for (size_t i = at + 8; i + 1 < b.size(); i += 2) out.samples.push_back(int16_t(Le(b, i, 2)));
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

struct WavFixture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process number keeps test processes running side by side out of each other's files.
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

// Past the 32-bit sizes of RIFF the file is RF64, its sizes in the ds64
// chunk; up to them it stays a plain WAV.  The limit is the test's, so that
// no test writes 4 GiB.
TEST_F(WavFileTest, AFilePastTheRiffSizesIsWrittenAsRf64) {
  const std::vector<int16_t> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const uint64_t riffSize = 72 + 2 * samples.size();  // what the file holds after "RIFF" and its size
  const struct {
    uint64_t limit;
    const char* kind;
  } cases[] = {{0xFFFFFFFFu, "RIFF"}, {riffSize, "RIFF"}, {riffSize - 1, "RF64"}, {16, "RF64"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    WavFile w;
    w.riffLimit = c.limit;
    ASSERT_TRUE(OpenWav(w, Path("long.wav"), 22050));
    WriteWav(w, samples);
    ASSERT_TRUE(CloseWav(w));
    std::ifstream in(Path("long.wav"), std::ios::binary);
    std::string kind(4, ' ');
    in.read(kind.data(), 4);
    EXPECT_EQ(kind, c.kind);
    WavData d;
    ASSERT_TRUE(ReadWav(Path("long.wav"), d));
    EXPECT_EQ(d.samples, samples);
    EXPECT_EQ(d.rate, 22050);
  }
  WavFile huge;
  huge.samples = int64_t(3) << 31;  // 12 GiB of samples: every size is 64-bit
  std::string h = WavHeader(huge);
  std::vector<uint8_t> b(h.begin(), h.end());
  EXPECT_EQ(std::string(h, 0, 4), "RF64");
  EXPECT_EQ(Le64(b, 20), 72 + (uint64_t(3) << 32)) << "the RIFF size";
  EXPECT_EQ(Le64(b, 28), uint64_t(3) << 32) << "the data size";
  EXPECT_EQ(Le64(b, 36), uint64_t(3) << 31) << "the samples";
}

// The chime of SOUND 1: 659, 523, 659, 523 Hz for one tick each, at the
// divisors 1190000 / hz gives.
void ExpectChime(const WavData& d, double startSeconds) {
  const double tick = 65536.0 / 1193182.0;
  // The divisors are whole numbers, 1190000 / 659 = 1805 and 1190000 / 523 = 2275, so the notes
  // sound at about 661.0 and 524.5 Hz. The tolerance of 0.3% would just reject 659 itself.
  const double hz[4] = {1193182.0 / 1805, 1193182.0 / 2275, 1193182.0 / 1805, 1193182.0 / 2275};
  std::vector<HeardTone> tones = FindTones(d.samples, d.rate);
  ASSERT_EQ(tones.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(tones[i].hz, hz[i], hz[i] * 0.003) << "note " << i;
    double period = 1 / hz[i];
    // FindTones starts and ends a tone at crossings, each up to a period inside the note, so a
    // start may be off by one period and a length by two, with a tenth to spare.
    EXPECT_NEAR(tones[i].start, startSeconds + i * tick, period * 1.1) << "note " << i;
    EXPECT_NEAR(tones[i].end - tones[i].start, tick, period * 2.1) << "note " << i;
  }
  // Silence after the last note, once its release is over.
  size_t after = size_t((startSeconds + 4 * tick + 0.005) * d.rate);
  // Makes sure there are samples left for the loop to check.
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
  // 08:00:00 is about 524347.56 ticks after midnight, so the first note starts at tick 524348,
  // some 24 ms into the recording.
  double boundary = (std::floor(start / tick) + 1) * tick;
  ExpectChime(d, (boundary - start) / 1193182.0);
  double total = (boundary + 4 * tick - start) / 1193182.0;
  EXPECT_NEAR(double(d.samples.size()) / d.rate, total + 3 * tick / 1193182.0, 65536.0 / 1193182.0);
}

TEST_F(WavRecording, AnUnwritableFileIsABadCommandLine) {
  CommonOptions o;
  o.display = "headless";
  o.wav = Path("no/such/dir/x.wav");
  // The program itself returns 0, so the 2 has to come from RunProgram.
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
  // No clock is given, so the distance to the first tick boundary is not known here; the first
  // note found sets the start, and the check covers the spacing of the others.
  ExpectChime(d, tones[0].start);
}

}  // namespace
}  // namespace pav
