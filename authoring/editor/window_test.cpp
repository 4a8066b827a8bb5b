// SPDX-License-Identifier: MIT
// The editor's window and calling contract: set-up corrections, the frame
// with its ruler, numbers and markers, the modes, the cursor shapes, the
// redraw policy and scrolling in video memory.
#include "authoring/editor/editor_testing.h"
#include "console/slices.h"

namespace pav::editortest {
namespace {

const std::string kTick = "\xC2", kCross = "\xC5";

std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(EditorSetUp, WindowFieldsAreCorrectedToTheScreen) {
  // The limits come from FitWindow with the corner at row 3, column 1 of 25 rows: framed, Rows is
  // at most 26 - 3 - 2 = 21 and Columns 81 - 1 - 2 = 78; unframed, 23 and 80. A current line below
  // the window pulls FirstLine along: 1500 - 20 + 1 = 1481, and 40 - 20 + 1 = 21.
  struct Case {
    std::string window, fields;
  } cases[] = {
      {"", "Rows=20 Columns=78 TextTop=4 TextLeft=2 TabWidth=4 Status=0"},
      {"Rows=30 Columns=100", "Rows=21 Columns=78"},
      {"Rows=1 Columns=5", "Rows=3 Columns=11"},
      {"TabWidth=0", "TabWidth=1"},
      {"TabWidth=-7", "TabWidth=1"},
      {"Status=2", "Status=0"},
      {"FirstLine=0 CurrentLine=-4 FirstColumn=-1 CursorColumn=0",
       "FirstLine=1 CurrentLine=1 FirstColumn=1 CursorColumn=1"},
      {"CurrentLine=3000", "CurrentLine=1500 FirstLine=1481"},
      {"CurrentLine=40 FirstLine=1", "FirstLine=21"},
      {"Framed=0", "TextTop=3 TextLeft=1 Rows=20 Columns=78"},
      {"Framed=0 Rows=99 Columns=99", "Rows=23 Columns=80"},
  };
  for (const Case& c : cases) {
    Edited e = Edit({"a"}, "", c.window);
    ExpectFields(e.window, c.fields, c.window);
  }
}

TEST(EditorSetUp, ACornerTooNearTheEdgesMovesSoTheSmallestWindowFits) {
  // With a frame the corner may go no further than row 25 - 2 - 2 = 21 and column 70 - 2 = 68, so
  // the text starts at 22,69. From there just 3 rows and 11 columns are left, whatever size was
  // asked for.
  Edited e = Edit({"a"}, "x", "Rows=20 Columns=78",
                  [](Console& con, ScriptLines&, EditorWindow&) { LocateCursor(con, 25, 80); });
  ExpectFields(e.window, "TextTop=22 TextLeft=69 Rows=3 Columns=11", "corner at 25,80");
  EXPECT_EQ(e.Row(21).substr(67, 1), "\x04") << "the frame's corner";
  EXPECT_EQ(e.Row(22).substr(67, 13), "\xB3x          \x18") << "typed over the a";
}

TEST(EditorSetUp, InsertModeIsReadAndWrittenBackWithItsCursorShape) {
  struct Case {
    std::string window, feed;
    int insertMode;
    uint8_t start, end;
  } cases[] = {
      {"InsertMode=0", "", 1, 11, 12},   {"InsertMode=-1", "", -1, 6, 12},
      {"InsertMode=5", "", 1, 11, 12},   {"InsertMode=0", "IC", -1, 6, 12},
      {"InsertMode=-1", "IC", 1, 11, 12}, {"InsertMode=0", "IC IC", 1, 11, 12},
  };
  for (bool program : {false, true}) {
    for (const Case& c : cases) {
      if (program && c.window == "InsertMode=5") continue;  // the program always starts with 0
      Edited e = EditEither(program, {}, c.feed, c.window);
      std::string name = c.window + " " + c.feed + (program ? " (through pavdesk)" : "");
      EXPECT_EQ(e.window.InsertMode, c.insertMode) << name;
      EXPECT_EQ(e.cursorStart, c.start) << name << ": visible, its shape";
      EXPECT_EQ(e.cursorEnd, c.end) << name;
    }
  }
}

TEST(EditorSetUp, TheCursorIsSevenScanLinesHighOnACga) {
  DirectEditor d;
  ResetMachine(d.m, AdapterKind::Cga);
  d.Start();
  EXPECT_EQ(d.m.cursorStart, 6);
  EXPECT_EQ(d.m.cursorEnd, 7);
}

TEST(EditorFrame, FrameRulerArrowsNumbersAndMarkers) {
  for (bool program : {false, true}) {
    Edited e = EditEither(program, {"first line", "second"}, "");
    // Position 1, the digit 0, stands above column 0 and is out of view, so the strip opens with
    // the four ticks of positions 2 to 5. The cross is position 6 and the digit 1 is position 11,
    // right above column 10.
    std::string ruler = Rep(kTick, 4) + kCross + Rep(kTick, 4) + "1" + Rep(kTick, 4) + kCross + Rep(kTick, 4) + "2";
    EXPECT_EQ(e.Row(3).substr(0, 21), "\x04" + ruler);
    EXPECT_EQ(e.Row(3).substr(79), "\x12");
    // The literal is split after \xB3 because the f of "first" is itself a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(e.Row(4), "\xB3" "first line" + std::string(68, ' ') + "\x18");
    EXPECT_EQ(e.Row(5).substr(0, 7), "\xB3" "second");
    EXPECT_EQ(e.Row(5).substr(79), "\x08") << "the line marker in the track's top cell";
    EXPECT_EQ(e.Row(6).substr(79), "\xB0");
    EXPECT_EQ(e.Row(23).substr(79), "\x19");
    // The line number takes four places and the column three, with a colon between. After the left
    // arrow the bar has 68 cells, columns 11 to 78, and the marker covers the first of them, which
    // leaves 67.
    EXPECT_EQ(e.Row(24), "\xC0" "   1:  1\x1B\x08" + Rep("\xB0", 67) + "\x1A\x04");
    EXPECT_EQ(e.Attr(3, 1), 31) << "the frame in the text colour, whose foreground is bright";
    EXPECT_EQ(e.Attr(3, 2), 112) << "ruler";
    EXPECT_EQ(e.Attr(4, 3), 31) << "text";
    EXPECT_EQ(e.Attr(4, 80), 112) << "track";
    EXPECT_EQ(e.Attr(24, 2), 63) << "numbers";
    EXPECT_EQ(e.Attr(24, 6), 48) << "separator";
    EXPECT_EQ(e.Attr(24, 10), 112) << "bar";
  }
}

TEST(EditorFrame, FrameColourIsBrightenedForADarkForeground) {
  // Attribute 7 has foreground 7, which is below 8, so ComputeColours adds 8 and the frame gets 15
  // while the text stays at 7.
  Edited e = Edit({}, "", "TextAttr=7");
  EXPECT_EQ(e.Attr(4, 1), 15);
  EXPECT_EQ(e.Attr(4, 2), 7);
}

TEST(EditorFrame, NumbersAndMarkersFollowTheCursor) {
  std::vector<std::string> script(40, "x");
  struct Case {
    std::string window, feed;
    std::string number;
    int markerRow, markerColumn;
  } cases[] = {
      {"CurrentLine=40", "", "  40:  1", 22, 11},
      {"CurrentLine=20", "", "  20:  1", 13, 11},
      {"CurrentLine=60", "", "  60:  1", 22, 11},
      {"CurrentLine=123 CursorColumn=45", "", " 123: 45", 22, 11 + 68 * 45 / 256},
      {"CurrentLine=5 CursorColumn=255", "", "   5:255", 7, 11 + 67},
      {"", "Down Down End", "   3:  3", 6, 11},
      {"CursorColumn=1000", "", "   1:100", 5, 11 + 67},
  };
  for (bool program : {false, true}) {
    for (const Case& c : cases) {
      if (program && c.window == "CursorColumn=1000") continue;  // no key goes past column 255
      Edited e = EditEither(program, script, c.feed, c.window);
      EXPECT_EQ(e.Row(24).substr(1, 8), c.number) << c.window;
      EXPECT_EQ(e.Row(c.markerRow)[79], '\x08') << c.window << ": line marker";
      int markers = 0;
      // Rows 5 to 22 are the track between the arrows in rows 4 and 23. A marker drawn anew
      // without wiping the old one would be counted twice.
      for (int r = 5; r <= 22; ++r) markers += e.Row(r)[79] == '\x08';
      EXPECT_EQ(markers, 1) << c.window << ": the old marker is gone";
      EXPECT_EQ(e.Row(24)[size_t(c.markerColumn - 1)], '\x08') << c.window << ": column marker";
    }
  }
}

TEST(EditorFrame, TheRulerRunsOutFarRightAndTheFrameRowKeepsWhatWasThere) {
  // The Qs are printed before the editor sets up. The first position shown is 191, so position 260
  // falls on index 1 + 260 - 191 = 70, and the cells between there and the corner must still hold
  // what was on the screen.
  Edited e = Edit({}, "", "FirstColumn=190 CursorColumn=200", [](Console& con, ScriptLines&, EditorWindow&) {
    PrintAt(con, std::string(80, 'Q'), 3, 1, 7);
  });
  std::string row = e.Row(3);
  EXPECT_EQ(row[1], '9') << "position 191 stands above column 190";
  EXPECT_EQ(row.substr(70, 1), kTick) << "position 260, the ruler's last";
  EXPECT_EQ(row.substr(71, 8), "QQQQQQQQ");
  EXPECT_EQ(row[79], '\x12');
}

TEST(EditorFrame, AnUnframedWindowShowsOnlyTheText) {
  // Without a frame the corner is the first text cell, so the text starts in row 3, column 1. The
  // 17 blanks fill the window's 20 columns, and the row above must keep its Qs since no ruler is
  // drawn there.
  Edited e = Edit({"abc"}, "", "Framed=0 Rows=5 Columns=20", [](Console& con, ScriptLines&, EditorWindow&) {
    PrintAt(con, std::string(80, 'Q'), 2, 1, 7);
  });
  EXPECT_EQ(e.Row(3).substr(0, 21), "abc" + std::string(17, ' ') + " ");
  EXPECT_EQ(e.Row(2), std::string(80, 'Q'));
}

TEST(EditorModes, SetUpActsOnTheKeyAndReturnsWithoutOne) {
  DirectEditor d({"abc"});
  // SetUp takes the window's corner from the text cursor, so it must be placed before the first
  // call.
  LocateCursor(d.con, 3, 1);
  d.key = "X";
  EditLines(d.con, d.editor, d.lines, d.key, d.mode, d.window);
  EXPECT_EQ(d.key, "");
  EXPECT_EQ(d.mode, kEditorReadKeys);
  EXPECT_EQ(d.lines[1], "Xbc");
  // A redraw call behaves like set-up towards its caller: it acts on the key passed in, hands back
  // an empty key and moves the mode on to reading keys. The caller can therefore go on in the same
  // loop after either of them.
  d.mode = kEditorRedraw;
  d.key = "Y";
  EditLines(d.con, d.editor, d.lines, d.key, d.mode, d.window);
  EXPECT_EQ(d.key, "");
  EXPECT_EQ(d.mode, kEditorReadKeys);
  EXPECT_EQ(d.lines[1], "XYc");
}

TEST(EditorModes, ModeThreeReturnsTheNextKeyAndUnknownKeysAreMarked) {
  DirectEditor d({"abc"});
  d.Start();
  PushKey(d.m, 0x3C, 0);  // F2, the authoring program's
  // A key without a character is a zero byte followed by its scan code, here 0x3C, which is '<'.
  // The length has to be given because a plain literal would end at the zero byte.
  d.Act("");
  EXPECT_EQ(d.key, std::string("\0<", 2));
  d.Act(d.key);
  EXPECT_EQ(d.window.NotEditorKey, -1);
  EXPECT_EQ(d.key, "");
  // NotEditorKey is set anew by each call: the a, the neutral key and the Up arrow bring it back
  // to 0 after a key the editor did not know. No key is waiting here, so none of these calls has a
  // next one to read.
  struct {
    KeyText key;
    int16_t notEditor;
  } cases[] = {{"\x1B", -1}, {"\x01", -1}, {"a", 0}, {std::string("\0\x68", 2), -1},
               {"NOPE", -1}, {kNeutralKey, 0}, {std::string("\0H", 2), 0}};
  for (auto& c : cases) {
    d.Act(c.key);
    EXPECT_EQ(d.window.NotEditorKey, c.notEditor) << int(uint8_t(c.key.back()));
  }
  EXPECT_EQ(d.lines[1], "abc") << "the a typed over the a, nothing else";
}

TEST(EditorModes, CleanUpGivesTheScreenBackAndAskForSetUp) {
  DirectEditor d({"abc"});
  PrintAt(d.con, std::string(80, 'Q'), 10, 1, 0x4E);
  // Taken after the Q row is printed and before set-up, this is the same screen SetUp saves and
  // CleanUp has to put back.
  std::vector<uint16_t> before = DisplayedCells(d.m);
  d.Start();
  EXPECT_NE(DisplayedCells(d.m), before);
  d.mode = kEditorCleanUp;
  d.Act("x");
  EXPECT_EQ(d.mode, kEditorSetUp);
  EXPECT_EQ(DisplayedCells(d.m), before);
  EXPECT_EQ(d.lines[1], "abc") << "mode 5 acts on no key";
  EXPECT_EQ(d.m.cursorStart, 11) << "the normal cursor, shown";
  // CleanUp clears the editor's state, so a caller that asks for keys straight away finds it not
  // running. The editor then sets up first, taking its corner from the cursor placed below,
  // instead of working on an empty state.
  d.mode = kEditorReadKeys;
  LocateCursor(d.con, 3, 1);
  d.Act("");
  EXPECT_EQ(d.mode, kEditorReadKeys) << "a call after clean-up sets up again";
  EXPECT_EQ(d.Ch(4, 2), 'a');
}

TEST(EditorModes, ASmallerWindowGivesBackWhatItUncovers) {
  DirectEditor d({"abc"});
  // Row 23 is the last text row of the 20-row window, so these Qs are in the saved copy but hidden
  // once the window is drawn.
  PrintAt(d.con, std::string(80, 'Q'), 23, 1, 0x4E);
  d.Start();
  EXPECT_EQ(d.Ch(23, 40), ' ');
  d.window.Rows = 10;
  d.window.Columns = 40;
  d.window.CurrentLine = 15;
  d.mode = kEditorRedraw;
  d.Act("");
  EXPECT_EQ(d.Ch(23, 40), 'Q');
  EXPECT_EQ(d.At(23, 40), 0x4E);
  EXPECT_EQ(d.Ch(10, 60), ' ') << "what was blank before the editor came";
  EXPECT_EQ(d.Ch(14, 1), 0xC0) << "the frame's new bottom row";
  EXPECT_EQ(d.window.CurrentLine, 10) << "the cursor is kept inside";
}

TEST(EditorModes, ModeTwoRecountsTheUsedLines) {
  DirectEditor d({"a"});
  d.Start();
  // The line is changed behind the editor's back, as a caller does that writes into the script
  // itself. The redraw mode is what makes the editor count again.
  d.lines[30] = "far";
  d.mode = kEditorRedraw;
  d.Act("");
  EXPECT_EQ(d.window.LastUsedLine, 30);
}

TEST(EditorArrows, ATwinArrowWaitingIsTakenInTheSameCall) {
  struct Case {
    std::string arrow, fields;
  } cases[] = {{"Down", "CurrentLine=7"}, {"Up", "CurrentLine=3"},
               {"Right", "CursorColumn=7"}, {"Left", "CursorColumn=3"}};
  for (const Case& c : cases) {
    // Starting at 5,5 leaves room on all sides, so a step of two is seen in full: 5 to 7 or 5 to
    // 3.
    DirectEditor d({}, "CurrentLine=5 CursorColumn=5");
    d.Start();
    KeyText arrow = DirectEditor::Named(c.arrow);
    PushKey(d.m, uint8_t(arrow[1]), 0);
    d.Act(arrow);
    ExpectFields(d.window, c.fields, c.arrow);
    EXPECT_FALSE(KeyWaiting(d.m)) << c.arrow;
    EXPECT_EQ(d.key, "") << c.arrow;
    PushKey(d.m, 0x50, 0);  // a different arrow is not taken
    // The waiting key is Down, so the arrow passed in must be another one; passing Down would make
    // it a twin and swallow it. The Down then has to come back as the next key to act on.
    d.Act(c.arrow == "Up" ? DirectEditor::Named("Up") : DirectEditor::Named("Left"));
    EXPECT_EQ(d.key, DirectEditor::Named("Down")) << c.arrow << ": read as the next key";
  }
}

TEST(EditorArrows, TwinStepsNeverPassTheEdges) {
  // From 2 the first step reaches 1 and the twin has nowhere to go. The waiting key must neither
  // push the position to 0 nor move the window's first line or column.
  DirectEditor d({}, "CurrentLine=2 CursorColumn=2");
  d.Start();
  PushKey(d.m, 0x48, 0);
  d.Press("Up");
  PushKey(d.m, 0x4B, 0);
  d.Press("Left");
  ExpectFields(d.window, "CurrentLine=1 CursorColumn=1 FirstLine=1 FirstColumn=1", "edges");
}

// Typing, Backspace, Del, the tab keys and moves inside the window repaint
// at most the cursor's row; joins, splits, line moves, paging and jumps
// repaint the text; a move past an edge scrolls the cells in video memory.
TEST(EditorRedraw, OnlyWhatTheKeyChangedIsRepainted) {
  struct Case {
    std::string keys;
    bool repainted;
  } cases[] = {
      {"x", false},     {"Right", false}, {"Left", false},   {"Down", false},  {"Up", false},
      {"BSpace", false}, {"DC", false},   {"Tab", false},    {"BTab", false},  {"Home", false},
      {"End", false},   {"C-Home", false}, {"C-End", false}, {"IC", false},    {"Enter", true},
      {"NPage", true},  {"C-y", true},    {"C-n", true},     {"C-PPage", true},
  };
  for (const Case& c : cases) {
    DirectEditor d({"first", "second line", "third"}, "CurrentLine=2 CursorColumn=3");
    d.Start();
    PutCell(d.con, 10, 30, 'Z', 0x1F);  // a stray cell in the text area
    d.Press(c.keys);
    EXPECT_EQ(d.Ch(10, 30) != 'Z', c.repainted) << c.keys;
  }
}

TEST(EditorRedraw, MovesPastTheEdgesScrollTheCellsInVideoMemory) {
  // The cursor starts on an edge of the window, so the key shifts the view by one and the cells go
  // the other way: Down moves the Z from row 10 to 9, Right from column 30 to 29. A repaint from
  // the script would have lost it.
  struct Case {
    std::string window, key;
    int row, col;  // where the stray cell at 10,30 has gone
  } cases[] = {{"CurrentLine=20", "Down", 9, 30},
               {"CurrentLine=5 FirstLine=5", "Up", 11, 30},
               {"CursorColumn=78", "Right", 10, 29},
               {"FirstColumn=5 CursorColumn=5", "Left", 10, 31}};
  for (const Case& c : cases) {
    DirectEditor d({"text"}, c.window);
    d.Start();
    PutCell(d.con, 10, 30, 'Z', 0x1F);
    d.Press(c.key);
    EXPECT_EQ(d.Ch(c.row, c.col), 'Z') << c.key;
  }
}

TEST(EditorRedraw, TypingOverwritesOnlyTheCursorsCellInOverwriteMode) {
  DirectEditor d({"abcdef"}, "CursorColumn=2");
  d.Start();
  // Screen column 5 is text column 4, the d. Overwriting column 2 leaves the Z there; inserting at
  // column 3 draws the rest of the row from the line, which brings the d back.
  PutCell(d.con, 4, 5, 'Z', 0x1F);
  d.Press("x");
  EXPECT_EQ(d.Row(4, 2, 7), "axcZef");
  d.Press("IC");
  d.Press("y");
  EXPECT_EQ(d.Row(4, 2, 9), "axycdef ") << "insert mode repaints the rest of the row";
}

TEST(EditorIdle, EachIdlePollTakesOneFeedToken) {
  Edited e = Edit({}, "a b c");
  EXPECT_EQ(e.lines[1], "abc");
  // For three keys this is 1 + 3 * 2 + 1 = 8. A higher number would mean that a poll came back
  // without taking its token.
  EXPECT_EQ(e.calls, 8) << "set-up, then for each key a poll that waits and a call that reads it, then the end";
}

}  // namespace
}  // namespace pav::editortest
