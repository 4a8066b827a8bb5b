// SPDX-License-Identifier: MIT
// The script editor's cost per key on the machine without a frontend:
// typing a character (overwrite, and insert repainting the rest of the row),
// Down past the window's bottom (a one-row scroll in video memory), PgDn (a
// repaint of the whole text area) and paging through a full script.
#include <benchmark/benchmark.h>

#include <string>

#include "authoring/editor/direct_editor.h"

namespace pav {
namespace {

// The editor set up on a script of numbered show lines.
struct Bench : editortest::DirectEditor {
  explicit Bench(int lineCount, int insertMode = 0) {
    for (int n = 1; n <= lineCount; ++n) {
      lines[size_t(n)] = "    LOAD SCREEN" + std::to_string(n) + ".SCR 14    ; line " + std::to_string(n) +
                         " of a show script, long enough";
    }
    window.InsertMode = int16_t(insertMode);
    Start();
  }
  void Key(const KeyText& k) { Act(k); }
};

const KeyText kDown = std::string("\0P", 2), kPgDn = std::string("\0Q", 2),
              kCtrlPgUp = std::string("\0\x84", 2);

// Characters typed along a line, the column number following each; every
// 60 keys the cursor (and in insert mode the line) goes back.
void TypeAlong(benchmark::State& state, int insertMode) {
  Bench b(100, insertMode);
  const std::string line = b.lines[1];
  int typed = 0;
  for (auto _ : state) {
    if (typed++ % 60 == 0) {
      b.lines[1].assign(line);
      b.window.CursorColumn = 10;
    }
    b.Key("x");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_EditorTypeOverwrite(benchmark::State& state) { TypeAlong(state, 0); }
BENCHMARK(BM_EditorTypeOverwrite);

void BM_EditorTypeInsert(benchmark::State& state) { TypeAlong(state, -1); }
BENCHMARK(BM_EditorTypeInsert);

void BM_EditorDownScrollsOneRow(benchmark::State& state) {
  Bench b(kScriptLineCount);
  b.window.CurrentLine = 20;
  for (auto _ : state) {
    if (b.window.CurrentLine == kScriptLineCount) {
      b.window.CurrentLine = 20;
      b.window.FirstLine = 1;
    }
    b.Key(kDown);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditorDownScrollsOneRow);

void BM_EditorPageDownRepaints(benchmark::State& state) {
  Bench b(kScriptLineCount);
  for (auto _ : state) {
    if (b.window.FirstLine > kScriptLineCount - 2 * 20) b.window.FirstLine = b.window.CurrentLine = 1;
    b.Key(kPgDn);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditorPageDownRepaints);

// From the start to the last page of all 1500 lines and back to the start:
// 74 PgDn and one Ctrl-PgUp per iteration.
void BM_EditorPageThroughFullScript(benchmark::State& state) {
  Bench b(kScriptLineCount);
  for (auto _ : state) {
    for (int i = 0; i < 74; ++i) b.Key(kPgDn);
    b.Key(kCtrlPgUp);
  }
  state.SetItemsProcessed(state.iterations() * 75);
}
BENCHMARK(BM_EditorPageThroughFullScript);

}  // namespace
}  // namespace pav
