// SPDX-License-Identifier: MIT
// The capture utility's screen model fed any output a program may write:
// through the output guard into libvterm, in pieces, with a resize in the
// middle, then the screen file made of it, the rows redrawn from it into
// a second model, and the modes undone, taken again, left and set back.
// libvterm spinning on what the guard let through shows as an input that
// runs past the time limit per input (-timeout).
//
// Layout: byte 0 the rows (1 to 64), byte 1 the columns (1 to 200), byte
// 2 the size of the pieces (1 to 256), byte 3 bit 0 tmux's rules, bit 1 a
// resize after the first half; then the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/grab.h"
#include "capture/guard.h"
#include "capture/model.h"
#include "capture/modes.h"

namespace {

void Feed(pav::OutputGuard& g, pav::ScreenModel& m, std::string_view bytes) {
  std::string fed;
  pav::GuardOutput(g, bytes, fed);
  pav::FeedModel(m, fed.data(), fed.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  int rows = 1 + data[0] % 64, cols = 1 + data[1] % 200;
  size_t piece = size_t(data[2]) + 1;
  pav::OutputGuard g;
  g.outer = (data[3] & 1) ? pav::OuterTerminal::Tmux : pav::OuterTerminal::Xterm;
  bool resize = (data[3] & 2) != 0;
  std::string_view output(reinterpret_cast<const char*>(data + 4), size - 4);

  auto m = pav::MakeScreenModel(rows, cols);
  for (size_t at = 0; at < output.size(); at += piece) {
    if (resize && at >= output.size() / 2 && at < output.size() / 2 + piece) {
      pav::ResizeModel(*m, rows / 2 + 1, cols + 3);
      pav::ApplyResize(g.modes);
    }
    Feed(g, *m, output.substr(at, piece));
  }
  pav::GrabbedScreen screen = pav::GrabModel(*m);
  if (screen.cells.size() != size_t(screen.rows) * pav::kGrabColumns || screen.rows != m->rows) std::abort();
  if (pav::GrabbedFileBytes(screen).size() != 7 + size_t(160) * size_t(screen.rows)) std::abort();

  // What the copy writes to the terminal, read by a terminal like it.
  pav::TerminalModes modes = g.modes;
  VTermPos cursor = pav::ModelCursor(*m);
  auto shown = pav::MakeScreenModel(m->rows, m->cols);
  pav::OutputGuard h;
  Feed(h, *shown, output);
  Feed(h, *shown, pav::KnownModesBytes(modes) + pav::RedrawRowsBytes(*m, 0, m->rows) +
                      pav::SetBackModesBytes(modes, cursor.row, cursor.col));
  Feed(h, *shown, pav::UndoModesBytes(modes));
  if (h.modes.cursorKeys || h.modes.keypad || h.modes.mouse != 0 || h.modes.altScreen) std::abort();
  Feed(h, *shown, pav::ResumeModesBytes(modes));
  return 0;
}
