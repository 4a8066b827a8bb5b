// SPDX-License-Identifier: MIT
// Building a machine from the options: the adapter, the mouse, the file
// system, pacing, the feed, the clock, the records the run writes and the
// host; and running a program on it to its end.
#include "frontends/builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "frontends/child.h"
#include "frontends/displays.h"
#include "frontends/headless/headless.h"
#include "frontends/machine_setup.h"
#include "frontends/output_file.h"
#include "frontends/programs.h"
#include "frontends/realtime.h"
#include "frontends/record.h"
#include "frontends/run_inputs.h"
#include "frontends/sinks.h"
#include "frontends/stop_signals.h"
#include "frontends/wav.h"
#include "host/posix/posix_files.h"
#include "host/posix/read_files.h"
#include "machine/escaped_text.h"

namespace pav {

// Turns a set of options into a ready machine and then runs a program body on it to its end.
// BuildMachine fills a BuiltMachine in steps (reset, files, feed, clock, records, host) and leaves
// raw pointers to the files, the trace and the host in the machine. RunBuiltMachine calls the
// body, takes the host and trace pointers out again and completes the records. That order matters
// because the machine may outlive the host and the sinks, as it does after RunHeadless.
BuiltMachine::BuiltMachine() = default;
BuiltMachine::BuiltMachine(BuiltMachine&&) noexcept = default;
BuiltMachine& BuiltMachine::operator=(BuiltMachine&&) noexcept = default;
// Defined here, where the classes the header only forward declares are complete: unique_ptr needs
// the full type to delete what it owns.
BuiltMachine::~BuiltMachine() = default;

namespace {

std::string ChooseDisplay(const CommonOptions& o, bool fromParent) {
  if (!o.display.empty()) return o.display;
  if (fromParent) {
    if (std::string inherited = InheritedDisplay(); FindDisplay(inherited)) return inherited;
  }
  return std::string(isatty(0) && isatty(1) ? kTerminalDisplay : kHeadlessDisplay);
}

// The real display's host; null (and a line on stderr saying why) when it
// cannot be had.  The caller falls back to headless only when the display
// was its own choice.
std::unique_ptr<Host> MakeHost(const std::string& display, const CommonOptions& o,
                               std::unique_ptr<FeedPlayer> feed) {
  const char* then = o.display.empty() ? "; running headless\n" : "\n";
  if (const Display* d = FindDisplay(display); d && d->make) return d->make(o, std::move(feed), then);
  if (display != kHeadlessDisplay) std::cerr << "the " << display << " display is not built in" << then;
  return nullptr;
}

// The most a --keys-file may hold: hours of typing.  The feed is checked
// whole before the run and its tokens are made one at a time as they come,
// so a feed costs about its size.
constexpr uint64_t kMaxFeedBytes = 16u << 20;

// The feed of --keys and --keys-file, checked; 0, or the status with a
// message.
int ReadFeed(const CommonOptions& o, const FileSystem* files, std::string& feedText, std::string& error) {
  feedText = o.keys;
  if (!o.keysFile.empty()) {
    std::string path = HostPath(files, o.keysFile);
    bool missing = false;
    std::string why = ReadProblem(path, &missing);
    std::vector<uint8_t> bytes;
    ReadResult read = why.empty() ? ReadFileBytes(path, kMaxFeedBytes, bytes) : ReadResult::Failed;
    if (read == ReadResult::TooLarge) {
      error = "the input feed " + o.keysFile + " is larger than 16 MiB, the most a feed may be";
      return 2;
    }
    if (why.empty() && read != ReadResult::Ok) why = "it cannot be read";
    if (!why.empty()) {
      error = "cannot read the input feed " + o.keysFile + ": " + why;
      return missing ? 2 : 1;
    }
    feedText.append(" ").append(bytes.begin(), bytes.end());
  }
  return CheckFeed(feedText, error) ? 0 : 2;
}

std::string ProgramName(const std::string& path) {
  // "bin/pavply" gives "pavply" and a path without a slash stays whole; "" and "bin/" leave
  // nothing after the slash and give "pavolin".
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "pavolin" : name;
}

// The program itself, the files it starts on, the feed, and whatever the
// DOS services open.
std::shared_ptr<RunInputs> InputsOf(const CommonOptions& o, const MachineSetup& setup, const Machine& m) {
  auto inputs = std::make_shared<RunInputs>();
  inputs->named.push_back({"the program itself", "/proc/self/exe"});
  for (const std::string& path : setup.inputs) inputs->named.push_back({"a file the run started on", path});
  if (!o.keysFile.empty()) inputs->named.push_back({"the input feed", HostPath(m.dos.files, o.keysFile)});
  inputs->dos = &m.dos;
  return inputs;
}

bool OpenSinks(const CommonOptions& o, BuiltMachine& b, std::string& error) {
  Machine& m = *b.machine;
  const FileSystem* files = m.dos.files;
  const InputCheck inputs = CheckAgainst(b.inputs);
  if (!o.trace.empty() && !(b.trace = FileLineSink::Create(HostPath(files, o.trace), error, inputs))) {
    return false;
  }
  if (!o.soundLog.empty() &&
      !(b.soundLog = FileLineSink::Create(HostPath(files, o.soundLog), error, inputs))) {
    return false;
  }
  m.trace = b.trace.get();
  if (b.soundLog) LogSoundTo(m, *b.soundLog);
  b.wavPath = HostPath(files, o.wav);
  if (!o.wav.empty() && !(b.wav = StartWavRecorder(m, b.wavPath, error, inputs))) return false;
  if (!o.dump.empty()) {
    // Written at the end, but made now (and refused now when it names a
    // file known now, again at the end when the run has read it since).
    b.dump = std::make_unique<OutputFile>();
    if (!b.dump->Open(HostPath(files, o.dump), inputs)) {
      error = b.dump->error();
      return false;
    }
  }
  return true;
}

}  // namespace

int BuildMachine(const CommonOptions& o, const MachineSetup& setup, BuiltMachine& b,
                 std::string& error) {
  b.stopSignals = std::make_unique<StopSignalHold>();
  b.machine = std::make_unique<Machine>();
  b.program = ProgramName(setup.programPath);
  b.failures = std::make_shared<std::vector<std::string>>();
  Machine& m = *b.machine;
  ResetForOptions(m, o);
  if (!setup.files) b.ownFiles = std::make_unique<PosixFileSystem>();
  m.dos.files = setup.files ? setup.files : b.ownFiles.get();
  m.dos.selfDir = SelfDirectory(setup.programPath);
  if (setup.fromParent) {
    TakeOverParentScreen(m);
    b.parentSound = SoundForParent::Take(m);
  }

  b.inputs = InputsOf(o, setup, m);
  if (!ParsePace(o.pace, m, error)) return 2;
  std::string feedText;
  if (int status = ReadFeed(o, m.dos.files, feedText, error); status != 0) return status;
  // A program started by a headless run goes on with its clock.
  std::string clock = o.clock;
  long maxTicks = o.maxTicks;
  if (setup.fromParent && clock.empty()) InheritedClock(clock, maxTicks);
  bool virtualClock = clock != "real";
  double seconds = kHeadlessStartSeconds;
  if (!clock.empty() && virtualClock && !ParseClock(clock, seconds)) {
    error = "--clock takes HH:MM:SS[.hh] or real";
    return 2;
  }
  if (!OpenSinks(o, b, error)) return 2;
  RecordSettings recordTo;
  if (!o.record.empty() && !ParseRecordTarget(HostPath(m.dos.files, o.record), recordTo, error)) return 2;
  // A recording this build cannot make fails as a write does: before the
  // run, with nothing written.
  if (!o.record.empty() && !RecordingAvailable(recordTo, error)) return 1;

  std::shared_ptr<std::vector<std::string>> failures = b.failures;
  auto failed = [failures](const std::string& why) { failures->push_back(why); };
  auto feed = [&] {
    auto player = std::make_unique<FeedPlayer>(feedText);
    player->failed = failed;
    player->inputs = CheckAgainst(b.inputs);
    return player;
  };
  std::string display = ChooseDisplay(o, setup.fromParent);
  bool realClock = false;
  if (display != kHeadlessDisplay) b.host = MakeHost(display, o, feed());
  // A window is titled with the show's name: the file the program started on.
  if (auto* loop = dynamic_cast<RealTimeHost*>(b.host.get()); loop && !setup.inputs.empty()) {
    loop->ShowName(std::filesystem::path(setup.inputs.front()).stem().string());
  }
  if (setup.wake) {
    auto* loop = dynamic_cast<RealTimeHost*>(b.host.get());
    if (!loop) {
      error = "following the show's files needs the terminal or the window display";
      return 2;
    }
    loop->Watch(*setup.wake);
  }
  if (b.host) {
    realClock = true;
  } else if (!o.display.empty() && display != kHeadlessDisplay) {
    error = "--display=" + display + ": that display cannot be used here";
    return 2;
  } else {
    realClock = !virtualClock;
    auto headless = std::make_unique<HeadlessHost>(feed(), maxTicks, realClock);
    b.headless = headless.get();
    b.host = std::move(headless);
  }
  SetTimeOfDay(m, realClock ? LocalSecondsOfDay() : seconds);
  m.startCycles = m.cycles;
  if (!o.record.empty()) {
    recordTo.ice = o.ice;
    recordTo.scale = o.scale > 0 ? o.scale : 1;
    recordTo.aspect43 = o.aspect != "square";
    recordTo.monoColor = o.monoColor;
    recordTo.progress = !realClock;  // headless on the virtual clock
    recordTo.failed = failed;
    recordTo.inputs = CheckAgainst(b.inputs);
    if (!(b.host = MakeRecordingHost(recordTo, std::move(b.host), m, error))) return 2;
  }
  m.host = b.host.get();
  return 0;
}

namespace {

// Completes every record of the run; what could not be written goes to
// the failures.
void FinishRecords(BuiltMachine& b) {
  Machine& m = *b.machine;
  if (b.parentSound) b.parentSound->End(m);
  std::vector<std::string>& failures = *b.failures;
  if (b.wav && !FinishWavRecorder(*b.wav, m)) failures.push_back(b.wav->wav.error);
  m.speakerListeners.clear();
  m.trace = nullptr;
  std::string error;
  if (b.trace && !b.trace->Close(error)) failures.push_back(error);
  if (b.soundLog && !b.soundLog->Close(error)) failures.push_back(error);
  DosCloseAll(m.dos);
  if (b.dump && !WriteScreenDump(m, *b.dump, error)) failures.push_back(error);
  b.dump.reset();
}

}  // namespace

int RunBuiltMachine(BuiltMachine& b, const ProgramBody& body) {
  Machine& m = *b.machine;
  int status = 0;
  try {
    status = body(m);
  } catch (const RunEnded& e) {
    status = e.status;
  } catch (const std::exception& e) {
    b.host.reset();
    std::cerr << b.program << ": error: " << EscapeControls(e.what()) << "\n";
    status = 1;
  }
  m.host = nullptr;
  HeadlessHost* headless = b.headless;
  std::string ending = headless && headless->EndingStatus() == status ? headless->Ending() : "";
  b.headless = nullptr;
  b.host.reset();  // gives the terminal back before anything more is printed
  FinishRecords(b);
  if (int sig = TakeStopSignal()) status = MostSeriousStatus(status, 128 + sig);
  // Notes and failures name the show's files: their control characters
  // are shown, not sent to the terminal.
  if (!ending.empty()) std::cerr << b.program << ": " << ending << "\n";
  for (const std::string& note : m.notes) std::cerr << b.program << ": " << EscapeControls(note) << "\n";
  for (const std::string& failure : *b.failures) {
    std::cerr << b.program << ": " << EscapeControls(failure) << "\n";
  }
  if (!b.failures->empty()) status = MostSeriousStatus(status, 1);
  return status;
}

namespace {

int Seriousness(int status) {
  switch (status) {
    case 0: return 0;
    case 3: return 1;
    case 4: return 2;
    case 2: return 5;
    default: return status > 128 ? 3 : 4;  // 1 and anything unknown are errors
  }
}

}  // namespace

int MostSeriousStatus(int a, int b) { return Seriousness(b) > Seriousness(a) ? b : a; }

HeadlessRun RunHeadless(const HeadlessConfig& config, const ProgramBody& body) {
  CommonOptions o;
  o.display = kHeadlessDisplay;
  o.adapter = AdapterName(config.adapter);
  o.noMouse = !config.mouse;
  o.keys = config.feed;
  o.clock = config.clock;
  o.maxTicks = config.maxTicks;
  o.pace = "0";
  MachineSetup setup;
  setup.files = config.files;
  BuiltMachine built;
  std::string error;
  HeadlessRun run;
  if (BuildMachine(o, setup, built, error) != 0) {
    run.status = 2;
  } else {
    built.machine->paceCallCycles = config.paceCallCycles;
    built.machine->paceCellCycles = config.paceCellCycles;
    run.status = RunBuiltMachine(built, body);
  }
  run.machine = std::move(built.machine);
  run.files = std::move(built.ownFiles);
  return run;
}

}  // namespace pav
