// SPDX-License-Identifier: MIT
// WAV files of what the speaker played.
//
// A WavFile is a 16-bit mono PCM file being written: the header goes out
// first with zero sizes and is completed when the file is closed.  A RIFF
// file's sizes are 32-bit, so a recording past 4 GiB (about 13.5 hours)
// would wrap them: the header holds a JUNK chunk the size of an RF64
// "ds64" chunk, and a file that has grown past the limit is closed as RF64
// (the EBU's 64-bit WAV, which players and converters read), its 64-bit
// sizes in that chunk; a smaller one stays a plain WAV.  The
// recorder follows the machine's speaker through its change listeners and
// places each change at the sample of its machine time (cycles since the
// run began), so a headless run records at virtual time and a real
// frontend at real time, with the same code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "frontends/audio.h"
#include "frontends/output_file.h"
#include "machine/machine.h"

namespace pav {

struct WavFile {
  std::unique_ptr<OutputFile> file;  // null once closed
  int rate = kAudioRate;
  int64_t samples = 0;
  std::string error;  // why the close failed
  // The largest size a RIFF size field holds; a file whose sizes pass it
  // is closed as RF64 (a test gives a small one).
  uint64_t riffLimit = 0xFFFFFFFFu;
};

// The header of a file with that many samples: RIFF with a JUNK chunk, or
// RF64 with its ds64 chunk once the sizes pass riffLimit.
std::string WavHeader(const WavFile& w);

// Opens the file and writes a header; false when it cannot be written.
bool OpenWav(WavFile& w, const std::string& path, int rate, const InputCheck& inputs = {});
void WriteWav(WavFile& w, std::span<const int16_t> samples);
// Completes the header and puts the file in its place; false with the
// reason in w.error when any write or the close failed (then no file is
// left).
bool CloseWav(WavFile& w);

// The speaker's sound as samples at the machine's time, handed on in
// blocks as it is played: a WAV file's, a video's.
using SampleSink = std::function<void(std::span<const int16_t> samples)>;
struct SpeakerTrack {
  SquareVoice voice;
  int64_t rendered = 0;  // samples handed on so far
  SampleSink out;        // empty once the track has ended
};

// Creates a track at the rate and adds it to the machine's speaker
// listeners (which keep it alive); a RUN child's speaker changes come
// through them too, at the machine's time they were made.
std::shared_ptr<SpeakerTrack> FollowSpeaker(Machine& m, int rate, SampleSink out);
// Hands on what was played up to the machine's present time.
void RenderSpeakerTo(SpeakerTrack& t, const Machine& m);

struct WavRecorder {
  WavFile wav;
  std::shared_ptr<SpeakerTrack> track;
};

// Creates a recorder writing to path and adds it to the machine's speaker
// listeners; null (with the reason in error) when the file cannot be made.
// The machine keeps the recorder alive through its listener.
std::shared_ptr<WavRecorder> StartWavRecorder(Machine& m, const std::string& path,
                                              std::string& error, const InputCheck& inputs = {});
// Writes what was played up to the machine's present time and closes the
// file (false with the reason in r.wav.error); later speaker changes are
// ignored.
bool FinishWavRecorder(WavRecorder& r, const Machine& m);

// The sample of the recording at which the machine's present time falls.
int64_t SampleAtMachineTime(const Machine& m, int rate);

}  // namespace pav
