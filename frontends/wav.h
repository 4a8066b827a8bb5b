// SPDX-License-Identifier: MIT
// WAV files of what the speaker played.
//
// A WavFile is a 16-bit mono PCM file being written: the header goes out
// first with zero sizes and is completed when the file is closed.  The
// recorder follows the machine's speaker through its change listeners and
// places each change at the sample of its machine time (cycles since the
// run began), so a headless run records at virtual time and a real
// frontend at real time, with the same code.
#pragma once

#include <cstdint>
#include <cstdio>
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
};

// Opens the file and writes a header; false when it cannot be written.
bool OpenWav(WavFile& w, const std::string& path, int rate, const InputCheck& inputs = {});
void WriteWav(WavFile& w, std::span<const int16_t> samples);
// Completes the header and puts the file in its place; false with the
// reason in w.error when any write or the close failed (then no file is
// left).
bool CloseWav(WavFile& w);

struct WavRecorder {
  WavFile wav;
  SquareVoice voice;
  int64_t rendered = 0;  // samples written so far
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
