// SPDX-License-Identifier: MIT
// Scenario tests of the editor: a small script, a window, a key feed go
// in; the lines, the window's fields and the screen come out.  The editor
// runs headless as the authoring program runs it: set up at row 3, column
// 1, then called in mode 3 until the feed is exhausted at an idle point.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "authoring/desk_testing.h"
#include "authoring/editor/direct_editor.h"
#include "frontends/headless/headless.h"

namespace pav::editortest {

struct Scenario {
  std::string name;
  std::vector<std::string> script;  // lines 1, 2, ...
  std::string feed;
  std::vector<std::string> lines;  // expected lines 1, 2, ...; the rest empty
  std::string fields;              // expected fields: "CurrentLine=2 CursorColumn=5"
  std::vector<std::pair<int, std::string>> rows = {};  // screen row: its characters from column 1
  std::string window = "";  // window fields set before the first call, as in fields
};

struct Edited {
  int status = 0;
  ScriptLines lines;
  EditorWindow window;
  EditorState editor;
  std::vector<uint16_t> screen;  // the displayed cells when the run ended
  int calls = 0;
  uint8_t cursorStart = 0, cursorEnd = 0;

  std::string Row(int row) const {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += char(screen[size_t(80 * (row - 1) + c - 1)] & 0xFF);
    return text;
  }
  uint8_t Attr(int row, int col) const { return uint8_t(screen[size_t(80 * (row - 1) + col - 1)] >> 8); }
};

inline void SetFields(EditorWindow& w, const std::string& text) {
  for (const auto& [name, value] : ParseFields(text)) {
    int16_t* field = FieldByName(w, name);
    ASSERT_NE(field, nullptr) << name;
    *field = int16_t(value);
  }
}

// The editor in the authoring program's window, with the feed typed at it;
// prepare may change the script, window or machine before the first call.
inline Edited Edit(const std::vector<std::string>& script, const std::string& feed,
                   const std::string& window = "",
                   const std::function<void(Console&, ScriptLines&, EditorWindow&)>& prepare = {}) {
  Edited out;
  HeadlessConfig config;
  config.feed = feed;
  Fill(out.lines, script);
  SetFields(out.window, window);
  HeadlessRun run = RunHeadless(config, [&](Machine& m) {
    Console con = MakeConsole(m);
    MouseReset(con);  // as a program does at start-up
    LocateCursor(con, 3, 1);
    if (prepare) prepare(con, out.lines, out.window);
    KeyText key;
    EditorMode mode = kEditorSetUp;
    for (;;) {
      ++out.calls;
      EditLines(con, out.editor, out.lines, key, mode, out.window);
      out.screen = DisplayedCells(m);
    }
    return 0;
  });
  out.status = run.status;
  out.screen = DisplayedCells(*run.machine);
  out.cursorStart = run.machine->cursorStart;
  out.cursorEnd = run.machine->cursorEnd;
  return out;
}

inline void ExpectLines(const ScriptLines& lines, const std::vector<std::string>& expected,
                        const std::string& name) {
  for (size_t n = 1; n < lines.size(); ++n) {
    std::string want = n <= expected.size() ? expected[n - 1] : std::string();
    EXPECT_EQ(lines[n], want) << name << ": line " << n;
  }
}

inline void ExpectFields(EditorWindow w, const std::string& fields, const std::string& name) {
  for (const auto& [field, value] : ParseFields(fields)) {
    int16_t* got = FieldByName(w, field);
    ASSERT_NE(got, nullptr) << name << ": no field " << field;
    EXPECT_EQ(*got, value) << name << ": " << field;
  }
}

inline void ExpectRows(const Edited& e, const std::vector<std::pair<int, std::string>>& rows,
                       const std::string& name) {
  for (const auto& [row, text] : rows) {
    EXPECT_EQ(e.Row(row).substr(0, text.size()), text) << name << ": screen row " << row;
  }
}

inline void Check(const Scenario& s) {
  Edited e = Edit(s.script, s.feed, s.window);
  EXPECT_EQ(e.status, 3) << s.name << ": the run ends at an idle point with the feed used up";
  ExpectLines(e.lines, s.lines, s.name);
  ExpectFields(e.window, s.fields, s.name);
  ExpectRows(e, s.rows, s.name);
}

// --- the same scenarios typed at the authoring program -------------------

// The keys that bring the program's editor to the window fields a scenario
// starts from: Ins for insert mode; Down to the line (first past the bottom
// row when the view is to start further down, then Up); Right and Left the
// same way for the column.  False when the fields are ones no key sets.
inline bool KeysForWindow(const std::string& window, std::string& keys) {
  int line = 1, firstLine = 1, column = 1, firstColumn = 1;
  keys.clear();
  for (const auto& [name, value] : ParseFields(window)) {
    if (name == "InsertMode" && value == -1) {
      keys += "IC ";
    } else if (name == "CurrentLine" || name == "FirstLine" || name == "CursorColumn" || name == "FirstColumn") {
      (name == "CurrentLine" ? line : name == "FirstLine" ? firstLine : name == "CursorColumn" ? column : firstColumn) =
          value;
    } else if (name != "InsertMode" || value != 0) {
      return false;
    }
  }
  auto moves = [&](int first, int to, int span, const char* forward, const char* back) {
    int far = first > 1 ? first + span - 1 : to;
    for (int i = 1; i < far; ++i) keys += forward;
    for (int i = to; i < far; ++i) keys += back;
  };
  moves(firstLine, line, 20, "Down ", "Up ");
  moves(firstColumn, column, 78, "Right ", "Left ");
  return true;
}

// pavdesk started on the scenario's script as a file, the keys typed, then
// (when save) Alt+F and Enter to save it under its name.
struct ProgramRun {
  std::unique_ptr<scenario::ShowDir> dir = std::make_unique<scenario::ShowDir>();
  desktest::DeskRun run;
  std::string saved;  // the script file after the run
};

inline ProgramRun RunThroughProgram(const std::vector<std::string>& script, const std::string& prefix,
                                    const std::string& feed, bool save = true) {
  ProgramRun out;
  std::string text;
  for (const std::string& line : script) (text += line) += "\r\n";
  out.dir->Write("SHOW.SPT", text);
  out.run = desktest::RunDesk(*out.dir, "SHOW.SPT", prefix + feed + (save ? " M-f Enter" : ""));
  out.saved = out.dir->Read("SHOW.SPT");
  return out;
}

// The saved file holds the expected lines, each ended by CR LF, and
// nothing but empty lines after them.
inline void ExpectSaved(const std::string& saved, const std::vector<std::string>& lines, const std::string& name) {
  std::string want;
  for (const std::string& line : lines) (want += line) += "\r\n";
  EXPECT_EQ(saved.substr(0, want.size()), want) << name << ": the saved script";
  EXPECT_EQ(saved.find_first_not_of("\r\n", want.size()), std::string::npos) << name << ": after its lines";
}

inline Edited ProgramEdited(const ProgramRun& p) {
  Edited e;
  e.status = p.run.status();
  e.lines = p.run.desk->scriptLines;
  e.window = p.run.desk->editorWindow;
  e.editor = p.run.desk->editor;
  e.screen = DisplayedCells(p.run.machine());
  e.cursorStart = p.run.machine().cursorStart;
  e.cursorEnd = p.run.machine().cursorEnd;
  return e;
}

// A run through the library, or through the program without saving (for
// what the screen shows at the end).
inline Edited EditEither(bool program, const std::vector<std::string>& script, const std::string& feed,
                         const std::string& window = "") {
  if (!program) return Edit(script, feed, window);
  std::string prefix;
  EXPECT_TRUE(KeysForWindow(window, prefix)) << window;
  return ProgramEdited(RunThroughProgram(script, prefix, feed, false));
}

// The fields the saving does not change: Alt+F is no editor key, and the
// redraw after the save recounts the used lines.
inline std::string FieldsKeptBySaving(const std::string& fields) {
  std::string out;
  for (const auto& [name, value] : ParseFields(fields)) {
    if (name != "NotEditorKey" && name != "LastUsedLine") out += name + "=" + std::to_string(value) + " ";
  }
  return out;
}

// Runs the keys through the program and saving, checks what both ways
// share; the run is returned for more checks.  Skips a scenario whose window
// fields no key sets.
inline Edited CheckProgramRun(const std::string& scenario, const std::vector<std::string>& script,
                              const std::string& feed, const std::string& window,
                              const std::vector<std::string>& lines, const std::string& fields) {
  std::string prefix;
  if (!KeysForWindow(window, prefix)) {
    ADD_FAILURE() << scenario << ": window fields that no key sets: " << window;
    return Edited{};
  }
  ProgramRun p = RunThroughProgram(script, prefix, feed);
  Edited e = ProgramEdited(p);
  std::string name = scenario + " (through pavdesk)";
  EXPECT_EQ(e.status, 3) << name;
  ExpectLines(e.lines, lines, name);
  ExpectSaved(p.saved, lines, name);
  ExpectFields(e.window, FieldsKeptBySaving(fields), name);
  int last = int(lines.size());
  while (last > 0 && lines[size_t(last - 1)].empty()) --last;
  EXPECT_EQ(e.window.LastUsedLine, last) << name << ": recounted by the redraw after saving";
  return e;
}

inline void CheckThroughProgram(const Scenario& s) {
  std::string prefix;
  if (!KeysForWindow(s.window, prefix)) GTEST_SKIP() << "the program's tab width is always 4: " << s.window;
  Edited e = CheckProgramRun(s.name, s.script, s.feed, s.window, s.lines, s.fields);
  ExpectRows(e, s.rows, s.name + " (through pavdesk)");
}

// What the paste buffer holds: the rows of a column block, or the first
// part, the lines between and the last part of a sentence block.
inline std::vector<std::string> PasteBufferLines(const PasteBuffer& paste) {
  std::vector<std::string> out;
  if (!paste.filled) return out;
  if (paste.columns) {
    for (int k = 0; k < paste.rows; ++k) {
      out.emplace_back(paste.bytes.begin() + k * paste.width, paste.bytes.begin() + (k + 1) * paste.width);
    }
    return out;
  }
  out.push_back(paste.firstPart);
  size_t at = 0;
  for (size_t length : paste.lineLengths) {
    out.emplace_back(paste.bytes.begin() + long(at), paste.bytes.begin() + long(at + length));
    at += length + 2;
  }
  if (paste.rows > 1) out.push_back(paste.lastPart);
  return out;
}

// A failing scenario is named, not dumped.
inline void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Readable test names for scenario tables.
inline std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace pav::editortest
