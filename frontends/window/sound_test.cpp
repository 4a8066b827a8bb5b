// SPDX-License-Identifier: MIT
// The speaker on an audio device: SDL's disk driver records what the
// device was given, which must hold the tone the speaker played; without a
// device the show goes on silently with one line on stderr, whether the
// device was sought at once or in the background; the device is closed
// once the speaker has been quiet for a second of the sound's clock and
// opened again for the next sound.
#include "frontends/window/sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "frontends/tone_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pavsound-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove_all(dir);
  }
  static void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
  static Speaker Tone(uint16_t divisor, bool on) {
    Speaker s;
    s.divisor = divisor;
    s.port61 = on ? 3 : 0;
    return s;
  }
  void PlayOneTone(bool background);
  fs::path dir;
};

// Sought at once and waited for, or sought in the background with the
// first tone coming before the device is there: the tone is played whole.
TEST_F(SoundTest, DevicePlaysTheSpeakersTone) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "sought in the background" : "sought at once");
    PlayOneTone(background);
  }
}

void SoundTest::PlayOneTone(bool background) {
  fs::path file = dir / (background ? "background.raw" : "out.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto sound = background ? SpeakerSound::Start() : SpeakerSound::Open();
  ASSERT_TRUE(sound);
  if (!background) Sleep(0.05);
  sound->Follow(Tone(1190, true));  // 1002.7 Hz
  Sleep(0.3);
  sound->Follow(Tone(1190, false));
  Sleep(0.15);
  sound.reset();  // the disk driver's file holds what the device was given
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  auto tones = testing::FindTones(samples, kAudioRate);
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_NEAR(tones[0].hz, 1193182.0 / 1190, 2);
  EXPECT_NEAR(tones[0].end - tones[0].start, 0.3, 0.08);  // the device's clock is real time
  EXPECT_EQ(samples.back(), 0);
}

TEST_F(SoundTest, WithoutADeviceTheShowIsSilentWithOneLineOnStderr) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  auto sound = SpeakerSound::Open();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(sound);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("silent"), std::string::npos) << said;
}

// Started in the background, the sound is there at once; without a device
// it takes the speaker's changes and plays nothing.
TEST_F(SoundTest, StartedWithoutADeviceTheSpeakerIsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  auto sound = SpeakerSound::Start();
  ASSERT_TRUE(sound);
  sound->Follow(Tone(2000, true));
  bool open = sound->DeviceOpen();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(open);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  sound->Follow(Tone(2000, false));
  sound->Follow(Tone(1000, true));
  EXPECT_TRUE(std::isinf(sound->Tend()));  // nothing to tend
  EXPECT_FALSE(sound->DeviceOpen());
}

// On the sound's own clock: the device opens for a sound, stays open while
// the speaker sounds and for a second after it went off, then closes, and
// opens again for the next sound.
TEST_F(SoundTest, DeviceClosesAfterTheSpeakerHasBeenQuiet) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  double now = 10;
  auto sound = SpeakerSound::Open(false, [&now] { return now; });
  ASSERT_TRUE(sound);
  EXPECT_TRUE(std::isinf(sound->Tend()));  // closed until there is a sound
  EXPECT_FALSE(sound->DeviceOpen());
  sound->Follow(Tone(2000, true));
  EXPECT_EQ(sound->Tend(), 1.0);  // looked at again in a second while it sounds
  EXPECT_TRUE(sound->DeviceOpen());
  now = 12;
  EXPECT_EQ(sound->Tend(), 1.0);
  sound->Follow(Tone(2000, false));
  now = 12.25;
  EXPECT_DOUBLE_EQ(sound->Tend(), 1.0);  // quiet from here: a second to go
  now = 13.0;
  EXPECT_DOUBLE_EQ(sound->Tend(), 0.25);
  EXPECT_TRUE(sound->DeviceOpen());
  now = 13.25;
  EXPECT_TRUE(std::isinf(sound->Tend()));
  EXPECT_FALSE(sound->DeviceOpen());
  sound->Follow(Tone(2000, true));  // and it opens for the next sound
  EXPECT_FALSE(std::isinf(sound->Tend()));
  EXPECT_TRUE(sound->DeviceOpen());
  // A sound that ends before the quiet second is over keeps it open.
  sound->Follow(Tone(2000, false));
  now = 14;
  sound->Tend();
  now = 14.5;
  sound->Follow(Tone(3000, true));
  sound->Follow(Tone(3000, false));
  now = 15.25;
  EXPECT_DOUBLE_EQ(sound->Tend(), 1.0);  // the second starts again
  EXPECT_TRUE(sound->DeviceOpen());
}

}  // namespace
}  // namespace pav
