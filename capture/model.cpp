// SPDX-License-Identifier: MIT
// The libvterm screen and the bytes that redraw the terminal from it.
#include "capture/model.h"

#include <string_view>

#include "frontends/cp437.h"

namespace pav {

namespace {

int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* m = static_cast<ScreenModel*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: m->cursorVisible = value->boolean != 0; break;
    case VTERM_PROP_REVERSE: m->reverse = value->boolean != 0; break;
    default: break;
  }
  return 1;
}

// The entries go by position and only the fourth, for property changes, is filled. Damage,
// scrolling and the bell are not followed, because the cells are read from libvterm when they are
// needed.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, OnTermProp, nullptr, nullptr, nullptr, nullptr,
};

// The answers libvterm would give to the command's queries go nowhere: the
// real terminal gives them.
void DropOutput(const char*, size_t, void*) {}

void AddParam(std::string& s, std::string_view p) {
  // The string starts as ESC [, which is two bytes, so the first parameter gets no semicolon in
  // front and each later one does.
  if (s.size() > 2) s += ';';
  s += p;
}

void AddColor(std::string& s, const VTermColor& c, bool background) {
  // The default flag is tested first because it sits beside the colour's type: the blank cell of
  // ModelCell is index 7 with the flag set, and must come out as 39, not 37.
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) {
    AddParam(s, background ? "49" : "39");
  } else if (VTERM_COLOR_IS_INDEXED(&c)) {
    int i = c.indexed.idx;
    if (i < 8) {
      AddParam(s, std::to_string((background ? 40 : 30) + i));
    } else if (i < 16) {
      // The bright eight have codes of their own: background index 12 gives 100 + 12 - 8 = 104,
      // while index 200 takes the long form, 48;5;200.
      AddParam(s, std::to_string((background ? 100 : 90) + i - 8));
    } else {
      AddParam(s, std::string(background ? "48;5;" : "38;5;") + std::to_string(i));
    }
  } else {
    AddParam(s, std::string(background ? "48;2;" : "38;2;") + std::to_string(c.rgb.red) + ";" +
                    std::to_string(c.rgb.green) + ";" + std::to_string(c.rgb.blue));
  }
}

// The pen of the command's next character, as a cell's look.
VTermScreenCell PenCell(const ScreenModel& m) {
  // Attributes libvterm does not report stay zero, which SgrOfCell takes as off. The masks below
  // cut the numbers to the width of their bit fields.
  VTermScreenCell pen{};
  VTermValue v{};
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_BOLD, &v)) pen.attrs.bold = v.boolean;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_UNDERLINE, &v)) pen.attrs.underline = v.number & 3;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_ITALIC, &v)) pen.attrs.italic = v.boolean;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_BLINK, &v)) pen.attrs.blink = v.boolean;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_REVERSE, &v)) pen.attrs.reverse = v.boolean;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_STRIKE, &v)) pen.attrs.strike = v.boolean;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_FONT, &v)) pen.attrs.font = unsigned(v.number) & 15;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_FOREGROUND, &v)) pen.fg = v.color;
  if (vterm_state_get_penattr(m.state, VTERM_ATTR_BACKGROUND, &v)) pen.bg = v.color;
  return pen;
}

// libvterm 0.1.4 writes out of bounds when a wide character comes in a
// terminal of one column: its model has a column more, never shown.
int LibvtermColumns(int cols) { return cols < 2 ? 2 : cols; }

std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

}  // namespace

std::unique_ptr<ScreenModel> MakeScreenModel(int rows, int cols) {
  // The library holds a raw pointer to this object from the callback call on, so it is made on the
  // heap first and must not be moved or copied afterwards.
  auto m = std::make_unique<ScreenModel>();
  m->rows = rows < 1 ? 1 : rows;
  m->cols = cols < 1 ? 1 : cols;
  m->vt.reset(vterm_new(m->rows, LibvtermColumns(m->cols)));
  vterm_set_utf8(m->vt.get(), 1);
  vterm_output_set_callback(m->vt.get(), DropOutput, nullptr);
  m->screen = vterm_obtain_screen(m->vt.get());
  m->state = vterm_obtain_state(m->vt.get());
  vterm_screen_set_callbacks(m->screen, &kCallbacks, m.get());
  // Without this libvterm keeps no second buffer, and a command's switch to the alternate screen
  // would overwrite the main one.
  vterm_screen_enable_altscreen(m->screen, 1);
  // The reset comes after the callbacks are set, so the starting properties it reports reach the
  // model's atomics.
  vterm_screen_reset(m->screen, 1);
  return m;
}

void FeedModel(ScreenModel& m, const char* bytes, size_t size) {
  vterm_input_write(m.vt.get(), bytes, size);
}

void ResizeModel(ScreenModel& m, int rows, int cols) {
  if (rows < 1 || cols < 1 || (rows == m.rows && cols == m.cols)) return;
  m.rows = rows;
  m.cols = cols;
  vterm_set_size(m.vt.get(), rows, LibvtermColumns(cols));
  // Terminals give up the scroll region when resized; libvterm keeps it,
  // and scrolls past its rows when the screen has shrunk below it.
  VTermPos cursor = ModelCursor(m);
  // ESC [ r sends the cursor home, so its place is read after the resize, when it already fits the
  // new size, and set again: a cursor at row 4, column 9 gives ESC [ r ESC [ 5;10H.
  std::string reset = "\x1b[r" + CursorTo(cursor.row, cursor.col);
  FeedModel(m, reset.data(), reset.size());
}

VTermScreenCell ModelCell(const ScreenModel& m, int row, int col) {
  VTermScreenCell cell{};
  cell.width = 1;
  vterm_color_indexed(&cell.fg, 7);
  cell.fg.type |= VTERM_COLOR_DEFAULT_FG;
  vterm_color_indexed(&cell.bg, 0);
  cell.bg.type |= VTERM_COLOR_DEFAULT_BG;
  // The test uses the model's own size, not libvterm's, so the extra column kept for a one-column
  // terminal is never handed out.
  if (row < 0 || col < 0 || row >= m.rows || col >= m.cols) return cell;
  vterm_screen_get_cell(m.screen, VTermPos{row, col}, &cell);
  return cell;
}

VTermPos ModelCursor(const ScreenModel& m) {
  VTermPos pos{};
  vterm_state_get_cursorpos(m.state, &pos);
  return pos;
}

std::string SgrOfCell(const VTermScreenCell& cell) {
  std::string s = "\x1b[";
  // Each sequence starts from 0 and so depends on nothing sent before it. A plain cell gives ESC [
  // 0;39;49m, a bold one in colour 1 gives ESC [ 0;1;31;49m.
  AddParam(s, "0");
  if (cell.attrs.bold) AddParam(s, "1");
  if (cell.attrs.italic) AddParam(s, "3");
  if (cell.attrs.underline == VTERM_UNDERLINE_DOUBLE) {
    AddParam(s, "21");
  } else if (cell.attrs.underline) {
    AddParam(s, "4");
  }
  if (cell.attrs.blink) AddParam(s, "5");
  if (cell.attrs.reverse) AddParam(s, "7");
  if (cell.attrs.font == kHiddenFont) AddParam(s, "8");
  if (cell.attrs.strike) AddParam(s, "9");
  AddColor(s, cell.fg, false);
  AddColor(s, cell.bg, true);
  return s + "m";
}

// This reads libvterm's cells, pen and cursor, which no lock guards, so the feeding thread must be
// idle: SettledModel hands out the model only then.
std::string RedrawRowsBytes(const ScreenModel& m, int first, int count) {
  std::string out;
  for (int row = first; row < first + count && row < m.rows; ++row) {
    if (row < 0) continue;
    out += CursorTo(row, 0);
    // The last look is forgotten at each row, so the first cell of a row always sends its own.
    std::string sgr;
    for (int col = 0; col < m.cols; ++col) {
      VTermScreenCell cell = ModelCell(m, row, col);
      // Writing the wide character already moved the terminal's cursor over both columns; anything
      // sent here would push the rest of the row to the right.
      if (cell.chars[0] == kWideRightHalf) continue;
      // The terminal reverses the screen itself.
      if (m.reverse) cell.attrs.reverse = !cell.attrs.reverse;
      if (cell.width > 1 && col + 1 >= m.cols) cell.chars[0] = ' ';  // no room for its right half
      std::string look = SgrOfCell(cell);
      if (look != sgr) out += look;
      sgr = std::move(look);
      if (cell.chars[0] == 0) {
        // A cell never written is still sent, as a space in its own look, because something else
        // may be standing there on the terminal.
        out += ' ';
        continue;
      }
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        AppendUtf8(out, cell.chars[i]);
      }
    }
  }
  // The pen and the cursor come last, since drawing the rows has changed both.
  out += SgrOfCell(PenCell(m));
  VTermPos cursor = ModelCursor(m);
  out += CursorTo(cursor.row, cursor.col);
  out += m.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

}  // namespace pav
