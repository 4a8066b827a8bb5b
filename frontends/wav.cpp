// SPDX-License-Identifier: MIT
// Writing PCM WAV files and recording the speaker into one.
#include "frontends/wav.h"

#include <array>
#include <vector>

namespace pav {

namespace {

// Turns speaker changes into samples and samples into a little-endian WAV file. A speaker listener
// first renders the old tone up to the machine's present time, then switches the voice to the new
// one, and the track's sink receives the samples. For a recorder that sink is WriteWav, which
// appends them and counts them. The header is written at opening to reserve its room and written
// again over itself at closing, when the count is known, so its length must not depend on the
// sizes.
void Put16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void Put64(std::string& out, uint64_t v) {
  Put32(out, uint32_t(v & 0xFFFFFFFFu));
  Put32(out, uint32_t(v >> 32));
}

constexpr uint32_t kDs64Bytes = 28;  // RIFF size, data size, sample count, an empty table
constexpr uint32_t kFormatBytes = 16;
// Everything before the samples, less the first 8 bytes ("RIFF" and its size).
constexpr uint64_t kHeaderAfterSize = 4 + (8 + kDs64Bytes) + (8 + kFormatBytes) + 8;

bool WriteHeader(WavFile& w) { return w.file->Write(WavHeader(w)); }

// Renders the voice up to sample `until`.
void RenderUpTo(SpeakerTrack& t, int64_t until) {
  std::array<int16_t, 4096> block;
  // A time at or before what is already rendered adds nothing, and an ended track has no sink.
  // Otherwise 10000 samples go out as blocks of 4096, 4096 and 1808.
  while (t.out && t.rendered < until) {
    size_t n = size_t(std::min<int64_t>(until - t.rendered, int64_t(block.size())));
    RenderVoice(t.voice, std::span<int16_t>(block.data(), n));
    t.out(std::span<const int16_t>(block.data(), n));
    t.rendered += int64_t(n);
  }
}

}  // namespace

std::string WavHeader(const WavFile& w) {
  const uint64_t data = uint64_t(w.samples) * 2;
  const uint64_t riff = kHeaderAfterSize + data;
  // Ten samples make 20 data bytes and a RIFF size of 72 + 20 = 92, so a limit of 92 still gives
  // RIFF and 91 gives RF64.
  const bool wide = riff > w.riffLimit;
  std::string h = wide ? "RF64" : "RIFF";
  Put32(h, wide ? 0xFFFFFFFFu : uint32_t(riff));
  h += "WAVE";
  h += wide ? "ds64" : "JUNK";
  Put32(h, kDs64Bytes);
  Put64(h, wide ? riff : 0);
  Put64(h, wide ? data : 0);
  Put64(h, wide ? uint64_t(w.samples) : 0);
  Put32(h, 0);
  h += "fmt ";
  Put32(h, kFormatBytes);
  Put16(h, 1);  // PCM
  Put16(h, 1);  // mono
  Put32(h, uint32_t(w.rate));
  Put32(h, uint32_t(w.rate * 2));
  Put16(h, 2);   // bytes per frame
  Put16(h, 16);  // bits per sample
  h += "data";
  Put32(h, wide ? 0xFFFFFFFFu : uint32_t(data));
  return h;
}

bool OpenWav(WavFile& w, const std::string& path, int rate, const InputCheck& inputs) {
  w.file = std::make_unique<OutputFile>();
  w.rate = rate;
  w.samples = 0;
  return w.file->Open(path, inputs) && WriteHeader(w);
}

void WriteWav(WavFile& w, std::span<const int16_t> samples) {
  if (!w.file) return;
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Going through the unsigned type gives the two's complement bytes: -2 becomes 0xFFFE, stored
    // as FE FF.
    uint16_t v = uint16_t(samples[i]);
    bytes[2 * i] = uint8_t(v & 0xFF);
    bytes[2 * i + 1] = uint8_t(v >> 8);
  }
  w.file->Write(bytes.data(), bytes.size());
  w.samples += int64_t(samples.size());
}

bool CloseWav(WavFile& w) {
  if (!w.file) return false;
  bool ok = w.file->SeekTo(0) && WriteHeader(w) && w.file->Commit();
  // The reason is copied out before the file object that holds it is destroyed.
  w.error = w.file->error();
  w.file.reset();
  return ok;
}

int64_t SampleAtMachineTime(const Machine& m, int rate) {
  if (m.cycles <= m.startCycles) return 0;
  // Whole seconds and the rest apart, so that long runs cannot overflow.
  uint64_t elapsed = m.cycles - m.startCycles;
  // At 22050 samples a second, 2.5 seconds give 2 * 22050 from the whole seconds and 11025 from
  // the rest, 55125 in all. The division rounds down.
  uint64_t seconds = elapsed / kPitHz, rest = elapsed % kPitHz;
  return int64_t(seconds * uint64_t(rate) + rest * uint64_t(rate) / kPitHz);
}

std::shared_ptr<WavRecorder> StartWavRecorder(Machine& m, const std::string& path,
                                              std::string& error, const InputCheck& inputs) {
  auto r = std::make_shared<WavRecorder>();
  if (!OpenWav(r->wav, path, kAudioRate, inputs)) {
    error = r->wav.file->error();
    return nullptr;
  }
  WavFile* wav = &r->wav;
  r->track = FollowSpeaker(m, kAudioRate, [wav](std::span<const int16_t> samples) { WriteWav(*wav, samples); });
  return r;
}

bool FinishWavRecorder(WavRecorder& r, const Machine& m) {
  if (!r.wav.file) return false;
  RenderSpeakerTo(*r.track, m);
  // The last tone is rendered before this; emptying the sink then makes the listener, which stays
  // registered, return at once.
  r.track->out = nullptr;
  return CloseWav(r.wav);
}

std::shared_ptr<SpeakerTrack> FollowSpeaker(Machine& m, int rate, SampleSink out) {
  auto t = std::make_shared<SpeakerTrack>();
  t->voice.rate = rate;
  t->out = std::move(out);
  // The listener holds its own share of the track, so the track lives at least as long as the
  // listener does.
  m.speakerListeners.push_back([t](const Machine& machine) {
    if (!t->out) return;
    RenderSpeakerTo(*t, machine);
    SetVoiceTone(t->voice, ToneOf(machine.speaker));
  });
  return t;
}

void RenderSpeakerTo(SpeakerTrack& t, const Machine& m) { RenderUpTo(t, SampleAtMachineTime(m, t.voice.rate)); }

}  // namespace pav
