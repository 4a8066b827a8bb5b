// SPDX-License-Identifier: MIT
// The script file commands: saving what the script holds (one more empty
// line), loading and merging within the 1500 lines, New, Load by a typed
// name or from the list, and the search.
#include <gtest/gtest.h>

#include "authoring/commands.h"
#include "authoring/desk_testing.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::RunDesk;
using desktest::TypeText;
using scenario::Lines;
using scenario::ShowDir;

std::string ReadBack(const ShowDir& dir, const std::string& name) { return dir.Read(name); }

// Both ends are included, so NumberedLines(1, 10) gives ten lines, each ended by CR LF as a save
// writes them; a from above to gives an empty text.
std::string NumberedLines(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += "LINE " + std::to_string(n) + "\r\n";
  return text;
}

TEST(Saving, AnEmptyScriptIsOneEmptyLine) {
  ShowDir dir;
  DeskRun run = RunDesk(dir, "EMPTY.SPT", "M-f Enter");
  EXPECT_EQ(run.status(), 3);
  EXPECT_EQ(ReadBack(dir, "EMPTY.SPT"), "\r\n");
  EXPECT_EQ(run.Row(25, 1, 9), "EMPTY.SPT");
}

// A save writes one line past the last used one: 10 + 1 = 11. Loaded again, the empty eleventh
// line does not count as used, so the next save also stops at 11 and the file does not grow by a
// line each time.
TEST(Saving, TenLinesSaveAsElevenAndRoundTrip) {
  ShowDir dir;
  dir.Write("TEN.SPT", NumberedLines(1, 10));
  DeskRun first = RunDesk(dir, "TEN.SPT", "M-f Enter");
  std::string saved = ReadBack(dir, "TEN.SPT");
  EXPECT_EQ(saved, NumberedLines(1, 10) + "\r\n");
  DeskRun again = RunDesk(dir, "TEN.SPT", "M-f Enter");
  EXPECT_EQ(ReadBack(dir, "TEN.SPT"), saved) << "byte for byte the same";
  EXPECT_EQ(again.Line(11), "");
}

TEST(Saving, AnotherNameAtThePrompt) {
  ShowDir dir;
  // The prompt opens with the current name in its field; M-c empties it, so that what is typed is
  // the whole new name.
  DeskRun run = RunDesk(dir, "A.SPT", "\"x\" M-f M-c" + TypeText("b.spt") + "Enter");
  EXPECT_EQ(run.desk->scriptName, "b.spt");
  EXPECT_EQ(ReadBack(dir, "b.spt"), "x\r\n\r\n");
  EXPECT_FALSE(dir.Exists("A.SPT"));
  // SaveUnderName returns on Escape before it assigns the name or saves. A.SPT must still be
  // missing, since the first run wrote only b.spt.
  DeskRun escape = RunDesk(dir, "A.SPT", "\"x\" M-f Escape");
  EXPECT_EQ(escape.desk->scriptName, "A.SPT");
  EXPECT_FALSE(dir.Exists("A.SPT"));
  EXPECT_EQ(escape.desk->editorMode, kEditorReadKeys) << "the editor has redrawn";
}

TEST(Saving, ANameLongerThanTheFieldIsTakenWholeAndNothingSpills) {
  ShowDir dir;
  std::string name = "A_NAME_OF_SIXTY_CHARACTERS_THAT_GOES_ON_PAST_THE_FIELD.SPT";
  // Pads the 58 characters above with two X to exactly 60. The literal must not grow past 60: the
  // unsigned subtraction would wrap and ask for an enormous string.
  name += std::string(60 - name.size(), 'X');
  ASSERT_EQ(name.size(), 60u);
  DeskRun run = RunDesk(dir, "A.SPT", "\"kept\" Home M-f M-c" + TypeText(name) + "Enter");
  EXPECT_EQ(run.desk->scriptName, name);
  EXPECT_EQ(ReadBack(dir, name), "kept\r\n\r\n");
  EXPECT_EQ(run.Line(1), "kept") << "no key of the name reached the script";
  // A name cut to its first 45 characters would have made this file instead.
  EXPECT_FALSE(dir.Exists(name.substr(0, 45)));
  // The prompt stays open on keys that used to end it.
  DeskRun still = RunDesk(dir, "A.SPT", "\"kept\" Home M-f M-c" + TypeText(name) + "Tab Left Down");
  EXPECT_EQ(still.status(), 3);
  EXPECT_EQ(still.Line(1), "kept");
  EXPECT_EQ(still.desk->scriptName, "A.SPT");
  // Columns 4 to 48 are 45 cells: the last 44 of the 60 characters, from index 16 on, and one
  // blank after them.
  EXPECT_EQ(still.Row(5, 4, 48), name.substr(60 - 44) + " ") << "the end of the name in view";
}

TEST(Saving, ALineWrittenBelowTheUsedLinesIsKept) {
  ShowDir dir;
  // Wait ends its line with Enter and leaves the editor's count as it was.
  DeskRun run = RunDesk(dir, "W.SPT", "Down Down Down Down F5 Down Down Enter M-f Enter");
  EXPECT_EQ(run.Line(5), "Wait");
  // UsedLines takes the larger of the editor's count and the last non-empty line, here 5. The save
  // therefore writes four empty lines, Wait, and the one extra empty line; going by the editor's
  // count alone would lose Wait.
  EXPECT_EQ(ReadBack(dir, "W.SPT"), "\r\n\r\n\r\n\r\nWait\r\n\r\n");
}

TEST(Loading, FifteenHundredLinesAtMostAndTheStatusLineSaysSo) {
  ShowDir dir;
  dir.Write("LONG.SPT", NumberedLines(1, 1600));
  // At start-up LoadScriptNamed hands the notice back without showing it, so the status line and
  // the beep below also prove that its caller reports it.
  DeskRun run = RunDesk(dir, "LONG.SPT", "");
  EXPECT_EQ(run.Line(1500), "LINE 1500");
  EXPECT_EQ(run.window().CurrentLine, 1);
  EXPECT_EQ(run.Row(25, 1, 38), " Only lines 1-1500 of 1600 are loaded ");
  EXPECT_EQ(run.beeps, 1);
}

TEST(Loading, WhatThePlayerReadsLoadsAsItReadsIt) {
  ShowDir dir;
  // The explicit length 5 keeps the zero byte and what follows it in the string. The lines end in
  // CR LF, LF, CR and the end of the file in turn. One stray control among the first 4096 bytes is
  // far below the quarter at which NotAScriptKind refuses a file.
  std::string bytes = std::string("A\0B\r\n", 5) + std::string(32000, 'x') + "\r\nEND\nCR\rLAST";
  dir.Write("ODD.SPT", bytes);
  DeskRun run = RunDesk(dir, "ODD.SPT", "");
  EXPECT_EQ(run.status(), 3);
  EXPECT_EQ(run.Line(1), std::string("A\0B", 3));
  EXPECT_EQ(run.Line(2).size(), 32000u) << "the longest line the editor takes";
  EXPECT_EQ(run.Line(3), "END");
  EXPECT_EQ(run.Line(4), "CR");
  EXPECT_EQ(run.Line(5), "LAST");
  EXPECT_EQ(run.desk->scriptName, "ODD.SPT");
}

TEST(Loading, ByATypedNameTheCursorStaysFromTheListItGoesToTheTop) {
  ShowDir dir;
  dir.Write("OTHER.SPT", NumberedLines(1, 30));
  std::string typed = "Down Down Right M-d M-c" + TypeText("other.spt") + "Enter";
  DeskRun run = RunDesk(dir, "A.SPT", typed);
  EXPECT_EQ(run.desk->scriptName, "other.spt");
  EXPECT_EQ(run.Line(30), "LINE 30");
  EXPECT_EQ(run.window().CurrentLine, 3);
  EXPECT_EQ(run.window().CursorColumn, 2);
  EXPECT_EQ(run.Row(25, 1, 9), "other.spt");

  // The first Enter accepts the offered pattern, the second takes the only file listed. A picked
  // name goes through LoadScriptNamed, which calls ToTheTop, and gets the working directory in
  // front.
  DeskRun picked = RunDesk(dir, "A.SPT", "Down Down Right M-d Enter Enter");
  EXPECT_EQ(picked.desk->scriptName, "/SHOW/OTHER.SPT");
  EXPECT_EQ(picked.window().CurrentLine, 1);
  EXPECT_EQ(picked.window().CursorColumn, 1);
  EXPECT_EQ(picked.desk->workDir, "/SHOW/");

  DeskRun none = RunDesk(dir, "A.SPT", "\"keep\" M-d M-c" + TypeText("NONE*.SPT") + "Enter");
  EXPECT_EQ(none.beeps, 1);
  EXPECT_EQ(none.Line(1), "keep");
  EXPECT_EQ(none.desk->scriptName, "A.SPT");
}

TEST(Merging, AfterTheLastUsedLineAndNeverPastTheEnd) {
  ShowDir dir;
  dir.Write("SEVEN.SPT", NumberedLines(1, 7));
  dir.Write("FIVE.SPT", Lines({"a", "b", "c", "d", "e"}));
  DeskRun run = RunDesk(dir, "SEVEN.SPT", "M-m M-c" + TypeText("FIVE.SPT") + "Enter");
  EXPECT_EQ(run.Line(7), "LINE 7");
  EXPECT_EQ(run.Line(8), "a");
  EXPECT_EQ(run.Line(12), "e");
  EXPECT_EQ(run.desk->scriptName, "SEVEN.SPT");
  EXPECT_EQ(run.window().CurrentLine, 1);

  dir.Write("FULL.SPT", NumberedLines(1, 1500));
  // The room is 1500 - 1500 = 0: the five lines are counted for the notice but none is stored.
  DeskRun full = RunDesk(dir, "FULL.SPT", "M-m M-c" + TypeText("FIVE.SPT") + "Enter");
  EXPECT_EQ(full.Line(1500), "LINE 1500");
  EXPECT_EQ(full.Line(1), "LINE 1");
  EXPECT_EQ(full.Row(25, 1, 52), " Merged 0 of 5 lines: the script holds 1500 at most ");

  dir.Write("NEARLY.SPT", NumberedLines(1, 1497));
  DeskRun nearly = RunDesk(dir, "NEARLY.SPT", "M-m M-c" + TypeText("FIVE.SPT") + "Enter");
  EXPECT_EQ(nearly.Line(1500), "c");
  EXPECT_EQ(nearly.Row(25, 1, 52), " Merged 3 of 5 lines: the script holds 1500 at most ");
  EXPECT_EQ(nearly.beeps, 1);
  DeskRun fits = RunDesk(dir, "SEVEN.SPT", "M-m M-c" + TypeText("FIVE.SPT") + "Enter");
  EXPECT_EQ(fits.Row(25, 1, 9), "SEVEN.SPT") << "a merge that took everything says nothing";
}

TEST(NewScript, AltNEmptiesTheScriptAndNamesItWorking) {
  ShowDir dir;
  dir.Write("OLD.SPT", NumberedLines(1, 40));
  // Paging down and moving right takes the cursor off its starting place, without which the checks
  // for 1 below would prove nothing.
  DeskRun run = RunDesk(dir, "OLD.SPT", "NPage Right M-n");
  EXPECT_EQ(run.Line(1), "");
  EXPECT_EQ(run.Line(40), "");
  EXPECT_EQ(run.desk->scriptName, "/SHOW/WORKING.SPT");
  EXPECT_EQ(run.window().CurrentLine, 1);
  EXPECT_EQ(run.window().FirstLine, 1);
  EXPECT_EQ(run.window().CursorColumn, 1);
  EXPECT_EQ(run.Row(25, 1, 17), "/SHOW/WORKING.SPT");
  // The same command from the menu. NewScript does not save, so OLD.SPT still loads its 40 lines
  // here.
  DeskRun menu = RunDesk(dir, "OLD.SPT", "F3 Enter");
  EXPECT_EQ(menu.Line(1), "");
}

TEST(Search, FromTheNextLineInCapitals) {
  ShowDir dir;
  dir.Write("S.SPT", Lines({"LOAD A.SCR 1", "WAIT", "  show title 5", "SHOW END 2"}));
  DeskRun run = RunDesk(dir, "S.SPT", "F8" + TypeText("show") + "Enter");
  EXPECT_EQ(run.window().CurrentLine, 3);
  EXPECT_EQ(run.window().FirstLine, 3);
  EXPECT_EQ(run.window().CursorColumn, 3);
  EXPECT_EQ(run.desk->searchText, "SHOW");
  DeskRun next = RunDesk(dir, "S.SPT", "F8" + TypeText("show") + "Enter F8 Enter");
  EXPECT_EQ(next.window().CurrentLine, 4) << "the line after the cursor's";
  DeskRun none = RunDesk(dir, "S.SPT", "Down Down Down F8" + TypeText("wait") + "Enter");
  EXPECT_EQ(none.window().CurrentLine, 4) << "the search does not start again at the top";
  EXPECT_EQ(none.beeps, 1) << "sound 2, then sound 1";
  DeskRun escape = RunDesk(dir, "S.SPT", "F8" + TypeText("wait") + "Escape");
  EXPECT_EQ(escape.desk->searchText, "wait" + std::string(46, ' ')) << "kept as edited";
  EXPECT_EQ(escape.window().CurrentLine, 1);
  DeskRun empty = RunDesk(dir, "S.SPT", "F8 Enter");
  EXPECT_EQ(empty.window().CurrentLine, 2) << "an empty text finds the next non-empty line";
  EXPECT_EQ(empty.window().CursorColumn, 1);
}

// Files whose reading fails half-way (a disk with a bad sector).
class BadSectors : public MemoryFileSystem {
 public:
  using MemoryFileSystem::MemoryFileSystem;
  // The real open comes first, so a file that cannot be opened still fails as an open and not as a
  // read. After that, a path with BAD anywhere in it, in capitals, gets the failing reader.
  std::unique_ptr<OpenFile> Open(const std::string& path, FileAccess access) override {
    std::unique_ptr<OpenFile> f = MemoryFileSystem::Open(path, access);
    if (!f || path.find("BAD") == std::string::npos) return f;
    return std::make_unique<FailingRead>(std::move(f));
  }

 private:
  // Owns the opened file and passes everything but reading on to it.
  struct FailingRead : OpenFile {
    explicit FailingRead(std::unique_ptr<OpenFile> f) : file(std::move(f)) {}
    // The very first read fails, so ReadHead reports ReadError before a line is read and the
    // script is never touched.
    long Read(void*, long) override { return -1; }
    long Write(const void* b, long n) override { return file->Write(b, n); }
    long Seek(long o, int w) override { return file->Seek(o, w); }
    bool Close() override { return file->Close(); }
    std::unique_ptr<OpenFile> file;
  };
};

struct FaultCase {
  const char* name;
  // The script named at start-up, and also the name it must still have at the end, because no
  // failure here may change it.
  const char* commandLine;
  std::string feed;
  const char* status;  // the status line's first characters
};

TEST(FileFaults, NothingInMemoryOrOnTheDiskIsLost) {
  // Rows whose expected status is OLD.SPT want the status line to go on showing the script's name.
  const FaultCase cases[] = {
      {"MissingDirectory", "NODIR/S.SPT", "M-f Enter", " Not saved: cannot write the file: No such file or directory "},
      {"ReadOnlyDirectory", "LOCKED/S.SPT", "M-f Enter", " Not saved: cannot write the file: Permission denied "},
      {"ReadOnlyFile", "RO.SPT", "M-f Enter", " Not saved: cannot write the file: Permission denied "},
      {"FullDisk", "OLD.SPT", "M-f Enter", " Not saved: the disk is full "},
      {"NoName", "OLD.SPT", "M-f M-c Enter", " Not saved: no name given "},
      {"FullDiskOnF10", "OLD.SPT", "F10", " Not saved: the disk is full "},
      {"ReadError", "OLD.SPT", "M-d M-c" + TypeText("BAD.SPT") + "Enter", " Cannot read the file "},
      {"ReadErrorOnMerge", "OLD.SPT", "M-m M-c" + TypeText("BAD.SPT") + "Enter", " Cannot read the file "},
      {"MissingOnLoad", "OLD.SPT", "M-d M-c" + TypeText("NONE.SPT") + "Enter", "OLD.SPT"},
      {"DirectoryOnLoad", "OLD.SPT", "M-d M-c" + TypeText("LOCKED") + "Enter", "OLD.SPT"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, and declared before the scenario and the run so that it is destroyed
    // after them: the machine holds only a plain pointer to it.
    BadSectors files("/SHOW");
    std::string old = std::string("KEEP ME\r\n") + std::string(3000, 'k') + "\r\n";
    files.Write("OLD.SPT", old);
    files.Write("RO.SPT", "READ ONLY\r\n");
    files.SetWritable("RO.SPT", false);
    files.Write("BAD.SPT", "UNREADABLE\r\n");
    files.MakeDirectory("LOCKED");
    files.SetWritable("LOCKED", false);
    // Leaves 500 bytes beyond the old file, so an edited text of over 3000 bytes cannot be written
    // while the old one still stands.
    files.SetCapacity(old.size() + 500);
    desktest::DeskScenario s;
    s.commandLine = c.commandLine;
    // Typing first gives each case an unsaved change that a careless failure path could lose.
    s.feed = "\"edited\" " + c.feed;
    s.setUp = [&](Machine& m) { m.dos.files = &files; };
    DeskRun run = desktest::RunDeskScenario(s);
    EXPECT_EQ(run.status(), 3) << "the program goes on";
    EXPECT_EQ(run.Row(25, 1, int(strlen(c.status))), c.status);
    // Only six characters are compared, since the first line of OLD.SPT may follow the typed word.
    EXPECT_EQ(run.Line(1).substr(0, 6), "edited") << "the script stays in memory";
    EXPECT_EQ(run.desk->scriptName, c.commandLine);
    EXPECT_EQ(files.Read("OLD.SPT"), old) << "the old file is intact";
    EXPECT_EQ(files.Read("RO.SPT"), "READ ONLY\r\n");
    EXPECT_FALSE(files.Exists("LOCKED/S.SPT"));
    // A save that fails must not leave its partly written .new file behind.
    for (const std::string& n : files.Names("")) EXPECT_EQ(n.find(".new"), std::string::npos) << n;
  }
}

}  // namespace
}  // namespace pav
