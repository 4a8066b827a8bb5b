// SPDX-License-Identifier: MIT
// Writing recovery copies and naming them: on the status line while the
// program runs, in the run's notes (said after the screen is given back)
// when it ends.
#include "authoring/recovery.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "authoring/commands.h"
#include "authoring/dialogs/input_field.h"
#include "authoring/dialogs/program_header.h"
#include "authoring/main_screen.h"
#include "host/posix/posix_files.h"
#include "machine/dos.h"

namespace pav {

namespace {

constexpr int kStatusWidth = 40;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The script's file as a path of the host.
std::string HostPathOf(const Dos& dos, const std::string& name) {
  if (!dos.files) return "";
  std::string path = ResolveDosName(*dos.files, name);
  if (!path.empty() && path[0] != '/') path = dos.files->WorkDir() + path;
  return path;
}

bool WriteThroughDos(Dos& dos, const std::string& name, const std::string& text) {
  int handle = DosReplace(dos, name);
  if (handle < 0) return false;
  bool written = DosWrite(dos, handle, text.data(), long(text.size())) == long(text.size());
  return DosClose(dos, handle) && written;
}

// The directory and those above it that are missing, private to the user
// (as the state directory's rules ask).
bool MakePrivateDirectories(const std::string& dir) {
  for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    if (mkdir(dir.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteOnHost(const std::string& stateDir, const std::string& path, const std::string& text) {
  if (stateDir.empty() || !MakePrivateDirectories(stateDir)) return false;
  PosixFileSystem host;
  std::unique_ptr<OpenFile> file = host.Open(path, FileAccess::Replace);
  if (!file) return false;
  bool written = file->Write(text.data(), long(text.size())) == long(text.size());
  return written && file->Close();
}

// A name in the current directory as a bare name, which a prompt takes
// from there.
std::string ShownName(const Desk& d, const std::string& name) {
  std::string here = DosWorkDir(d.con.m->dos);
  if (!here.empty() && name.size() > here.size() && name.compare(0, here.size(), here) == 0) {
    return name.substr(here.size());
  }
  return name;
}

// The name a copy is made after: the script's, or for a script without a
// name (one started on a file the editor would not load) NONAME.SPT in the
// working directory.
std::string CopyBase(const Desk& d) {
  std::string name = TrimTrailingBlanks(d.scriptName);
  return name.empty() ? d.workDir + "NONAME.SPT" : name;
}

// The script as the notes after the run call it.
std::string ScriptCalled(const Desk& d) {
  std::string name = TrimTrailingBlanks(d.scriptName);
  return name.empty() ? "the script without a name" : name;
}

std::string StatePathOf(const Desk& d) {
  if (d.options.stateDir.empty()) return "";
  return RecoveryNameInState(d.options.stateDir, HostPathOf(d.con.m->dos, CopyBase(d)));
}

// The newest recovery copy of the script that is newer than its file.
std::string NewerCopy(Desk& d) {
  Dos& dos = d.con.m->dos;
  int64_t newest = DosFileFacts(dos, d.scriptName).modified;
  std::string found;
  std::string beside = RecoveryNameBeside(d.scriptName);
  if (beside != d.scriptName) {
    FileFacts facts = DosFileFacts(dos, beside);
    if (facts.kind == FileKind::File && facts.modified > newest) {
      newest = facts.modified;
      found = beside;
    }
  }
  std::string inState = StatePathOf(d);
  if (!inState.empty()) {
    FileFacts facts = PosixFileSystem().Facts(inState);
    if (facts.kind == FileKind::File && facts.modified > newest) found = inState;
  }
  return found;
}

}  // namespace

std::string UserStateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/pavolin/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/pavolin/";
  return "";
}

std::string RecoveryNameBeside(const std::string& scriptName) {
  std::string name = TrimTrailingBlanks(scriptName);
  return EndsWith(Capitals(name), kRecoverySuffix) ? name : name + kRecoverySuffix;
}

std::string RecoveryNameInState(const std::string& stateDir, const std::string& scriptPath) {
  std::string flat = RecoveryNameBeside(scriptPath);
  for (char& c : flat) {
    if (c == '/') c = '%';
  }
  return stateDir + flat;
}

std::string KeptText(const ScriptLines& lines) {
  int last = 0;
  for (int n = kScriptLineCount; n >= 1 && last == 0; --n) {
    if (!lines[size_t(n)].empty()) last = n;
  }
  std::string text;
  for (int n = 1; n <= last; ++n) (text += lines[size_t(n)]) += "\r\n";
  return text;
}

void NoteScriptKept(Desk& d) { d.keptText = KeptText(d.scriptLines); }

bool ScriptChanged(const Desk& d) { return KeptText(d.scriptLines) != d.keptText; }

RecoveryCopy KeepRecoveryCopy(Desk& d) {
  if (!ScriptChanged(d)) return {};
  std::string text = ScriptText(d);
  Dos& dos = d.con.m->dos;
  std::string beside = RecoveryNameBeside(CopyBase(d));
  if (WriteThroughDos(dos, beside, text)) return {ShownName(d, beside), HostPathOf(dos, beside)};
  std::string inState = StatePathOf(d);
  if (!inState.empty() && WriteOnHost(d.options.stateDir, inState, text)) return {inState, inState};
  return {};
}

void KeepBeforeDropping(Desk& d) {
  if (!ScriptChanged(d)) return;
  std::string name = ScriptCalled(d);
  RecoveryCopy copy = KeepRecoveryCopy(d);
  if (copy.path.empty()) {
    d.con.m->notes.push_back("the changes to " + name + " could not be kept in a recovery copy");
    return;
  }
  d.notice = " Changes kept in " + FitNameAtEnd(copy.shown, kStatusWidth - 18) + " ";
  d.con.m->notes.push_back("the changes to " + name + " were kept in " + copy.path);
}

void KeepAtTheEnd(Desk& d) {
  try {
    if (!ScriptChanged(d)) return;
    std::string name = ScriptCalled(d);
    RecoveryCopy copy = KeepRecoveryCopy(d);
    d.con.m->notes.push_back(copy.path.empty() ? "the unsaved changes to " + name + " could not be kept"
                                               : "the unsaved changes to " + name + " are kept in " +
                                                     copy.path + " (Alt+D loads it)");
  } catch (...) {
    // Nothing more can be done for the script while the run unwinds.
  }
}

void ShowRecoveryNotice(Desk& d) {
  std::string copy = NewerCopy(d);
  if (copy.empty()) return;
  ShowStatusMessage(d, " Newer copy " + FitNameAtEnd(ShownName(d, copy), kStatusWidth - 20) + ": Alt+D ");
}

void ShowPendingNotice(Desk& d) {
  if (d.notice.empty()) return;
  ShowStatusMessage(d, d.notice);
  d.notice.clear();
}

}  // namespace pav
