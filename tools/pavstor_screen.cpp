// SPDX-License-Identifier: MIT
// The library program's screen: the header of row 1, the key bar of row
// 2, the entries in a framed pick list under their column heading, and the
// status line of row 25 (the library's name, its size, and messages and
// questions in their place until the next key).
#include <cstdio>

#include "authoring/dialogs/cursor.h"
#include "authoring/dialogs/program_header.h"
#include "console/keys.h"
#include "console/slices.h"
#include "tools/pavstor_session.h"

namespace pav {

namespace {

// The name takes at most kNameWidth - 1 cells, so a blank always parts it from the facts.
constexpr int kStatusRow = 25, kNameWidth = 40;
// The heading goes on row 3 from column 12, one row above the frame and two cells in. The frame's
// 56 cells are the 52 of a row and two on either side, so kRowFormat and kListWidth change
// together.
constexpr int kListTop = 4, kListLeft = 10, kListWidth = 56, kListBottom = 23;
constexpr uint8_t kNameAttr = 0x0E, kFactsAttr = 0x0F, kHeadingAttr = 0x0F;
constexpr uint8_t kNoteAttr = 0x0F, kAlertAttr = 0x8F;  // 0x8F: bright white, blinking

constexpr std::string_view kKeyBar =
    " Ins= Add Screen  Del= Delete  Enter= Show  F2= Save  F3= Open  Esc/Alt+F1= Quit";
static_assert(kKeyBar.size() == 80);

// Heading and entries share this format, which keeps them aligned: 8+6+7+5+5+11 cells and five
// gaps of two make 52. The widths are minimums: a longer text is not cut but shifts what follows.
constexpr const char* kRowFormat = "%-8s  %6s  %7s  %5s  %5s  %11s";
constexpr const char* kEmptyList = "The library is empty: Ins adds a screen file.";

std::string Columns(const std::string& name, const std::string& rows, const std::string& cols,
                    const std::string& top, const std::string& left, const std::string& bytes) {
  char line[96];
  std::snprintf(line, sizeof line, kRowFormat, name.c_str(), rows.c_str(), cols.c_str(), top.c_str(),
                left.c_str(), bytes.c_str());
  return line;
}

std::string ShownName(const std::string& name) {
  return name.empty() ? "Untitled" : FitNameAtEnd(name, kNameWidth - 1);
}

// The size comes from encoding the whole library into a buffer that is then dropped; when the
// encoding fails, the size is left out.
std::string Facts(const LibrarySession& s) {
  std::vector<uint8_t> bytes;
  std::string error;
  size_t n = s.library.entries.size();
  std::string facts = std::to_string(n) + (n == 1 ? " entry" : " entries");
  if (EncodeLibrary(s.library, bytes, error)) facts += ", " + std::to_string(bytes.size()) + " bytes";
  return facts + (s.changed ? ", not saved" : "");
}

// Item 0 is a filler that makes entry k items[k]. An empty library still gets a row 1, which is
// text and no entry. The clamp matters after a deletion: with entry 3 of 3 gone, items has 3
// elements and selected falls back to 2.
void BuildItems(LibrarySession& s) {
  s.items.assign(1, "");
  for (const LibraryEntry& e : s.library.entries) s.items.push_back(EntryRowText(e));
  if (s.library.entries.empty()) s.items.push_back(kEmptyList);
  s.selected = int16_t(Clamp(s.selected, 1, int(s.items.size()) - 1));
}

void StatusText(LibrarySession& s, const std::string& text, uint8_t attr) {
  // Blanking the row first keeps the tail of a longer earlier text from showing behind a shorter
  // one.
  PrintAt(s.con, std::string(80, ' '), kStatusRow, 1, attr);
  PrintAt(s.con, text.substr(0, 80), kStatusRow, 1, attr);
}

}  // namespace

std::string EntryRowText(const LibraryEntry& e) {
  const LibraryWindow& w = e.window;
  // Both edges belong to the window, hence the + 1: rows 5 to 10 make 6.
  return Columns(e.name, std::to_string(w.bottom - w.top + 1), std::to_string(w.right - w.left + 1),
                 std::to_string(w.top), std::to_string(w.left), std::to_string(e.packed.size()));
}

void DrawLibraryScreen(LibrarySession& s) {
  Console& con = s.con;
  DrawProgramScreen(con, "S", " t o r", kKeyBar);
  PrintAt(con, Columns("Entry", "Rows", "Columns", "Top", "Left", "Bytes"), kListTop - 1, kListLeft + 2,
          kHeadingAttr);
  DrawLibraryStatus(s);
  BuildItems(s);
}

void DrawLibraryStatus(LibrarySession& s) {
  if (!s.message.empty()) {
    StatusText(s, s.message, s.failure ? kAlertAttr : kNoteAttr);
    return;
  }
  StatusText(s, ShownName(s.name), kNameAttr);
  PrintAt(s.con, Facts(s), kStatusRow, kNameWidth + 1, kFactsAttr);
}

void PollEntryList(LibrarySession& s, std::string& key, int16_t& mode) {
  if (mode == kMenuOpen) PlaceHiddenCursor(s.con, kListTop, kListLeft);
  VerticalMenu(s.con, s.dialogs.menu, s.items, s.selected, kListWidth, kListBottom, key, mode,
               s.dialogs.colours);
}

// Letters count in either case, and keys longer than one character are passed over. The question
// stays on row 25 after the answer, until the caller or the key loop draws the status line again.
char AskYesNo(LibrarySession& s, const std::string& question) {
  StatusText(s, question, kAlertAttr);
  for (;;) {
    std::string key = AwaitKey(s.con);
    if (key.size() != 1) continue;
    char c = key[0] >= 'a' && key[0] <= 'z' ? char(key[0] - 32) : key[0];
    if (c == 'Y' || c == 'N' || c == 27) return c;
  }
}

void Note(LibrarySession& s, const std::string& message) {
  s.message = message;
  s.failure = false;
  DrawLibraryStatus(s);
}

void Report(LibrarySession& s, const std::string& message) {
  s.message = message;
  s.failure = true;
  DrawLibraryStatus(s);
  PlaySound(s.con, 1);
}

}  // namespace pav
