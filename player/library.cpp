// SPDX-License-Identifier: MIT
// OPEN and SHOW.  The library index holds the file's words after its
// 7-byte header, read and looked up by the lenient reading of the library
// format: an entry whose index words, window or cells do not lie inside
// the index, or whose window is not on the screen, counts as not found.
#include "player/library.h"

#include <algorithm>

#include "player/commands.h"
#include "player/effects/effects.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

// The display shows 25 rows whatever mode an earlier program left.
void EnsureFullScreenRows(Console& con) {
  if (VideoState(con).rows >= kScreenRows) return;
  MouseHide(con);
  con.m->rowsMinus1 = kScreenRows - 1;
  MouseShow(con);
}

}  // namespace

bool LibraryFileName(const std::string& line, std::string& name) {
  name = line.size() >= size_t(ColumnOf("OPEN")) ? line.substr(size_t(ColumnOf("OPEN") - 1)) : "";
  if (name.find('.') == std::string::npos) name += ".LBR";
  return true;
}

std::vector<uint16_t> ReadLibraryIndex(Console& con, const std::string& name) {
  long size = FileSize(con, name);
  std::vector<uint8_t> body(LibraryIndexWords(size) * 2, 0);
  long got = LoadFileBody(con, name, body);
  if (got < 0) NoteUnusableFile(con, name);
  body.resize(size_t(std::max(got, 0L)));
  return LenientLibraryIndex(body, size);
}

void CommandOpen(Player& p) {
  Console& con = p.con;
  std::string name;
  LibraryFileName(p.state.line, name);
  if (!FileExists(con, name)) {
    NoteUnusableFile(con, name);
    ErrorStop(p, NotFoundMessage(name));
  }
  p.state.library.index = ReadLibraryIndex(con, name);
  p.state.library.fileName = name;
  p.state.library.open = 1;
}

void CommandShow(Player& p) {
  LibraryState& lib = p.state.library;
  NameAndEffect arguments = SplitNameAndEffect(p.state.line);
  if (arguments.separated) {
    lib.lastName = WantedEntryName(arguments.name);
    lib.lastEffect = NumericValue(arguments.effectText);
  }
  if (lib.lastName.empty()) return;
  std::vector<uint8_t> packed;
  LibraryWindow window;
  int entry = FindLibraryEntry(lib.index, lib.lastName);
  if (entry == 0 || !EntryWindow(lib.index, entry, packed, window)) return;

  Console& con = p.con;
  EnsureFullScreenRows(con);
  const int effect = lib.lastEffect;
  const EffectFacts& facts = FactsOfEffect(effect);
  const bool needsOld = facts.drawsOldScreen;
  std::vector<uint16_t> work(needsOld ? 4000 : 2000);
  std::span<uint16_t> shown(work.data(), 2000);
  SaveRect(con, 1, 1, kScreenRows, kScreenColumns, shown);
  if (needsOld) SaveRect(con, 1, 1, kScreenRows, kScreenColumns, std::span(work).subspan(2000));
  UnpackWindow(con, packed, shown, p.state.monochromeMode);
  EffectContext ctx{&con, p.state.calibration};
  EffectRect rect{};
  if (facts.takesRect) rect = {window.top, window.left, window.bottom, window.right};
  RunEffect(ctx, effect, work, 0, needsOld ? 2000 : 0, rect);
}

}  // namespace pav
