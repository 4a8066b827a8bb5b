// SPDX-License-Identifier: MIT
// Running a child program: a RUN line through the command interpreter, the
// programs the authoring program starts by their argument vectors.  On the PC a child program drew on the
// same video memory, so a child of this system (a tune player, say) starts
// with the parent's screen: it is handed over in a screen file named by
// the PAVOLIN_SCREEN environment variable.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace pav {

// A started child: its process, the screen file handed to it, and the file
// it hands its speaker's changes back in (PAVOLIN_SOUND), with the
// parent's machine time it started at.
struct ChildProgram {
  int pid = -1;
  std::string screenFile, soundFile;
  std::string outputFile;         // where its output goes when the command keeps it
  std::string* output = nullptr;  // ... which EndChild reads into this
  uint64_t startCycles = 0;
  // Off the terminal the child leads a process group of its own, so that a
  // stop signal passed on reaches what the command interpreter started too;
  // on the terminal it stays in the parent's, whose keys (Ctrl+C) it gets.
  bool ownGroup = false;
  bool stopPassedOn = false;
};

// More a display hands to its child: environment variables and their values.
using ChildEnvironment = std::vector<std::pair<std::string, std::string>>;

// Starts the child in the host directory of the machine's files
// (frontends/builder.h): a program by its argument vector, a RUN line
// through the command interpreter.  The child gets the parent's screen
// and, in PAVOLIN_DISPLAY, the display the parent runs on, which this
// system's programs take when no --display is given.
ChildProgram StartChild(Machine& m, const ChildCommand& command, const std::string& display,
                        const ChildEnvironment& more = {});
// After waitpid gave the child's raw status: the exit status, or -1 when
// it could not be run (not found, or the interpreter could not run the
// line).  The speaker changes a program of this system made as the child
// are played into the parent's speaker listeners (its --wav and
// --sound-log) at the parent's machine time, and the parent's clock is
// moved on to the child's end; the files handed over are removed.
int EndChild(Machine& m, ChildProgram& child, int rawStatus);

// A stop signal the show was sent while the child runs is sent on to the
// child (once), so the show can end as asked without waiting for the child
// to end by itself; the signal stays noted for the show's own ending.
void PassStopSignalOn(ChildProgram& child);

// Starts the child and waits for it.  On the terminal the child shares the
// show's process group, so Ctrl+C while it runs is the child's alone; off
// the terminal a stop signal the show gets is passed on and ends both.  The
// frontend gives the terminal away before and takes it back after.
int RunChildCommand(Machine& m, const ChildCommand& command, const std::string& display,
                    const ChildEnvironment& more = {});

// The display a parent program handed down, as it named it, or "" (the
// builder takes it when it is one of frontends/displays.h).
std::string InheritedDisplay();

// A headless parent's clock for its headless child: its time of day now
// (or "real") and the ticks left of its limit, so that a program started
// by a headless run goes on in the same time.
ChildEnvironment HeadlessClockFor(const Machine& m, bool realClock, long maxTicks);
// The clock a headless parent handed down (read once); false when none.
bool InheritedClock(std::string& clock, long& maxTicks);

// A window's place and size for its child's window (x, y, width, height);
// false when none was handed down (read once).
ChildEnvironment WindowPlaceFor(int x, int y, int width, int height);
bool InheritedWindowPlace(int& x, int& y, int& width, int& height);

// At start-up: lays the screen a parent handed over onto page 0 of the
// video memory (nothing when there is none).
void TakeOverParentScreen(Machine& m);

// The speaker's changes handed back to the parent that started this
// program: one line each, "CYCLES on DIVISOR" or "CYCLES off" (machine
// cycles since the run began), and "end CYCLES" when the run is over.
class SoundForParent {
 public:
  // Null when no parent asked for them (read once).
  static std::unique_ptr<SoundForParent> Take(Machine& m);
  ~SoundForParent();
  // The run is over: its length goes last.
  void End(const Machine& m);

 private:
  explicit SoundForParent(std::FILE* f) : f_(f) {}
  void Note(const Machine& m);
  std::FILE* f_;
  Speaker last_;
};

}  // namespace pav
