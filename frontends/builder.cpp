// Building a machine from the options: the adapter, the mouse, the file
// system, pacing, the feed, the clock, the records the run writes and the
// host; and running a program on it to its end.
#include "frontends/builder.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "console/screenfile.h"
#include "frontends/child.h"
#include "frontends/headless/headless.h"
#include "frontends/realtime.h"
#include "frontends/record.h"
#include "frontends/sinks.h"
#include "frontends/wav.h"
#include "machine/pace.h"
#include "machine/posix_files.h"
#ifdef PAV_HAVE_TERMINAL
#include "frontends/terminal/terminal.h"
#endif
#ifdef PAV_HAVE_WINDOW
#include "frontends/window/sound.h"
#include "frontends/window/window.h"
#endif

namespace pav {

BuiltMachine::BuiltMachine() = default;
BuiltMachine::BuiltMachine(BuiltMachine&&) noexcept = default;
BuiltMachine& BuiltMachine::operator=(BuiltMachine&&) noexcept = default;
BuiltMachine::~BuiltMachine() = default;

namespace {

bool ParsePace(const std::string& text, Machine& m, std::string& error) {
  double call = kDefaultPaceCallMicros, cell = kDefaultPaceCellMicros;
  if (text == "0" || text == "off") {
    call = cell = 0;
  } else if (!text.empty() && text != "default") {
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%lf,%lf%c", &call, &cell, &tail);
    if (n == 1) cell = call / 12.5;
    if ((n != 1 && n != 2) || call < 0 || cell < 0 || call > 1e6 || cell > 1e6) {
      error = "--pace takes 0 or CALL_US,CELL_US";
      return false;
    }
  }
  m.paceCallCycles = PaceCycles(call);
  m.paceCellCycles = PaceCycles(cell);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

double LocalSecondsOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

std::string SelfDirectory(const std::string& argv0) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path = n > 0 ? std::string(buf, size_t(n)) : argv0;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string ChooseDisplay(const CommonOptions& o, bool fromParent) {
  if (!o.display.empty()) return o.display;
  if (fromParent) {
    if (std::string inherited = InheritedDisplay(); !inherited.empty()) return inherited;
  }
  return isatty(0) && isatty(1) ? "terminal" : "headless";
}

std::unique_ptr<Host> MakeHost(const std::string& display, const CommonOptions& o,
                               std::unique_ptr<FeedPlayer> feed) {
  (void)o;
  (void)feed;
#ifdef PAV_HAVE_WINDOW
  if (display == "window") {
    if (auto host = MakeWindowHost(o, std::move(feed))) return host;
    std::cerr << "no window could be opened; running headless\n";
    return nullptr;
  }
#endif
#ifdef PAV_HAVE_TERMINAL
  if (display == "terminal") {
    // The speaker is heard through the audio device too, when there is one
    // (quietly: a line on stderr would land on the show's screen).
    std::unique_ptr<SpeakerOutput> sound;
#ifdef PAV_HAVE_WINDOW
    sound = SpeakerSound::Open(true);
#endif
    if (auto host = MakeTerminalHost(o, std::move(feed), std::move(sound))) return host;
    std::cerr << "the terminal cannot be used; running headless\n";
    return nullptr;
  }
#endif
  if (display != "headless") std::cerr << "the " << display << " display is not built in; running headless\n";
  return nullptr;
}

// The feed of --keys and --keys-file; false with a message.
bool ReadFeed(const CommonOptions& o, const FileSystem* files, std::vector<FeedToken>& tokens,
              std::string& error) {
  std::string feedText = o.keys;
  if (!o.keysFile.empty()) {
    std::string fileText;
    if (!ReadWholeFile(HostPath(files, o.keysFile), fileText)) {
      error = "cannot read the input feed " + o.keysFile;
      return false;
    }
    feedText += " " + fileText;
  }
  return ParseFeed(feedText, tokens, error);
}

bool OpenSinks(const CommonOptions& o, BuiltMachine& b, std::string& error) {
  Machine& m = *b.machine;
  const FileSystem* files = m.dos.files;
  if (!o.trace.empty() && !(b.trace = FileLineSink::Create(HostPath(files, o.trace), error))) return false;
  if (!o.soundLog.empty() && !(b.soundLog = FileLineSink::Create(HostPath(files, o.soundLog), error))) {
    return false;
  }
  m.trace = b.trace.get();
  if (b.soundLog) LogSoundTo(m, *b.soundLog);
  b.wavPath = HostPath(files, o.wav);
  if (!o.wav.empty() && !(b.wav = StartWavRecorder(m, b.wavPath, error))) return false;
  b.dumpPath = HostPath(files, o.dump);
  return true;
}

}  // namespace

int BuildMachine(const CommonOptions& o, const MachineSetup& setup, BuiltMachine& b,
                 std::string& error) {
  b.machine = std::make_unique<Machine>();
  Machine& m = *b.machine;
  AdapterKind kind = AdapterKind::Vga;
  ParseAdapterKind(o.adapter, kind);
  ResetMachine(m, kind);
  m.mouse.installed = !o.noMouse;
  m.int33Vector = !o.noMouse;
  if (!setup.files) b.ownFiles = std::make_unique<PosixFileSystem>();
  m.dos.files = setup.files ? setup.files : b.ownFiles.get();
  m.dos.selfDir = SelfDirectory(setup.programPath);
  if (setup.fromParent) TakeOverParentScreen(m);

  if (!ParsePace(o.pace, m, error)) return 2;
  std::vector<FeedToken> tokens;
  if (!ReadFeed(o, m.dos.files, tokens, error)) return 2;
  // A program started by a headless run goes on with its clock.
  std::string clock = o.clock;
  long maxTicks = o.maxTicks;
  if (setup.fromParent && clock.empty()) InheritedClock(clock, maxTicks);
  bool virtualClock = clock != "real";
  double seconds = 8 * 3600;
  if (!clock.empty() && virtualClock && !ParseClock(clock, seconds)) {
    error = "--clock takes HH:MM:SS[.hh] or real";
    return 2;
  }
  if (!OpenSinks(o, b, error)) return 2;
  RecordSettings recordTo;
  if (!o.record.empty() && !ParseRecordTarget(HostPath(m.dos.files, o.record), recordTo, error)) return 2;

  std::string display = ChooseDisplay(o, setup.fromParent);
  bool realClock = false;
  if (display != "headless") b.host = MakeHost(display, o, std::make_unique<FeedPlayer>(tokens));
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
  } else {
    realClock = !virtualClock;
    b.host = std::make_unique<HeadlessHost>(std::make_unique<FeedPlayer>(tokens), maxTicks, realClock);
  }
  SetTimeOfDay(m, realClock ? LocalSecondsOfDay() : seconds);
  m.startCycles = m.cycles;
  if (!o.record.empty()) {
    recordTo.ice = o.ice;
    recordTo.progress = !realClock;  // headless on the virtual clock
    if (!(b.host = MakeRecordingHost(recordTo, std::move(b.host), m, error))) return 2;
  }
  m.host = b.host.get();
  return 0;
}

int RunBuiltMachine(BuiltMachine& b, const ProgramBody& body) {
  Machine& m = *b.machine;
  int status = 0;
  try {
    status = body(m);
  } catch (const RunEnded& e) {
    status = e.status;
  } catch (const std::exception& e) {
    b.host.reset();
    std::cerr << "error: " << e.what() << "\n";
    status = 1;
  }
  m.host = nullptr;
  b.host.reset();  // gives the terminal back before anything more is printed
  std::string error;
  if (b.wav && !FinishWavRecorder(*b.wav, m)) std::cerr << "cannot write " << b.wavPath << "\n";
  m.speakerListeners.clear();
  m.trace = nullptr;
  if (b.trace) b.trace->Close(error);
  if (b.soundLog) b.soundLog->Close(error);
  DosCloseAll(m.dos);
  if (!b.dumpPath.empty() && !DumpScreen(m, b.dumpPath)) std::cerr << "cannot write " << b.dumpPath << "\n";
  return status;
}

HeadlessRun RunHeadless(const HeadlessConfig& config, const ProgramBody& body) {
  CommonOptions o;
  o.display = "headless";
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
