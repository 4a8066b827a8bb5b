// SPDX-License-Identifier: MIT
// The menus' tables and the one procedure that runs them.
#include "authoring/pulldown.h"

#include "authoring/commands.h"
#include "authoring/dialogs/cursor.h"
#include "console/slices.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

// The background half is 7 in both, so opening a menu changes only the letters: bright white (F)
// while it is open, black (0) once it is closed.
constexpr uint8_t kTitleOpenAttr = 0x7F, kTitleClosedAttr = 0x70;

// F10's command follows; the File menu's title stays highlighted, as the
// full redraw after the run gives it back.
DeskAction SaveAndRunEntry(Desk&) { return {DeskAction::Dispatch, kScanF10}; }

DeskAction QuitEntry(Desk&) { return {DeskAction::Quit}; }

// The last flag of an entry has its command run once the box is closed; New Script alone runs with
// the box still up. A "-" row has neither a command nor a keyword, and RunPullDownMenu refuses to
// choose it.
constexpr MenuEntry kFileEntries[] = {
    {"New Script        Alt+N", false, NewScript, false},
    {"Load Script       Alt+D", false, LoadScript, true},
    {"Save Script       Alt+F", false, SaveUnderName, true},
    {"Merge Script      Alt+M", false, MergeScript, true},
    {"Print Script", false, PrintScript, true},
    {"Search Script     F8", false, SearchScript, true},
    {"Save/Run Script   F10", false, SaveAndRunEntry, true},
    {"-"},
    {"Library Program   Alt+V", false, LibraryProgram, true},
    {"PavBuild", false, Packager, true},
    {"-"},
    {"DOS Shell", false, CommandShell, true},
    {"Quit", false, QuitEntry, true},
};

// The script command an entry writes.
constexpr MenuEntry Writes(std::string_view text, const KeywordEntry& command, std::string_view argument = {},
                           bool quote = false) {
  // Perform tries the command before the keyword, so the command must stay null here. Only the
  // keyword entry's address is kept, so that entry has to outlive the tables.
  return {text, quote, nullptr, false, &command, argument};
}

// No entry here sets afterClose, so the dialogs run over the open box; this menu's redraw flag
// then has the editor repaint.
constexpr MenuEntry kShowLoadEntries[] = {
    {"SHOW Command   Alt+S", false, ShowDialog},
    Writes("OPEN ", KeywordNamed("OPEN")),
    {"-"},
    {"LOAD Command   Alt+L", false, LoadDialog},
    {"-"},
    {"CLR  Screen    Alt+C", false, ClrDialog},
};

// Delay, Run and Shake wait for their argument; the others end the line.
constexpr MenuEntry kEffectsEntries[] = {
    Writes("Delay", KeywordNamed("DELAY")),         Writes("Pause", KeywordNamed("PAUSE")),
    Writes("Wait", KeywordNamed("WAIT")),           Writes("Loop", KeywordNamed("LOOP")),
    Writes("Stop", KeywordNamed("STOP")),           Writes("Run", KeywordNamed("RUN")),
    Writes("Mouse On", KeywordNamed("MOUSE ON")),   Writes("Mouse Off", KeywordNamed("MOUSE OFF")),
    Writes("Shake", KeywordNamed("SHAKE")),         Writes("Sound 1", KeywordNamed("SOUND"), "1"),
    Writes("Sound 2", KeywordNamed("SOUND"), "2"),  Writes("Sound 3", KeywordNamed("SOUND"), "3"),
    Writes("Sound 4", KeywordNamed("SOUND"), "4"),  Writes("Sound 5", KeywordNamed("SOUND"), "5"),
};

constexpr MenuEntry kScreenEntries[] = {
    {"COLOR", false, ColorEntry},
    Writes("CLS", KeywordNamed("CLS")),
    Writes("PAINT", KeywordNamed("PAINT")),
    {"-"},
    Writes("BORDER", KeywordNamed("BORDER")),
    Writes("BOX", KeywordNamed("BOX")),
    {"-"},
    Writes("AT", KeywordNamed("AT")),
    Writes("PRINT ", KeywordNamed("PRINT"), {}, true),
    Writes("CRAWL ", KeywordNamed("CRAWL"), {}, true),
    Writes("TYPE ", KeywordNamed("TYPE"), {}, true),
    {":LABEL", false, LabelEntry},
    {"INPUT", false, InputEntry},
    Writes("RETURN :", KeywordNamed("RETURN")),
};

constexpr MenuEntry kBigFontEntries[] = {
    Writes("BCOL", KeywordNamed("BCOL")), Writes("BCHR", KeywordNamed("BCHR")),
    Writes("BWID", KeywordNamed("BWID")), {"-"},
    Writes("BAT", KeywordNamed("BAT")),   Writes("BPRNT ", KeywordNamed("BPRNT"), {}, true),
};

// The order counts twice: Left and Right step through it, and the five functions at the end of the
// file pick their menu by its index.
constexpr PullDownMenu kMenus[] = {
    {kScanF3, "F3= File", 2, 23, 18, kFileEntries, false},
    {kScanF4, "F4= Show/Load", 13, 20, 16, kShowLoadEntries, true},
    {kScanF5, "F5= Effects", 29, 10, 21, kEffectsEntries, false},
    {kScanF6, "F6= Screen", 43, 10, 18, kScreenEntries, false},
    {kScanF7, "F7= Big Font", 56, 12, 19, kBigFontEntries, false},
};
constexpr int kMenuCount = int(std::size(kMenus));

// The empty first item makes item numbers start at 1, so a selected value of 3 is items[3] but
// entries[2], and 0 means no entry.
std::vector<std::string> EntryTexts(const PullDownMenu& menu) {
  std::vector<std::string> items{""};
  for (const MenuEntry& e : menu.entries) items.push_back(std::string(e.text) + (e.quote ? "\"" : ""));
  return items;
}

// Menus are matched by function key, not by address, so a copy of a menu finds its place too. An
// unknown key counts as the first menu.
int IndexOf(const PullDownMenu& menu) {
  for (int i = 0; i < kMenuCount; ++i) {
    if (kMenus[i].scan == menu.scan) return i;
  }
  return 0;
}

// The entry's command, or the line it writes; what the menu took of the
// keyboard is no key for the editor.
DeskAction Perform(Desk& d, const PullDownMenu& menu, const MenuEntry& entry) {
  DeskAction action{DeskAction::NoKey};
  if (entry.perform) {
    action = entry.perform(d);
  } else if (entry.writes) {
    action = WriteKeywordLine(d, *entry.writes, entry.argument);
  }
  // Set after the entry has run, so it overrides the editor mode the entry left.
  if (menu.redrawAfterEntry) d.editorMode = kEditorRedraw;
  // Only Done is turned into NoKey; Dispatch and Quit must reach the caller unchanged.
  if (action.kind == DeskAction::Done) action.kind = DeskAction::NoKey;
  return action;
}

}  // namespace

std::span<const PullDownMenu> PullDownMenus() { return kMenus; }

// VerticalMenu is called with one set of variables throughout: first to open, then repeatedly
// until the mode says ended, and once more to close. Every path reaches the closing call, so a new
// early return would leave the box on the screen.
DeskAction RunPullDownMenu(Desk& d, const PullDownMenu& menu) {
  Console& con = d.con;
  PrintAt(con, menu.title, 2, menu.titleColumn, kTitleOpenAttr);
  int16_t selected = 0;
  std::vector<std::string> items = EntryTexts(menu);
  PlaceHiddenCursor(con, 3, menu.titleColumn);
  int16_t mode = kMenuOpen;
  std::string key;
  DeskAction action{DeskAction::NoKey};
  while (mode != kMenuEnded) {
    VerticalMenu(con, d.dialogs.menu, items, selected, menu.width, menu.bottomLimit, key, mode,
                 d.dialogs.colours);
    int step = key == ExtendedKey(kScanRight) ? 1 : (key == ExtendedKey(kScanLeft) ? -1 : 0);
    // Adding the count keeps the remainder from going negative: Left from File gives (0 - 1 + 5) %
    // 5 = 4, Big Font, and Right from Big Font gives (4 + 1 + 5) % 5 = 0, File.
    if (step != 0) {
      // Sideways is an Escape here, and the neighbour's command follows.
      action = {DeskAction::Dispatch, kMenus[(IndexOf(menu) + step + kMenuCount) % kMenuCount].scan};
      // With Escape in place of the arrow, the Enter test below fails, no entry is performed, and
      // the neighbour's dispatch stays in action.
      key.assign(1, char(27));
      break;
    }
  }
  const MenuEntry* chosen = nullptr;
  // Enter on a separator or with nothing selected closes the menu like Escape, and the result
  // stays NoKey. The lower bound is tested first because selected - 1 would wrap to a huge index
  // at 0.
  if (key == "\r" && selected >= 1 && size_t(selected) <= menu.entries.size() &&
      menu.entries[size_t(selected - 1)].text != "-") {
    chosen = &menu.entries[size_t(selected - 1)];
  }
  // At most one of the two Perform calls runs, as they test opposite values of afterClose.
  if (chosen && !chosen->afterClose) action = Perform(d, menu, *chosen);
  mode = kMenuClose;
  VerticalMenu(con, d.dialogs.menu, items, selected, menu.width, menu.bottomLimit, key, mode,
               d.dialogs.colours);
  if (chosen && chosen->afterClose) action = Perform(d, menu, *chosen);
  // An entry that hands on to a command key's command leaves the title lit.
  if (!(chosen && action.kind == DeskAction::Dispatch)) {
    // A sideways move is a Dispatch too, but has no chosen entry, so its title is still given back
    // before the neighbour opens.
    PrintAt(con, menu.title, 2, menu.titleColumn, kTitleClosedAttr);
  }
  return action;
}

DeskAction FileMenu(Desk& d) { return RunPullDownMenu(d, kMenus[0]); }
DeskAction ShowLoadMenu(Desk& d) { return RunPullDownMenu(d, kMenus[1]); }
DeskAction EffectsMenu(Desk& d) { return RunPullDownMenu(d, kMenus[2]); }
DeskAction ScreenMenu(Desk& d) { return RunPullDownMenu(d, kMenus[3]); }
DeskAction BigFontMenu(Desk& d) { return RunPullDownMenu(d, kMenus[4]); }

}  // namespace pav
