// SPDX-License-Identifier: MIT
// The pop-up routine: the box over rows 1 to 3 in known modes, the field,
// the screen file written from the model once it has caught up, rows 1 to
// 3 and the command's modes given back, the tones or the failure beep.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include "capture/grab.h"
#include "capture/session.h"
#include "frontends/cp437.h"
#include "machine/dos.h"
#include "host/posix/posix_files.h"
#include "tools/whole_file.h"

namespace pav {

namespace {

// How long a taken name waits for the model to catch up with the output.
constexpr double kSettleSeconds = 10;
constexpr size_t kMostFailures = 100;

void NoteFailure(Session& s, const std::string& what) {
  if (s.failures.size() < kMostFailures) s.failures.push_back(what);
}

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

// Writes the screen file; false, with what to say, when it cannot.
bool SaveScreen(Session& s, const ScreenModel& model, const std::string& fieldName, std::string& why) {
  std::vector<uint8_t> bytes = GrabbedFileBytes(GrabModel(model));
  // Names are resolved as the program's own file services resolve them,
  // from its directory.
  PosixFileSystem files(ForegroundDirectory(s));
  std::string path = HostPath(&files, ResolveDosName(files, PosixName(fieldName)));
  std::string reason;
  if (WriteFileReplacing(path, bytes, reason)) return true;
  why = "the screen was not saved as " + path + ": " + reason;
  return false;
}

// Rows 1 to 3, the cursor and the modes as the command left them.
void GiveRowsBack(Session& s, const ScreenModel& model) {
  VTermPos cursor = ModelCursor(model);
  WriteTerminal(s, "\x1b[?2026h" + RedrawRowsBytes(model, 0, kBoxRows) +
                       SetBackModesBytes(s.guard.modes, cursor.row, cursor.col) + "\x1b[?2026l");
}

// Without a model to give the rows back from: the box is erased, and the
// command is asked to draw its screen again, as after a resize.
void EraseBox(Session& s) {
  std::string erase = "\x1b[0m";
  for (int row = 1; row <= kBoxRows && row <= s.rows; ++row) erase += "\x1b[" + std::to_string(row) + ";1H\x1b[2K";
  WriteTerminal(s, erase + SetBackModesBytes(s.guard.modes, 0, 0));
  pid_t group = tcgetpgrp(s.master);
  if (group > 0) kill(-group, SIGWINCH);
}

void ShowHeldOutput(Session& s) {
  std::string held = std::move(s.held);
  s.held.clear();
  PassOutput(s, held.data(), held.size());
}

// Back to passing bytes: what was held is shown, what was typed after the
// name is the command's.
void EndPopUp(Session& s) {
  s.phase = GrabPhase::Passing;
  ShowHeldOutput(s);
  std::string typed = std::move(s.typed);
  s.typed.clear();
  TakeTerminalInput(s, typed);
}

std::string BoxBytes(const Session& s) {
  return KnownModesBytes(s.guard.modes) + DrawPromptBytes(s.field, s.rows, s.cols, s.depth);
}

}  // namespace

void OpenPopUp(Session& s) {
  std::string typed = std::move(s.typed);
  s.typed.clear();
  if (s.modelLost) {
    NoteFailure(s, "the screen was not saved: the screen model had stopped");
    s.phase = GrabPhase::Passing;
    SoundFailure(s);
    TakeTerminalInput(s, typed);
    return;
  }
  s.phase = GrabPhase::PoppedUp;
  s.field = NameField{};
  s.reader.pending.clear();
  WriteTerminal(s, BoxBytes(s));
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
        s.phase = GrabPhase::Saving;
        s.savingAt = SessionSeconds(s);
        s.typed = last ? std::string() : bytes.substr(i + 1);
        SaveWhenSettled(s);
        return;
      }
    }
  }
  if (changed) WriteTerminal(s, DrawFieldBytes(s.field, s.rows, s.cols, s.depth));
}

void SaveWhenSettled(Session& s) {
  ScreenModel* model = s.feed ? SettledModel(*s.feed) : nullptr;
  if (!model && s.feed && !LoseModelIfStuck(s) && SessionSeconds(s) - s.savingAt < kSettleSeconds) return;
  if (!model) {
    if (s.feed) {
      NoteFailure(s, "the screen was not saved: the screen model did not catch up with the output in 10 seconds");
    } else if (s.modelLost) {
      NoteFailure(s, "the screen was not saved: the screen model had stopped");
    }
    EraseBox(s);
    SoundFailure(s);
    EndPopUp(s);
    return;
  }
  GiveRowsBack(s, *model);
  std::string why;
  if (SaveScreen(s, *model, FieldFileName(FinishFieldName(s.field.text)), why)) {
    SoundSaved(s);
  } else {
    NoteFailure(s, why);
    SoundFailure(s);
  }
  EndPopUp(s);
}

void DropRequest(Session& s) {
  NoteFailure(s, "the screen was not saved: the program went on writing for a second after Ctrl+F9");
  s.phase = GrabPhase::Passing;
  s.toCommand += s.typed;  // the keys typed since are the command's
  s.typed.clear();
  SoundFailure(s);
}

void CancelPopUp(Session& s) {
  ScreenModel* model = s.feed ? SettledModel(*s.feed) : nullptr;
  if (model) {
    GiveRowsBack(s, *model);
  } else {
    EraseBox(s);
  }
  EndPopUp(s);
}

void RedrawPopUp(Session& s) { WriteTerminal(s, BoxBytes(s)); }

}  // namespace pav
