// SPDX-License-Identifier: MIT
// The emulated PC text machine.
//
// One plain record holds everything a program can ask of the PC: 32 KiB of
// video memory (pages 4096 bytes apart), the BIOS data area values the
// programs read, the BIOS keyboard ring buffer, the mouse driver, the timer
// (a count of 1193182 Hz input cycles since midnight), the speaker and the
// DOS state.  The machine never does I/O of its own; everything that
// touches the real world goes through interfaces that the launcher and the
// frontends give it: the Host below (presenting the screen, taking keys,
// letting time pass, running a child program), the file system of the DOS
// services (machine/files.h), the printer (machine/printer.h) and the sinks
// of the records a run writes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/dos.h"
#include "machine/printer.h"

namespace pav {

enum class AdapterKind { Vga, Ega, Cga, Mda, Hercules };

// Parses "vga", "ega", "cga", "mda", "hercules"; false when unknown.
bool ParseAdapterKind(const std::string& text, AdapterKind& out);
// The name ParseAdapterKind takes.
const char* AdapterName(AdapterKind kind);
bool IsMonochromeAdapter(AdapterKind kind);

inline constexpr uint64_t kPitHz = 1193182;
inline constexpr uint64_t kCyclesPerTick = 65536;
inline constexpr uint32_t kTicksPerDay = 1573040;  // BIOS midnight wrap
// The text screen of every adapter: 25 rows of 80 cells.
inline constexpr int kScreenRows = 25, kScreenColumns = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenColumns;
inline constexpr int kVideoBytes = 32768;
inline constexpr int kPageBytes = 4096;
inline constexpr int kKeyBufferWords = 16;

struct MouseButtonCounts {
  uint16_t presses = 0, releases = 0;
  int16_t pressX = 0, pressY = 0, releaseX = 0, releaseY = 0;
};

// The interrupt 33h driver of a text screen: 8 virtual units per cell.
struct MouseDriver {
  bool installed = true;
  int16_t level = -1;  // visibility: the pointer shows at level 0
  int16_t x = 0, y = 0;
  uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  std::array<MouseButtonCounts, 3> counts{};
  int16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
  // Buttons that went down by a click and come up once the program has read
  // the mouse (the headless feed's mouse:left).
  uint16_t releaseAfterRead = 0;
};

// Timer channel 2 and the port 61h gate; a tone sounds while both low
// bits of port 61h are set.
struct Speaker {
  uint16_t divisor = 0;
  uint8_t port61 = 0;
  bool latchLow = true;  // next port 42h write is the low byte
  uint16_t pending = 0;
};

inline bool SpeakerSounding(const Speaker& s) { return (s.port61 & 3) == 3; }

struct Machine;

// What a waiting loop tells the host.
struct WaitRequest {
  bool forInput = false;    // polling for a key or button with nothing pending
  bool hasDeadline = false;
  uint64_t deadline = 0;    // machine cycles (absolute)
  // Display pacing's wait: a host may let more real time go by than asked
  // (the machine's clock still ends at the deadline) and put what it let go
  // by in Machine::paceCredit.
  bool pacing = false;
};

// A program to start.  A RUN line is the show's own command line and goes
// to the command interpreter whole; every other child is a program found
// by name (as the system's own programs are found) and started with its
// argument vector, so that no shell ever reads a name put into it.
struct ChildCommand {
  std::string line;                // for the command interpreter, when words is empty
  std::vector<std::string> words;  // the program's name, then its arguments
  // Its output and errors are kept here, for the program to show them
  // itself; null: they go to the display.
  std::string* output = nullptr;
};

inline ChildCommand InterpreterLine(std::string line) { return ChildCommand{std::move(line), {}, nullptr}; }
inline ChildCommand ProgramWords(std::vector<std::string> words, std::string* output = nullptr) {
  return ChildCommand{{}, std::move(words), output};
}

// The frontend side of the machine.  Only frontends implement it.
class Host {
 public:
  virtual ~Host() = default;
  // The program waits: present the screen, take events, let time pass
  // until the deadline (or an input event when forInput).
  virtual void Wait(Machine& m, const WaitRequest& request) = 0;
  // A non-blocking poll: refresh the clock and take pending events.
  virtual void Sync(Machine& m) = 0;
  // The program did work that takes this long on a real machine; a virtual
  // clock moves on, a real one has moved by itself.
  virtual void Stall(Machine& m, uint64_t cycles) = 0;
  // Run a child program and wait for it; its exit status, or -1 when it
  // could not be started.
  virtual int RunChild(Machine& m, const ChildCommand& command) = 0;
  // The speaker changed (divisor or gate).
  virtual void SpeakerChanged(Machine&) {}
};

// Ends the run from deep inside the program: the hosts throw it (the feed
// is exhausted, the time limit is reached, Ctrl+C, the window closed) and
// so does the player's error stop; the launcher catches it.
struct RunEnded {
  int status;
};

// A host that follows a program's files (pavply --watch) throws it from a
// wait when one of them has changed and the program should start again.
struct FilesChanged {};

// A host that is asked to take the show to a label (the web page's goTo)
// throws it from a wait: the program starts again there.
struct JumpAsked {
  std::string label;
};

// Where the lines of a record the run writes go (the effect trace): the
// launcher owns the sink and decides what becomes of them.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // One line, without its line end.
  virtual void WriteLine(std::string_view line) = 0;
};

// Lines kept in memory, each ended by '\n'.
struct TextSink : LineSink {
  std::string text;
  void WriteLine(std::string_view line) override {
    text += line;
    text += '\n';
  }
};

// A key the keyboard holds for the BIOS, with the Shift bits it was typed with.
struct TypedKey {
  uint8_t scan = 0, ch = 0, shift = 0;
};
inline constexpr size_t kMostKeysAhead = 4096;

struct Machine {
  AdapterKind adapter = AdapterKind::Vga;
  std::array<uint8_t, kVideoBytes> video{};

  // BIOS data area
  uint8_t videoMode = 3;  // 3 colour text, 7 monochrome text
  uint16_t columns = 80;
  uint16_t pageSize = 4096;
  uint8_t activePage = 0;
  uint8_t rowsMinus1 = 24;
  uint8_t crtPortLow = 0xD4;  // B4h on monochrome adapters
  std::array<uint16_t, 8> cursorPos{};  // row in high byte, column low, 0-based
  uint8_t cursorStart = 6, cursorEnd = 7;  // scan lines; bit 5 of start: off
  uint8_t keyFlags = 0;                    // 0040:0017
  std::array<uint16_t, kKeyBufferWords> keyBuffer{};  // scan << 8 | char
  // The Shift bits of keyFlags as each key was put in; reading the key gives
  // them back, so a key read from a burst reads with its own Shift state.
  std::array<uint8_t, kKeyBufferWords> keyShift{};
  uint16_t keyHead = 0x1E, keyTail = 0x1E;            // offsets in segment 40h
  // Keys typed while the ring buffer was full, oldest first: a terminal or
  // a paste delivers a burst faster than any hand typed on the PC, and the
  // keyboard hands each one over as soon as the program makes room.
  std::deque<TypedKey> keysAhead;
  bool int33Vector = true;  // the mouse driver's interrupt vector is set

  // CRT controller and attribute controller
  uint16_t crtStart = 0;  // display start address, in cells
  uint8_t crtIndex = 0;
  uint8_t border = 0;
  uint32_t statusReads = 0;  // the status ports' bits move on every read

  // Timer: input cycles since midnight of the first day
  uint64_t cycles = 0;
  uint64_t startCycles = 0;  // when the run began

  Speaker speaker;
  MouseDriver mouse;
  Dos dos;

  // The effect trace (owned by the launcher; null when off).
  LineSink* trace = nullptr;
  // Called after every speaker change (the sound log, audio output, WAV
  // recorders).
  std::vector<std::function<void(const Machine&)>> speakerListeners;

  // What the run met and could not use (a file that is there but cannot be
  // read), for the launcher to say after the run; the machine says nothing.
  std::vector<std::string> notes;

  // Bumped by the program's work that is no waiting (a script line read for
  // the first time), so that a host can tell a poll after work from a poll
  // of a loop that only waits.
  uint64_t work = 0;

  // Display pacing: cost charged per drawing call and per cell, in cycles.
  uint64_t paceCallCycles = 0;
  uint64_t paceCellCycles = 0;
  uint64_t paceDebt = 0;
  // Real time a host let go by beyond a pacing wait (to wake once a frame,
  // not once a delay unit), which the clock did not count: the display time
  // that follows is paid from it first, and the clock moves on by what is
  // paid, as if it had been waited for, so the program's time is what it
  // would be without the credit.  Any other wait ends it (the host counts
  // what is left as waited already).
  uint64_t paceCredit = 0;

  Host* host = nullptr;
  // Where printing goes (owned by the program's caller; null: no printer,
  // which is never ready).
  Printer* printer = nullptr;
};

// Set up the machine for an adapter (video mode, CRT port, cursor shape).
void ResetMachine(Machine& m, AdapterKind kind);

// --- timer ---------------------------------------------------------------
uint32_t TickCount(const Machine& m);  // 0040:006C, wraps at midnight
// Time of day as hundredths of a second since midnight.
uint32_t HundredthsOfDay(const Machine& m);
// Set the clock from a time of day (seconds since midnight, fractions kept).
void SetTimeOfDay(Machine& m, double seconds);
uint64_t CyclesForTicks(double ticks);
// Ticks since the run began, with fractions.
double TicksSinceStart(const Machine& m);

// --- host calls ----------------------------------------------------------
void HostSync(Machine& m);
void HostWait(Machine& m, const WaitRequest& request);
void HostWaitUntil(Machine& m, uint64_t deadline);  // a pure time wait
void HostStall(Machine& m, uint64_t cycles);
// Charge display time for a drawing call of n cells.
void PaceDraw(Machine& m, int cells);
// The program did work that is no waiting (Machine::work).
inline void NoteWork(Machine& m) { ++m.work; }

// --- memory --------------------------------------------------------------
// A byte of the PC's address space: video memory, the BIOS data area and
// the ROM font; 0 elsewhere.
uint8_t ReadMemory(const Machine& m, uint16_t segment, uint16_t offset);
void WriteMemory(Machine& m, uint16_t segment, uint16_t offset, uint8_t value);
// Segment of the text buffer for this adapter (B800h or B000h).
uint16_t TextSegment(const Machine& m);
// The 2000 cells of the displayed page (from the display start address).
std::vector<uint16_t> DisplayedCells(const Machine& m);
// The same into cells (at most 2000 of them).
void DisplayedCellsInto(const Machine& m, std::span<uint16_t> cells);

// --- ports ---------------------------------------------------------------
uint8_t InPort(Machine& m, uint16_t port);
void OutPort(Machine& m, uint16_t port, uint8_t value);

// --- video BIOS (interrupt 10h) -----------------------------------------
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint8_t al() const { return ax & 0xFF; }
  uint8_t ah() const { return ax >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t cl() const { return cx & 0xFF; }
  uint8_t ch() const { return cx >> 8; }
  uint8_t dl() const { return dx & 0xFF; }
  uint8_t dh() const { return dx >> 8; }
};
inline Regs MakeRegs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  return r;
}
void VideoBios(Machine& m, Regs& r);

// --- keyboard BIOS (interrupt 16h) and the ring buffer -------------------
// Put a key into the ring buffer; false when it is full (the BIOS beeps).
bool PushKey(Machine& m, uint8_t scan, uint8_t ch);
// A key typed on the keyboard (what frontends and the feed use): into the
// ring buffer, or held until there is room for it, with the Shift bits of
// keyFlags; false only past kMostKeysAhead keys held.
bool TypeKey(Machine& m, uint8_t scan, uint8_t ch);
bool KeyWaiting(const Machine& m);
uint16_t PeekKeyWord(const Machine& m);  // 0 when none
uint16_t PopKeyWord(Machine& m);         // 0 when none
// Empties the ring buffer and the keys held for it: keys typed so far are lost.
void FlushKeys(Machine& m);
inline constexpr uint8_t kShiftRight = 1, kShiftLeft = 2, kCtrl = 4, kAlt = 8;

// --- mouse driver (interrupt 33h) ----------------------------------------
void MouseDriverCall(Machine& m, Regs& r);
// Frontend side: pointer moved / buttons changed (driver units).
void MouseMoved(Machine& m, int x, int y);
void MouseButtons(Machine& m, uint16_t buttons);

// --- speaker -------------------------------------------------------------
void NoteSpeakerChange(Machine& m, const Speaker& before);
// The change from before to after is heard: the speaker went on or off,
// or sounds at another divisor.
bool SpeakerChangeHeard(const Speaker& before, const Speaker& after);

// --- trace ---------------------------------------------------------------
void TraceLine(Machine& m, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace pav
