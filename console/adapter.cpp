// SPDX-License-Identifier: MIT
// Adapter detection and the video state, from the BIOS answers and the
// BIOS data area, as the programs ask for them.
#include "console/console.h"

namespace pav {

namespace {

// Works out a code for the display adapter from BIOS answers and reads the current video state.
// DetectAdapter stores Classify's code in the Console, while Classify itself sets the segment and,
// for code 3, the retrace port. VideoState starts that detection when the segment is still 0.
constexpr uint16_t kCrtPortLow = 0x63, kRowsMinus1 = 0x84, kPageSize = 0x4C;

Regs Video(Console& con, uint16_t ax, uint16_t bx = 0) {
  Regs r = MakeRegs(ax, bx);
  VideoBios(*con.m, r);
  return r;
}

int16_t Classify(Console& con) {
  Machine& m = *con.m;
  con.segment = 0xB800;
  if (MonochromeTest(con)) {
    con.segment = 0xB000;
    uint8_t first = InPort(m, 0x3BA) & 0x80;
    for (int i = 0; i < 32768; ++i) {
      // Bit 7 changing within 32768 reads settles on code 2; if it stays put, the BIOS queries
      // below decide.
      if ((InPort(m, 0x3BA) & 0x80) != first) return 2;
    }
  }
  Regs dcc = Video(con, 0x1A00);
  if (dcc.al() == 0x1A) {
    int d = dcc.bl() - 1;
    if (d == 6) return MonochromeTest(con) ? 6 : 11;
    if (d == 7) return MonochromeTest(con) ? 6 : 7;
  }
  Regs ega = Video(con, 0x1200, 0x0010);
  // A BIOS without this function leaves BL at the 10h passed in, so an unchanged BL means no EGA
  // information.
  if (ega.bl() != 0x10) {
    if ((ega.cl() & 6) != 6) return ega.bh() == 0 ? 5 : 4;
    if (ega.bh() == 0) return 10;
  }
  if (MonochromeTest(con)) return 1;
  Regs again = Video(con, 0x1A00);
  if (again.al() == 0) {
    con.retracePort = 0x3DA;
    return 3;
  }
  return again.bl() == 0x0B ? 8 : 9;
}

}  // namespace

bool MonochromeTest(Console& con) { return PeekByte(con, 0x40, kCrtPortLow) == 0xB4; }

void DetectAdapter(Console& con) {
  if (con.adapterCode != 0) return;
  // Cleared first because Classify sets it on one path alone.
  con.retracePort = 0;
  con.adapterCode = Classify(con);
}

VideoInfo VideoState(Console& con) {
  if (con.segment == 0) DetectAdapter(con);
  VideoInfo v;
  Regs r = Video(con, 0x0F00);
  v.mode = r.al();
  v.columns = r.ah();
  v.page = r.bh();
  v.pageSize = PeekByte(con, 0x40, kPageSize) | (PeekByte(con, 0x40, kPageSize + 1) << 8);
  Regs ega = Video(con, 0x1200, 0x0010);
  bool rows25 = MonochromeTest(con) || ega.bl() == 0x10;
  // The byte holds the last row's number counted from 0, so 24 gives 25 rows.
  v.rows = rows25 ? 25 : PeekByte(con, 0x40, kRowsMinus1) + 1;
  return v;
}

uint8_t PeekByte(Console& con, uint16_t segment, uint16_t offset) {
  return ReadMemory(*con.m, segment, offset);
}

}  // namespace pav
