// SPDX-License-Identifier: MIT
// Random key sequences typed at the script editor.  The first bytes choose
// the script (empty, short lines, lines past column 255, all 1500 lines in
// use), the mode and tab width; every further byte is one key: below 0x20
// one of the editor's keys (or one it does not know), 0x20 to 0x3F the same
// with Shift held, 0x40 to 0x4A Shift with the keypad's 0 to 9 and point
// (Num Lock off), 0x5E a cut of the block last marked and a paste of it at
// once, 0x5F a redraw call, and any other byte is typed as that character.
// Keys go into the keyboard buffer one ahead of the call that acts on them,
// so twin arrows are taken as they come.  After every call that left no
// repaint pending the window must show exactly the lines it claims to
// show, the cursor must stand in it, and
// nothing but blanks may lie below the last used line; away from the
// script's limits, a cut followed by a paste keeps every character that is
// not a blank: nothing lost, nothing duplicated.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "authoring/editor/editor.h"
#include "console/texts.h"
#include "machine/keys.h"
#include "machine/scan_codes.h"

using namespace pav;

namespace {

struct FuzzKey {
  uint8_t scan, ch;
};

// The key that types a letter with Ctrl held, or a character.
FuzzKey Typed(char c, uint8_t ch) { return {KeyForChar(uint8_t(c)).scan, ch}; }

// Extended keys by scan code (character 0), then control characters.
const FuzzKey kKeys[] = {
    {kScanUp, 0},       {kScanDown, 0},      {kScanLeft, 0},      {kScanRight, 0},   {kScanCtrlLeft, 0},
    {kScanCtrlRight, 0}, {kScanHome, 0},     {kScanEnd, 0},       {kScanCtrlHome, 0}, {kScanCtrlEnd, 0},
    {kScanPgUp, 0},     {kScanPgDn, 0},      {kScanCtrlPgUp, 0},  {kScanCtrlPgDn, 0}, {kScanIns, 0},
    {kScanDel, 0},      {kScanShiftTab, 0},  {kScanF1, 0},        {kScanF2, 0},      {kScanAltF1, 0},
    {kScanAltS, 0},     {kScanBackspace, 8}, {kScanEnter, 13},    {kScanTab, 9},     {kScanEscape, 27},
    Typed('y', 25),     Typed('n', 14),      Typed('p', 16),      Typed('a', 1),     {kScanSpace, 32},
    Typed('.', '.'),    Typed(',', ','),
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr uint8_t kShifted = 0x20, kShiftedKeypad = 0x40, kCutAndPaste = 0x5E, kRedraw = 0x5F;
// The keypad's 0-9 and '.' with Num Lock on.
constexpr uint8_t kKeypadScans[11] = {kScanIns,   kScanEnd,  kScanDown, kScanPgDn, kScanLeft, kScanCentre,
                                      kScanRight, kScanHome, kScanUp,   kScanPgUp, kScanDel};

void Fail(const char* what) {
  std::fprintf(stderr, "editor fuzz: %s\n", what);
  std::abort();
}

void CheckWindow(Machine& m, const ScriptLines& lines, const EditorWindow& w) {
  std::vector<uint16_t> screen = DisplayedCells(m);
  auto cell = [&](int row, int col) { return uint8_t(screen[size_t(80 * (row - 1) + col - 1)] & 0xFF); };
  if (w.TextTop < 1 || w.TextTop + w.Rows > 25 || w.TextLeft < 1 || w.TextLeft + w.Columns > 81) {
    Fail("the window left the screen");
  }
  for (int r = 0; r < w.Rows; ++r) {
    int n = w.FirstLine + r;
    const std::string none;
    const std::string& line = n <= kScriptLineCount ? lines[size_t(n)] : none;
    for (int c = 0; c < w.Columns; ++c) {
      size_t at = size_t(w.FirstColumn + c - 1);
      uint8_t want = at < line.size() ? uint8_t(line[at]) : uint8_t(' ');
      if (cell(w.TextTop + r, w.TextLeft + c) != want) Fail("a text cell differs from its line");
    }
  }
  char number[8];
  std::snprintf(number, sizeof number, "%4d", w.CurrentLine);
  for (int i = 0; i < 4; ++i) {
    if (cell(w.TextTop + w.Rows, w.TextLeft + i) != uint8_t(number[i])) Fail("the line number is stale");
  }
  int row = (m.cursorPos[0] >> 8) + 1, col = (m.cursorPos[0] & 0xFF) + 1;
  if (row != w.TextTop - w.FirstLine + w.CurrentLine || col != w.TextLeft - w.FirstColumn + w.CursorColumn ||
      row < w.TextTop || row >= w.TextTop + w.Rows || col < w.TextLeft || col >= w.TextLeft + w.Columns) {
    Fail("the cursor is not where the window says");
  }
  if (w.LastUsedLine < 0 || w.LastUsedLine > kScriptLineCount) Fail("LastUsedLine out of range");
  for (int n = w.LastUsedLine + 1; n <= kScriptLineCount; ++n) {
    // Del behind the end of a line below the script pads it with blanks,
    // which go when the cursor leaves it; nothing else lies there.
    if (!IsBlankText(lines[size_t(n)])) Fail("text below the last used line");
  }
  for (int n = 1; n <= kScriptLineCount; ++n) {
    if (lines[size_t(n)].size() > 32000) Fail("a line grew past its limit");
  }
}

void FillScript(ScriptLines& lines, uint8_t kind) {
  switch (kind % 4) {
    case 1:
      for (int n = 1; n <= 12; ++n) lines[size_t(n)] = std::string(size_t(n % 4), ' ') + "word. next(a+b) " + std::to_string(n);
      break;
    case 2:
      for (int n = 1; n <= 5; ++n) lines[size_t(n)] = std::string(250 + size_t(n) * 3, char('a' + n));
      break;
    case 3:
      for (int n = 1; n <= kScriptLineCount; ++n) lines[size_t(n)] = "x" + std::to_string(n);
      break;
    default:
      break;
  }
}

// How often each character that is not a blank stands in the script.
std::array<long, 256> Census(const ScriptLines& lines) {
  std::array<long, 256> count{};
  for (const std::string& line : lines) {
    for (char c : line) count[uint8_t(c)]++;
  }
  count[' '] = count[0] = 0;
  return count;
}

// Puts the key a byte stands for into the keyboard buffer; false for the
// bytes that stand for something else.
bool PushKeyByte(Machine& m, uint8_t b) {
  m.keyFlags = 0;
  if (b == kCutAndPaste || b == kRedraw) return false;
  if (b >= kShiftedKeypad && b < kShiftedKeypad + 11) {
    m.keyFlags = kShiftLeft;
    PushKey(m, kKeypadScans[b - kShiftedKeypad], uint8_t(b == kShiftedKeypad + 10 ? '.' : '0' + b - kShiftedKeypad));
  } else if (b < 0x60) {
    const FuzzKey& k = kKeys[b % kKeyCount];
    if (b >= kShifted && b < kShiftedKeypad) m.keyFlags = kShiftLeft;
    PushKey(m, k.scan, k.ch);
  } else {
    PushKey(m, 0, b);
  }
  return true;
}

struct FuzzInput {
  const uint8_t* data;
  size_t size, pos;
};

// The keys come one ahead of each editor call; a poll that finds none just
// returns.  Only an editor that waits again within one call (the help
// screen) takes the next key of the input; when there is none the run ends.
class FuzzHost : public Host {
 public:
  explicit FuzzHost(FuzzInput& in) : in_(in) {}
  void NewCall() { waits_ = 0; }
  void Wait(Machine& m, const WaitRequest& request) override {
    if (request.hasDeadline && request.deadline > m.cycles) m.cycles = request.deadline;
    if (!request.forInput || KeyWaiting(m) || ++waits_ == 1) return;
    while (in_.pos < in_.size) {
      if (PushKeyByte(m, in_.data[in_.pos++])) return;
    }
    throw RunEnded{3};
  }
  void Sync(Machine&) override {}
  void Stall(Machine& m, uint64_t cycles) override { m.cycles += cycles; }
  int RunChild(Machine&, const ChildCommand&) override { return -1; }

 private:
  FuzzInput& in_;
  int waits_ = 0;
};

struct Run {
  FuzzHost& host;
  Machine& m;
  Console& con;
  EditorState& editor;
  ScriptLines& lines;
  EditorWindow& w;
  KeyText& key;
  EditorMode& mode;
  // A cut or a paste happens as the key is read, after the drawing; the
  // editor then asks for the repaint that its next call makes.
  void Call() {
    host.NewCall();
    EditLines(con, editor, lines, key, mode, w);
    if (!editor.redraw) CheckWindow(m, lines, w);
  }
};

// Cuts the block last marked and pastes it where the cut left the cursor.
void CutAndPaste(Run& run) {
  for (int i = 0; i < 20 && (KeyWaiting(run.m) || !run.key.empty()); ++i) run.Call();
  const BlockRange& b = run.editor.marking.block;
  size_t longest = 0;
  for (const std::string& line : run.lines) longest = std::max(longest, line.size());
  bool awayFromLimits = !KeyWaiting(run.m) && run.key.empty() && b.endLine - b.startLine < 300 &&
                        run.w.LastUsedLine + 310 < kScriptLineCount && b.endLine + 10 < kScriptLineCount &&
                        longest < 15000;
  std::array<long, 256> before = Census(run.lines);
  run.m.keyFlags = 0;
  run.w.BlockStartLine = 0;
  run.w.CutRequest = -1;
  run.Call();
  if (run.w.BlockStartLine == 0) return;  // nothing marked yet, or too large to capture
  run.w.PasteRequest = -1;
  run.Call();
  if (awayFromLimits && Census(run.lines) != before) Fail("a cut and a paste lost or duplicated text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 4096) return 0;
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  FuzzInput in{data, size, 3};
  FuzzHost host(in);
  m.host = &host;
  Console con = MakeConsole(m);
  MouseReset(con);
  ScriptLines lines;
  FillScript(lines, data[0]);
  EditorWindow w;
  w.InsertMode = (data[1] & 1) ? -1 : 0;
  w.TabWidth = int16_t(data[1] >> 1);  // 0 to 127: 0 is raised to 1
  w.CurrentLine = int16_t(1 + data[2] * 6);
  w.CursorColumn = int16_t(1 + (data[2] & 0x3F) * 4);
  EditorState editor;
  KeyText key;
  EditorMode mode = kEditorSetUp;
  LocateCursor(con, 3, 1);
  Run run{host, m, con, editor, lines, w, key, mode};
  try {
    run.Call();
    while (in.pos < in.size) {
      uint8_t b = data[in.pos++];
      if (b == kCutAndPaste) {
        CutAndPaste(run);
        continue;
      }
      if (b == kRedraw) mode = kEditorRedraw;
      PushKeyByte(m, b);
      run.Call();
    }
    run.Call();
  } catch (const RunEnded&) {
    // the input ran out while the editor waited for a key
  }
  m.host = nullptr;
  mode = kEditorCleanUp;
  EditLines(con, editor, lines, key, mode, w);
  return 0;
}
