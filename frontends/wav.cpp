// Writing PCM WAV files and recording the speaker into one.
#include "frontends/wav.h"

#include <array>
#include <vector>

namespace pav {

namespace {

void Put16(std::FILE* f, uint32_t v) {
  std::fputc(int(v & 0xFF), f);
  std::fputc(int((v >> 8) & 0xFF), f);
}

void Put32(std::FILE* f, uint32_t v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

void WriteHeader(const WavFile& w) {
  uint32_t data = uint32_t(w.samples * 2);
  std::fwrite("RIFF", 1, 4, w.file);
  Put32(w.file, 36 + data);
  std::fwrite("WAVEfmt ", 1, 8, w.file);
  Put32(w.file, 16);
  Put16(w.file, 1);  // PCM
  Put16(w.file, 1);  // mono
  Put32(w.file, uint32_t(w.rate));
  Put32(w.file, uint32_t(w.rate * 2));
  Put16(w.file, 2);   // bytes per frame
  Put16(w.file, 16);  // bits per sample
  std::fwrite("data", 1, 4, w.file);
  Put32(w.file, data);
}

// Renders the voice up to sample `until` into the file.
void RenderUpTo(WavRecorder& r, int64_t until) {
  std::array<int16_t, 4096> block;
  while (r.rendered < until) {
    size_t n = size_t(std::min<int64_t>(until - r.rendered, int64_t(block.size())));
    RenderVoice(r.voice, std::span<int16_t>(block.data(), n));
    WriteWav(r.wav, std::span<const int16_t>(block.data(), n));
    r.rendered += int64_t(n);
  }
}

}  // namespace

bool OpenWav(WavFile& w, const std::string& path, int rate) {
  w.file = std::fopen(path.c_str(), "wb");
  w.rate = rate;
  w.samples = 0;
  if (!w.file) return false;
  WriteHeader(w);
  return !std::ferror(w.file);
}

void WriteWav(WavFile& w, std::span<const int16_t> samples) {
  if (!w.file) return;
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    uint16_t v = uint16_t(samples[i]);
    bytes[2 * i] = uint8_t(v & 0xFF);
    bytes[2 * i + 1] = uint8_t(v >> 8);
  }
  std::fwrite(bytes.data(), 1, bytes.size(), w.file);
  w.samples += int64_t(samples.size());
}

bool CloseWav(WavFile& w) {
  if (!w.file) return false;
  std::fseek(w.file, 0, SEEK_SET);
  WriteHeader(w);
  bool ok = !std::ferror(w.file);
  ok = std::fclose(w.file) == 0 && ok;
  w.file = nullptr;
  return ok;
}

int64_t SampleAtMachineTime(const Machine& m, int rate) {
  if (m.cycles <= m.startCycles) return 0;
  // Whole seconds and the rest apart, so that long runs cannot overflow.
  uint64_t elapsed = m.cycles - m.startCycles;
  uint64_t seconds = elapsed / kPitHz, rest = elapsed % kPitHz;
  return int64_t(seconds * uint64_t(rate) + rest * uint64_t(rate) / kPitHz);
}

std::shared_ptr<WavRecorder> StartWavRecorder(Machine& m, const std::string& path,
                                              std::string& error) {
  auto r = std::make_shared<WavRecorder>();
  if (!OpenWav(r->wav, path, kAudioRate)) {
    error = "cannot write " + path;
    return nullptr;
  }
  r->voice.rate = kAudioRate;
  m.speakerListeners.push_back([r](const Machine& machine) {
    if (!r->wav.file) return;
    RenderUpTo(*r, SampleAtMachineTime(machine, r->wav.rate));
    SetVoiceTone(r->voice, ToneOf(machine.speaker));
  });
  return r;
}

bool FinishWavRecorder(WavRecorder& r, const Machine& m) {
  if (!r.wav.file) return false;
  RenderUpTo(r, SampleAtMachineTime(m, r.wav.rate));
  return CloseWav(r.wav);
}

}  // namespace pav
