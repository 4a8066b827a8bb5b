// SPDX-License-Identifier: MIT
// What the editor cannot hold is never thrown away in silence: files that
// are no script (a package, a screen file, a screen library, mostly control
// characters) and files with a line too long are refused whole, at
// start-up, by Load and by Merge; a file of more lines than the editor
// holds loads its first 1500 and is saved over only after a Y.
#include "authoring/script_reading.h"

#include <gtest/gtest.h>

#include "authoring/commands.h"
#include "authoring/desk_testing.h"
#include "formats/library_file.h"
#include "formats/screen_file.h"
#include "package/zip_testing.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::RunDesk;
using desktest::TypeText;
using scenario::ShowDir;

// Copies by iterator pair, not as a C string, so zero bytes inside a package or screen file keep
// their place and the length stays right.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string NumberedLines(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += "LINE " + std::to_string(n) + "\r\n";
  return text;
}

std::string Package() { return Text(ziptest::MakeZip(ziptest::ShowEntries())); }

std::string ScreenFile() {
  return Text(EncodeScreenFile(scenario::Screen('x', 0x1E, "TITLE"), 0xB800));
}

// The window that cuts the cells for PackWindow is also the one stored in the entry; the two must
// stay the same for the entry to describe its own cells.
std::string ScreenLibrary() {
  std::vector<uint16_t> cells = scenario::Screen('x', 0x1E);
  LibraryWindow w{1, 1, 2, 80};
  Library lib;
  lib.entries.push_back({"TITLE", w, 25, PackWindow(cells, w)});
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeLibrary(lib, bytes, error);
  return Text(bytes);
}

// Opens like a script, so the first line alone does not give it away. The 400 bytes after it run
// through 0 to 8 and so never hit tab (9), LF (10) or CR (13), which scripts use.
std::string ControlCharacters() {
  std::string bytes = "LOAD\r\n";
  for (int i = 0; i < 400; ++i) bytes += char(i % 9);
  return bytes;
}

std::string ALineTooLong() { return "FIRST\r\n" + std::string(70004, 'x') + "\r\nLAST\r\n"; }

// The message is compared with row 25 from column 1 over its whole length, so its leading and
// trailing spaces matter.
struct Refused {
  const char* name;
  std::string bytes;
  const char* message;
};

// Shared by the start-up test and the Load and Merge test, so a new row is tried in both. The
// first four messages carry the words NotAScriptKind returns; the last comes from the line length
// instead.
std::vector<Refused> RefusedFiles() {
  return {
      {"X.SCX", Package(), " Not loaded: the file is a package (a ZIP file), not a script "},
      {"TITLE.SCR", ScreenFile(), " Not loaded: the file is a screen file, not a script "},
      {"SHOWS.LBR", ScreenLibrary(), " Not loaded: the file is a screen library, not a script "},
      {"BIN.SPT", ControlCharacters(), " Not loaded: the file is mostly control characters, not a script "},
      {"WIDE.SPT", ALineTooLong(), " Not loaded: line 2 is longer than the editor's 32000 characters "},
  };
}

TEST(ScriptKinds, TheFirstBytesTellWhatIsNoScript) {
  auto kind = [](const std::string& bytes) {
    return NotAScriptKind(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  };
  EXPECT_EQ(kind(Package()), "a package (a ZIP file)");
  // 22 bytes: a ZIP end record alone, which is how an archive without members looks. No member
  // header comes first, so this signature has to be known too.
  EXPECT_EQ(kind(std::string("PK\x05\x06", 4) + std::string(18, '\0')), "a package (a ZIP file)") << "empty";
  EXPECT_EQ(kind(ScreenFile()), "a screen file");
  EXPECT_EQ(kind(ScreenLibrary()), "a screen library");
  EXPECT_EQ(kind(ControlCharacters()), "mostly control characters");
  // Near misses that must stay scripts. The literal after \xFD is split because the B of BIG would
  // otherwise be read as a hex digit. The length 12 keeps the zero after A and also takes the
  // literal's closing zero.
  for (const std::string& script :
       {std::string(), std::string("LOAD TITLE.SCR 1\r\nWAIT\r\n"), std::string("\xFD" "BIG TEXT\r\n"),
        std::string("A\0B\r\n\tTAB\f\x1A", 12), std::string("PK is a script too\r\n"),
        std::string("\xC9\xCD\xCD\xBB box drawing\r\n")}) {
    EXPECT_EQ(kind(script), "") << script;
  }
}

// Started on the file: nothing loaded, the script unnamed, so that neither
// Alt+F nor F10 can write over the file.
TEST(RefusedFiles, AtStartUpTheScriptIsEmptyAndUnnamed) {
  for (const Refused& r : RefusedFiles()) {
    SCOPED_TRACE(r.name);
    ShowDir dir;
    dir.Write(r.name, r.bytes);
    DeskRun run = RunDesk(dir, r.name, "");
    // A normal load or save ends with 3 in these tests as well, so the status does not show a
    // refusal; row 25 and the beep do.
    EXPECT_EQ(run.status(), 3);
    EXPECT_EQ(run.Row(25, 1, int(strlen(r.message))), r.message);
    EXPECT_EQ(run.beeps, 1);
    EXPECT_EQ(run.desk->scriptName, "");
    EXPECT_EQ(run.Line(1), "");
    for (const char* save : {"F10", "M-f Enter", "F3 Down Down Enter Enter"}) {
      DeskRun saved = RunDesk(dir, r.name, save);
      // One beep for the refusal at start-up, as counted above, and one for the save that finds no
      // name.
      EXPECT_EQ(saved.beeps, 2) << save;
      EXPECT_EQ(dir.Read(r.name), r.bytes) << save;
    }
    DeskRun saved = RunDesk(dir, r.name, "M-f Enter");
    EXPECT_EQ(saved.Row(25, 1, 26), " Not saved: no name given ");
  }
}

// Loaded or merged by name from a script: the script and its name stay.
TEST(RefusedFiles, LoadAndMergeLeaveTheScriptAsItWas) {
  for (const Refused& r : RefusedFiles()) {
    for (const char* command : {"M-d", "M-m"}) {
      SCOPED_TRACE(std::string(r.name) + " " + command);
      ShowDir dir;
      dir.Write(r.name, r.bytes);
      dir.Write("MINE.SPT", "MINE\r\n");
      DeskRun run = RunDesk(dir, "MINE.SPT", std::string(command) + " M-c" + TypeText(r.name) + "Enter");
      EXPECT_EQ(run.status(), 3);
      EXPECT_EQ(run.Row(25, 1, int(strlen(r.message))), r.message);
      EXPECT_EQ(run.desk->scriptName, "MINE.SPT");
      EXPECT_EQ(run.Line(1), "MINE");
      // A merge that took anything before refusing would leave it after MINE, which is the only
      // line of the script.
      EXPECT_EQ(run.Line(2), "");
    }
  }
}

// The package has a script's extension here and no name is typed: it is picked as the last entry,
// after MINE.SPT.
TEST(RefusedFiles, APickedPackageLeavesTheScriptAsItWas) {
  ShowDir dir;
  dir.Write("X.SPT", Package());
  dir.Write("MINE.SPT", "MINE\r\n");
  DeskRun run = RunDesk(dir, "MINE.SPT", "M-d Enter End Enter");
  EXPECT_EQ(run.Row(25, 1, 20), " Not loaded: the fil");
  EXPECT_EQ(run.desk->scriptName, "MINE.SPT");
  EXPECT_EQ(run.Line(1), "MINE");
}

// The last word of feed must be the answer to the question, with no space after it, since the test
// cuts the feed at its last space.
struct LongSave {
  const char* name;
  std::string feed;
  bool saved;  // over LONG.SPT
  const char* status;
};

// A 1600-line file: a save over it asks first, and only Y drops the lines
// the editor could not hold.
TEST(LongFiles, ASaveOverTheFileAsksBeforeItDropsLines) {
  const char* const question = " Saving drops lines 1501-1600 of the file. Save? (Y/N) ";
  const LongSave cases[] = {
      {"AltFAndNo", "\"edited\" M-f Enter n", false, " Not saved "},
      {"AltFAndEscape", "\"edited\" M-f Enter Escape", false, " Not saved "},
      {"AltFAndYes", "\"edited\" M-f Enter y", true, "LONG.SPT"},
      {"CapitalY", "\"edited\" M-f Enter Y", true, "LONG.SPT"},
      {"F10AndNoRunsNothing", "\"edited\" F10 n", false, " Not saved "},
      {"AnotherSpellingIsTheSameFile", "\"edited\" M-f M-c" + TypeText("long.spt") + "Enter n", false,
       " Not saved "},
  };
  for (const LongSave& c : cases) {
    SCOPED_TRACE(c.name);
    ShowDir dir;
    dir.Write("LONG.SPT", NumberedLines(1, 1600));
    // First the same keys without the answer, so that the run stops with the question on screen.
    // The file must come through unchanged, as the second run starts from it.
    DeskRun asked = RunDesk(dir, "LONG.SPT", c.feed.substr(0, c.feed.rfind(' ')));
    EXPECT_EQ(asked.Row(25, 1, int(strlen(question))), question);
    DeskRun run = RunDesk(dir, "LONG.SPT", c.feed);
    EXPECT_EQ(run.status(), 3);
    EXPECT_EQ(run.Row(25, 1, int(strlen(c.status))), c.status);
    // The question is 55 columns wide and covers the start of this key list at column 41, so the
    // list has to be drawn again after the answer.
    EXPECT_EQ(run.Row(25, 41, 78), "F2=Colors  F10=Run Script  Alt+F1=Quit") << "the keys are back";
    std::string expected = c.saved ? "edited\r\n" + NumberedLines(2, 1500) : NumberedLines(1, 1600);
    EXPECT_EQ(dir.Read("LONG.SPT"), expected);
  }
}

// A script saved here ends in an empty line: at the end of a full file or
// of a merge it is no line lost.
TEST(LongFiles, EmptyLinesAtTheEndPastTheRoomAreNoLoss) {
  ShowDir dir;
  dir.Write("FULL.SPT", NumberedLines(1, 1500) + "\r\n\r\n");
  DeskRun full = RunDesk(dir, "FULL.SPT", "M-f Enter");
  EXPECT_EQ(full.Row(25, 1, 8), "FULL.SPT") << "loaded and saved without a word";
  EXPECT_EQ(full.beeps, 0);
  dir.Write("NEARLY.SPT", NumberedLines(1, 1498));
  dir.Write("TWO.SPT", "a\r\nb\r\n\r\n");
  DeskRun merged = RunDesk(dir, "NEARLY.SPT", "M-m M-c" + TypeText("TWO.SPT") + "Enter");
  EXPECT_EQ(merged.Line(1500), "b");
  EXPECT_EQ(merged.Row(25, 1, 10), "NEARLY.SPT");
  dir.Write("GAP.SPT", NumberedLines(1, 1500) + "\r\n\r\nLAST\r\n");
  DeskRun gap = RunDesk(dir, "GAP.SPT", "");
  EXPECT_EQ(gap.Row(25, 1, 38), " Only lines 1-1500 of 1503 are loaded ") << "empty lines before text count";
}

TEST(LongFiles, OtherFilesAndASecondSaveAreNotAsked) {
  ShowDir dir;
  dir.Write("LONG.SPT", NumberedLines(1, 1600));
  DeskRun other = RunDesk(dir, "LONG.SPT", "M-f M-c" + TypeText("COPY.SPT") + "Enter");
  EXPECT_EQ(dir.Read("COPY.SPT"), NumberedLines(1, 1500)) << "no question for another file";
  EXPECT_EQ(dir.Read("LONG.SPT"), NumberedLines(1, 1600));
  DeskRun twice = RunDesk(dir, "LONG.SPT", "M-f Enter y \"x\" M-f Enter");
  EXPECT_EQ(twice.Row(25, 1, 8), "LONG.SPT") << "once the file was cut, nothing more is dropped";
  EXPECT_EQ(dir.Read("LONG.SPT").substr(0, 7), "xINE 1\r");
  dir.Write("BIG.SPT", NumberedLines(1, 2000));
  DeskRun loaded = RunDesk(dir, "COPY.SPT", "M-d M-c" + TypeText("BIG.SPT") + "Enter");
  EXPECT_EQ(loaded.Row(25, 1, 38), " Only lines 1-1500 of 2000 are loaded ");
  // The run starts with 500 lines of BIG.SPT left out, but New drops that tie to the file. Saving
  // the empty script under the same name therefore writes one empty line without asking.
  DeskRun newScript = RunDesk(dir, "BIG.SPT", "M-n M-f M-c" + TypeText("BIG.SPT") + "Enter");
  EXPECT_EQ(dir.Read("BIG.SPT"), "\r\n") << "after New the script is another one: no question";
}

}  // namespace
}  // namespace pav
