// SPDX-License-Identifier: MIT
// The GIF encoder: what a viewer shows is what the encoder was given, frame
// by frame and hundredth by hundredth, read back with giflib; frames are
// as small as promised (changed rectangle, transparency, code size, no
// frames that change nothing); and a recorded show, the demo and one of
// every effect, shows exactly what the recorder's earlier GIF writer
// (frontends/gif_testing.h) showed.
#include "frontends/gif_encode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontends/builder.h"
#include "frontends/gif_testing.h"
#include "frontends/record_writers.h"
#include "host/posix/posix_files.h"
#include "player/player.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using testing::FirstDifference;
using testing::GifReader;
using testing::ShownPictures;

constexpr int kW = 24, kH = 10;

struct Frame {
  std::vector<uint8_t> dots;
  long delay;
};

std::vector<uint8_t> Filled(uint8_t index) { return std::vector<uint8_t>(kW * kH, index); }

std::vector<uint8_t> With(std::vector<uint8_t> p, int x, int y, int w, int h, uint8_t index) {
  for (int r = y; r < y + h; ++r) {
    for (int c = x; c < x + w; ++c) p[size_t(r * kW + c)] = index;
  }
  return p;
}

// Every index from 0 to colours - 1, row after row.
std::vector<uint8_t> Stripes(int colours) {
  std::vector<uint8_t> p(kW * kH);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i / kW * kW % size_t(colours) + i % size_t(colours)) % colours;
  return p;
}

// What each image of a GIF is: where, how large, transparent or not, and
// its LZW code size, read from the file's own blocks.
struct Image {
  int x, y, w, h;
  bool transparent;
  int codeSize;
  long delay;
};

std::vector<Image> ImagesOf(const std::string& bytes) {
  std::vector<Image> images;
  auto at = [&](size_t i) { return i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(0); };
  auto word = [&](size_t i) { return int(at(i) | at(i + 1) << 8); };
  size_t i = 13 + ((at(10) & 0x80) ? 3u << ((at(10) & 7) + 1) : 0);
  bool transparent = false;
  long delay = 0;
  auto skipBlocks = [&] {
    while (i < bytes.size() && at(i) != 0) i += at(i) + 1u;
    ++i;
  };
  while (i < bytes.size() && at(i) != 0x3B) {
    if (at(i) == 0x21) {
      if (at(i + 1) == 0xF9) {
        transparent = at(i + 3) & 1;
        delay = word(i + 4);
      }
      i += 2;
      skipBlocks();
    } else if (at(i) == 0x2C) {
      images.push_back({word(i + 1), word(i + 3), word(i + 5), word(i + 7), transparent, at(i + 10), delay});
      i += 11;
      skipBlocks();
    } else {
      break;
    }
  }
  return images;
}

class GifEncoding : public ::testing::Test {
 protected:
  fs::path file = fs::path(::testing::TempDir()) / ("pavgif_" + std::to_string(getpid()) + ".gif");
  std::string bytes;
  void TearDown() override { fs::remove(file); }

  void Encode(const std::vector<Frame>& frames, int colours = 16) {
    GifStream g;
    BeginGif(g, kW, kH, std::span<const Rgb>(kVgaPalette.data(), size_t(colours)));
    for (const Frame& f : frames) AddGifFrame(g, f.dots, f.delay);
    EndGif(g);
    bytes = g.out;
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // What a viewer shows: each picture with its time.
  std::vector<Frame> Shown() {
    std::vector<Frame> out;
    ShownPictures shown(file.string());
    Frame f;
    while (shown.Next(f.dots, f.delay)) out.push_back(f);
    EXPECT_TRUE(shown.ok());
    return out;
  }
};

TEST_F(GifEncoding, AViewerShowsThePicturesForTheirTimes) {
  std::vector<uint8_t> a = Filled(1), b = With(a, 3, 2, 5, 4, 14), c = With(b, 20, 9, 1, 1, 0);
  Encode({{a, 100}, {b, 7}, {c, 1}, {Stripes(16), 250}});
  std::vector<Frame> want = {{a, 100}, {b, 7}, {c, 1}, {Stripes(16), 250}};
  std::vector<Frame> got = Shown();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].dots, want[i].dots) << "picture " << i;
    EXPECT_EQ(got[i].delay, want[i].delay) << "picture " << i;
  }
}

TEST_F(GifEncoding, FramesThatChangeNothingAddTheirTimeToTheFrameBefore) {
  std::vector<uint8_t> a = Filled(2), b = With(a, 0, 0, 1, 1, 3);
  Encode({{a, 10}, {a, 20}, {a, 5}, {b, 40}, {b, 2}});
  std::vector<Image> images = ImagesOf(bytes);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].delay, 35);
  EXPECT_EQ(images[1].delay, 42);
}

TEST_F(GifEncoding, ADelayLongerThanAFrameTakesGoesOnInEmptyFrames) {
  std::vector<uint8_t> a = Filled(4), b = With(a, 1, 1, 2, 2, 5);
  Encode({{a, 65535}, {a, 65535}, {a, 10}, {b, 1}});
  std::vector<Frame> got = Shown();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].delay, 2 * 65535 + 10);
  EXPECT_EQ(got[1].dots, b);
  std::vector<Image> images = ImagesOf(bytes);
  ASSERT_EQ(images.size(), 4u);  // the picture, two empty frames, the change
  EXPECT_TRUE(images[1].transparent);
  EXPECT_EQ(images[1].w * images[1].h, 1);
}

TEST_F(GifEncoding, OnlyTheChangedRectangleIsWritten) {
  std::vector<uint8_t> a = Stripes(16);
  std::vector<uint8_t> b = With(With(a, 5, 2, 1, 1, 0), 9, 6, 3, 1, 0);
  Encode({{a, 10}, {b, 10}});
  std::vector<Image> images = ImagesOf(bytes);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ((std::vector<int>{images[0].x, images[0].y, images[0].w, images[0].h}), (std::vector<int>{0, 0, kW, kH}));
  // The dots already 0 there are unchanged: the rectangle is that of the
  // dots that changed.
  std::vector<int> box;
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
  for (int i = 0; i < kW * kH; ++i) {
    if (a[size_t(i)] == b[size_t(i)]) continue;
    x0 = std::min(x0, i % kW), x1 = std::max(x1, i % kW), y0 = std::min(y0, i / kW), y1 = std::max(y1, i / kW);
  }
  EXPECT_EQ((std::vector<int>{images[1].x, images[1].y, images[1].w, images[1].h}),
            (std::vector<int>{x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
  EXPECT_EQ(Shown().back().dots, b);
}

TEST_F(GifEncoding, TheCodeSizeIsTheSmallestTheIndexesNeed) {
  struct Case {
    int colours;
    std::vector<uint8_t> picture;
    int codeSize;
  };
  const Case cases[] = {{16, Filled(0), 2}, {16, Stripes(4), 2}, {16, Stripes(5), 3},
                        {16, Stripes(8), 3}, {16, Stripes(9), 4},  {16, Stripes(16), 4},
                        {2, Stripes(2), 2},  {1, Filled(0), 2}};
  for (const Case& c : cases) {
    Encode({{c.picture, 10}}, c.colours);
    std::vector<Image> images = ImagesOf(bytes);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].codeSize, c.codeSize) << c.colours << " colours";
    EXPECT_EQ(Shown().front().dots, c.picture);
  }
}

TEST_F(GifEncoding, UnchangedDotsAreTransparentWhereThatIsSmaller) {
  // A frame that changes a frame of dots around a large unchanged middle
  // written with its middle transparent is smaller than written whole;
  // one that changes every dot of its rectangle has nothing transparent.
  std::vector<uint8_t> a = Stripes(16);
  std::vector<uint8_t> ring = With(With(With(With(a, 0, 0, kW, 1, 3), 0, kH - 1, kW, 1, 3), 0, 0, 1, kH, 3),
                                   kW - 1, 0, 1, kH, 3);
  std::vector<uint8_t> block = With(ring, 2, 2, 6, 5, 9);
  Encode({{a, 10}, {ring, 10}, {block, 10}});
  std::vector<Image> images = ImagesOf(bytes);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_TRUE(images[1].transparent);
  EXPECT_FALSE(images[2].transparent);
  std::vector<Frame> got = Shown();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].dots, ring);
  EXPECT_EQ(got[2].dots, block);
}

TEST_F(GifEncoding, DotsOfEveryIndexLeaveNoneForTransparency) {
  std::vector<uint8_t> a = Filled(0), b = Stripes(16);
  b[0] = 0;  // one dot unchanged, every index among the changed ones
  Encode({{a, 10}, {b, 10}});
  std::vector<Image> images = ImagesOf(bytes);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_FALSE(images[1].transparent);
  EXPECT_EQ(Shown().back().dots, b);
}

// Screen-sized pictures whose dots are made by a rule from their place:
// noise, which no dictionary holds for long; text-like rows, which a full
// dictionary goes on finding; the one turning into the other half-way, so
// that a full dictionary is kept for a while and then cleared; and runs of
// one index, which are taken a known repetition at a time.
struct LargeCase {
  const char* name;
  uint8_t (*dot)(int x, int y, uint32_t noise);
};

uint8_t Noise(int, int, uint32_t noise) { return uint8_t(noise >> 16 & 15); }
uint8_t Glyphs(int x, int y, uint32_t) { return uint8_t(((x / 9 * 7 + y / 16 * 3) % 5 + (x * 3 + y) % 9 < 4) ? 14 : 1); }
uint8_t GlyphsThenNoise(int x, int y, uint32_t noise) { return y < 200 ? Glyphs(x, y, noise) : Noise(x, y, noise); }
uint8_t NoiseThenGlyphs(int x, int y, uint32_t noise) { return y < 200 ? Noise(x, y, noise) : Glyphs(x, y, noise); }
uint8_t LongRuns(int x, int y, uint32_t) { return uint8_t((x + 720 * y) / (1 + (y % 37) * 11) % 3); }
// (Later frames are moved right by their number: the last columns change.)
uint8_t OneColour(int x, int, uint32_t) { return x < 720 ? 7 : 9; }
// Runs of every length up to a few screen rows, between stretches of noise
// that fill the dictionary, so that runs are taken while it is full and
// across its clears.
uint8_t RunsInNoise(int x, int y, uint32_t noise) {
  int i = x + 720 * y, band = i / 5000;
  return band % 2 ? Noise(x, y, noise) : uint8_t(i / (1 + band * 97 % 2900) % 2 + 2);
}

TEST_F(GifEncoding, LargePicturesFillTheDictionaryKeepItAndClearIt) {
  const LargeCase cases[] = {{"noise", Noise},
                             {"glyphs", Glyphs},
                             {"glyphs then noise", GlyphsThenNoise},
                             {"noise then glyphs", NoiseThenGlyphs},
                             {"long runs", LongRuns},
                             {"one colour", OneColour},
                             {"runs in noise", RunsInNoise}};
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Frame> frames;
    GifStream g;
    BeginGif(g, 720, 400, kVgaPalette);
    std::vector<uint8_t> p(720 * 400);
    uint32_t seed = 12345;
    for (int n = 0; n < 3; ++n) {
      for (int i = 0; i < 720 * 400; ++i) {
        seed = seed * 1103515245 + 12345;
        // every frame changes a different part: a third of the rows
        if (n == 0 || (i / 720) % 3 == n) p[size_t(i)] = c.dot(i % 720 + n, i / 720, seed);
      }
      AddGifFrame(g, p, 5);
      frames.push_back({p, 5});
    }
    EndGif(g);
    std::ofstream(file, std::ios::binary) << g.out;
    GifReader r(file.string());
    for (const Frame& f : frames) {
      ASSERT_TRUE(r.Next());
      EXPECT_EQ(r.picture, f.dots);
    }
    EXPECT_FALSE(r.Next());
    EXPECT_TRUE(r.ok());
  }
}

TEST_F(GifEncoding, UnchangedDotsBetweenChangedOnesMayKeepTheirColour) {
  // Changed dots of index 1 between unchanged ones of 12: the unchanged
  // ones may be written as 12, so the code size must hold 12 although the
  // changed dots and the transparent index need 2 bits.
  std::vector<uint8_t> a = Filled(12), b = a;
  for (int x = 0; x < kW; x += 2) b[size_t(4 * kW + x)] = b[size_t(5 * kW + x)] = 1;
  Encode({{a, 10}, {b, 10}});
  std::vector<Frame> got = Shown();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].dots, b);
}

// --- recordings against the earlier writer ---------------------------------------

// Plays a show headless from a folder, recording it with the GIF writer
// and the earlier one at once; the exit status.
int RecordBoth(const fs::path& folder, const std::string& script, const std::string& keysFile,
               const fs::path& gif, const fs::path& reference) {
  PosixFileSystem files(folder.string());
  CommonOptions o;
  o.display = "headless";
  o.keysFile = keysFile;
  MachineSetup setup;
  setup.programPath = "pavply";
  setup.files = &files;
  BuiltMachine built;
  std::string error;
  if (BuildMachine(o, setup, built, error) != 0) return 2;
  std::unique_ptr<RecordWriter> writer = MakeGifWriter(gif.string(), error);
  std::unique_ptr<RecordWriter> old = testing::ReferenceGifWriter::Make(reference.string());
  if (!writer || !old) return 2;
  RecordSettings settings;
  settings.path = gif.string();
  Machine& m = *built.machine;
  built.host = MakeRecordingHostWith(
      settings, std::move(built.host), std::make_unique<testing::TeeWriter>(std::move(writer), std::move(old)), m);
  m.host = built.host.get();
  return RunBuiltMachine(built, [&](Machine& mm) { return PlayShow(mm, script, PlayerOptions{}); });
}

class GifRecording : public ::testing::Test {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) / ("pavgifrec_" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path gif = dir / "new.gif", reference = dir / "old.gif";
};

TEST_F(GifRecording, TheDemoShowsWhatTheEarlierWriterShowed) {
  fs::path folder = fs::path(PAV_BINARY_DIR) / "examples" / "demo";
  if (!fs::exists(folder / "PAVOLINA.SPT")) GTEST_SKIP() << "the demo is not built";
  ASSERT_EQ(RecordBoth(folder, "PAVOLINA.SPT", "RECORD.KEYS", gif, reference), 0);
  EXPECT_EQ(FirstDifference(gif.string(), reference.string()), "");
  EXPECT_LT(fs::file_size(gif), fs::file_size(reference) * 7 / 10);
}

// Every effect from a screen of every colour pair, blinking characters
// and line drawing to one of other colours, then text typed and crawled.
TEST_F(GifRecording, EveryEffectShowsWhatTheEarlierWriterShowed) {
  fs::path show = dir / "show";
  fs::create_directories(show);
  std::vector<uint16_t> a(kScreenCells), b(kScreenCells);
  for (int i = 0; i < kScreenCells; ++i) {
    a[size_t(i)] = uint16_t((0xB0 + i % 48) | (i % 256) << 8);
    b[size_t(i)] = uint16_t(('A' + i % 26) | (0x1E + (i / 80) % 3 * 0x10) << 8);
  }
  std::ofstream(show / "A.SCR", std::ios::binary).write("\xFD\x00\xB8\x00\x00\xA0\x0F", 7).write(
      reinterpret_cast<const char*>(a.data()), 4000);
  std::ofstream(show / "B.SCR", std::ios::binary).write("\xFD\x00\xB8\x00\x00\xA0\x0F", 7).write(
      reinterpret_cast<const char*>(b.data()), 4000);
  std::string script;
  for (int n = 1; n <= 29; ++n) script += std::string("LOAD ") + (n % 2 ? "A" : "B") + ".SCR " + std::to_string(n) + "\r\n";
  script += "COLOR 14,1\r\nAT 12,10\r\nTYPE \"Typed out\"\r\nAT 20,1\r\nCRAWL \"Crawling along the line\"\r\n";
  std::ofstream(show / "SHOW.SPT", std::ios::binary) << script;
  std::ofstream(show / "KEYS") << "+200 Escape";
  int status = RecordBoth(show, "SHOW.SPT", "KEYS", gif, reference);
  EXPECT_TRUE(status == 0) << status;
  EXPECT_EQ(FirstDifference(gif.string(), reference.string()), "");
}

}  // namespace
}  // namespace pav
