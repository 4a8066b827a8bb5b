// SPDX-License-Identifier: MIT
// LOAD and CLR: the two commands that fill the screen store.  The store is
// four slots of 2000 cells; a LOAD moves the current slot on by one
// (2000, 4000, 6000, 0, 2000, ...) so the screen before it stays in the
// store as the previous slot, and the effect brings the new slot onto the
// display.  Effects only read the store.
#include <span>

#include "console/screenfile.h"
#include "player/commands.h"
#include "player/keyword_table.h"
#include "player/effects/effects.h"

namespace pav {

namespace {

constexpr int kSlotCells = 2000;
constexpr int kLastSlot = 6000;

void PerformEffect(Player& p) {
  ScreenStore& store = p.state.store;
  EffectContext context{&p.con, p.state.calibration};
  RunEffect(context, store.effectNumber, store.cells, store.currentSlot, store.previousSlot,
            EffectRect{});
}

std::span<uint16_t> CurrentSlot(ScreenStore& store) {
  return std::span<uint16_t>(store.cells).subspan(size_t(store.currentSlot), kSlotCells);
}

}  // namespace

// LOAD name effect: one blank, the name, one blank, the effect number.
bool LoadFileName(const std::string& line, std::string& name) {
  NameAndEffect arguments = SplitNameAndEffect(line);
  if (!arguments.separated) return false;
  name = arguments.name;
  return true;
}

void CommandLoad(Player& p) {
  NameAndEffect arguments = SplitNameAndEffect(p.state.line);
  if (!arguments.separated) ErrorStop(p, "SCRIPT ERROR");
  const std::string& name = arguments.name;
  if (!FileExists(p.con, name)) {
    NoteUnusableFile(p.con, name);
    ErrorStop(p, NotFoundMessage(name));
  }

  ScreenStore& store = p.state.store;
  store.previousSlot = store.currentSlot;
  store.currentSlot = int16_t(store.currentSlot + kSlotCells > kLastSlot ? 0
                                                                         : store.currentSlot + kSlotCells);
  if (!ReadScreenFile(p.con, name, CurrentSlot(store))) NoteUnusableFile(p.con, name);
  if (p.state.monochromeMode) MonoAttributes(CurrentSlot(store), kSlotCells);
  store.effectNumber = NumericValue(arguments.effectText);
  PerformEffect(p);
}

// CLR effect: an empty store, and the effect brings on its blank slot 0.
// The number is read from right after the keyword, so that CLR 5 and CLR5
// both give 5.
void CommandClr(Player& p) {
  ScreenStore& store = p.state.store;
  store.cells.assign(kStoreCells, 0);
  store.previousSlot = store.currentSlot;
  store.currentSlot = 0;
  store.effectNumber = ValueFromColumn(p.state.line, ColumnOf("CLR"));
  PerformEffect(p);
}

}  // namespace pav
