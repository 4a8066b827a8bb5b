// SPDX-License-Identifier: MIT
// The music-string interpreter: durations in 1/54-tick units, articulation,
// pitches and octaves, the state carried across strings, and the items
// that are ignored.
#include "tunes/music.h"

#include <gtest/gtest.h>

#include <cctype>

#include "tunes/tunes.h"

namespace pav {
namespace {

struct E {
  int hz, sound, rest;
  bool legato = false;
};

std::vector<E> Simplified(const std::vector<MusicEvent>& events) {
  std::vector<E> out;
  for (const MusicEvent& e : events) out.push_back({e.hz, e.soundUnits, e.restUnits, e.legato});
  return out;
}

bool operator==(const E& a, const E& b) {
  return a.hz == b.hz && a.sound == b.sound && a.rest == b.rest && a.legato == b.legato;
}
std::ostream& operator<<(std::ostream& os, const E& e) {
  return os << "{" << e.hz << "," << e.sound << "," << e.rest << (e.legato ? ",legato" : "") << "}";
}

TEST(Music, UnitsAndPitches) {
  EXPECT_EQ(MusicUnits(155, 16), 99);
  EXPECT_EQ(MusicUnits(155, 8), 198);
  EXPECT_EQ(MusicUnits(155, 4), 396);
  EXPECT_EQ(MusicUnits(155, 2), 792);
  EXPECT_EQ(MusicUnits(120, 4), 512);
  EXPECT_EQ(NoteHz(11, 0, 2), 493);   // B, octave 2
  EXPECT_EQ(NoteHz(4, 0, 4), 1318);   // E, octave 4
  EXPECT_EQ(NoteHz(9, 0, 6), 7040);
  EXPECT_EQ(NoteHz(11, 1, 6), 8372);  // B sharp
  EXPECT_EQ(NoteHz(0, -1, 6), 3952);  // C flat
  EXPECT_EQ(NoteHz(7, 1, 2), 415);    // G sharp, octave 2
}

// Each case starts from the tunes' first string: tempo 155, length 16.
struct ParseCase {
  const char* text;
  std::vector<E> events;
};

const ParseCase kParseCases[] = {
    {"b8bbb8", {{1975, 173, 25}, {1975, 86, 13}, {1975, 86, 13}, {1975, 173, 25}}},
    {"msbbmnb4", {{1975, 74, 25}, {1975, 74, 25}, {1975, 346, 50}}},
    {"MSBBMNB4", {{1975, 74, 25}, {1975, 74, 25}, {1975, 346, 50}}},
    {"mlb2b2b8p8p4p4",
     {{1975, 792, 0, true}, {1975, 792, 0, true}, {1975, 198, 0, true}, {0, 0, 198}, {0, 0, 396}, {0, 0, 396}}},
    {"o2g#8 a+8 c-8", {{415, 173, 25}, {466, 173, 25}, {247, 173, 25}}},
    {"t20 l65 o7 p0 p c", {{4186 >> 2, 86, 13}}},  // all ignored but the note
    {"l8 c t240 c", {{1046, 173, 25}, {1046, 112, 16}}},
    {"c65 c0", {{1046, 86, 13}, {1046, 86, 13}}},  // bad lengths: the default
    {"xyz1\t\r\n h mq c", {{1046, 86, 13}}},
    {"o0c", {{65, 86, 13}}},
    {"mf mb p16", {{0, 0, 99}}},
};

class MusicParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MusicParse, GivesTheNotesAndPauses) {
  MusicState state;
  ParseMusic("mfl16t155", state);
  EXPECT_EQ(Simplified(ParseMusic(GetParam().text, state)), GetParam().events);
}

// The case's number and its music string, letters and digits kept.
std::string CaseName(const ::testing::TestParamInfo<ParseCase>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* c = info.param.text; *c && name.size() < 28; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Strings, MusicParse, ::testing::ValuesIn(kParseCases), CaseName);

TEST(Music, FirstStringOnlySetsTheState) {
  MusicState state;
  EXPECT_TRUE(ParseMusic(TuneOne()[0], state).empty());
  EXPECT_EQ(state.tempo, 155);
  EXPECT_EQ(state.length, 16);
  EXPECT_EQ(state.octave, 4);
  EXPECT_EQ(state.articulation, 7);
}

TEST(Music, TheOctaveCarriesAcrossStrings) {
  MusicState state;
  std::vector<MusicEvent> fourth;
  for (size_t i = 0; i < 4; ++i) fourth = ParseMusic(TuneThree()[i], state);
  ASSERT_FALSE(fourth.empty());
  for (const MusicEvent& e : fourth) {
    if (e.hz) {
      EXPECT_EQ(e.hz, 1318);
    }
  }
}

}  // namespace
}  // namespace pav
