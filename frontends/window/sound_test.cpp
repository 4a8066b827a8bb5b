// The speaker on an audio device: SDL's disk driver records what the
// device was given, which must hold the tone the speaker played; without a
// device the show goes on silently with one line on stderr; the device is
// closed once the speaker has been quiet for a while and opened again for
// the next sound.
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
  fs::path dir;
};

TEST_F(SoundTest, DevicePlaysTheSpeakersTone) {
  fs::path file = dir / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto sound = SpeakerSound::Open();
  ASSERT_TRUE(sound);
  Sleep(0.05);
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

TEST_F(SoundTest, DeviceClosesAfterTheSpeakerHasBeenQuiet) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto sound = SpeakerSound::Open();
  ASSERT_TRUE(sound);
  EXPECT_TRUE(std::isinf(sound->Tend()));  // closed until there is a sound
  sound->Follow(Tone(2000, true));
  EXPECT_FALSE(std::isinf(sound->Tend()));
  sound->Follow(Tone(2000, false));
  bool closed = false;
  for (int i = 0; i < 40 && !closed; ++i) {
    Sleep(0.1);
    closed = std::isinf(sound->Tend());
  }
  EXPECT_TRUE(closed);
  sound->Follow(Tone(2000, true));  // and it wakes for the next sound
  EXPECT_FALSE(std::isinf(sound->Tend()));
}

}  // namespace
}  // namespace pav
