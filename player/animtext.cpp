// SPDX-License-Identifier: MIT
// Animated text: CRAWL runs a line around a field centred on the text row
// until a key comes, TYPE writes a line a character at a time with a
// typewriter click.  The crawl position in the interpreter state is the
// character the next crawl frame starts with; it is never reset, so a
// second CRAWL goes on where the first stopped.
#include <algorithm>
#include <string>

#include "player/commands.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

struct Tone {
  int hz;
  double ticks;
};

// The click of a character and of a blank; the tones of 20000 Hz and more
// are inaudible and only take their time.
constexpr Tone kClick[] = {{50, 0.2}, {120, 0.2}, {260, 0.1}, {20000, 0.3}, {25000, 0.3}};
constexpr Tone kBlankClick[] = {{40, 0.3}, {25000, 0.3}};

void WaitTickFraction(Console& con, double ticks) {
  Machine& m = *con.m;
  HostSync(m);
  HostWaitUntil(m, m.cycles + CyclesForTicks(ticks));
}

void SoundTones(Console& con, std::span<const Tone> tones) {
  for (const Tone& t : tones) {
    SpeakerTone(con, uint16_t(kPitHz / uint64_t(t.hz)));
    WaitTickFraction(con, t.ticks);
  }
  SpeakerOff(con);
}

// The text row of AT, kept on the screen when no AT came first.
int TextRow(const Player& p) { return std::clamp<int>(p.state.textRow, 1, kScreenRows); }

void CrawlFrame(Player& p, const std::string& text, int attr) {
  Console& con = p.con;
  const int row = CursorRow(con), col = CursorCol(con);
  const int length = int(text.size());
  int position = p.state.crawlPosition + 1;
  if (position > length) position = 1;
  p.state.crawlPosition = int16_t(position);
  const size_t split = size_t(std::min(position - 1, length));
  const std::string frame = text.substr(split) + text.substr(0, split);
  LocateCursor(con, TextRow(p), std::max(1, kScreenColumns / 2 - length / 2));
  PrintAtCursor(con, frame, attr);
  WaitTicksForInput(con, 2);  // the crawl reads a key after each frame
  LocateCursor(con, row, col);
}

}  // namespace

void CommandCrawl(Player& p) {
  Console& con = p.con;
  const std::string text = QuotedText(p.state.line, ColumnOf("CRAWL"));
  while (!ReadKey(con).empty()) {
  }
  const int attr = MakeAttr(p.state.scriptFg, p.state.scriptBg);
  std::string key;
  do {
    key = ReadKey(con);
    CrawlFrame(p, text, attr);
  } while (key.empty());
  if (IsEscape(key)) EscapeStop(p);
}

void CommandType(Player& p) {
  Console& con = p.con;
  const std::string text = QuotedText(p.state.line, ColumnOf("TYPE"));
  for (size_t i = 1; i <= text.size(); ++i) {
    const long column = long(p.state.textColumn) + long(i);
    // Characters that would fall off the row are clicked but not written.
    if (column >= 1 && column <= kScreenColumns) {
      LocateCursor(con, TextRow(p), int(column));
      WriteText(con, std::string_view(text).substr(i - 1, 1));
    }
    if (text[i - 1] == ' ') {
      SoundTones(con, kBlankClick);
    } else {
      SoundTones(con, kClick);
    }
  }
  SetCursorVisible(con, false);
}

}  // namespace pav
