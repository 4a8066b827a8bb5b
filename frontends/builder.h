// SPDX-License-Identifier: MIT
// The machine builder: from the common options to a machine ready to run a
// program on, with its host (the frontend), its file system and the
// records the run writes.  The programs (through RunProgram in
// frontends/launch.h) and every test harness build their machines here, so
// a test runs on the same set-up as the program it stands for; a harness
// changes only what it says it changes.
//
//   BuiltMachine built;
//   if (BuildMachine(options, setup, built, error) != 0) ...   // status 2
//   int status = RunBuiltMachine(built, body);
//   ... look at *built.machine ...
//
// The files a run writes (--dump, --trace, --sound-log, --wav, --record,
// snap:) and --keys-file are host paths; a relative one is relative to the
// file system's host directory (the process's current directory unless a
// test gives a directory of its own).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontends/options.h"
#include "machine/files.h"
#include "machine/machine.h"

namespace pav {

class FileLineSink;
class OutputFile;
class StopSignalHold;
class WakeSource;
struct RunInputs;
class HeadlessHost;
class SoundForParent;
struct WavRecorder;

// The program's own code: runs on the machine, returns the exit status.
using ProgramBody = std::function<int(Machine&)>;

// What a program's start-up brings besides its options.
struct MachineSetup {
  // The running program (argv[0]): RUN lines find the system's programs
  // beside it.  "" for beside the process's executable.
  std::string programPath;
  // The files of the DOS services; null: the process's own directories,
  // from its current directory.  Outlives the machine's run.
  FileSystem* files = nullptr;
  // Take the screen and the display a parent program handed down (a
  // program started by a show's RUN line).
  bool fromParent = false;
  // A reason for the real-time loop to wake up besides input and time (the
  // file watch of pavply --watch); only a terminal or a window has that
  // loop.  Outlives the machine's run.
  WakeSource* wake = nullptr;
  // Host paths of the files the program starts on (its script, its
  // library, a package): no file the run writes replaces one, nor the
  // program itself, the feed or a file the run opens (frontends/run_inputs.h).
  std::vector<std::string> inputs;
};

// A machine built from the options and what its run writes to.  Only the
// machine is for the caller to look at; the rest belongs to the run.
struct BuiltMachine {
  // Held from the build to the end (declared first, so it goes last): a
  // stop signal ends the run through its normal ending.
  std::unique_ptr<StopSignalHold> stopSignals;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<FileSystem> ownFiles;  // when the set-up gave none
  std::unique_ptr<Host> host;
  HeadlessHost* headless = nullptr;      // the host, when it is headless
  std::unique_ptr<FileLineSink> trace, soundLog;
  std::unique_ptr<OutputFile> dump;  // made at the start, written at the end
  std::shared_ptr<WavRecorder> wav;
  std::unique_ptr<SoundForParent> parentSound;  // a parent's RUN line started this program
  std::string wavPath;
  std::shared_ptr<RunInputs> inputs;  // which the records never replace
  std::string program;  // the name messages start with
  // Files the run could not write, each with its reason.
  std::shared_ptr<std::vector<std::string>> failures;
  BuiltMachine();
  BuiltMachine(BuiltMachine&&) noexcept;
  BuiltMachine& operator=(BuiltMachine&&) noexcept;
  ~BuiltMachine();
};

// 0 when the machine is ready; 2 with the message in error when an option
// is wrong, a file it names is missing or a file the run writes cannot be
// made (any of them, --dump too: each is made before the run starts); 1
// when a file it names is there but cannot be read (a directory, a pipe,
// no permission).  The machine is made (and reset for the adapter) in
// every case.
int BuildMachine(const CommonOptions& options, const MachineSetup& setup, BuiltMachine& out,
                 std::string& error);

// Runs the body on the built machine and ends the run: the host gives the
// display back, the records are completed and --dump is written, in every
// case (a stop signal too ends the run this way).  Then stderr says why a
// headless run ended with status 3 or 4, what the run could not use
// (Machine::notes) and what it could not write.  The exit status: the
// body's, or that of the RunEnded that ended it (1 with a message for any
// other exception), or 128 + N for a stop signal that came while the run
// was being ended; a file that could not be written makes it 1 whatever
// it was (MostSeriousStatus).
int RunBuiltMachine(BuiltMachine& built, const ProgramBody& body);

// Of two endings, the one a caller must hear of: 2 (bad command line), then
// 1 (an error: an error stop, a file not written), then 128 + N (a stop
// signal), then 4 (the time limit), then 3 (the feed ran out), then 0.
int MostSeriousStatus(int a, int b);

// --- for tests ---------------------------------------------------------------

// A headless run of a program body, on a machine from the builder.  Tests
// run unpaced unless they ask for pacing (in machine cycles).
struct HeadlessConfig {
  std::string feed;                // the feed text
  std::string clock = "08:00:00";  // or "real"
  long maxTicks = 65536;
  AdapterKind adapter = AdapterKind::Vga;
  bool mouse = true;
  uint64_t paceCallCycles = 0, paceCellCycles = 0;
  FileSystem* files = nullptr;     // null: the process's own directories
};

// The machine stays to be looked at after the run.
struct HeadlessRun {
  std::unique_ptr<Machine> machine;
  int status = 0;
  std::unique_ptr<FileSystem> files;  // the machine's own, when the config gave none
};
HeadlessRun RunHeadless(const HeadlessConfig& config, const ProgramBody& body);

}  // namespace pav
