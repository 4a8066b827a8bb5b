// SPDX-License-Identifier: MIT
// The changed cells go out in runs: changed cells of one row that look
// alike, with any unchanged cells between them (which look alike too).  A
// run is written as it is, or its first character and a repeat (REP), or,
// when it shows nothing but a background and erasing fills with the pen's
// background, erased: so many characters (ECH), the rest of the line (EL)
// or the rest of the display (ED).  Writing leaves the cursor after the
// run, erasing at its start, so each run has two ways on to the next; the
// cheapest way through the whole frame is found first and then written.
#include "frontends/terminal/changes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pav {

namespace {

using Run = ChangesPlan::Run;
using Way = ChangesPlan::Way;
enum : int { kAfter = 0, kAtStart = 1 };  // where a run leaves the cursor

std::vector<Run> FindRuns(const TermShown& s, const TermFrame& f) {
  int tail = kScreenCells;  // from here on every cell is a blank on one background
  while (tail > 0 && Erasable(f.cells[tail - 1]) && (tail == kScreenCells || f.cells[tail - 1].bg == f.cells[tail].bg)) {
    --tail;
  }
  std::vector<Run> runs;
  for (int row = 0; row < kScreenRows; ++row) {
    const int end = (row + 1) * kScreenColumns;
    for (int i = row * kScreenColumns; i < end; ++i) {
      if (SameLook(s.cells[i], f.cells[i])) continue;
      Run r{i, i};
      int j = i + 1;
      for (; j < end && SameLook(f.cells[j], f.cells[i]); ++j) {
        if (!SameLook(s.cells[j], f.cells[j])) r.last = j;
      }
      r.toRowEnd = j == end;
      r.toScreenEnd = i >= tail;
      runs.push_back(r);
      i = j - 1;
    }
  }
  return runs;
}

size_t Digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4; }

// Where the cursor is after writing the screen cell `cell`.
TermPlace After(const TermGeometry& g, int cell) {
  int col = g.left + cell % kScreenColumns + 1;
  if (col >= g.cols) return {};  // waiting to wrap
  return {g.top + cell / kScreenColumns, col};
}

TermPlace At(const TermGeometry& g, int cell) { return {g.top + cell / kScreenColumns, g.left + cell % kScreenColumns}; }

bool BorderBelowOrBeside(const TermGeometry& g) {
  return g.left > 0 || g.left + kScreenColumns < g.cols || g.top + kScreenRows < g.rows;
}

// The bytes of each way for the run, after the pen has been set for it;
// SIZE_MAX where the terminal or the run does not allow the way.
struct WayCosts {
  size_t bytes[5];
};

size_t WriteBytes(const TermShown& s, const TermPen& pen, const TermFrame& f, const TermGeometry& g, const Run& r) {
  size_t bytes = 0;
  TermPlace place = At(g, r.first);
  for (int i = r.first; i <= r.last; ++i) {
    if (SameLook(s.cells[i], f.cells[i])) continue;
    bytes += GapCost(place, pen, f, g, i) + GlyphBytes(f.cells[i]).size();
    place = After(g, i);
  }
  return bytes;
}

WayCosts CostsOf(const TermShown& s, const TermPen& runPen, const TermFrame& f, const TermGeometry& g,
                 const EncodeConfig& c, const Run& r) {
  WayCosts w;
  for (size_t& b : w.bytes) b = SIZE_MAX;
  const int n = r.last - r.first + 1;
  const TermCell& look = f.cells[r.first];
  w.bytes[int(Way::Write)] = WriteBytes(s, runPen, f, g, r);
  if (c.repeat && n >= 2) w.bytes[int(Way::Repeat)] = GlyphBytes(look).size() + 3 + Digits(n - 1);
  if (!c.bce || !Erasable(look)) return w;
  if (c.eraseChars && n >= 2) w.bytes[int(Way::EraseChars)] = 3 + Digits(n);
  bool rightBorder = g.left + kScreenColumns < g.cols;
  if (c.eraseLine && r.toRowEnd && (!rightBorder || s.border == look.bg)) w.bytes[int(Way::EraseLine)] = 3;
  if (c.eraseDisplay && r.toScreenEnd && (!BorderBelowOrBeside(g) || s.border == look.bg)) {
    w.bytes[int(Way::EraseBelow)] = 3;
  }
  return w;
}

struct Step {
  size_t cost = SIZE_MAX;
  TermPlace place;
  int from = 0;  // the way the run before left the cursor
  Way way = Way::Write;
};

size_t CursorCost(TermPlace from, TermPlace cursor) { return cursor.row < 0 ? 0 : MoveCost(from, cursor); }

}  // namespace

ChangesPlan PlanChanges(const TermShown& s, const TermFrame& f, const TermGeometry& g, const EncodeConfig& c,
                        TermPlace cursor) {
  ChangesPlan plan;
  plan.runs = FindRuns(s, f);
  const size_t count = plan.runs.size();
  if (!c.repeat && !(c.bce && (c.eraseChars || c.eraseLine || c.eraseDisplay))) {
    plan.ways.assign(count, Way::Write);  // nothing to choose: not counted either
    return plan;
  }
  std::vector<std::array<Step, 2>> steps(count);
  std::array<Step, 2> before;
  before[kAfter] = {0, {s.row, s.col}, 0, Way::Write};
  size_t best = CursorCost(before[kAfter].place, cursor);
  int bestRun = -1, bestState = kAfter;  // bestRun -1: nothing to write
  Step below;                            // the cheapest erase to the end of the display
  int belowRun = -1;
  TermPen pen = s.pen;
  for (size_t k = 0; k < count; ++k) {
    const Run& r = plan.runs[k];
    const std::array<Step, 2>& prev = k == 0 ? before : steps[k - 1];
    TermPen after = pen;
    size_t sgr = PenCost(after, f.cells[r.first], c.depth);
    WayCosts w = CostsOf(s, after, f, g, c, r);
    for (int from = 0; from < 2; ++from) {
      if (prev[from].cost == SIZE_MAX) continue;
      size_t start = prev[from].cost + GapCost(prev[from].place, pen, f, g, r.first) + sgr;
      for (int way = 0; way < 5; ++way) {
        if (w.bytes[way] == SIZE_MAX) continue;
        size_t cost = start + w.bytes[way];
        bool erases = way >= int(Way::EraseChars);
        TermPlace place = erases ? At(g, r.first) : After(g, r.last);
        if (Way(way) == Way::EraseBelow) {
          if (cost < below.cost) below = {cost, place, from, Way::EraseBelow}, belowRun = int(k);
          continue;
        }
        Step& into = steps[k][erases ? kAtStart : kAfter];
        if (cost < into.cost) into = {cost, place, from, Way(way)};
      }
    }
    pen = after;
  }
  if (count > 0) {
    best = SIZE_MAX;
    for (int state = 0; state < 2; ++state) {
      const Step& last = steps[count - 1][state];
      if (last.cost == SIZE_MAX) continue;
      size_t total = last.cost + CursorCost(last.place, cursor);
      if (total < best) best = total, bestRun = int(count) - 1, bestState = state;
    }
  }
  Step end = bestRun >= 0 ? steps[size_t(bestRun)][bestState] : before[kAfter];
  if (belowRun >= 0 && below.cost + CursorCost(below.place, cursor) < best) {
    best = below.cost + CursorCost(below.place, cursor);
    bestRun = belowRun;
    end = below;
  }
  plan.bytes = best;
  plan.ways.resize(size_t(bestRun + 1));
  for (int k = bestRun; k >= 0; --k) {
    plan.ways[size_t(k)] = end.way;
    if (k > 0) end = steps[size_t(k - 1)][end.from];
  }
  return plan;
}

namespace {

void SetCells(TermShown& s, const TermFrame& f, int from, int to) {
  for (int i = from; i < to; ++i) s.cells[size_t(i)] = f.cells[size_t(i)];
}

void WriteRun(Emitter& e, const TermFrame& f, const TermGeometry& g, const Run& r, Way way) {
  TermShown& s = e.shown;
  GoTo(e, f, g, r.first);
  const TermCell& look = f.cells[r.first];
  const int n = r.last - r.first + 1;
  switch (way) {
    case Way::Write:
      for (int i = r.first; i <= r.last; ++i) {
        if (SameLook(s.cells[i], f.cells[i])) continue;
        GoTo(e, f, g, i);
        PutGlyph(e, f.cells[i]);
        s.cells[i] = f.cells[i];
      }
      return;
    case Way::Repeat:
      PutGlyph(e, look);
      e.out += "\x1b[";
      AppendNumber(e.out, n - 1);
      e.out += 'b';
      s.col += n - 1;
      if (s.col >= g.cols) s.row = s.col = -1;
      return SetCells(s, f, r.first, r.last + 1);
    case Way::EraseChars:
      SetPen(e, look);
      e.out += "\x1b[";
      AppendNumber(e.out, n);
      e.out += 'X';
      return SetCells(s, f, r.first, r.last + 1);
    case Way::EraseLine:
      SetPen(e, look);
      e.out += "\x1b[K";
      return SetCells(s, f, r.first, (r.first / kScreenColumns + 1) * kScreenColumns);
    case Way::EraseBelow:
      SetPen(e, look);
      e.out += "\x1b[J";
      return SetCells(s, f, r.first, kScreenCells);
  }
}

}  // namespace

void WriteChanges(Emitter& e, const TermFrame& f, const TermGeometry& g, const ChangesPlan& plan) {
  for (size_t k = 0; k < plan.ways.size(); ++k) WriteRun(e, f, g, plan.runs[k], plan.ways[k]);
}

}  // namespace pav
