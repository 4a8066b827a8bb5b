// SPDX-License-Identifier: MIT
// Console services: the low-level operations through which the programs
// reach the text screen, the mouse, the timer, the speaker and a few DOS
// file queries.
//
// Positions are 1-based (row 1..25, column 1..80); a rectangle is top,
// left, bottom, right, inclusive.  A cell is a 16-bit word, character in the
// low byte, attribute in the high byte; attribute 255 given to a drawing
// operation means "characters only".  Rectangles that are inverted or run
// off the screen are clipped to it (an inverted one draws nothing), and
// array arguments are spans, so no call ever writes outside video memory or
// reads outside an array, whatever a script asks for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace pav {

// One per program.  The first screen operation runs DetectAdapter.
struct Console {
  Machine* m = nullptr;
  uint16_t segment = 0;      // B800h or B000h; 0 until detected
  uint16_t retracePort = 0;  // 3DAh on a CGA
  int16_t adapterCode = 0;   // 1..11, 0 = not yet detected
  uint8_t mousePresent = 0;
  // Ordinary text output (the runtime's PRINT/COLOR/CLS/LOCATE)
  int16_t textFg = 7, textBg = 0;
};

Console MakeConsole(Machine& m);

// --- cell primitives -------------------------------------------------------
void PutCell(Console& con, int row, int col, uint8_t ch, uint8_t attr);
void PutChar(Console& con, int row, int col, uint8_t ch);
uint16_t GetCell(Console& con, int row, int col);  // 0 off the screen

// --- screen operations -----------------------------------------------------
void DrawFrame(Console& con, int top, int left, int bottom, int right,
               int style, int attr);
void PaintRect(Console& con, int top, int left, int bottom, int right,
               int attr);
void SetAttrRect(Console& con, int top, int left, int bottom, int right,
                 int attr);
// Rows of (right - left + 1) cells from src; each row starts width cells
// after the previous one.
void PutRect(Console& con, int top, int left, int bottom, int right,
             int width, std::span<const uint16_t> src);
void SaveRect(Console& con, int top, int left, int bottom, int right,
              std::span<uint16_t> dst);
void RestoreRect(Console& con, int top, int left, int bottom, int right,
                 std::span<const uint16_t> src);
void PrintAtCursor(Console& con, std::string_view text, int attr);
void ShiftRectLeft(Console& con, int top, int left, int bottom, int right,
                   int n, int page);
void ShiftRectRight(Console& con, int top, int left, int bottom, int right,
                    int n, int page);
// Decodes a packed window into a work screen laid out like the text buffer.
void UnpackWindow(Console& con, std::span<const uint8_t> packed,
                  std::span<uint16_t> dst, int mode);
void MonoAttributes(std::span<uint16_t> cells, int count);

struct VideoInfo {
  int mode = 0, page = 0, pageSize = 0, rows = 0, columns = 0;
};
VideoInfo VideoState(Console& con);
void DetectAdapter(Console& con);
// The monochrome test: the BIOS CRT port low byte is B4h.
bool MonochromeTest(Console& con);

// --- mouse -----------------------------------------------------------------
int16_t MouseReset(Console& con);
struct MouseReading {
  int x = 0, y = 0, buttons = 0;
};
MouseReading MouseState(Console& con);
void MouseShow(Console& con);
void MouseHide(Console& con);
void MouseMoveTo(Console& con, int x, int y);

// --- time and sound ----------------------------------------------------------
int32_t Ticks(Console& con);
void WaitTicks(Console& con, int n);
// As WaitTicks, telling the frontend meanwhile that a key would be welcome
// (the program reads one after the wait).
void WaitTicksForInput(Console& con, int n);
// The passes of the delay loop in a tick (one delay unit is 1/44 of them).
uint32_t CalibrateDelay(Console& con);
// n delay units of the loop whose count per tick is calibration.
void ShortDelay(Console& con, int n, uint32_t calibration);
void PlaySound(Console& con, int n);
// The notes of built-in sound n (1 to 10): frequency in Hz, length in ticks.
struct SoundNote {
  int hz, ticks;
};
const std::vector<SoundNote>& SoundNotes(int n);
// A tone on the speaker (divisor 1190000 / hz), or off.
void SpeakerTone(Console& con, uint16_t divisor);
void SpeakerOff(Console& con);
// The program waits for input: a frontend may deliver an event or sleep.
// With deadlineTicks < 0 there is no time limit.
void WaitForInput(Console& con, int32_t deadlineTicks);

// --- files -----------------------------------------------------------------
int16_t FileExists(Console& con, std::string_view name);
int32_t FileSize(Console& con, std::string_view name);
// Bytes loaded into dst (at most 65535 and at most dst.size()), -1 when the
// file could not be opened.
long LoadFileBody(Console& con, std::string_view name, std::span<uint8_t> dst);
// For a name the program could not use: when something is there that is no
// file or cannot be read, a note for after the run says what and why
// (Machine::notes, once each); a missing file gets none.
void NoteUnusableFile(Console& con, std::string_view name);

// --- small helpers -----------------------------------------------------------
int MakeAttr(int fg, int bg);
inline int MaxOf(int a, int b) { return a >= b ? a : b; }
inline int MinOf(int a, int b) { return a <= b ? a : b; }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
void FillSequence(std::span<int16_t> dst, int start, int count);
uint8_t PeekByte(Console& con, uint16_t segment, uint16_t offset);

// --- keyboard ----------------------------------------------------------------
// Empty, one character, or "\0" followed by the scan code.
std::string ReadKey(Console& con);
// Whether a word of the keyboard buffer is an extended key, which the
// program sees by its scan code (the high byte).
bool IsExtendedKeyWord(uint16_t word);
void FlushKeyboard(Console& con);  // head := tail

// --- ordinary text output ----------------------------------------------------
void SetTextColors(Console& con, int fg, int bg);
int TextAttr(const Console& con);
void ClearScreen(Console& con);  // blanks in the text colours, cursor 1,1
void LocateCursor(Console& con, int row, int col);
int CursorRow(Console& con);
int CursorCol(Console& con);
// Writes at the cursor in the text colours and moves the cursor on; at the
// row's end it goes on in the next row; below row 25 nothing is written.
void WriteText(Console& con, std::string_view text);
void SetCursorVisible(Console& con, bool visible);
void SetBorder(Console& con, int colour);
void Beep(Console& con);

// --- recorders ---------------------------------------------------------------
// The effect trace, when the run writes one.
bool Tracing(const Console& con);

}  // namespace pav
