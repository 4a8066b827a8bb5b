// SPDX-License-Identifier: MIT
// The help screen: a two-page box over the window, with a shadow and the
// sign that there is another page.  It is modal inside one editor call:
// Up, PgUp, Down and PgDn turn the page, Esc closes it and is consumed, any
// other key or a left click closes it and the key stays to be read next.
#include <vector>

#include "authoring/editor/help_text.h"
#include "authoring/editor/internal.h"
#include "console/keys.h"

namespace pav::editor {

namespace {

constexpr int kTop = 2, kLeft = 20, kBottom = 12, kRight = 78;  // box and shadow
constexpr int kBoxAttr = 112, kShadowAttr = 8, kSignAttr = 240;
constexpr int kPageRows = 8;

void PrintRows(Call& call, const std::vector<uint8_t>& table, int firstRow, int rows, int width) {
  std::span<const uint8_t> records(table);
  MouseHide(call.con);
  PrintRecordSlicesAtCursor(call.con, records.subspan(size_t(firstRow * kHelpTextWidth)), kHelpTextWidth, rows,
                            1, width, kBoxAttr);
  MouseShow(call.con);
}

bool IsPagingKey(int peeked) {
  return peeked == -kScanUp || peeked == -kScanPgUp || peeked == -kScanDown || peeked == -kScanPgDn;
}

}  // namespace

void ShowHelp(Call& call) {
  Console& con = call.con;
  std::vector<uint16_t> under(size_t(RectCellCount(kTop, kLeft, kBottom, kRight)));
  SaveRect(con, kTop, kLeft, kBottom, kRight, under);
  std::vector<uint8_t> table(kHelpTextBytes);
  CopyHelpText(table);
  CursorOff(call);
  LocateCursor(con, kTop, kLeft);
  PrintRows(call, table, 0, 10, kHelpTextWidth);
  SetAttrRect(con, kTop + 1, kRight - 1, kBottom - 1, kRight, kShadowAttr);
  SetAttrRect(con, kBottom, kLeft + 2, kBottom, kRight, kShadowAttr);
  PrintAt(con, "\x12", 10, 76, kSignAttr);
  LocateCursor(con, kTop + 1, kLeft);
  int page = 1;
  for (;;) {
    int peeked = PeekKey(con);
    if (peeked == 27) {
      ReadKey(con);
      break;
    }
    if (peeked != 0 && !IsPagingKey(peeked)) break;
    if (peeked != 0) {
      ReadKey(con);
      page = page == 1 ? 2 : 1;
      PrintRows(call, table, page == 1 ? 1 : 10, kPageRows, kHelpTextWidth - 1);
    }
    int16_t status = 0, count = 0, x = 0, y = 0;
    MousePressInfo(con, 1, status, count, x, y);
    call.w.ClickCount = count;
    if (count > 0) break;
    if (peeked == 0) WaitForInput(con, -1);
  }
  RestoreRect(con, kTop, kLeft, kBottom, kRight, under);
}

}  // namespace pav::editor
