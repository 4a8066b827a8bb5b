// SPDX-License-Identifier: MIT
// asciicast version 2 recordings: a JSON header line (80 x 25, the VGA
// palette as the player's theme, in ANSI order), then one line per frame:
// [seconds, "o", "the bytes a terminal is sent"].  A frame's bytes bring
// the terminal from the previous frame to this one: cursor moves and the
// changed cells only, colours as the 16 ANSI colours (the theme makes them
// the VGA's), bright ones as 90-97 and 100-107, blink as SGR 5, code page
// 437 as Unicode.  The terminal blinks by itself, so blink phases are not
// frames here.
#include <cstdio>

#include "frontends/cp437.h"
#include "frontends/output_file.h"
#include "frontends/palette.h"
#include "frontends/record_writers.h"

namespace pav {

namespace {

// PC colour numbers in ANSI order, and the reverse.
constexpr int kAnsiToPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

std::string Sgr(const CellLook& c) {
  std::string s = "\x1b[0";
  s += ";" + std::to_string((c.fg & 8 ? 90 : 30) + kPcToAnsi[c.fg & 7]);
  s += ";" + std::to_string((c.bg & 8 ? 100 : 40) + kPcToAnsi[c.bg & 7]);
  if (c.blink) s += ";5";
  if (c.underline) s += ";4";
  return s + "m";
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
    std::string bytes = frames == 0 ? "\x1b[0m\x1b[2J" : "";
    int row = -1, col = -1;  // the terminal's cursor after the bytes so far
    std::string pen;
    for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
      const CellLook& c = look.cells[i];
      if (frames > 0 && c == shown_.cells[i]) continue;
      int r = i / kScreenColumns, k = i % kScreenColumns;
      if (r != row || k != col) bytes += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(k + 1) + "H";
      std::string sgr = Sgr(c);
      if (sgr != pen) bytes += sgr;
      pen = sgr;
      bytes += Cp437Utf8(c.ch);
      row = r;
      col = k + 1;  // at the last column the cursor stays there; the next cell moves it anyway
      if (col == kScreenColumns) row = -1;
    }
    if (look.cursorVisible) {
      bytes += "\x1b[" + std::to_string(look.cursorRow + 1) + ";" + std::to_string(look.cursorCol + 1) + "H";
    }
    if (frames == 0 || look.cursorVisible != shown_.cursorVisible) {
      bytes += look.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    }
    shown_ = look;
    ++frames;
    WriteEvent(start, bytes);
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
  ScreenLook shown_;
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
