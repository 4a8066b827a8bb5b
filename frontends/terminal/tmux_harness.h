// SPDX-License-Identifier: MIT
// Running the real player in a tmux server of its own, for the terminal
// frontend's end-to-end tests: a private socket and a scratch directory
// per test, commands through the shell, and polling helpers that wait for
// the pane to show something instead of sleeping fixed times.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "machine/shell_quote.h"

namespace pav::tmuxtest {

// Runs a shell command and returns what it wrote on standard output.
inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A text as one word of a shell's line (the tests' name for ShellQuote).
inline std::string Quote(std::string_view text) { return ShellQuote(text); }

inline bool HaveTmux() { return Shell("command -v tmux 2>/dev/null").find("tmux") != std::string::npos; }

// Where the build puts the programs, ending in '/' (PAV_BINARY_DIR in the
// environment overrides the build's own).
inline std::string BinaryDir() {
  const char* dir = std::getenv("PAV_BINARY_DIR");
  return std::string(dir ? dir : PAV_BINARY_DIR) + "/";
}

// A program the build made, by name; "" when it is not built.
inline std::string BuiltProgram(const std::string& name) {
  std::string path = BinaryDir() + name;
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

inline std::string PlayerPath() { return BuiltProgram("pavply"); }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Polls until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 5) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

class Tmux {
 public:
  Tmux() {
    // A short name: tmux keeps its socket under a name of it.
    std::string pattern = (std::filesystem::temp_directory_path() / "pavterm-XXXXXX").string();
    made_ = mkdtemp(pattern.data()) != nullptr;
    dir = made_ ? pattern : std::filesystem::temp_directory_path().string();
    socket = std::filesystem::path(dir).filename().string();
    WriteFile(dir + "/tmux.conf", "set -g default-terminal tmux-256color\nset -g status off\n");
  }
  ~Tmux() {
    Tmux::Run("kill-server");
    std::error_code ec;
    if (made_) std::filesystem::remove_all(dir, ec);
  }

  // Starts the player in a pane of cols x rows in the scratch directory;
  // its exit status goes to the pane's title and the pane stays open.
  // The player waits for the file "go", so that the pane's output can be
  // recorded from the first byte.
  void Start(int cols, int rows, const std::string& playerArgs, const std::string& env = "") {
    std::string command = "cd " + Quote(dir) + " && while [ ! -e go ]; do sleep 0.02; done; " + env +
                          " " + PlayerCommand(playerArgs) + "; sleep 600";
    Run("-f " + Quote(dir + "/tmux.conf") + " new-session -d -s show -x " + std::to_string(cols) +
        " -y " + std::to_string(rows) + " " + Quote(command));
  }
  // An interactive shell with job control in the scratch directory; the
  // player is then started by typing its command line.
  void StartShell(int cols, int rows) {
    Run("-f " + Quote(dir + "/tmux.conf") + " new-session -d -s show -x " + std::to_string(cols) +
        " -y " + std::to_string(rows) + " " + Quote("cd " + Quote(dir) + " && PS1='$ ' exec sh -i"));
  }
  void TypeLine(const std::string& line) const {
    Keys("-l " + Quote(line));
    Keys("Enter");
  }
  std::string PlayerCommand(const std::string& playerArgs) const {
    return "env LANG=C.UTF-8 " + Quote(PlayerPath()) + " --no-title " + playerArgs + "; " + ReportStatus();
  }
  // A shell command that shows the status (a shell word such as $?) as the
  // pane's title.  tmux takes a pane's output in order, so once the title
  // is there, so is everything the program wrote before it ended; a file
  // written by the shell would not say that.
  static std::string ReportStatus(const std::string& status = "$?") {
    return "printf '\\033]2;status %s\\033\\\\' " + status;
  }
  void Record() { Run("pipe-pane -t show -O " + Quote("cat > " + Quote(dir + "/out.bin"))); }
  void Go() { WriteFile(dir + "/go", ""); }

  std::string Run(const std::string& args) const {
    return Shell("tmux -L " + socket + " " + args + " 2>/dev/null");
  }
  std::string Capture(bool escapes = false) const {
    return Run(std::string("capture-pane -t show -p") + (escapes ? " -e" : ""));
  }
  // A line of the pane, from 0.
  std::string Line(int n, bool escapes = false) const {
    std::istringstream s(Capture(escapes));
    std::string line;
    for (int i = 0; i <= n && std::getline(s, line); ++i) {
    }
    return line;
  }
  std::string Format(const std::string& format) const {
    std::string out = Run("display -t show -p " + Quote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  void Keys(const std::string& keys) const { Run("send-keys -t show " + keys); }
  bool Shows(const std::string& text, double seconds = 5) const {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, seconds);
  }
  // The exit status of the player, or -1 while it runs.
  int Status() const {
    std::string title = Format("#{pane_title}");
    return title.rfind("status ", 0) == 0 ? std::atoi(title.c_str() + 7) : -1;
  }
  int WaitForStatus(double seconds = 5) const {
    WaitUntil([&] { return Status() >= 0; }, seconds);
    return Status();
  }
  // The player's process: the first "pavply" below the pane's shell.
  int PlayerPid() const { return ProgramPid("pavply"); }
  // The first process of that name below the pane's shell; 0 when none.
  int ProgramPid(const std::string& name) const {
    return FindProgram(std::atoi(Format("#{pane_pid}").c_str()), name + "\n", 0);
  }

  std::string dir, socket;

 private:
  bool made_ = false;
  static int FindProgram(int pid, const std::string& comm, int depth) {
    if (pid <= 0 || depth > 4) return 0;
    std::string proc = "/proc/" + std::to_string(pid);
    if (ReadFile(proc + "/comm") == comm) return pid;
    std::istringstream children(ReadFile(proc + "/task/" + std::to_string(pid) + "/children"));
    for (int child; children >> child;) {
      if (int found = FindProgram(child, comm, depth + 1)) return found;
    }
    return 0;
  }
};

}  // namespace pav::tmuxtest
