// SPDX-License-Identifier: MIT
// An independent terminal emulator (pyte) fed with every byte the
// terminal frontend wrote to a real terminal reproduces the snapshot the
// player took, cell for cell: character (code page 437 as Unicode),
// foreground and background (the VGA palette), and the border around the
// screen.  Skipped where tmux, the player, python3 or pyte is missing.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "frontends/terminal/tmux_harness.h"
#include "tests/screen_files_testing.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

// The emulator's side, with its own code page and palette tables.
const char* const kCompare = R"PY(
import sys, pyte
data = open(sys.argv[1], 'rb').read()
cells = open(sys.argv[2], 'rb').read()[7:]
cols, rows = int(sys.argv[3]), int(sys.argv[4])
screen = pyte.Screen(cols, rows)
pyte.ByteStream(screen).feed(data)
pictures = ' \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c' \
           '\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc'
vga = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
       '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff']
def glyph(b):
    if b in (0x00, 0x20, 0xff): return ' '
    if b < 0x20: return pictures[b]
    if b == 0x7f: return '\u2302'
    return bytes([b]).decode('cp437')
top, left = (rows - 25) // 2, (cols - 80) // 2
for r in range(rows):
    for c in range(cols):
        got = screen.buffer[r][c]
        sr, sc = r - top, c - left
        if not (0 <= sr < 25 and 0 <= sc < 80):
            if got.bg != '000000':
                print('border at %d,%d: %s' % (r, c, got.bg)); sys.exit(0)
            continue
        i = 2 * (sr * 80 + sc)
        ch, attr = cells[i], cells[i + 1]
        want = glyph(ch)
        if got.data != want or got.bg != vga[attr >> 4] or (want != ' ' and got.fg != vga[attr & 15]):
            print('cell %d,%d: got %r %s on %s, want %r %s on %s' %
                  (sr, sc, got.data, got.fg, got.bg, want, vga[attr & 15], vga[attr >> 4]))
            sys.exit(0)
print('OK')
)PY";

bool HavePyte() {
  return tmuxtest::Shell("/usr/bin/python3 -c 'import pyte; print(1)' 2>/dev/null").find('1') !=
         std::string::npos;
}

// Every character and attribute, in random places.
std::vector<uint16_t> RandomScreen() {
  std::mt19937 rng(437);
  std::vector<uint16_t> cells(kScreenCells);
  for (int i = 0; i < kScreenCells; ++i) {
    cells[size_t(i)] = uint16_t(i < 256 ? i : int(rng() & 0xFF)) | uint16_t((rng() & 0xFF) << 8);
  }
  return cells;
}

TEST(TerminalPyte, BytesWrittenReproduceTheSnapshot) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (tmuxtest::PlayerPath().empty()) GTEST_SKIP() << "pavply is not built";
  if (!HavePyte()) GTEST_SKIP() << "python3-pyte is not installed";
  Tmux t;
  ASSERT_TRUE(WriteScreenFile(t.dir + "/X.SCR", RandomScreen(), 0xB800));
  tmuxtest::WriteFile(t.dir + "/SHOW.SPT", "LOAD X.SCR 1\r\nWAIT\r\n");
  tmuxtest::WriteFile(t.dir + "/compare.py", kCompare);
  // --ice: bit 7 is a background colour, so nothing blinks under the check.
  t.Start(90, 28, "--colors=truecolor --ice --keys=snap:snap.scr SHOW.SPT");
  t.Record();
  t.Go();
  ASSERT_TRUE(tmuxtest::WaitUntil([&] { return tmuxtest::ReadFile(t.dir + "/snap.scr").size() == 4007; }));
  std::string verdict;
  std::string compare = "cd " + tmuxtest::Quote(t.dir) +
                        " && cp out.bin now.bin && /usr/bin/python3 compare.py now.bin snap.scr 90 28";
  // The frame after the snapshot may still be on its way.
  tmuxtest::WaitUntil([&] { return (verdict = tmuxtest::Shell(compare)) == "OK\n"; }, 3);
  EXPECT_EQ(verdict, "OK\n");
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForStatus(), 0);
}

}  // namespace
}  // namespace pav
