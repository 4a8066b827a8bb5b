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

#include "authoring/editor/editor.h"
#include "console/authoring.h"
#include "console/screenfile.h"
#include "frontends/headless/headless.h"
#include "machine/keys.h"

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

// The window record's fields by their names, for tables.
inline int16_t* FieldByName(EditorWindow& w, const std::string& name) {
  static const std::pair<const char*, int16_t EditorWindow::*> kFields[] = {
      {"Rows", &EditorWindow::Rows},
      {"Columns", &EditorWindow::Columns},
      {"RightMargin", &EditorWindow::RightMargin},
      {"TabWidth", &EditorWindow::TabWidth},
      {"TextAttr", &EditorWindow::TextAttr},
      {"Framed", &EditorWindow::Framed},
      {"TextLeft", &EditorWindow::TextLeft},
      {"FirstColumn", &EditorWindow::FirstColumn},
      {"CursorColumn", &EditorWindow::CursorColumn},
      {"TextTop", &EditorWindow::TextTop},
      {"FirstLine", &EditorWindow::FirstLine},
      {"CurrentLine", &EditorWindow::CurrentLine},
      {"BlockStartLine", &EditorWindow::BlockStartLine},
      {"BlockStartColumn", &EditorWindow::BlockStartColumn},
      {"BlockEndLine", &EditorWindow::BlockEndLine},
      {"BlockEndColumn", &EditorWindow::BlockEndColumn},
      {"BlockColumns", &EditorWindow::BlockColumns},
      {"BlockShown", &EditorWindow::BlockShown},
      {"CutRequest", &EditorWindow::CutRequest},
      {"PasteRequest", &EditorWindow::PasteRequest},
      {"ClickCount", &EditorWindow::ClickCount},
      {"NotEditorKey", &EditorWindow::NotEditorKey},
      {"InsertMode", &EditorWindow::InsertMode},
      {"Modified", &EditorWindow::Modified},
      {"LastUsedLine", &EditorWindow::LastUsedLine},
      {"Status", &EditorWindow::Status},
  };
  for (const auto& [n, member] : kFields) {
    if (name == n) return &(w.*member);
  }
  return nullptr;
}

// "Name=value Name=value": applied to a window, or compared with one.
inline std::vector<std::pair<std::string, int>> ParseFields(const std::string& text) {
  std::vector<std::pair<std::string, int>> out;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    size_t eq = item.find('=');
    out.emplace_back(item.substr(0, eq), std::atoi(item.c_str() + eq + 1));
  }
  return out;
}

inline void SetFields(EditorWindow& w, const std::string& text) {
  for (const auto& [name, value] : ParseFields(text)) {
    int16_t* field = FieldByName(w, name);
    ASSERT_NE(field, nullptr) << name;
    *field = int16_t(value);
  }
}

// The lines of a script as an array.
inline void Fill(ScriptLines& lines, const std::vector<std::string>& script) {
  for (size_t i = 0; i < script.size() && i < kScriptLineCount; ++i) lines[i + 1] = script[i];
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
    LocateCursor(con, 3, 1);
    if (prepare) prepare(con, out.lines, out.window);
    EditorState editor;
    KeyText key;
    EditorMode mode = kEditorSetUp;
    for (;;) {
      ++out.calls;
      EditLines(con, editor, out.lines, key, mode, out.window);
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

// The editor on a machine without a frontend, driven call by call: keys go
// straight into the keyboard buffer, and an idle poll returns at once.
struct DirectEditor {
  Machine m;
  Console con = MakeConsole(m);
  EditorState editor;
  ScriptLines lines;
  EditorWindow window;
  KeyText key;
  EditorMode mode = kEditorSetUp;

  explicit DirectEditor(const std::vector<std::string>& script = {}, const std::string& fields = "") {
    ResetMachine(m, AdapterKind::Vga);
    Fill(lines, script);
    SetFields(window, fields);
  }
  void Start() {
    LocateCursor(con, 3, 1);
    mode = kEditorSetUp;
    key.clear();
    EditLines(con, editor, lines, key, mode, window);
  }
  // One call acting on k; the key it read comes back in key.
  void Act(const KeyText& k) {
    key = k;
    EditLines(con, editor, lines, key, mode, window);
  }
  // A named feed key (C-y, Down, DC ...) or one character.
  static KeyText Named(const std::string& name) {
    PcKey k = KeyFromName(name);
    if (!k.valid) return name;
    if (k.ch != 0 && k.ch != 0xE0) return std::string(1, char(k.ch));
    return std::string(1, '\0') + char(k.scan);
  }
  void Press(const std::string& name) { Act(Named(name)); }
  uint8_t Ch(int row, int col) { return uint8_t(GetCell(con, row, col) & 0xFF); }
  uint8_t At(int row, int col) { return uint8_t(GetCell(con, row, col) >> 8); }
  std::string Row(int row, int from = 1, int to = 80) {
    std::string s;
    for (int c = from; c <= to; ++c) s += char(Ch(row, c));
    return s;
  }
};

// A failing scenario is named, not dumped.
inline void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Readable test names for scenario tables.
inline std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace pav::editortest
