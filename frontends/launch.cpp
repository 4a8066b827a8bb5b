// The launcher: common options, the machine's set-up, the frontend, the
// recorders, and the exit status with --dump written on every way out.
#include "frontends/launch.h"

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
#include "frontends/record.h"
#include "frontends/wav.h"
#include "machine/pace.h"
#ifdef PAV_HAVE_TERMINAL
#include "frontends/terminal/terminal.h"
#endif
#ifdef PAV_HAVE_WINDOW
#include "frontends/window/sound.h"
#include "frontends/window/window.h"
#endif

namespace pav {

void AddCommonOptions(CLI::App& app, CommonOptions& o) {
  app.add_option("--display", o.display, "terminal, window or headless")
      ->check(CLI::IsMember({"terminal", "window", "headless"}));
  app.add_option("--adapter", o.adapter, "vga, ega, cga, mda or hercules")
      ->check(CLI::IsMember({"vga", "ega", "cga", "mda", "hercules"}));
  app.add_flag("--no-mouse", o.noMouse, "run without a mouse driver");
  app.add_option("--keys", o.keys, "scripted input, typed before live input");
  app.add_option("--keys-file", o.keysFile, "scripted input from a file");
  app.add_option("--dump", o.dump, "write the screen as a screen file at the end");
  app.add_option("--trace", o.trace, "write the effect trace");
  app.add_option("--sound-log", o.soundLog, "write one line per speaker change");
  app.add_option("--wav", o.wav, "write what the speaker played as a WAV file");
  app.add_option("--record", o.record, "record the run: FILE.gif, FILE.cast or a folder of PNG frames");
  app.add_option("--clock", o.clock, "headless: HH:MM:SS[.hh] start time, or real");
  app.add_option("--max-ticks", o.maxTicks, "headless: end the run after N virtual ticks")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--pace", o.pace, "display pacing: 0 for none, or CALL_US,CELL_US");
  app.add_option("--colors", o.colors, "terminal colours: auto, truecolor, 256 or 16")
      ->check(CLI::IsMember({"auto", "truecolor", "256", "16"}));
  app.add_flag("--ice", o.ice, "show the blink bit as bright background");
  app.add_option("--scale", o.scale, "window: whole scale factor");
  app.add_option("--aspect", o.aspect, "window: 4:3 or square")->check(CLI::IsMember({"4:3", "square"}));
  app.add_option("--mono-color", o.monoColor, "window: green, amber or white")
      ->check(CLI::IsMember({"green", "amber", "white"}));
}

int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  return -1;
}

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
  m.paceCallCycles = uint64_t(std::llround(call * kPitHz / 1e6));
  m.paceCellCycles = uint64_t(std::llround(cell * kPitHz / 1e6));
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

std::string ChooseDisplay(const CommonOptions& o) {
  if (!o.display.empty()) return o.display;
  if (std::string inherited = InheritedDisplay(); !inherited.empty()) return inherited;
  return isatty(0) && isatty(1) ? "terminal" : "headless";
}

struct Recorders {
  std::FILE* trace = nullptr;
  std::FILE* soundLog = nullptr;
  ~Recorders() {
    if (trace) std::fclose(trace);
    if (soundLog) std::fclose(soundLog);
  }
};

bool OpenRecorder(const std::string& path, std::FILE*& f) {
  if (path.empty()) return true;
  f = std::fopen(path.c_str(), "w");
  if (!f) std::cerr << "cannot write " << path << "\n";
  return f != nullptr;
}

std::unique_ptr<Host> MakeHost(const std::string& display, const CommonOptions& o,
                               std::unique_ptr<FeedPlayer> feed, bool& realClock) {
  realClock = true;
#ifdef PAV_HAVE_WINDOW
  if (display == "window") {
    if (auto host = MakeWindowHost(o, std::move(feed))) return host;
    std::cerr << "no window could be opened; running headless\n";
    return nullptr;
  }
#endif
#ifdef PAV_HAVE_TERMINAL
  if (display == "terminal") {
    if (auto host = MakeTerminalHost(o, std::move(feed))) return host;
    std::cerr << "the terminal cannot be used; running headless\n";
    return nullptr;
  }
#endif
  (void)o;
  (void)feed;
  if (display != "headless") std::cerr << "the " << display << " display is not built in; running headless\n";
  return nullptr;
}

}  // namespace

int RunProgram(const CommonOptions& o, const std::string& argv0, const ProgramBody& body) {
  auto m = std::make_unique<Machine>();
  AdapterKind kind = AdapterKind::Vga;
  ParseAdapterKind(o.adapter, kind);
  ResetMachine(*m, kind);
  m->mouse.installed = !o.noMouse;
  m->int33Vector = !o.noMouse;
  m->dos.selfDir = SelfDirectory(argv0);
  TakeOverParentScreen(*m);

  std::string error;
  if (!ParsePace(o.pace, *m, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  std::string feedText = o.keys;
  if (!o.keysFile.empty()) {
    std::string fileText;
    if (!ReadWholeFile(o.keysFile, fileText)) {
      std::cerr << "cannot read the input feed " << o.keysFile << "\n";
      return 2;
    }
    feedText += " " + fileText;
  }
  std::vector<FeedToken> tokens;
  if (!ParseFeed(feedText, tokens, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  bool virtualClock = o.clock != "real";
  double seconds = 8 * 3600;
  if (!o.clock.empty() && virtualClock && !ParseClock(o.clock, seconds)) {
    std::cerr << "--clock takes HH:MM:SS[.hh] or real\n";
    return 2;
  }
  Recorders rec;
  if (!OpenRecorder(o.trace, rec.trace) || !OpenRecorder(o.soundLog, rec.soundLog)) return 2;
  m->trace = rec.trace;
  m->soundLog = rec.soundLog;
  std::shared_ptr<WavRecorder> wav;
  if (!o.wav.empty() && !(wav = StartWavRecorder(*m, o.wav, error))) {
    std::cerr << error << "\n";
    return 2;
  }
  RecordSettings recordTo;
  if (!o.record.empty() && !ParseRecordTarget(o.record, recordTo, error)) {
    std::cerr << error << "\n";
    return 2;
  }

  std::string display = ChooseDisplay(o);
#ifdef PAV_HAVE_WINDOW
  // In a terminal the speaker is heard through the audio device too, when
  // there is one (quietly: a line on stderr would land on the show's
  // screen); the window host opens its own.
  std::shared_ptr<SpeakerSound> terminalSound;
  if (display == "terminal" && (terminalSound = SpeakerSound::Open(true))) {
    m->speakerListeners.push_back([terminalSound](const Machine& mm) { terminalSound->Follow(mm.speaker); });
  }
#endif
  bool realClock = false;
  auto feed = std::make_unique<FeedPlayer>(tokens);
  std::unique_ptr<Host> host;
  if (display != "headless") host = MakeHost(display, o, std::move(feed), realClock);
  if (!host) {
    realClock = !virtualClock;
    host = std::make_unique<HeadlessHost>(std::make_unique<FeedPlayer>(tokens), o.maxTicks, realClock);
  }
  SetTimeOfDay(*m, realClock ? LocalSecondsOfDay() : seconds);
  m->startCycles = m->cycles;
  if (!o.record.empty()) {
    recordTo.ice = o.ice;
    recordTo.progress = !realClock;  // headless on the virtual clock
    if (!(host = MakeRecordingHost(recordTo, std::move(host), *m, error))) {
      std::cerr << error << "\n";
      return 2;
    }
  }
  m->host = host.get();

  int status = 0;
  try {
    status = body(*m);
  } catch (const RunEnded& e) {
    status = e.status;
  } catch (const std::exception& e) {
    host.reset();
    std::cerr << "error: " << e.what() << "\n";
    status = 1;
  }
  m->host = nullptr;
  host.reset();  // gives the terminal back before anything more is printed
  if (wav && !FinishWavRecorder(*wav, *m)) std::cerr << "cannot write " << o.wav << "\n";
  DosCloseAll(m->dos);
  if (!o.dump.empty() && !DumpScreen(*m, o.dump)) {
    std::cerr << "cannot write " << o.dump << "\n";
  }
  return status;
}

}  // namespace pav
