// SPDX-License-Identifier: MIT
// The music-string interpreter: letters in either case, spaces and control
// characters skipped, T L O with numbers of one to three digits, MN ML MS
// (articulation) and MF / MB (accepted, no effect), notes A-G with # + -
// and an optional length, P for pauses; any other character is skipped.
#include "tunes/music.h"

#include <cctype>
#include <cmath>

namespace pav {

namespace {

// Octave 6, C to B.  A sharp B is the next octave's C, a flat C the
// octave below's B.
constexpr int kOctaveSix[12] = {4186, 4434, 4698, 4978, 5274, 5588,
                                5920, 6272, 6644, 7040, 7458, 7902};
constexpr int kSharpB = 8372, kFlatC = 3952;
// Letters A..G as notes of the octave from C.
constexpr int kLetterNote[7] = {9, 11, 0, 2, 4, 5, 7};

struct Reader {
  std::string_view text;
  size_t at = 0;
  bool done() const { return at >= text.size(); }
  char peek() const {
    return done() ? '\0' : char(std::toupper(static_cast<unsigned char>(text[at])));
  }
  // One to three digits, or -1 when none follow.
  int number() {
    int n = -1;
    for (int k = 0; k < 3 && std::isdigit(static_cast<unsigned char>(peek())); ++k) {
      n = (n < 0 ? 0 : n * 10) + (text[at++] - '0');
    }
    return n;
  }
};

MusicEvent Note(const MusicState& s, int hz, int n) {
  int whole = MusicUnits(s.tempo, n);
  int sound = whole * s.articulation / 8;
  return {hz, sound, whole - sound, s.articulation == 8};
}

void ReadArticulation(Reader& r, MusicState& s) {
  switch (r.peek()) {
    case 'N': s.articulation = 7; break;
    case 'L': s.articulation = 8; break;
    case 'S': s.articulation = 6; break;
    case 'F': case 'B': break;
    default: return;  // the letter after a lone M is read as an item
  }
  ++r.at;
}

void ReadNote(Reader& r, MusicState& s, char letter, std::vector<MusicEvent>& out) {
  int semitone = 0;
  if (r.peek() == '#' || r.peek() == '+') {
    semitone = 1;
    ++r.at;
  } else if (r.peek() == '-') {
    semitone = -1;
    ++r.at;
  }
  int n = r.number();
  if (n < 1 || n > 64) n = s.length;
  out.push_back(Note(s, NoteHz(kLetterNote[letter - 'A'], semitone, s.octave), n));
}

}  // namespace

int MusicUnits(int tempo, int n) {
  if (tempo <= 0 || n <= 0) return 0;
  return ((30720 / tempo) * 8) / n;
}

int NoteHz(int note, int semitone, int octave) {
  int i = note + semitone;
  int hz = i > 11 ? kSharpB : i < 0 ? kFlatC : kOctaveSix[i];
  int shift = 6 - octave;
  return shift > 0 ? hz >> shift : hz;
}

std::vector<MusicEvent> ParseMusic(std::string_view text, MusicState& s) {
  std::vector<MusicEvent> out;
  Reader r{text};
  while (!r.done()) {
    char c = r.peek();
    ++r.at;
    int n = 0;
    switch (c) {
      case 'T':
        if ((n = r.number()) >= 32) s.tempo = n;
        break;
      case 'L':
        if ((n = r.number()) >= 1 && n <= 64) s.length = n;
        break;
      case 'O':
        if ((n = r.number()) >= 0 && n <= 6) s.octave = n;
        break;
      case 'M':
        ReadArticulation(r, s);
        break;
      case 'P':
        if ((n = r.number()) > 0) out.push_back({0, 0, MusicUnits(s.tempo, n), false});
        break;
      default:
        if (c >= 'A' && c <= 'G') ReadNote(r, s, c, out);
        break;  // spaces, control characters and anything else
    }
  }
  return out;
}

void WaitMusicUnits(Console& con, int units) {
  if (units <= 0) return;
  Machine& m = *con.m;
  HostSync(m);
  uint64_t cycles = uint64_t(std::llround(double(units) * double(kCyclesPerTick) / kUnitsPerTick));
  HostWaitUntil(m, m.cycles + cycles);
}

void PlayMusicEvents(Console& con, const std::vector<MusicEvent>& events) {
  for (const MusicEvent& e : events) {
    if (e.hz >= kLowestAudibleHz && e.soundUnits > 0) {
      SpeakerTone(con, uint16_t(kMusicTimerHz / uint32_t(e.hz)));
      WaitMusicUnits(con, e.soundUnits);
      if (!e.legato) SpeakerOff(con);
    } else {
      SpeakerOff(con);
      WaitMusicUnits(con, e.soundUnits);
    }
    WaitMusicUnits(con, e.restUnits);
  }
}

}  // namespace pav
