// SPDX-License-Identifier: MIT
// Blocks as scenarios: a fixture script, keys typed with Shift as the feed
// types them, and the lines, window fields and paste buffer they leave.
#include "authoring/editor/editor_testing.h"

namespace pav::editortest {
namespace {

// One run of the editor: the script and window fields it starts from, the keys fed to it, and the
// lines, paste buffer and window fields expected at the end.
struct BlockScenario {
  std::string name;
  std::vector<std::string> script;
  std::string feed;
  std::vector<std::string> lines;   // expected lines
  std::vector<std::string> buffer;  // expected paste buffer (rows, or first part, lines between, last part)
  // Expected window fields as Name=value pairs parted by blanks; a scenario names those that
  // matter to it, and the string may be empty.
  std::string fields;
  // Fields set before the first key, in the same form, mostly to place the cursor where the
  // marking is to be anchored.
  std::string window = "";
};

// GoogleTest finds this overload through the argument's namespace and prints the name where it
// would otherwise dump the object's bytes.
void PrintTo(const BlockScenario& s, std::ostream* os) { *os << s.name; }

// GoogleTest takes only letters, digits and underscores in a test name, so every other character
// becomes an underscore. Two scenarios of one suite must therefore still differ after the
// replacement.
std::string BlockName(const ::testing::TestParamInfo<BlockScenario>& info) {
  std::string name;
  // The cast matters because std::isalnum is undefined for a negative char.
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// No letter occurs twice, so the captured text alone shows which cells were in the block: column 5
// is e, m, u.
const std::vector<std::string> kGrid = {"abcdefgh", "ijklmnop", "qrstuvwx"};
const std::vector<std::string> kSeven = {"l1", "l2", "line three", "four", "five", "six", "seven"};

// Both tests below run for each scenario, once on the editor library and once through pavdesk, so
// a new scenario has to hold both ways.
class Blocks : public ::testing::TestWithParam<BlockScenario> {};

TEST_P(Blocks, Scenario) {
  const BlockScenario& s = GetParam();
  Edited e = Edit(s.script, s.feed, s.window);
  EXPECT_EQ(e.status, 3) << s.name;
  ExpectLines(e.lines, s.lines, s.name);
  EXPECT_EQ(PasteBufferLines(e.editor.paste), s.buffer) << s.name;
  ExpectFields(e.window, s.fields, s.name);
}

TEST_P(Blocks, ThroughTheProgram) {
  const BlockScenario& s = GetParam();
  // The expected lines and fields go into the helper; the paste buffer is compared here.
  Edited e = CheckProgramRun(s.name, s.script, s.feed, s.window, s.lines, s.fields);
  EXPECT_EQ(PasteBufferLines(e.editor.paste), s.buffer) << s.name << " (through pavdesk)";
}

INSTANTIATE_TEST_SUITE_P(
    Marking, Blocks,
    ::testing::Values(
        BlockScenario{"a first move along the line marks columns", kGrid, "S-Right S-Down S-Down x",
                      {"abcdefgh", "ijklmnop", "qrstuxwx"}, {"e", "m", "u"},
                      "BlockColumns=-1 BlockStartLine=1 BlockStartColumn=5 BlockEndLine=3 BlockEndColumn=5 "
                      "BlockShown=0 CurrentLine=3 CursorColumn=7",
                      "CursorColumn=5"},
        BlockScenario{"the keypad marks as the grey keys do", kGrid, "S-KP6 S-KP2 S-KP2 x",
                      {"abcdefgh", "ijklmnop", "qrstuxwx"}, {"e", "m", "u"}, "BlockColumns=-1 BlockEndLine=3",
                      "CursorColumn=5"},
        BlockScenario{"a first move to another line marks a sentence", kGrid, "S-Down S-Right x",
                      {"abcdefgh", "ijklmxop", "qrstuvwx"}, {"efgh", "ijklm"},
                      "BlockColumns=0 BlockStartLine=1 BlockStartColumn=5 BlockEndLine=2 BlockEndColumn=5",
                      "CursorColumn=5"},
        BlockScenario{"Shift-PgUp extends a block upwards", Numbered(30), "S-PPage F9", Numbered(30),
                      {"ne 20", "line 21", "line 22", "line 23", "line 24", "lin"},
                      "BlockColumns=0 BlockStartLine=20 BlockStartColumn=3 BlockEndLine=25 BlockEndColumn=3 "
                      "NotEditorKey=-1",
                      "CurrentLine=25 CursorColumn=3"},
        BlockScenario{"Shift with the keypad's 9 does the same", Numbered(30), "S-KP9 F9", Numbered(30),
                      {"ne 20", "line 21", "line 22", "line 23", "line 24", "lin"}, "BlockStartLine=20",
                      "CurrentLine=25 CursorColumn=3"},
        BlockScenario{"three lines down from column 1 end at column 0 of the fourth", kSeven,
                      "S-Down S-Down S-Down F9", kSeven, {"line three", "four", "five", ""},
                      "BlockStartLine=3 BlockStartColumn=1 BlockEndLine=6 BlockEndColumn=0", "CurrentLine=3"},
        BlockScenario{"Esc ends the marking and keeps the old buffer", {"abc", "def"},
                      "S-Right S-Right F9 S-Down Escape", {"abc", "def"}, {"ab"},
                      "BlockStartLine=1 BlockEndLine=1 BlockStartColumn=1 BlockEndColumn=2 BlockShown=0 "
                      "NotEditorKey=0 CurrentLine=2"},
        BlockScenario{"back on the anchor's line a sentence is the text between", {"abcdefgh", "ijkl"},
                      "S-Down S-Up S-Left S-Left F9", {"abcdefgh", "ijkl"}, {"cde"},
                      "BlockColumns=0 BlockStartColumn=3 BlockEndColumn=5", "CursorColumn=5"},
        BlockScenario{"F1 while marking shows the help and the marking goes on", {"abcdef"},
                      "S-Right F1 Escape S-Right x", {"abxdef"}, {"ab"},
                      "BlockStartColumn=1 BlockEndColumn=2 CursorColumn=4"},
        BlockScenario{"Shift-Ins while marking captures and toggles insert mode", {"abcdef"}, "S-Right S-IC",
                      {"abcdef"}, {"a"}, "InsertMode=-1 Modified=0"},
        BlockScenario{"Ctrl-Y copies the line into the buffer as it deletes it", {"first", "second", "third"},
                      "C-y", {"second", "third"}, {"first"}, "BlockColumns=-1 BlockStartColumn=1 BlockEndColumn=5"},
        BlockScenario{"Ctrl-P then Ctrl-Y captures the line and types character 25", {"ab"}, "End C-p C-y",
                      {"ab \x19"}, {"ab"}, "LastUsedLine=1"}),
    BlockName);

INSTANTIATE_TEST_SUITE_P(
    CutAndPaste, Blocks,
    ::testing::Values(
        BlockScenario{"Del cuts a sentence and puts the cursor on its first character",
                      {"hello world", "second line", "third"}, "S-Down S-Right S-Right DC", {"hello ine", "third"},
                      {"world", "second l"}, "CurrentLine=1 CursorColumn=7 Modified=-1 LastUsedLine=2",
                      "CursorColumn=7"},
        BlockScenario{"Del cuts a column block", {"abcdef", "ghijkl"}, "S-Right S-Right S-Down DC", {"adef", "gjkl"},
                      {"bc", "hi"}, "CurrentLine=1 CursorColumn=2", "CursorColumn=2"},
        BlockScenario{"the keypad's point cuts as Del does", {"abcdef", "ghijkl"}, "S-Right S-Right S-Down S-KP.",
                      {"adef", "gjkl"}, {"bc", "hi"}, "CurrentLine=1 CursorColumn=2", "CursorColumn=2"},
        BlockScenario{"a cut sentence on one line takes exactly the text between", {"abcdefgh", "ijkl"},
                      "S-Down S-Up S-Right S-Right DC", {"abcdgh", "ijkl"}, {"ef"}, "CursorColumn=5",
                      "CursorColumn=5"},
        BlockScenario{"and pasted it comes back at its column", {"abcdefgh", "ijkl"},
                      "S-Down S-Up S-Left S-Left DC S-IC", {"  cde", "abfgh", "ijkl"}, {"cde"},
                      "CurrentLine=1 CursorColumn=3", "CursorColumn=5"},
        BlockScenario{"Ctrl-Y then Shift-Ins on another line inserts the text at the cursor",
                      {"first", "second", "third"}, "C-y Down S-IC", {"second", "firstthird"}, {"first"},
                      "CurrentLine=2 CursorColumn=1 Modified=-1"},
        BlockScenario{"Shift with the keypad's 0 pastes", {"first", "second", "third"}, "C-y Down End S-KP0",
                      {"second", "third first"}, {"first"}, ""},
        BlockScenario{"a block can be pasted again and again", {"ab"}, "S-Right F9 End S-IC S-IC", {"ab aa"}, {"a"},
                      "CursorColumn=4"},
        BlockScenario{"a sentence pasted inserts its lines above the cursor's", kSeven,
                      "S-Down S-Down S-Down F9 S-IC", {"l1", "l2", "line three", "four", "five", "line three", "four",
                                                       "five", "", "six", "seven"},
                      {"line three", "four", "five", ""}, "LastUsedLine=11 CurrentLine=6", "CurrentLine=3"},
        BlockScenario{"a column pasted at the left margin of text gets lines of its own",
                      {"ab", "cd", "", "xx", "yy"}, "S-Right S-Right S-Down F9 Down Down Home S-IC",
                      {"ab", "cd", "", "ab", "cd", "xx", "yy"}, {"ab", "cd"}, "LastUsedLine=7 CurrentLine=4"},
        BlockScenario{"a column pasted into leading blanks overwrites them", {"ab", "cd", "", "    xx", "    yy"},
                      "S-Right S-Right S-Down F9 Down Down Home Home S-IC",
                      {"ab", "cd", "", "ab  xx", "cd  yy"}, {"ab", "cd"}, "LastUsedLine=5"},
        BlockScenario{"a column pasted behind the ends of lines is appended", {"ab", "cd", "x", "y"},
                      "S-Right S-Right S-Down F9 Down End S-IC", {"ab", "cd", "x ab", "y cd"}, {"ab", "cd"},
                      ""},
        BlockScenario{"pasting an empty buffer does nothing", {"ab"}, "S-IC", {"ab"}, {}, "Modified=0"}),
    BlockName);

// The tests below run each through the library and through the program.
const bool kBothWays[] = {false, true};

// Added to the failure messages, so that they tell which of the two runs went wrong.
std::string Way(bool program) { return program ? " (through pavdesk)" : ""; }

// With every line in use a paste that needs new lines is refused whole.
TEST(BlocksFullScript, APasteThatNeedsMoreLinesThanAreFreeChangesNothing) {
  std::vector<std::string> full(kScriptLineCount);
  // No line is left empty, so the last used line is the script's last, number 1500, and no free
  // line remains for a paste.
  for (int i = 0; i < kScriptLineCount; ++i) full[size_t(i)] = "x" + std::to_string(i + 1);
  // Both shapes need new lines. The first feed marks a sentence; the second starts along the line
  // and so marks columns, and Home then goes to the left margin, where a column pasted before text
  // gets lines of its own.
  const char* feeds[] = {"S-Down S-Down F9 S-IC", "S-Right S-Down F9 Home S-IC"};
  for (bool program : kBothWays) {
    for (const char* feed : feeds) {
      Edited e = EditEither(program, full, feed, "CurrentLine=10");
      ExpectLines(e.lines, full, feed + Way(program));
      // Modified must stay 0: a refused paste does not count as a change.
      ExpectFields(e.window, "LastUsedLine=1500 Modified=0", feed + Way(program));
    }
  }
}

TEST(BlocksLimits, AColumnBlockOverSixtyFourKilobytesIsNotCapturedAndTheKeyIsDropped) {
  std::vector<std::string> wide(300, std::string(300, 'w'));
  // End puts the anchor in column 301, behind the text, and Shift-Home along the same line makes
  // it a column block of columns 1 to 301. The 299 moves down stretch it over 300 lines, and 300 *
  // 301 = 90300 bytes is more than 65536.
  std::string feed = "End S-Home ";
  for (int i = 0; i < 299; ++i) feed += "S-Down ";
  for (bool program : kBothWays) {
    // The x ends the marking, but as the capture fails the key is emptied before the editor can
    // type it. F9 then finds no marking active and captures nothing either.
    Edited e = EditEither(program, wide, feed + "x F9");
    EXPECT_FALSE(e.editor.paste.filled) << Way(program);
    ExpectFields(e.window, "Status=1 BlockStartLine=0 BlockShown=0", "300 x 301" + Way(program));
    ExpectLines(e.lines, wide, "the x was dropped" + Way(program));
  }
}

TEST(BlocksMends, ALineWithACarriageReturnStaysWholeInASentenceBlock) {
  // The CR typed at line 2, column 2 leaves the cursor in column 3.
  for (bool program : kBothWays) {
    Edited e = EditEither(program, {"top", "a", "b", "end"}, "Down C-p Enter Up S-Down S-Down S-Down F9 Down S-IC",
                          "CursorColumn=2");
    EXPECT_EQ(PasteBufferLines(e.editor.paste), (std::vector<std::string>{"p", "a\r", "b", "en"})) << Way(program);
    // The first pasted part keeps its column: it was taken from column 3, so two blanks stand
    // before the "p". The carriage return has not split its line in two.
    ExpectLines(e.lines, {"top", "a\r", "b", "end", "  p", "a\r", "b", "en"}, "pasted" + Way(program));
  }
}

// The highlight is painted by attributes only and limited to the window;
// cells it leaves get the text colour back.
TEST(BlocksHighlight, MarkColourOnTheBlockOnly) {
  struct Case {
    std::string name, feed;
    std::vector<std::pair<int, int>> marked, unmarked;  // screen cells
  } cases[] = {
      {"column", "S-Right S-Right S-Down", {{4, 4}, {4, 5}, {5, 4}, {5, 5}}, {{4, 3}, {4, 6}, {6, 4}, {5, 6}}},
      {"sentence", "S-Down S-Down", {{4, 4}, {4, 79}, {5, 2}, {5, 79}, {6, 2}, {6, 3}}, {{4, 3}, {6, 4}, {7, 2}}},
      {"sentence shrinking back", "S-Down S-Down S-Up", {{4, 4}, {5, 2}, {5, 3}}, {{5, 4}, {6, 2}, {6, 3}}},
      {"column growing left", "S-Left S-Left S-Down", {{4, 2}, {4, 4}, {5, 2}, {5, 4}}, {{4, 5}, {5, 5}}},
  };
  for (bool program : kBothWays) {
    for (const Case& c : cases) {
      Edited e = EditEither(program, kGrid, c.feed, "CursorColumn=3");
      std::string name = c.name + Way(program);
      // 112 is 0x70, the mark colour, and 31 is 0x1F, the colour of the text.
      for (auto [r, col] : c.marked) EXPECT_EQ(e.Attr(r, col), 112) << name << " " << r << "," << col;
      for (auto [r, col] : c.unmarked) EXPECT_EQ(e.Attr(r, col), 31) << name << " " << r << "," << col;
      EXPECT_EQ(e.Attr(3, 1), 31) << name << ": the frame keeps its colour";
      // Column 80 is outside the text columns 2 to 79, so its 112 does not come from the block.
      EXPECT_EQ(e.Attr(4, 80), 112) << name;
      // Starting a marking sets BlockShown to -1, and it stays so because no feed here ends the
      // marking.
      EXPECT_EQ(e.window.BlockShown, -1) << name;
    }
  }
}

TEST(BlocksHighlight, EndingTheMarkingRepaintsTheText) {
  for (bool program : kBothWays) {
    // Escape is swapped for the neutral key when it ends a marking, so the editor stays open and
    // can repaint. Before that, the cell (4, 4) was in the mark colour.
    Edited e = EditEither(program, kGrid, "S-Right S-Down Escape", "CursorColumn=3");
    for (int c = 2; c <= 79; ++c) EXPECT_EQ(e.Attr(4, c), 31) << c << Way(program);
    EXPECT_EQ(e.window.BlockShown, 0) << Way(program);
  }
}

TEST(BlocksHighlight, ScrollingWhileMarkingKeepsTheHighlightOnTheBlock) {
  for (bool program : kBothWays) {
    Edited e = EditEither(program, Numbered(40), "S-Down S-Down", "CurrentLine=19 CursorColumn=3");
    // lines 19 to 21 marked, the view moved down by one line: line n on row n + 2
    std::string way = Way(program);
    EXPECT_EQ(e.window.FirstLine, 2) << way;
    EXPECT_EQ(e.Attr(20, 4), 31) << "line 18" << way;
    EXPECT_EQ(e.Attr(21, 3), 31) << "line 19 before column 3" << way;
    EXPECT_EQ(e.Attr(21, 4), 112) << "line 19 from column 3" << way;
    EXPECT_EQ(e.Attr(22, 2), 112) << "line 20" << way;
    EXPECT_EQ(e.Attr(23, 3), 112) << "line 21 up to column 2" << way;
    EXPECT_EQ(e.Attr(23, 4), 31) << way;
  }
}

// The help box over the window, its two pages, and what closes it.
TEST(HelpScreen, BoxShadowSignAndPages) {
  for (bool program : kBothWays) {
    std::string way = Way(program);
    Edited e = EditEither(program, {"text"}, "F1");
    // Offset 19 in the row is screen column 20, so the 57 characters are the box's full width,
    // columns 20 to 76.
    EXPECT_EQ(e.Row(2).substr(19, 57),
              "\xC9" + std::string(23, '\xCD') + "\xB5 Help \xC6" + std::string(24, '\xCD') + "\xBB") << way;
    EXPECT_EQ(e.Row(3).substr(19, 57), "\xBA Home/End        - Move cursor to start/end of line    \xBA") << way;
    EXPECT_EQ(e.Row(10).substr(19, 57), "\xBA Escape          - Exit edit window                    \x12") << way;
    EXPECT_EQ(e.Row(11).substr(19, 31), "\xC8" + std::string(13, '\xCD') + "\xB5 Press Escape to") << way;
    EXPECT_EQ(e.Attr(3, 20), 112) << way;
    // 240 is the box's 112 with the blink bit, 128, added.
    EXPECT_EQ(e.Attr(10, 76), 240) << "the sign that there is another page" << way;
    EXPECT_EQ(e.Attr(3, 77), 8) << "shadow" << way;
    EXPECT_EQ(e.Attr(11, 78), 8) << way;
    EXPECT_EQ(e.Attr(12, 22), 8) << way;
    EXPECT_EQ(e.Attr(12, 21), 31) << "the shadow begins two columns in" << way;
    EXPECT_NE(e.Attr(2, 77), 8) << "no shadow beside the top row" << way;
    // Bit 5 of the cursor's start line is the one that hides it on the display adapter.
    EXPECT_EQ(e.cursorStart & 0x20, 0x20) << "the cursor is off" << way;

    struct Case {
      std::string feed, row4;
    } pages[] = {
        {"F1 Down", "\xBA Use the Shift-Cursor keys to begin a block operation. \xBA"},
        {"F1 Down Down", "\xBA Ctrl-Home/End   - Move cursor to top/bottom of screen \xBA"},
        {"F1 PPage", "\xBA Use the Shift-Cursor keys to begin a block operation. \xBA"},
        {"F1 NPage Up", "\xBA Ctrl-Home/End   - Move cursor to top/bottom of screen \xBA"},
    };
    for (const Case& c : pages) {
      Edited p = EditEither(program, {"text"}, c.feed);
      // Row 4 differs between the two pages and so tells which is shown. Moving on from the second
      // page, or back from the first, comes round to the other one.
      EXPECT_EQ(p.Row(4).substr(19, 57), c.row4) << c.feed << way;
      EXPECT_EQ(p.Row(10)[75], '\x12') << c.feed << ": the sign stays" << way;
    }
    Edited page2 = EditEither(program, {"text"}, "F1 Down");
    // The second page has less text, so the row where the first had its Escape line must have been
    // blanked up to the sign.
    EXPECT_EQ(page2.Row(10).substr(19, 57), "\xBA" + std::string(55, ' ') + "\x12") << way;
  }
}

TEST(HelpScreen, EscapeIsConsumedAnyOtherKeyOrAClickClosesIt) {
  struct Case {
    std::string feed, line;
    int16_t clicks;
  } cases[] = {{"F1 Escape", "text", 0}, {"F1 x", "xext", 0}, {"F1 Down x", "xext", 0},
               {"F1 mouse:left", "text", 1}, {"F1 mouse:left y", "yext", 1}};
  for (bool program : kBothWays) {
    // The same script without any key gives the screen that closing the help has to bring back.
    Edited before = EditEither(program, {"text"}, "");
    for (const Case& c : cases) {
      Edited e = EditEither(program, {"text"}, c.feed);
      std::string name = c.feed + Way(program);
      // A key other than Escape closes the help and still reaches the editor: x is typed over the
      // first letter, giving "xext". A click closes it too, and is counted in ClickCount without
      // touching the text.
      EXPECT_EQ(e.lines[1], c.line) << name;
      EXPECT_EQ(e.window.NotEditorKey, 0) << name << ": Esc never reaches the editor";
      EXPECT_EQ(e.window.ClickCount, c.clicks) << name;
      EXPECT_EQ(e.Row(2), before.Row(2)) << name << ": the screen under it is back";
      EXPECT_EQ(e.Row(4).substr(0, 5), "\xB3" + c.line) << name;
    }
  }
}

}  // namespace
}  // namespace pav::editortest

namespace pav::editortest {
namespace {

// A caller's requests: cut the block last marked, paste, each on the next
// key read, the request then cleared and the key replaced by the neutral one.
TEST(BlocksRequests, CutAndPasteRequestsActOnTheNextRead) {
  // Drives the editor one call at a time, so the request fields can be set between two reads as a
  // caller would do it.
  DirectEditor d({"abcdef"}, "CursorColumn=2");
  d.Start();
  for (int i = 0; i < 2; ++i) {
    // The Shift state is looked at when a key is read, so it must be down before the call that
    // takes the pushed Right, scan code 0x4D.
    d.m.keyFlags = kShiftLeft;
    PushKey(d.m, 0x4D, 0);
    // Each call acts on the key it is given and then reads the next into d.key, so a move takes
    // effect one call after it was read.
    d.Act(d.key);
  }
  d.Act(d.key);  // the second move shown
  EXPECT_EQ(d.window.CursorColumn, 4);
  // Shift is released first, so that the cut below is due to the request and not to a shifted key.
  d.m.keyFlags = 0;
  d.window.CutRequest = -1;
  // No key is waiting; the request alone ends the marking. The anchor is column 2 and the cursor
  // column 4, so "bc" is captured and cut, and the cursor returns to the block's start.
  d.Act("");
  EXPECT_EQ(d.lines[1], "adef");
  EXPECT_EQ(d.key, kNeutralKey);
  EXPECT_EQ(d.window.CutRequest, 0);
  EXPECT_EQ(d.window.CursorColumn, 2);
  // The marking has ended with the cut, so this request reaches the paste branch and puts "bc"
  // back at column 2.
  d.window.PasteRequest = -1;
  d.Act(d.key);
  EXPECT_EQ(d.lines[1], "abcdef");
  EXPECT_EQ(d.window.PasteRequest, 0);
  EXPECT_EQ(d.key, kNeutralKey);
  // The paste happens while a key is being read, after that call's drawing, so one more call with
  // the neutral key is needed to see it on the screen.
  d.Act(d.key);
  EXPECT_EQ(d.Row(4, 1, 8), "\xB3" "abcdef ") << "repainted by the next call";
}

TEST(BlocksRequests, ACutRequestBeforeAnyMarkingCutsNothing) {
  DirectEditor d({"abcdef"});
  d.Start();
  // Nothing was ever marked, so the block has no start line and there is nothing to capture.
  d.window.CutRequest = -1;
  d.Act("");
  EXPECT_EQ(d.lines[1], "abcdef");
  // The request is used up even so, and cannot fire on a later marking. The key stays empty, as
  // the neutral key is only put in after a real cut.
  EXPECT_EQ(d.window.CutRequest, 0);
  EXPECT_EQ(d.key, "");
}

}  // namespace
}  // namespace pav::editortest
