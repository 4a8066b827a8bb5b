// The child program: fork, the command interpreter's -c, and wait, with
// the parent's screen handed over through a temporary screen file.
#include "frontends/child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/screenfile.h"
#include "machine/dos.h"

namespace pav {

namespace {

constexpr const char* kScreenVariable = "PAVOLIN_SCREEN";

// Writes the displayed screen to a fresh temporary file; its path or "".
std::string ShareScreen(const Machine& m) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pavolin-screen-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return "";
  close(fd);
  std::string path = name.data();
  if (!DumpScreen(m, path)) {
    unlink(path.c_str());
    return "";
  }
  return path;
}

}  // namespace

int RunCommandInterpreter(Machine& m, const std::string& commandLine) {
  std::string shell = CommandInterpreter();
  std::string line = PrepareCommandLine(m.dos, commandLine);
  std::string screen = ShareScreen(m);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    if (!screen.empty()) unlink(screen.c_str());
    return -1;
  }
  if (pid == 0) {
    if (!screen.empty()) setenv(kScreenVariable, screen.c_str(), 1);
    execl(shell.c_str(), shell.c_str(), "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Ctrl+C while the child runs is the child's; the show goes on.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  int status = 0;
  pid_t done;
  while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (!screen.empty()) unlink(screen.c_str());
  if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
  return WEXITSTATUS(status);
}

void TakeOverParentScreen(Machine& m) {
  const char* path = std::getenv(kScreenVariable);
  if (!path || !*path) return;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<uint16_t> cells = DisplayedCells(m);
  DecodeScreenFile(bytes, cells);
  for (size_t i = 0; i < cells.size(); ++i) {
    m.video[2 * i] = uint8_t(cells[i] & 0xFF);
    m.video[2 * i + 1] = uint8_t(cells[i] >> 8);
  }
  unsetenv(kScreenVariable);  // the child's own children get its screen
}

}  // namespace pav
