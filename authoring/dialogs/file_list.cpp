// SPDX-License-Identifier: MIT
// Counting, listing and sorting the files of a pattern, and the dialog
// that puts a prompt and a pick list together.
#include "authoring/dialogs/file_list.h"

#include <algorithm>
#include <utility>

#include "authoring/dialogs/cursor.h"
#include "machine/dos.h"

namespace pav {

namespace {

constexpr uint8_t kFileMask = 0x27;  // read-only, hidden, system, archive
constexpr int kNameWidth = 12;
constexpr int kListRow = 5, kListColumn = 28, kListBottom = 20;
// The widest list whose box and shadow still end at column 80.
constexpr int kWidestList = 80 - kListColumn - 5;
constexpr char kCutMark = char(175);

// a before b: byte by byte over the shorter, then the shorter first.
bool Before(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (uint8_t(a[i]) != uint8_t(b[i])) return uint8_t(a[i]) < uint8_t(b[i]);
  }
  return a.size() < b.size();
}

bool InOrder(const std::string& a, const std::string& b, bool descending) {
  return descending ? Before(b, a) : Before(a, b);
}

// The names as the list shows them: as wide as the widest that fits, a
// longer one cut with a mark at its end.
std::vector<std::string> ShownNames(const std::vector<std::string>& list, int& width) {
  width = kNameWidth;
  for (size_t k = 1; k < list.size(); ++k) width = MaxOf(width, int(TrimTrailingBlanks(list[k]).size()));
  width = MinOf(width, kWidestList);
  std::vector<std::string> shown = list;
  for (size_t k = 1; k < shown.size(); ++k) {
    std::string name = TrimTrailingBlanks(shown[k]);
    if (int(name.size()) > width) {
      name.resize(size_t(width));
      name.back() = kCutMark;
    }
    name.resize(size_t(MaxOf(width, kNameWidth)), ' ');
    shown[k] = name;
  }
  return shown;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

}  // namespace

int FileCount(Console& con, const std::string& pattern) {
  if (!UsableDosName(pattern)) return 0;
  DosFindRecord rec;
  int n = 0;
  for (bool found = DosFindFirst(con.m->dos, pattern, kFileMask, rec); found;
       found = DosFindNext(con.m->dos, rec)) {
    ++n;
  }
  return n;
}

void FileNames(Console& con, std::vector<std::string>& list) {
  if (list.empty() || !UsableDosName(list[0])) return;
  DosFindRecord rec;
  size_t k = 1;
  for (bool found = DosFindFirst(con.m->dos, list[0], kFileMask, rec); found && k < list.size();
       found = DosFindNext(con.m->dos, rec), ++k) {
    std::string name = rec.name;
    if (name.size() < size_t(kNameWidth)) name.resize(size_t(kNameWidth), ' ');
    list[k] = name;
  }
}

// Quicksort around the middle entry, the parts kept on an explicit stack.
void SortNames(std::vector<std::string>& list, int first, int count, bool descending) {
  if (first < 0 || count < 2) return;
  int last = MinOf(first + count - 1, int(list.size()) - 1);
  std::vector<std::pair<int, int>> stack{{first, last}};
  while (!stack.empty()) {
    auto [lo, hi] = stack.back();
    stack.pop_back();
    if (lo >= hi) continue;
    const std::string pivot = list[size_t(lo + (hi - lo) / 2)];
    int i = lo, j = hi;
    while (i <= j) {
      while (InOrder(list[size_t(i)], pivot, descending)) ++i;
      while (InOrder(pivot, list[size_t(j)], descending)) --j;
      if (i <= j) {
        std::swap(list[size_t(i)], list[size_t(j)]);
        ++i;
        --j;
      }
    }
    // The larger part waits on the stack, the smaller is taken next.
    if (j - lo < hi - i) {
      stack.push_back({i, hi});
      stack.push_back({lo, j});
    } else {
      stack.push_back({lo, j});
      stack.push_back({i, hi});
    }
  }
}

std::string DirectoryOfPattern(const std::string& pattern) {
  size_t at = pattern.find_last_of("\\/");
  return at == std::string::npos ? "" : pattern.substr(0, at + 1);
}

FileListResult PickFileFromList(Console& con, DialogState& d, std::string& workDir,
                                const std::string& pattern) {
  FileListResult result;
  int n = FileCount(con, pattern);
  if (n == 0) {
    PlaySound(con, 1);
    return result;
  }
  std::vector<std::string> list(size_t(n) + 1, std::string(size_t(kNameWidth), ' '));
  list[0] = pattern;
  FileNames(con, list);
  SortNames(list, 1, n, false);
  int width = kNameWidth;
  std::vector<std::string> shown = ShownNames(list, width);
  PlaceHiddenCursor(con, kListRow, kListColumn);
  int16_t mode = kMenuOpen;
  std::string key;
  while (mode != kMenuEnded) {
    VerticalMenu(con, d.menu, shown, d.listSelected, width, kListBottom, key, mode, d.colours);
  }
  if (key != "\r") return result;
  result.outcome = FileListResult::Picked;
  result.name = TrimTrailingBlanks(list[size_t(d.listSelected)]);
  workDir = DirectoryOfPattern(pattern);
  return result;
}

FileListResult FileListDialog(Console& con, DialogState& d, std::string& workDir,
                              const PromptSpec& prompt, const std::string& defaultPattern,
                              bool namesAllowed) {
  FileListResult result;
  PromptResult typed = RunPrompt(con, d.field, prompt, defaultPattern);
  if (!typed.accepted) return result;
  const std::string& pattern = typed.text;
  if (!namesAllowed || HasWildcard(pattern)) return PickFileFromList(con, d, workDir, pattern);
  if (FileCount(con, pattern) == 0) {
    PlaySound(con, 1);
    return result;
  }
  result.outcome = FileListResult::Typed;
  result.name = TrimTrailingBlanks(pattern);
  return result;
}

}  // namespace pav
