// SPDX-License-Identifier: MIT
// The capture utility's failures and commands, end to end in tmux: a
// dropped capture and one that cannot be written sound the failure (the
// low beep, or the bell twice) and are said when the session ends; the
// command and a second start's command are argument vectors that no shell
// reads; output libvterm spins on never hangs the session.
#include <signal.h>

#include <algorithm>
#include <cstring>

#include "capture/pavgrab_tmux.h"
#include "frontends/audio.h"
#include "frontends/tone_testing.h"

namespace pav {
namespace {

using namespace grabtest;
using tmuxtest::WriteFile;

size_t Bells(const std::string& bytes) { return size_t(std::count(bytes.begin(), bytes.end(), '\a')); }

TEST_F(PavgrabTmux, ADroppedAndAnUnwritableCaptureRingTwiceAndAreSaidAtTheEnd) {
  Start(80, 25, "SDL_AUDIODRIVER=no-such-driver pavgrab sh 2> said.txt");
  ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
  tmux.Record();
  // Output that never stops for a moment: the request is dropped.
  tmux.TypeLine("while :; do printf .; done");
  ASSERT_TRUE(tmux.Shows("........"));
  tmux.Keys("C-F9");
  EXPECT_TRUE(WaitUntil([&] { return Bells(File("out.bin")) == 2; })) << Bells(File("out.bin"));
  EXPECT_EQ(tmux.Capture().find(kBoxLabel), std::string::npos);
  tmux.Keys("C-c");
  tmux.TypeLine("clear; echo ca''lm");
  ASSERT_TRUE(tmux.Shows("calm"));
  // A name that cannot be written.
  tmux.Keys("C-F9");
  ASSERT_TRUE(tmux.Shows(kBoxLabel));
  tmux.Keys("-l NODIR/X");
  tmux.Keys("Enter");
  EXPECT_TRUE(WaitUntil([&] { return Bells(File("out.bin")) == 4; })) << Bells(File("out.bin"));
  EXPECT_TRUE(WaitUntil([&] { return tmux.Capture().find(kBoxLabel) == std::string::npos; }));
  // And one that can: the bell once.
  ASSERT_TRUE(Grab({"-l GOOD", "Enter"}, "GOOD.SCR"));
  EXPECT_TRUE(WaitUntil([&] { return Bells(File("out.bin")) == 5; })) << Bells(File("out.bin"));
  EXPECT_EQ(File("said.txt"), "") << "nothing is said during the session";
  tmux.TypeLine("exit");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
  EXPECT_EQ(File("said.txt"),
            "pavgrab: the screen was not saved: the program went on writing for a second after Ctrl+F9\n"
            "pavgrab: the screen was not saved as " + tmux.dir + "/NODIR/X.SCR: No such file or directory\n");
}

struct SoundCase {
  const char* what;
  std::string name;
  std::vector<double> hz;  // the tones heard
};

TEST_F(PavgrabTmux, TheFailureIsTheLowBeepNotTheTwoTones) {
  const SoundCase cases[] = {
      {"saved", "GOOD", {1193182.0 / 3966, 1193182.0 / 2975}},
      {"not saved", "NODIR/X", {1193182.0 / 11900}},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    Tmux t;
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
    Start(80, 25, "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw pavgrab sh");
    ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
    tmux.Keys("C-F9");
    ASSERT_TRUE(tmux.Shows(kBoxLabel));
    tmux.Keys("-l " + Quote(c.name));
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find(kBoxLabel) == std::string::npos; }));
    tmux.TypeLine("exit");
    ASSERT_EQ(tmux.WaitForStatus(), 0);
    std::string raw = File("sound.raw");
    if (raw.empty()) GTEST_SKIP() << "pavgrab was built without the audio device's sound";
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    std::vector<testing::HeardTone> tones = testing::FindTones(samples, kAudioRate);
    ASSERT_EQ(tones.size(), c.hz.size());
    for (size_t i = 0; i < tones.size(); ++i) EXPECT_NEAR(tones[i].hz, c.hz[i], 2) << i;
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
  }
}

TEST_F(PavgrabTmux, ASecondStartRunsItsCommandAsItStands) {
  Start(80, 25, "pavgrab sh -c 'printf \"%s\\n\" \"$1\" > first.txt; exec sh' pavgrab '$(touch pwned-first)'");
  ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
  // The banner may come before the command has written its file.
  tmuxtest::WaitUntil([&] { return !File("first.txt").empty(); }, 10);
  EXPECT_EQ(File("first.txt"), "$(touch pwned-first)\n");
  tmux.TypeLine("clear; pavgrab touch 'a;touch pwned' '$(touch pwned2)'; pavgrab sh -c 'exit 7'; echo st=$?");
  ASSERT_TRUE(tmux.Shows("st=7"));
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find(std::string(kInstalled) + "\n" + kInstalled + "\nst=7"), std::string::npos) << screen;
  EXPECT_TRUE(Exists(tmux.dir + "/a;touch pwned"));
  EXPECT_TRUE(Exists(tmux.dir + "/$(touch pwned2)"));
  EXPECT_FALSE(Exists(tmux.dir + "/pwned") || Exists(tmux.dir + "/pwned2") || Exists(tmux.dir + "/pwned-first"));
  // Still the same session: Ctrl+F9 is the first copy's.
  ASSERT_TRUE(Grab({"-l INNER", "Enter"}, "INNER.SCR"));
  tmux.TypeLine("exit");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
}

TEST_F(PavgrabTmux, OutputLibvtermSpinsOnNeverHangsTheSession) {
  WriteFile(tmux.dir + "/zw.bin", "\xe2\x80\x8b\x1b[b");
  Start(80, 25, "pavgrab sh -c 'cat zw.bin; echo do''ne; read x'");
  ASSERT_TRUE(tmux.Shows("done"));
  ASSERT_TRUE(Grab({"-l ZW", "Enter"}, "ZW.SCR"));
  tmux.Keys("Enter");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
}

}  // namespace
}  // namespace pav
