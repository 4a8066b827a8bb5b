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

#include "authoring/editor/direct_editor.h"
#include "console/screenfile.h"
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
