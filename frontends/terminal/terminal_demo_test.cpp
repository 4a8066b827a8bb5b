// SPDX-License-Identifier: MIT
// The demo show, played headless to its end, as the terminal frontend
// would write it to xterm, tmux and GNU screen (each with the sequences
// its terminfo entry has, on a terminal larger than the screen, so with a
// border) and as its asciicast recording: replayed in pyte, each shows the
// show's screen at every twentieth frame and the last.  Skipped where the
// demo is not built, or terminfo, python3 or pyte is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "frontends/gif_testing.h"
#include "frontends/launch.h"
#include "frontends/terminal/capabilities.h"
#include "frontends/terminal/pyte_testing.h"
#include "host/posix/posix_files.h"
#include "player/player.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

const char* const kTerminals[] = {"xterm-256color", "tmux-256color", "screen-256color"};
constexpr int kRows = 28, kCols = 90;

// Each frame written for every terminal; every twentieth frame, and the
// last, noted with what it shows and where each terminal's bytes are.
class TerminalsWriter : public RecordWriter {
 public:
  TerminalsWriter(std::array<EncodeConfig, 3> configs, fs::path dir) : configs_(configs), dir_(std::move(dir)) {}
  bool DrawsBlink() const override { return false; }
  double MinGap() const override { return 0.01; }  // the asciicast writer's, so the frames are the same
  void Write(const ScreenLook& look, bool, double start, double) override {
    last_ = FrameOfLook(look, true);
    for (size_t k = 0; k < streams_.size(); ++k) {
      streams_[k] += EncodeFrame(shown_[k], last_, PlaceScreen(kRows, kCols), configs_[k]);
    }
    lastStart_ = start;
    if (frames++ % 20 == 0) Note();
  }
  bool Close(std::string&) override {
    if (frames > 0) Note();
    for (size_t k = 0; k < streams_.size(); ++k) {
      std::ofstream(dir_ / ("term" + std::to_string(k) + ".bin"), std::ios::binary) << streams_[k];
    }
    std::ofstream(dir_ / "points.txt") << points_;
    std::ofstream(dir_ / "looks.bin", std::ios::binary) << looks_;
    return true;
  }

 private:
  void Note() {
    char line[128];
    std::snprintf(line, sizeof line, "%.6f %d %zu %zu %zu\n", lastStart_, last_.border, streams_[0].size(),
                  streams_[1].size(), streams_[2].size());
    points_ += line;
    for (const TermCell& c : last_.cells) looks_ += {char(c.ch), char(c.fg), char(c.bg)};
  }

  std::array<EncodeConfig, 3> configs_;
  fs::path dir_;
  std::array<TermShown, 3> shown_;
  std::array<std::string, 3> streams_;
  TermFrame last_;
  double lastStart_ = 0;
  std::string points_, looks_;
};

// Every terminal's bytes and the cast, to each noted point.
const char* const kReplayAll = R"PY(
import json, sys
names = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'white']
points = [line.split() for line in open('points.txt')]
looks = open('looks.bin', 'rb').read()
def looks_at(n):
    b = looks[n * 6000:(n + 1) * 6000]
    return [(b[i], b[i + 1], b[i + 2]) for i in range(0, 6000, 3)]
for k in range(3):
    data = open('term%d.bin' % k, 'rb').read()
    screen = RepeatingScreen(90, 28)
    stream = RepeatingStream(screen)
    fed = 0
    for n, (t, border, *ends) in enumerate(points):
        end = int(ends[k])
        stream.feed(data[fed:end])
        fed = end
        wrong = Mismatch(screen, looks_at(n), 90, 28, int(border))
        if wrong:
            print('terminal %d, point %d (%s s): %s' % (k, n, t, wrong)); sys.exit(0)
events = [json.loads(line) for line in open('demo.cast', encoding='utf-8').read().splitlines()[1:]]
screen = RepeatingScreen(80, 25)
stream = RepeatingStream(screen, pyte.Stream)
e = 0
for n, (t, *rest) in enumerate(points):
    while e < len(events) and events[e][0] <= float(t) + 1e-7:
        stream.feed(events[e][2]); e += 1
    for i, (ch, fg, bg) in enumerate(looks_at(n)):
        got = screen.buffer[i // 80][i % 80]
        want = glyph(ch)
        if got.data != want or got.bg != names[bg & 7] or (want != ' ' and (got.fg, got.bold) != (names[fg & 7], fg >= 8)):
            print('cast, point %d (%s s), cell %d: got %r %s %s %s' % (n, t, i, got.data, got.fg, got.bg, got.bold))
            sys.exit(0)
print('OK %d' % len(points))
)PY";

TEST(TerminalDemo, ReplaysOnEveryTerminalAndFromItsRecording) {
  fs::path folder = fs::path(PAV_BINARY_DIR) / "examples" / "demo";
  if (!fs::exists(folder / "PAVOLINA.SPT")) GTEST_SKIP() << "the demo is not built";
  std::string python = pytetest::PythonWithPyte();
  if (python.empty()) GTEST_SKIP() << "python3-pyte is not installed";
  std::array<EncodeConfig, 3> configs;
  for (size_t k = 0; k < configs.size(); ++k) {
    if (!CapabilitiesOf(kTerminals[k], configs[k])) GTEST_SKIP() << "terminfo does not know " << kTerminals[k];
  }
  ASSERT_TRUE(configs[0].bce && configs[0].repeat && !configs[1].bce && !configs[1].repeat);
  fs::path out = fs::path(::testing::TempDir()) / ("pavtermdemo_" + std::to_string(getpid()));
  fs::create_directories(out);

  PosixFileSystem files(folder.string());
  CommonOptions o;
  o.display = "headless";
  o.keysFile = "RECORD.KEYS";
  MachineSetup setup;
  setup.programPath = "pavply";
  setup.files = &files;
  BuiltMachine built;
  std::string error;
  ASSERT_EQ(BuildMachine(o, setup, built, error), 0) << error;
  std::unique_ptr<RecordWriter> cast = MakeCastWriter((out / "demo.cast").string(), error);
  ASSERT_TRUE(cast) << error;
  RecordSettings settings;
  settings.path = (out / "demo.cast").string();
  Machine& m = *built.machine;
  built.host = MakeRecordingHostWith(
      settings, std::move(built.host),
      std::make_unique<testing::TeeWriter>(std::move(cast), std::make_unique<TerminalsWriter>(configs, out)), m);
  m.host = built.host.get();
  ASSERT_EQ(RunBuiltMachine(built, [](Machine& mm) { return PlayShow(mm, "PAVOLINA.SPT", PlayerOptions{}); }), 0);

  std::ofstream(out / "replay.py") << pytetest::kTerminal << pytetest::kCheck << kReplayAll;
  std::string command = "cd " + out.string() + " && " + python + " replay.py > verdict.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out / "verdict.txt");
  std::string verdict;
  std::getline(in, verdict);
  EXPECT_EQ(verdict.rfind("OK ", 0), 0u) << verdict;
  EXPECT_GT(std::atoi(verdict.c_str() + 3), 100);  // points noted
  fs::remove_all(out);
}

}  // namespace
}  // namespace pav
