// SPDX-License-Identifier: MIT
// The pop-up routine: the box over rows 1 to 3, the field, the screen file
// written from the model, rows 1 to 3 given back, the two tones.
#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "capture/grab.h"
#include "capture/session.h"
#include "frontends/cp437.h"
#include "machine/dos.h"
#include "machine/posix_files.h"
#include "tools/whole_file.h"
#include "machine/machine.h"
#ifdef PAV_HAVE_WINDOW
#include "frontends/window/sound.h"
#endif

namespace pav {

namespace {

constexpr int kToneTicks = 2;
constexpr int kToneHz[] = {300, 400};
constexpr uint32_t kSpeakerClock = 1190000;

// The directory of the command in the foreground of the session, where it
// would have written the file itself.
std::string ForegroundDirectory(const Session& s) {
  for (pid_t pid : {tcgetpgrp(s.master), s.child}) {
    if (pid <= 0) continue;
    char buf[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/cwd";
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, size_t(n));
  }
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
}

// The name as this system's file names are written: code page 437 beyond
// ASCII as the characters it shows.
std::string PosixName(const std::string& cp437) {
  std::string name;
  for (char c : cp437) {
    uint8_t b = uint8_t(c);
    if (b >= 0x20 && b < 0x7F) {
      name += c;
    } else {
      name += Cp437Utf8(b);
    }
  }
  return name;
}

void SaveScreen(Session& s, const std::string& fieldName) {
  std::vector<uint8_t> bytes = GrabbedFileBytes(GrabModel(SettledModel(*s.feed)));
  // Names are resolved as the program's own file services resolve them,
  // from its directory.
  PosixFileSystem files(ForegroundDirectory(s));
  std::string path = HostPath(&files, ResolveDosName(files, PosixName(fieldName)));
  WriteFileReplacing(path, bytes);  // a name that cannot be written is not reported
}

void WaitTicks(int ticks) {
  std::this_thread::sleep_for(std::chrono::duration<double>(ticks * 65536.0 / double(kPitHz)));
}

// 300 Hz, then 400 Hz, two ticks each, on the speaker's sound; the
// terminal's bell where there is no audio device.
void SoundTones(Session& s) {
#ifdef PAV_HAVE_WINDOW
  if (!s.soundTried) {
    s.soundTried = true;
    s.sound = SpeakerSound::Open(true);
  }
  if (s.sound) {
    Speaker speaker;
    speaker.port61 = 3;
    for (int hz : kToneHz) {
      speaker.divisor = uint16_t(kSpeakerClock / uint32_t(hz));
      s.sound->Follow(speaker);
      WaitTicks(kToneTicks);
    }
    speaker.port61 = 0;
    s.sound->Follow(speaker);
    return;
  }
#endif
  WriteTerminal(s, "\a");
}

// Rows 1 to 3 and the cursor as the command left them; then what it wrote
// meanwhile.
void GiveRowsBack(Session& s) {
  WriteTerminal(s, "\x1b[?2026h" + RedrawRowsBytes(SettledModel(*s.feed), 0, kBoxRows) + "\x1b[?2026l");
}

void ShowHeldOutput(Session& s) {
  std::string held = std::move(s.held);
  s.held.clear();
  PassOutput(s, held.data(), held.size());
}

void ClosePopUp(Session& s, std::string_view typedAhead) {
  std::string name = FieldFileName(FinishFieldName(s.field.text));
  GiveRowsBack(s);
  SaveScreen(s, name);
  SoundTones(s);
  s.phase = GrabPhase::Passing;
  ShowHeldOutput(s);
  TakeTerminalInput(s, typedAhead);
}

}  // namespace

void OpenPopUp(Session& s) {
  s.phase = GrabPhase::PoppedUp;
  s.field = NameField{};
  s.reader.pending.clear();
  WriteTerminal(s, DrawPromptBytes(s.field, s.rows, s.cols, s.depth));
  std::string typed = std::move(s.typed);
  s.typed.clear();
  s.lastInputAt = SessionSeconds(s);
  PopUpInput(s, typed, false);
}

// Byte by byte, so that what was typed after the key that ends the editing
// is left for the command, as keys typed ahead stayed in the keyboard
// buffer.
void PopUpInput(Session& s, const std::string& bytes, bool whole) {
  bool changed = false;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    bool last = i == bytes.size();
    if (last && !whole) break;
    std::string_view one = last ? std::string_view() : std::string_view(bytes).substr(i, 1);
    for (const PcKey& key : ReadFieldKeys(s.reader, one, last)) {
      ApplyFieldKey(s.field, key);
      changed = true;
      if (s.field.done) {
        ClosePopUp(s, last ? std::string_view() : std::string_view(bytes).substr(i + 1));
        return;
      }
    }
  }
  if (changed) WriteTerminal(s, DrawFieldBytes(s.field, s.rows, s.cols, s.depth));
}

void CancelPopUp(Session& s) {
  GiveRowsBack(s);
  s.phase = GrabPhase::Passing;
  ShowHeldOutput(s);
}

void RedrawPopUp(Session& s) {
  WriteTerminal(s, DrawPromptBytes(s.field, s.rows, s.cols, s.depth));
}

double TendSound(Session& s) {
#ifdef PAV_HAVE_WINDOW
  if (s.sound) return s.sound->Tend();
#endif
  (void)s;
  return std::numeric_limits<double>::infinity();
}

}  // namespace pav
