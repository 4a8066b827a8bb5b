// SPDX-License-Identifier: MIT
// The Python side of the tests that replay terminal output in pyte, an
// independent terminal emulator: pyte (0.8) with what it lacks of a
// terminal, and the check of its screen against a snapshot, with its own
// code page and palette tables.  Each is Python text for a test's script
// to begin with.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace pav::pytetest {

// A python3 on PATH that has pyte, or "" when there is none.
inline std::string PythonWithPyte() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string d;
  while (std::getline(dirs, d, ':')) {
    std::filesystem::path python = std::filesystem::path(d) / "python3";
    if (!std::filesystem::exists(python)) continue;
    std::string probe = python.string() + " -c 'import pyte' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python.string();
  }
  return "";
}

// RepeatingScreen and RepeatingStream(screen, ByteStream or Stream): REP
// (CSI n b, xterm's and ECMA-48's) draws the character just drawn so many
// times more; erasing the display erases every cell, where pyte's erases
// only those written to before; and pyte's bold, which it takes for the
// brightness of the sixteen colours, is the foreground's brightness alone
// (pyte sets it for a bright background too, and keeps it when a colour
// of the first eight follows).
inline constexpr const char* kTerminal = R"PY(
import pyte
class RepeatingScreen(pyte.Screen):
    drawn = ''
    def draw(self, data):
        super().draw(data)
        self.drawn = data[-1:] or self.drawn
    def repeat(self, count=1):
        if self.drawn:
            super().draw(self.drawn * max(count, 1))
    def erase_in_display(self, how=0, *args, **kwargs):
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(how, range(self.lines))
        for y in rows:
            for x in range(self.columns):
                self.buffer[y][x] = self.cursor.attrs
        if how in (0, 1):
            self.erase_in_line(how)
    def select_graphic_rendition(self, *attrs):
        bold, i = self.cursor.attrs.bold, 0
        super().select_graphic_rendition(*attrs)
        while i < len(attrs):
            a = attrs[i]
            if a in (38, 48):
                i += 3 if i + 1 < len(attrs) and attrs[i + 1] == 5 else 5
                continue
            if a == 0 or a == 22 or 30 <= a <= 37 or a == 39:
                bold = False
            elif a == 1 or 90 <= a <= 97:
                bold = True
            i += 1
        self.cursor.attrs = self.cursor.attrs._replace(bold=bold)
def RepeatingStream(screen, kind=pyte.ByteStream):
    class Repeating(kind):
        csi = dict(kind.csi, b='repeat')
        events = kind.events | {'repeat'}
    return Repeating(screen)
)PY";

// Mismatch(screen, looks, cols, rows, border): None when pyte's screen
// shows the 2000 looks (code page 437 character, foreground, background)
// centred on the border colour, else where and how it differs; Looks(page)
// are those of a screen file's page with bit 7 a background colour.
// Colours are the VGA palette's, as 24-bit colours give them.
inline constexpr const char* kCheck = R"PY(
pictures = ' \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c' \
           '\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc'
vga = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
       '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff']
def glyph(b):
    if b in (0x00, 0x20, 0xff): return ' '
    if b < 0x20: return pictures[b]
    if b == 0x7f: return '\u2302'
    return bytes([b]).decode('cp437')
def Looks(page):
    return [(page[i], page[i + 1] & 15, page[i + 1] >> 4) for i in range(0, 4000, 2)]
def Mismatch(screen, looks, cols, rows, border=0):
    top, left = (rows - 25) // 2, (cols - 80) // 2
    for r in range(rows):
        for c in range(cols):
            got = screen.buffer[r][c]
            sr, sc = r - top, c - left
            if not (0 <= sr < 25 and 0 <= sc < 80):
                if got.bg != vga[border]:
                    return 'border at %d,%d: %s' % (r, c, got.bg)
                continue
            ch, fg, bg = looks[sr * 80 + sc]
            want = glyph(ch)
            if got.data != want or got.bg != vga[bg] or (want != ' ' and got.fg != vga[fg]):
                return 'cell %d,%d: got %r %s on %s, want %r %s on %s' % (
                    sr, sc, got.data, got.fg, got.bg, want, vga[fg], vga[bg])
    return None
)PY";

}  // namespace pav::pytetest
