// SPDX-License-Identifier: MIT
// A small terminal model for tests: it interprets the subset of escape
// sequences a terminal frontend may send (cursor moves, SGR colours,
// erasing, cursor mode and shape, private modes) into a grid of cells, so
// that tests can check that encoded bytes reproduce a frame.  Erasing
// fills with the pen's background, as on a terminal with bce.  Colours are
// kept as 24-bit values; ANSI colours take the VGA values for their
// numbers, 256-colour indexes the xterm cube and grey ramp.  Anything it
// does not know is recorded as an error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pav::testvt {

// Equality compares the raw components, so the default colour (-1, -1, -1) never equals an
// explicit black (0, 0, 0); a test can tell a cell painted black from one left alone.
struct Color {
  int r = -1, g = -1, b = -1;  // -1: the terminal's default
  bool operator==(const Color&) const = default;
};

// Serves both as a grid cell and as the pen. A default-constructed one is a blank in default
// colours without attributes, which is why assigning Cell{} to the pen acts as a full reset.
struct Cell {
  char32_t ch = ' ';
  Color fg, bg;
  bool underline = false;
  bool blink = false;
};

struct Vt {
  int rows, cols;
  std::vector<Cell> cells;
  int row = 0, col = 0;
  // Set once the last column is written: the cursor stays on that column and the move to the next
  // row waits for the next character. Filling the bottom right cell therefore does not scroll.
  bool pendingWrap = false;
  Cell pen;
  bool cursorVisible = true;
  int cursorShape = 0;
  bool syncOpen = false;
  int syncFrames = 0;
  std::map<char, int> finals;  // how often each CSI sequence came, by its final byte
  char32_t last = 0;  // the character last written, for REP; 0 after anything else
  std::vector<std::string> errors;

  Vt(int r, int c) : rows(r), cols(c), cells(size_t(r * c)) {}
  Cell& At(int r, int c) { return cells[size_t(r * cols + c)]; }

  // ANSI numbers count red as 1, green as 2 and blue as 4, so 1 is red and 4 is blue, the reverse
  // of VGA attribute order. n must be 0 to 15.
  static Color Ansi(int n) {
    static const int kVga[16][3] = {{0, 0, 0},       {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
                                    {0, 0, 170},     {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
                                    {85, 85, 85},    {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
                                    {85, 85, 255},   {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};
    return {kVga[n][0], kVga[n][1], kVga[n][2]};
  }
  static Color Indexed(int n) {
    if (n < 16) return Ansi(n);
    if (n >= 232) {
      int v = 8 + 10 * (n - 232);
      return {v, v, v};
    }
    // Index 227 becomes 211 after the subtraction, so the levels are 5, 5 and 1, giving (255, 255,
    // 95).
    static const int kLevels[6] = {0, 95, 135, 175, 215, 255};
    n -= 16;
    return {kLevels[n / 36], kLevels[(n / 6) % 6], kLevels[n % 6]};
  }

  // Applies the parameters to the pen from left to right. An extended colour takes its operands
  // with it by advancing i; otherwise the 5 in 38;5;227 would turn blink on. A malformed one drops
  // the rest of the list, while an unknown number is recorded and skipped.
  void Sgr(const std::vector<int>& p) {
    if (p.empty()) pen = Cell{};
    for (size_t i = 0; i < p.size(); ++i) {
      int v = p[i];
      if (v == 0) {
        pen = Cell{};
      } else if (v == 4) {
        pen.underline = true;
      } else if (v == 24) {
        pen.underline = false;
      } else if (v == 5) {
        pen.blink = true;
      } else if (v == 25) {
        pen.blink = false;
      } else if (v >= 30 && v <= 37) {
        pen.fg = Ansi(v - 30);
      } else if (v >= 90 && v <= 97) {
        pen.fg = Ansi(v - 90 + 8);
      } else if (v >= 40 && v <= 47) {
        pen.bg = Ansi(v - 40);
      } else if (v >= 100 && v <= 107) {
        pen.bg = Ansi(v - 100 + 8);
      } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
        Color c;
        if (p[i + 1] == 5 && i + 2 < p.size()) {
          c = Indexed(p[i + 2]);
          i += 2;
        } else if (p[i + 1] == 2 && i + 4 < p.size()) {
          c = {p[i + 2], p[i + 3], p[i + 4]};
          i += 4;
        } else {
          errors.push_back("bad extended colour");
          return;
        }
        (v == 38 ? pen.fg : pen.bg) = c;
      } else {
        errors.push_back("SGR " + std::to_string(v));
      }
    }
  }

  void Erase(int from, int to) {  // cell indexes, inclusive, with the pen's background
    for (int i = from; i <= to; ++i) {
      cells[size_t(i)] = Cell{};
      cells[size_t(i)].bg = pen.bg;
    }
  }

  // REP repeats a character only straight after it.
  void Csi(const std::string& params, char final) {
    char32_t repeated = last;
    // Cleared before dispatch so that any sequence ends the chance to repeat; REP works from the
    // copy, and Put sets it again, so one REP may follow another.
    last = 0;
    finals[final]++;
    bool priv = !params.empty() && params[0] == '?';
    std::string body = priv ? params.substr(1) : params;
    bool space = !body.empty() && body.back() == ' ';
    if (space) body.pop_back();
    std::vector<int> p;
    size_t start = 0;
    // An empty field becomes -1, including one after a trailing semicolon: "5;" gives 5 and -1.
    while (start <= body.size() && !body.empty()) {
      size_t semi = body.find(';', start);
      std::string part = body.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      p.push_back(part.empty() ? -1 : std::stoi(part));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    // Missing, empty and zero parameters all take the default, so a cursor move by 0 moves by 1.
    auto arg = [&p](size_t i, int def) { return i < p.size() && p[i] > 0 ? p[i] : def; };
    if (space && final == 'q') {
      cursorShape = arg(0, 0);
      return;
    }
    if (priv && (final == 'h' || final == 'l')) {
      bool on = final == 'h';
      for (int mode : p) {
        if (mode == 25) cursorVisible = on;
        if (mode == 2026) {
          if (on && syncOpen) errors.push_back("nested 2026");
          // Counts a frame only when an open synchronized update closes; a close without an open
          // is ignored, as ModesOff-style resets would send. Other private modes pass without
          // effect.
          if (!on && syncOpen) syncFrames++;
          syncOpen = on;
        }
      }
      return;
    }
    if (priv) {
      errors.push_back("private " + params + final);
      return;
    }
    if (final == 'b') {  // as if the character were written so many times more
      if (repeated == 0) errors.push_back("REP after no character");
      for (int n = arg(0, 1); n > 0 && repeated; --n) Put(repeated);
      return;
    }
    // REP has to return before this, since its last Put may leave a wrap pending that must
    // survive.
    pendingWrap = false;
    switch (final) {
      case 'H':
        row = arg(0, 1) - 1;
        col = arg(1, 1) - 1;
        break;
      case 'A': row -= arg(0, 1); break;
      case 'B': row += arg(0, 1); break;
      case 'C': col += arg(0, 1); break;
      case 'D': col -= arg(0, 1); break;
      case 'G': col = arg(0, 1) - 1; break;
      case 'm': {
        std::vector<int> q;
        // For SGR an empty parameter means 0, a reset.
        for (int v : p) q.push_back(v < 0 ? 0 : v);
        Sgr(q);
        break;
      }
      case 'J':
        if (arg(0, 0) == 2) Erase(0, rows * cols - 1);
        else if (arg(0, 0) == 0) Erase(row * cols + col, rows * cols - 1);
        else errors.push_back("ED " + params);
        break;
      case 'K':
        if (arg(0, 0) == 0) Erase(row * cols + col, row * cols + cols - 1);
        else errors.push_back("EL " + params);
        break;
      case 'X':
        // Clipped to the row: at column 78 of 80, a count of 5 erases columns 78 and 79 only.
        Erase(row * cols + col, row * cols + std::min(cols, col + arg(0, 1)) - 1);
        break;
      default:
        errors.push_back(std::string("CSI ") + params + final);
    }
    // Leaving the grid is an error, but the position is still clamped so that later writes and
    // erases index valid cells.
    if (row < 0 || row >= rows || col < 0 || col >= cols) errors.push_back("cursor off the terminal");
    row = row < 0 ? 0 : (row >= rows ? rows - 1 : row);
    col = col < 0 ? 0 : (col >= cols ? cols - 1 : col);
  }

  // Each character takes one cell, whatever its width. Wrapping below the bottom row is recorded
  // as an error and the grid is not moved up; writing goes on in the bottom row.
  void Put(char32_t ch) {
    if (pendingWrap) {
      col = 0;
      if (++row >= rows) {
        errors.push_back("scrolled");
        row = rows - 1;
      }
      pendingWrap = false;
    }
    Cell c = pen;
    c.ch = ch;
    At(row, col) = c;
    last = ch;
    if (col == cols - 1) {
      pendingWrap = true;
    } else {
      ++col;
    }
  }

  // Grid, pen and cursor carry over between calls, but a partial sequence does not: each escape
  // sequence and UTF-8 character must be whole within one call.
  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
          size_t j = i + 2;
          while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) ++j;
          if (j >= bytes.size()) {
            errors.push_back("unended CSI");
            return;
          }
          Csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
          i = j + 1;
        } else {
          errors.push_back("ESC without [");
          ++i;
        }
      } else if (b == '\b') {
        if (col > 0) --col;
        pendingWrap = false;
        last = 0;
        ++i;
      } else if (b < 0x20) {
        // Carriage return and line feed land here too, so the bytes under test have to position
        // the cursor with CSI sequences or backspace.
        errors.push_back("control " + std::to_string(b));
        ++i;
      } else {
        int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        // The mask keeps the lead byte's payload bits, and each continuation byte adds six: E2 96
        // 88 gives 0x2, 0x96, then 0x2588.
        char32_t u = n == 1 ? b : (b & (0x7F >> n));
        for (int k = 1; k < n && i + k < bytes.size(); ++k) u = (u << 6) | (bytes[i + k] & 0x3F);
        Put(u);
        i += size_t(n);
      }
    }
  }
};

}  // namespace pav::testvt
