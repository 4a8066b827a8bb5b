// SPDX-License-Identifier: MIT
// The print spooler and the printer file.  What the spooler's programs say
// on stderr goes nowhere, as it would land on the program's screen.
#include "host/posix/printers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/posix/file_place.h"

namespace pav {

namespace {

// Found on PATH and started with its argument vector.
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

bool WriteAll(int fd, std::string_view text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

class SpoolerPrinter : public Printer {
 public:
  bool Ready() override {
    return OutputOf({"lpstat", "-d"}).find("system default destination:") != std::string::npos;
  }

  // A spooler that goes away before it has read everything must not take
  // the program (and the script) with it: SIGPIPE is held off meanwhile.
  bool Print(std::string_view text) override {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_t pid = Spawn({"lp", "-s"}, pipeFds[0], -1);
    close(pipeFds[0]);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    bool written = pid >= 0 && WriteAll(pipeFds[1], text);
    close(pipeFds[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    return pid >= 0 && WaitFor(pid) == 0 && written;
  }
};

// Appended as every output is written: not through a link another user
// planted in /tmp (host/posix/file_place.h).
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}

  bool Ready() override {
    std::string reason;
    int fd = OpenForAppending(path_, reason);
    if (fd >= 0) close(fd);
    return fd >= 0;
  }

  bool Print(std::string_view text) override {
    std::string reason;
    int fd = OpenForAppending(path_, reason);
    bool written = fd >= 0 && WriteAll(fd, text);
    return fd >= 0 && close(fd) == 0 && written;
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<Printer> HostPrinter(const std::string& printer) {
  if (printer == "lp") return std::make_unique<SpoolerPrinter>();
  return std::make_unique<FilePrinter>(printer);
}

}  // namespace pav
