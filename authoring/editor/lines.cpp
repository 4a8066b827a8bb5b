// SPDX-License-Identifier: MIT
// The shared line operations and the small text rules of the editor: join
// spacing, trailing blanks and word delimiters.  Lines move as whole texts
// (swapped into place), never copied.
#include <cstring>
#include <utility>

#include "authoring/editor/internal.h"

namespace pav {

void DeleteLine(ScriptLines& lines, EditorWindow& window, int n) {
  int last = window.LastUsedLine;
  if (n < 1 || n > last || last > kScriptLineCount) return;
  RotateTextsUp(lines, n, last - n);
  lines[size_t(last)].clear();
  window.LastUsedLine = int16_t(last - 1);
}

bool InsertLine(ScriptLines& lines, EditorWindow& window, int n, std::string text) {
  int last = window.LastUsedLine;
  if (n < 1 || n > kScriptLineCount) return false;
  if (n > last) {
    window.LastUsedLine = int16_t(n);
    lines[size_t(n)] = std::move(text);
    return true;
  }
  // The text of the last line would be pushed out of the script.
  if (last >= kScriptLineCount) return false;
  window.LastUsedLine = int16_t(last + 1);
  RotateTextsDown(lines, n, text, last + 1 - n);
  return true;
}

}  // namespace pav

namespace pav::editor {

int JoinSpacing(std::string_view text) {
  if (text.empty() || text.back() == ' ') return 0;
  char last = text.back();
  return (last == '.' || last == '!' || last == '?') ? 2 : 1;
}

void TrimTrailingBlanks(std::string& text) {
  size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
}

bool IsWordDelimiter(std::string_view text, int column) {
  static constexpr char kDelimiters[] = " ^*()[]-=+,.<>/\\";
  if (column < 1 || size_t(column) > text.size()) return true;
  char ch = text[size_t(column - 1)];
  return ch != '\0' && std::strchr(kDelimiters, ch) != nullptr;
}

}  // namespace pav::editor
