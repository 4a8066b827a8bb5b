// SPDX-License-Identifier: MIT
// The prompt box's rows, the field's editing keys and their drawing.
#include "capture/prompt.h"

#include <algorithm>

#include "frontends/cp437.h"
#include "frontends/terminal/encoder.h"
#include "frontends/terminal/frame.h"
#include "machine/scan_codes.h"

namespace pav {

namespace {

constexpr uint8_t kBoxAttr = 0x07, kFieldAttr = 0x70;

// The low four bits of attr pick the foreground and bits 4 to 6 the background, so 70h gives 0 on
// 7; bit 7 is ignored. The leading 0 clears whatever rendition was set before.
std::string Sgr(uint8_t attr, ColorDepth depth) {
  return "\x1b[0;" + ColorParams(attr & 15, false, depth) + ";" +
         ColorParams((attr >> 4) & 7, true, depth) + "m";
}

std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// The code page 437 text as UTF-8, at most `room` characters of it.
std::string Shown(const std::string& text, int room) {
  std::string out;
  // A negative room, from a terminal narrower than the field's column, clamps to 0 and gives no
  // text.
  int n = std::clamp(room, 0, int(text.size()));
  for (int i = 0; i < n; ++i) {
    uint8_t ch = uint8_t(text[size_t(i)]);
    out += IsBlankGlyph(ch) ? std::string_view(" ") : Cp437Utf8(ch);
  }
  return out;
}

std::string FieldAndCursor(const NameField& field, int rows, int cols, ColorDepth depth) {
  if (rows < 2) return "";
  std::string out = CursorTo(2, kFieldColumn) + Sgr(kFieldAttr, depth) +
                    Shown(field.text, cols - (kFieldColumn - 1));
  int cursorCol = kFieldColumn + field.pos;
  // Synchronized hides the cursor first, so on a terminal too narrow for the editing position it
  // stays hidden.
  if (cursorCol <= cols) out += CursorTo(2, cursorCol) + "\x1b[?25h";
  return out;
}

std::string Synchronized(const std::string& body) {
  return "\x1b[?2026h\x1b[?25l" + body + "\x1b[?2026l";
}

}  // namespace

std::array<std::string, kBoxRows> PromptRows() {
  std::string edge(kBoxWidth - 2, '\xC4');
  // 27 characters of label and 38 blanks make 65, the width between the two side edges.
  std::string label = "   Save screen as filename:" + std::string(38, ' ');
  return {"\xDA" + edge + "\xBF", "\xB3" + label + "\xB3", "\xC0" + edge + "\xD9"};
}

void ApplyFieldKey(NameField& field, const PcKey& key) {
  if (!key.valid || field.done) return;
  if (key.ch == 0) {
    if (key.scan == kScanLeft) field.pos = std::max(0, field.pos - 1);
    // Stopping at 33 keeps pos a valid index into the 34-character text.
    if (key.scan == kScanRight) field.pos = std::min(kFieldLength - 1, field.pos + 1);
    return;
  }
  switch (key.ch) {
    case 8:
      field.pos = std::max(0, field.pos - 1);
      return;
    case 13:
    case 27:
      field.done = true;
      return;
    default:
      field.text[size_t(field.pos)] = char(key.ch);
      field.pos = std::min(kFieldLength - 1, field.pos + 1);
      return;
  }
}

std::string FinishFieldName(const std::string& text) {
  if (text.find('.') != std::string::npos) return text;
  // For an all-blank text the search gives npos, and adding 1 wraps to 0, leaving just ".SCR".
  // With 31 letters the result is 35 long, and the resize cuts it to end in ".SC".
  std::string name = text.substr(0, text.find_last_not_of(' ') + 1) + ".SCR";
  name.resize(kFieldLength, ' ');
  return name;
}

std::string FieldFileName(const std::string& text) {
  std::string name;
  for (char c : text) {
    // NULs go before the trim, so blanks in front of a trailing NUL are trimmed too.
    if (c != '\0') name += c;
  }
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string DrawPromptBytes(const NameField& field, int rows, int cols, ColorDepth depth) {
  std::array<std::string, kBoxRows> box = PromptRows();
  std::string body;
  for (int r = 0; r < kBoxRows && r < rows; ++r) {
    body += CursorTo(r + 1, 1) + Sgr(kBoxAttr, depth) + Shown(box[size_t(r)], cols);
  }
  // The field comes after the box because row 2 of the box has blanks where the field lies.
  return Synchronized(body + FieldAndCursor(field, rows, cols, depth));
}

std::string DrawFieldBytes(const NameField& field, int rows, int cols, ColorDepth depth) {
  return Synchronized(FieldAndCursor(field, rows, cols, depth));
}

}  // namespace pav
