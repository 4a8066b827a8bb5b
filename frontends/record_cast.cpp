// SPDX-License-Identifier: MIT
// asciicast version 2 recordings: a JSON header line (80 x 25, the VGA
// palette as the player's theme, in ANSI order), then one line per frame
// that changes anything: [seconds, "o", "the bytes a terminal is sent"].
// A frame's bytes are what the terminal frontend's encoder would send an
// 80 x 25 xterm (the terminal type the header names) to bring it from the
// previous frame to this one: colours as the 16 ANSI colours (the theme
// makes them the VGA's), blink as SGR 5, code page 437 as Unicode.  The
// player blinks by itself, so blink phases are not frames here.
#include <cstdio>

#include "frontends/output_file.h"
#include "frontends/palette.h"
#include "frontends/record_writers.h"
#include "frontends/terminal/encoder.h"

namespace pav {

namespace {

// PC colour numbers in ANSI order.
constexpr int kAnsiToPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What xterm-256color's terminfo entry says it takes, in the theme's
// sixteen colours; no cursor shapes, which players do not draw.
EncodeConfig CastTerminal() {
  EncodeConfig c;
  c.depth = ColorDepth::Ansi16;
  c.sync = false;
  c.cursorShapes = false;
  return c;
}

std::string Hex(const Rgb& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

std::string Header() {
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += (i ? ":" : "") + Hex(kVgaPalette[kAnsiToPc[i]]);
  return "{\"version\": 2, \"width\": 80, \"height\": 25, \"env\": {\"TERM\": \"xterm-256color\"}, "
         "\"theme\": {\"fg\": \"" + Hex(kVgaPalette[7]) + "\", \"bg\": \"" + Hex(kVgaPalette[0]) +
         "\", \"palette\": \"" + palette + "\"}}\n";
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += char(ch);
    } else if (ch < 0x20 || ch == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", ch);
      out += buf;
    } else {
      out += char(ch);
    }
  }
  out += '"';
}

class CastWriter : public RecordWriter {
 public:
  bool Open(const std::string& path, const InputCheck& inputs) { return out_.Open(path, inputs); }
  const std::string& error() const { return out_.error(); }
  bool DrawsBlink() const override { return false; }
  double MinGap() const override { return 0.01; }

  void Begin() { out_.Write(Header()); }

  void Write(const ScreenLook& look, bool, double start, double duration) override {
    std::string bytes = EncodeFrame(shown_, SteadyFrameOfLook(look), PlaceScreen(kScreenRows, kScreenColumns),
                                    config_);
    if (!bytes.empty()) WriteEvent(start, bytes);
    ++frames;
    end_ = start + duration;
  }

  bool Close(std::string& error) override {
    if (frames > 0) WriteEvent(end_, "");  // the last screen stays until the run's end
    if (out_.Commit()) return true;
    error = out_.error();
    return false;
  }

 private:
  void WriteEvent(double t, const std::string& bytes) {
    char time[32];
    std::snprintf(time, sizeof time, "[%.6f, \"o\", ", t);
    std::string line = time;
    AppendJsonString(line, bytes);
    line += "]\n";
    out_.Write(line);
  }

  OutputFile out_;
  const EncodeConfig config_ = CastTerminal();
  TermShown shown_;
  double end_ = 0;
};

}  // namespace

std::unique_ptr<RecordWriter> MakeCastWriter(const std::string& path, std::string& error,
                                             const InputCheck& inputs) {
  auto writer = std::make_unique<CastWriter>();
  if (!writer->Open(path, inputs)) {
    error = writer->error();
    return nullptr;
  }
  writer->Begin();
  return writer;
}

}  // namespace pav
