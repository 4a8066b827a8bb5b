// SPDX-License-Identifier: MIT
// The editor driven call by call on a machine without a frontend, for
// tests and benchmarks: keys go straight into the keyboard buffer and an
// idle poll returns at once.  Window fields are named as in the record, for
// tables: "CurrentLine=2 CursorColumn=5".
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "authoring/editor/editor.h"
#include "machine/keys.h"

namespace pav::editortest {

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

// The lines of a script as an array.
inline void Fill(ScriptLines& lines, const std::vector<std::string>& script) {
  for (size_t i = 0; i < script.size() && i < kScriptLineCount; ++i) lines[i + 1] = script[i];
}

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
    for (const auto& [name, value] : ParseFields(fields)) {
      if (int16_t* field = FieldByName(window, name)) *field = int16_t(value);
    }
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

}  // namespace pav::editortest
