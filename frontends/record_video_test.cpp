// SPDX-License-Identifier: MIT
// Video recordings as their viewers see them: the built player records
// small shows (and the demo's first waits) as MP4 and WebM, and FFmpeg's
// own programs read them back.  The streams and the length, the pictures
// against the PNG frames of the same moments, the sound against --wav of
// the same run, a silent show's silent track, the screen look's options,
// and that only a run that records a video loads FFmpeg.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/png_testing.h"
#include "frontends/tone_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

std::string Program(const std::string& name) { return std::string(PAV_BINARY_DIR) + "/" + name; }

// A shell command's standard output (its stderr after it with err), and
// its exit status.
struct Output {
  int status = -1;
  std::string text;
};
Output Shell(const std::string& command) {
  Output out;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.text.append(buf, n);
  int raw = pclose(p);
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

bool HaveFfmpeg() { return Shell("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1").status == 0; }

// ffprobe's answer for one entry, as "key=value" lines.
std::string Probe(const fs::path& file, const std::string& entries, const std::string& streams = "") {
  return Shell("ffprobe -v error " + (streams.empty() ? "" : "-select_streams " + streams + " ") +
             "-show_entries " + entries + " -of default=noprint_wrappers=1 " + Quote(file))
      .text;
}

std::vector<double> ValuesOf(const std::string& probed, const std::string& key) {
  std::vector<double> values;
  std::istringstream in(probed);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + "=", 0) == 0 && line.size() > key.size() + 1 && line[key.size() + 1] != 'N') {
      values.push_back(std::stod(line.substr(key.size() + 1)));
    }
  }
  return values;
}

std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
  return s;
}

// The sound of a file as 44.1 kHz mono samples, decoded by ffmpeg.
std::vector<int16_t> DecodedSound(const fs::path& file) {
  return Samples(Shell("ffmpeg -v error -i " + Quote(file) + " -map 0:a -f s16le -ac 1 -ar 44100 -").text);
}

// Notes of a recording long enough to be notes (a decoder's ringing is not).
std::vector<testing::HeardTone> Notes(const std::vector<int16_t>& s) {
  std::vector<testing::HeardTone> notes;
  for (const testing::HeardTone& t : testing::FindTones(s, 44100)) {
    if (t.end - t.start >= 0.03) notes.push_back(t);
  }
  return notes;
}

// The PNG frames of a recording with their start times (from the list's
// durations, which follow the machine's clock to the millisecond).
struct FrameAt {
  std::string file;
  double start = 0, duration = 0;
};
std::vector<FrameAt> FrameList(const fs::path& folder) {
  std::ifstream list(folder / "frames.ffconcat");
  std::vector<FrameAt> frames;
  double t = 0;
  for (std::string line; std::getline(list, line);) {
    if (line.rfind("file '", 0) == 0) frames.push_back({line.substr(6, line.size() - 7), t, 0});
    if (line.rfind("duration ", 0) == 0) {
      frames.back().duration = std::stod(line.substr(9));
      t += frames.back().duration;
    }
  }
  return frames;
}

struct Kind {
  const char* extension;
  const char* pictureCodec;
  const char* soundCodec;
};
constexpr Kind kKinds[] = {{"mp4", "h264", "aac"}, {"webm", "vp9", "opus"}};

class VideoRecording : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef PAV_HAVE_VIDEO
    GTEST_SKIP() << "the video module is not built";
#endif
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    std::string pattern = (fs::temp_directory_path() / "pavvideo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ofstream(dir / "A.utf8", std::ios::binary) << "\x1b[1;33;44m A screen \x1b[0m\n";
    std::ofstream(dir / "B.utf8", std::ios::binary) << "\n\n  \x1b[31;47mAnother one\x1b[0m\n";
    ASSERT_EQ(Shell("cd " + Quote(dir) + " && " + Program("pavconv") + " A.utf8 A.SCR && " + Program("pavconv") +
                  " B.utf8 B.SCR")
                  .status,
              0);
    // Two screens and two sounds, and a still screen of three seconds.
    std::ofstream(dir / "SHOW.SPT", std::ios::binary)
        << "LOAD A.SCR 2\r\nSOUND 1\r\nDELAY 3\r\nLOAD B.SCR 2\r\nSOUND 2\r\nDELAY 1\r\n";
    std::ofstream(dir / "SILENT.SPT", std::ios::binary) << "LOAD A.SCR 2\r\nDELAY 2\r\n";
    // A tune the program that RUN starts plays (found beside the player).
    std::ofstream(dir / "TUNE.SPT", std::ios::binary) << "LOAD A.SCR 2\r\nSOUND 2\r\nRUN PAVTUN1\r\n";
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  // Plays a show headless with the options; its stderr, with the status.
  Output Play(const std::string& show, const std::string& options) {
    return Shell("cd " + Quote(dir) + " && " + Program("pavply") + " --display=headless --no-title " + options + " " +
               show + " 2>&1");
  }
  fs::path dir;
};

TEST_F(VideoRecording, HasOneStreamOfEachCodecItsPicturesAtTheirTimesAndStillScreensRepeated) {
  ASSERT_EQ(Play("SHOW.SPT", "--record=frames/").status, 0);
  const std::vector<FrameAt> pictures = FrameList(dir / "frames");
  ASSERT_GE(pictures.size(), 3u);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.extension);
    fs::path video = dir / (std::string("show.") + k.extension);
    Output ran = Play("SHOW.SPT", "--record=" + video.string() + " --wav=show.wav");
    ASSERT_EQ(ran.status, 0) << ran.text;
    EXPECT_EQ(Probe(video, "stream=codec_type,codec_name"),
              std::string("codec_name=") + k.pictureCodec + "\ncodec_type=video\ncodec_name=" + k.soundCodec +
                  "\ncodec_type=audio\n");
    // The show's length is the --wav file's, to the sample.
    double show = double(fs::file_size(dir / "show.wav") - 80) / 2 / 44100;
    std::vector<double> frames = ValuesOf(Probe(video, "frame=pts_time", "v"), "pts_time");
    ASSERT_GE(frames.size(), 3u);
    std::vector<double> length = ValuesOf(Probe(video, "format=duration"), "duration");
    ASSERT_EQ(length.size(), 1u);
    // Within one frame of the sound (20 ms of Opus, 23 ms of AAC) and the
    // few milliseconds of Opus's lead-in.
    EXPECT_NEAR(length[0], show, 0.030);
    // From the start (a WebM file's streams may begin a few milliseconds
    // late together: Opus's lead-in is kept at its place before the first
    // picture).
    EXPECT_LE(frames.front(), 0.010);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_LE(frames[i] - frames[i - 1], 2.0 + 1e-9) << frames[i];
    EXPECT_LE(show - frames.back(), 2.0 + 1e-9);
    // Every picture starts at the millisecond the PNG frames' list gives it
    // (but one shown for no time at all, at the end).
    for (const FrameAt& p : pictures) {
      if (p.duration < 0.0005) continue;
      bool found = false;
      for (double f : frames) found = found || std::fabs(f - frames.front() - p.start) < 0.0005;
      EXPECT_TRUE(found) << p.file << " at " << p.start;
    }
  }
}

// A show's own sounds, and a RUN child's tune mixed in at its time.
TEST_F(VideoRecording, SoundIsTheWavOfTheSameRun) {
  for (const char* show : {"SHOW.SPT", "TUNE.SPT"}) {
    for (const Kind& k : kKinds) {
      SCOPED_TRACE(std::string(show) + " " + k.extension);
      fs::path video = dir / (std::string("show.") + k.extension);
      ASSERT_EQ(Play(show, "--record=" + video.string() + " --wav=show.wav").status, 0);
      std::ifstream wav(dir / "show.wav", std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(wav)), {});
      std::vector<testing::HeardTone> written = Notes(Samples(bytes.substr(80)));
      std::vector<testing::HeardTone> heard = Notes(DecodedSound(video));
      ASSERT_GE(written.size(), std::string(show) == "TUNE.SPT" ? 30u : 4u) << "the tune is the child's";
      ASSERT_EQ(heard.size(), written.size());
      for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        // In step with the pictures: no alignment beyond the file's own.
        EXPECT_NEAR(heard[i].start, written[i].start, 0.010);
        EXPECT_NEAR(heard[i].hz, written[i].hz, written[i].hz * 0.01);
      }
    }
  }
}

TEST_F(VideoRecording, SilentShowHasASilentSoundTrack) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.extension);
    fs::path video = dir / (std::string("silent.") + k.extension);
    ASSERT_EQ(Play("SILENT.SPT", "--record=" + video.string()).status, 0);
    std::vector<int16_t> sound = DecodedSound(video);
    EXPECT_GT(sound.size(), size_t(44100 * 19 / 10)) << "the track lasts as the show";
    int loudest = 0;
    for (int16_t s : sound) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_LE(loudest, 1);
  }
}

TEST_F(VideoRecording, ScreenLookOptionsAsTheWindowHasThem) {
  struct LookCase {
    const char* options;
    int width, height;
    const char* aspect;  // the stream's sample aspect ratio
  };
  const LookCase cases[] = {
      {"", 720, 400, "20:27"},
      {"--aspect=square", 720, 400, "1:1"},
      {"--scale=2", 1440, 800, "20:27"},
      {"--scale=2 --aspect=square", 1440, 800, "1:1"},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.options);
    fs::path video = dir / "look.mp4";
    ASSERT_EQ(Play("SILENT.SPT", std::string("--record=look.mp4 ") + c.options).status, 0);
    EXPECT_EQ(Probe(video, "stream=width,height,sample_aspect_ratio", "v"),
              "width=" + std::to_string(c.width) + "\nheight=" + std::to_string(c.height) +
                  "\nsample_aspect_ratio=" + c.aspect + "\n");
  }
  // A monochrome adapter's text in the monitor's colour: amber is red
  // over green over blue, green the other way.
  for (const char* colour : {"amber", "green"}) {
    SCOPED_TRACE(colour);
    ASSERT_EQ(Play("SILENT.SPT", std::string("--adapter=mda --mono-color=") + colour + " --record=mono.mp4").status, 0);
    // The brightest frame: the screen the show loaded.
    std::string rgb = Shell("ffmpeg -v error -i " + Quote(dir / "mono.mp4") + " -f rawvideo -pix_fmt rgb24 -").text;
    const size_t frame = 720 * 400 * 3;
    ASSERT_GE(rgb.size(), frame);
    double sum[3] = {0, 0, 0};
    for (size_t start = 0; start + frame <= rgb.size(); start += frame) {
      double here[3] = {0, 0, 0};
      for (size_t i = 0; i < frame; ++i) here[i % 3] += uint8_t(rgb[start + i]);
      if (here[0] + here[1] + here[2] > sum[0] + sum[1] + sum[2]) std::copy(here, here + 3, sum);
    }
    if (std::string(colour) == "amber") {
      EXPECT_GT(sum[0], sum[1]);
      EXPECT_GT(sum[1], sum[2]);
    } else {
      EXPECT_GT(sum[1], 1.5 * sum[0]);
      EXPECT_GT(sum[1], 1.5 * sum[2]);
    }
  }
}

TEST_F(VideoRecording, OnlyARunThatRecordsAVideoLoadsFfmpeg) {
  EXPECT_EQ(Shell("ldd " + Program("pavply") + " | grep -c libav").text, "0\n");
  // A program away from its module cannot record a video: it says why,
  // before the run, and writes nothing.
  fs::copy_file(Program("pavply"), dir / "pavply");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.extension);
    std::string name = std::string("show.") + k.extension;
    Output ran = Shell("cd " + Quote(dir) + " && ./pavply --display=headless --no-title --record=" + name +
                     " SHOW.SPT 2>&1");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.text.find("cannot record a video: pavolin-video.so "), 8u) << ran.text;
    EXPECT_EQ(std::count(ran.text.begin(), ran.text.end(), '\n'), 1) << ran.text;
    EXPECT_FALSE(fs::exists(dir / name));
  }
}

// The luma and colour planes of a 4:2:0 picture, as the video module
// makes them from a PNG frame's colours (BT.601, limited range).
struct Planes {
  std::vector<double> y, u, v;
};
Planes PlanesOf(const testing::PngPixels& png) {
  Planes p;
  int w = png.width, h = png.height;
  p.y.resize(size_t(w) * size_t(h));
  p.u.assign(p.y.size() / 4, 0);
  p.v.assign(p.y.size() / 4, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = png.at(x, y);
      double r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      size_t ci = size_t(y / 2) * size_t(w / 2) + size_t(x / 2);
      p.y[size_t(y) * size_t(w) + size_t(x)] = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
      p.u[ci] += (128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255) / 4;
      p.v[ci] += (128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255) / 4;
    }
  }
  return p;
}

double Psnr(const std::vector<double>& want, const uint8_t* got) {
  double sum = 0;
  for (size_t i = 0; i < want.size(); ++i) sum += (want[i] - got[i]) * (want[i] - got[i]);
  double mse = sum / double(want.size());
  return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(VideoRecording, FramesAtTheDemosFirstWaitsAreItsPngFrames) {
  fs::path demo = fs::path(PAV_BINARY_DIR) / "examples" / "demo";
  if (!fs::exists(demo / "PAVOLINA.SPT")) GTEST_SKIP() << "the demo is not built";
  // The first 25 seconds of the demo: its title and first screens.
  const std::string run = "cd " + Quote(demo) + " && " + Program("pavply") +
                          " --display=headless --keys-file=RECORD.KEYS --max-ticks=455 --record=";
  ASSERT_EQ(Shell(run + Quote(dir / "frames") + "/ PAVOLINA.SPT 2>/dev/null").status, 4);
  std::vector<FrameAt> waits;
  for (const FrameAt& f : FrameList(dir / "frames")) {
    if (f.duration >= 1.0) waits.push_back(f);
  }
  ASSERT_GE(waits.size(), 4u);
  waits.resize(4);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.extension);
    fs::path video = dir / (std::string("demo.") + k.extension);
    ASSERT_EQ(Shell(run + Quote(video) + " PAVOLINA.SPT 2>/dev/null").status, 4);
    for (const FrameAt& wait : waits) {
      SCOPED_TRACE(wait.file);
      testing::PngPixels png = testing::ReadPng((dir / "frames" / wait.file).string());
      ASSERT_TRUE(png.ok());
      // The frame that starts the wait: the first at or after its start.
      char at[32];
      std::snprintf(at, sizeof at, "%.4f", wait.start - 0.0005);
      std::string yuv = Shell(std::string("ffmpeg -v error -ss ") + at + " -i " + Quote(video) +
                            " -frames:v 1 -f rawvideo -pix_fmt yuv420p -")
                            .text;
      ASSERT_EQ(yuv.size(), size_t(720 * 400 * 3 / 2));
      Planes want = PlanesOf(png);
      const uint8_t* got = reinterpret_cast<const uint8_t*>(yuv.data());
      // The codec's loss alone (the 4:2:0 colour planes are the format's):
      // within 38 dB in each plane (the least measured: 40.5 dB).
      EXPECT_GE(Psnr(want.y, got), 38.0);
      EXPECT_GE(Psnr(want.u, got + 720 * 400), 38.0);
      EXPECT_GE(Psnr(want.v, got + 720 * 400 * 5 / 4), 38.0);
    }
  }
}

}  // namespace
}  // namespace pav
