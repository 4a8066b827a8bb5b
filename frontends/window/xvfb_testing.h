// SPDX-License-Identifier: MIT
// Test helper: a virtual X display of our own, its screen as pixels, and
// xdotool to find windows and send keys and the mouse.
//
// Xvfb is started on a free display number (it reports the number through
// a pipe) with its screen kept in a file in XWD form, which is read as the
// screenshot: no screenshot tool is needed.  Everything is skipped by the
// callers when Xvfb or xdotool are not installed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pav::testing {

inline bool OnPath(const std::string& program) {
  std::string command = "command -v " + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

struct XDisplay {
  pid_t pid = -1;
  std::string name;  // ":N"
  std::filesystem::path dir;
};

inline bool StartXvfb(XDisplay& x, int width, int height) {
  x.dir = std::filesystem::temp_directory_path() / ("pavxvfb-" + std::to_string(getpid()));
  std::filesystem::create_directories(x.dir);
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::string fd = std::to_string(fds[1]), screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  x.pid = fork();
  if (x.pid == 0) {
    // The server goes when the test goes, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-fbdir",
           x.dir.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (x.pid < 0 || number.empty()) return false;
  x.name = ":" + number;
  return true;
}

inline void StopXvfb(XDisplay& x) {
  if (x.pid > 0) {
    kill(x.pid, SIGTERM);
    waitpid(x.pid, nullptr, 0);
  }
  x.pid = -1;
  std::error_code ignored;
  std::filesystem::remove_all(x.dir, ignored);
}

// The screen as Xvfb keeps it in its XWD file, read whole at once; a
// pixel is taken out as 0xRRGGBB when asked for (turning the whole screen
// into words at every shot made the tests that take many of them slow).
struct Screenshot {
  int width = 0, height = 0;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &bytes[offset + size_t(y) * bytesPerLine + size_t(x) * 4];
    uint32_t v = lsbFirst ? (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                          : (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    return v & 0xFFFFFF;
  }

  std::vector<uint8_t> bytes;
  size_t offset = 0, bytesPerLine = 0;
  bool lsbFirst = false;
};

inline bool TakeScreenshot(const XDisplay& x, Screenshot& out) {
  std::ifstream in(x.dir / "Xvfb_screen0", std::ios::binary | std::ios::ate);
  std::vector<uint8_t>& b = out.bytes;
  b.resize(in ? size_t(in.tellg()) : 0);
  in.seekg(0);
  if (b.size() < 100 || !in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()))) return false;
  auto field = [&b](int i) {
    size_t at = size_t(i) * 4;
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  uint32_t bpp = field(11), bytesPerLine = field(12), ncolors = field(19);
  size_t offset = headerSize + ncolors * 12;
  if (bpp != 32 || b.size() < offset + size_t(bytesPerLine) * height) return false;
  out.width = int(width);
  out.height = int(height);
  out.offset = offset;
  out.bytesPerLine = bytesPerLine;
  out.lsbFirst = byteOrder == 0;
  return true;
}

// Runs xdotool on the display; its standard output.
inline std::string Xdotool(const XDisplay& x, const std::string& args) {
  std::string command = "DISPLAY=" + x.name + " xdotool " + args + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct WindowPlace {
  std::string id;
  int x = 0, y = 0, width = 0, height = 0;
};

// Finds the window of that title and where it is.
inline bool FindWindow(const XDisplay& x, const std::string& title, WindowPlace& out) {
  std::istringstream ids(Xdotool(x, "search --name '^" + title + "$'"));
  if (!(ids >> out.id)) return false;
  std::istringstream geometry(Xdotool(x, "getwindowgeometry --shell " + out.id));
  std::string line;
  while (std::getline(geometry, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") out.x = value;
    if (key == "Y") out.y = value;
    if (key == "WIDTH") out.width = value;
    if (key == "HEIGHT") out.height = value;
  }
  return out.width > 0;
}

}  // namespace pav::testing
