// SPDX-License-Identifier: MIT
// Printing the script: to the system's print spooler through lp (ready
// when the spooler names a default destination), or appended to a file
// (ready when it can be opened).  lp and lpstat are started with argument
// vectors, never through a shell.  The printer's messages, the beep and the
// retry on the space bar are the program's own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "authoring/commands.h"
#include "console/slices.h"
#include "host/posix/file_place.h"

namespace pav {

namespace {

bool ToSpooler(const Desk& d) { return d.options.printer == "lp"; }

// The spooler's programs are found on PATH and started with their
// argument vectors; what they say on stderr goes nowhere, as it would
// land on the editor's screen.
pid_t Spawn(const std::vector<const char*>& argv, int childIn, int childOut) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (childIn >= 0) posix_spawn_file_actions_adddup2(&actions, childIn, STDIN_FILENO);
  if (childOut >= 0) posix_spawn_file_actions_adddup2(&actions, childOut, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The program's exit status, -1 when it did not exit.
int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string OutputOf(const std::vector<const char*>& argv) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return "";
  pid_t pid = Spawn(argv, -1, pipeFds[1]);
  close(pipeFds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while (pid >= 0 && ((n = read(pipeFds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))) {
    if (n > 0) out.append(buf, size_t(n));
  }
  close(pipeFds[0]);
  if (pid >= 0) WaitFor(pid);
  return out;
}

// A spooler that goes away before it has read everything must not take
// the program (and the script) with it: SIGPIPE is held off meanwhile.
bool SendToSpooler(const std::string& text) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_t pid = Spawn({"lp", "-s"}, pipeFds[0], -1);
  close(pipeFds[0]);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  bool written = pid >= 0;
  for (size_t done = 0; written && done < text.size();) {
    ssize_t n = write(pipeFds[1], text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += size_t(n);
  }
  close(pipeFds[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  return pid >= 0 && WaitFor(pid) == 0 && written;
}

// Appended as every output is written: not through a link another user
// planted in /tmp (host/posix/file_place.h).
bool AppendToFile(const std::string& path, const std::string& text) {
  std::string reason;
  int fd = OpenForAppending(path, reason);
  bool written = fd >= 0;
  for (size_t done = 0; written && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += size_t(n);
  }
  return fd >= 0 && close(fd) == 0 && written;
}

void Message(Desk& d, int left, int right, int blanks, const char* text) {
  DrawFrame(d.con, 11, left, 13, right, 2, 15);
  PrintAt(d.con, std::string(size_t(blanks), ' '), 12, left + 1, 15);
  PrintAt(d.con, text, 12, left + 2, 15);
}

}  // namespace

int16_t PrinterReady(Desk& d) {
  if (ToSpooler(d)) {
    bool named = OutputOf({"lpstat", "-d"}).find("system default destination:") != std::string::npos;
    return named ? -1 : 0;
  }
  std::string reason;
  int fd = OpenForAppending(d.options.printer, reason);
  if (fd >= 0) close(fd);
  return fd >= 0 ? -1 : 0;
}

DeskAction PrintScript(Desk& d) {
  for (;;) {
    SetTextColors(d.con, 15, 0);
    if (PrinterReady(d) == -1) {
      Message(d, 20, 61, 39, "Printing Script File. . . please wait.");
      std::string text = ScriptText(d) + '\f';
      bool printed = ToSpooler(d) ? SendToSpooler(text) : AppendToFile(d.options.printer, text);
      d.editorMode = kEditorRedraw;
      if (!printed) ReportFailure(d, " The printer did not take the script ");
      return {};
    }
    Message(d, 7, 73, 65, "Turn On Printer!  Press Space Bar to try again or Esc for menu.");
    PlaySound(d.con, 1);
    if (AwaitKey(d.con) != " ") break;
  }
  d.editorMode = kEditorRedraw;
  return {};
}

}  // namespace pav
