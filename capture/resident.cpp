// SPDX-License-Identifier: MIT
// The control socket: the resident copy's side and a second start's side.
#include "capture/resident.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "console/version.h"

namespace pav {

namespace {

// Lets a second start find the resident copy over a Unix socket and ask it to disarm. The copy
// opens the socket, then on each round of its loop adds its descriptors with AddControlFds, polls,
// and passes the same list to ServeControl, with ControlTimeout limiting the wait. The client side
// connects, sends one line at a time and compares the answers. Both sides check the other's user
// through PeerIsUser.
constexpr size_t kMostConnections = 8;
constexpr size_t kMostLine = 256;
constexpr double kSilentSeconds = 2.0;
constexpr int kClientTimeoutSeconds = 2;

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  addr = sockaddr_un{};
  addr.sun_family = AF_UNIX;
  // The path must leave room for its closing NUL, since a cut name would lead to a different
  // socket.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  // The user id comes from the kernel, not from anything the peer sends; a failed query counts as
  // another user.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == getuid();
}

// Never waits, so a client that does not read cannot stall the session, and a closed peer gives an
// error instead of SIGPIPE.
void SendLine(int fd, const std::string& line) {
  std::string text = line + "\n";
  (void)!send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A directory of our own to make the socket's directory in.
std::string SocketBase() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  // The length limit keeps the whole path within sun_path: 79 characters, 15 for "/pavgrab-XXXXXX"
  // and 8 for "/control" make 102.
  if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid() && std::strlen(runtime) < 80) {
    return runtime;
  }
  return "/tmp";
}

// Answers one line; true when it asked the copy to disarm.
bool Answer(ControlConnection& c, const std::string& line) {
  if (line == "IDENT") {
    SendLine(c.fd, IdentificationText());
    return false;
  }
  if (line == "UNINSTALL") {
    SendLine(c.fd, "OK");
    // Only reports the request upward; disarming here would clear the connection list while
    // ServeControl is still walking it.
    return true;
  }
  SendLine(c.fd, "?");
  return false;
}

void Drop(ControlConnection& c) {
  if (c.fd >= 0) close(c.fd);
  // The -1 marks the entry for removal at the end of ServeControl, so the list keeps its shape
  // during the loops.
  c.fd = -1;
}

// Reads what the connection sent; false once it is to be dropped.
bool ReadConnection(ControlConnection& c, bool& disarm) {
  char buf[kMostLine];
  ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) return false;
  c.input.append(buf, size_t(n));
  // One read may bring several requests or part of one; whole lines are answered in order and the
  // rest waits in input.
  for (size_t nl; (nl = c.input.find('\n')) != std::string::npos;) {
    std::string line = c.input.substr(0, nl);
    c.input.erase(0, nl + 1);
    if (Answer(c, line)) disarm = true;
  }
  // Only the unfinished line counts against the limit: 255 bytes may wait, 256 drop the
  // connection.
  return c.input.size() < kMostLine;
}

void Accept(ControlSocket& s, double now) {
  int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  // A surplus connection is accepted and closed, because left in the queue it would keep the
  // listening socket readable and poll returning at once.
  if (!PeerIsUser(fd) || s.connections.size() >= kMostConnections) {
    close(fd);
    return;
  }
  // The time of opening is not renewed by later input, so it limits the connection's whole life.
  s.connections.push_back({fd, "", now});
}

// A client's connection to the socket: -1 when there is none to be had,
// with `refused` telling a socket that exists from none at all.
int Connect(const std::string& path, bool& refused) {
  refused = false;
  sockaddr_un addr;
  struct stat st;
  if (path.empty()) return -1;
  // Only a name that leads nowhere is no copy; one that cannot be looked
  // at is a copy that refuses.
  if (lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return -1;
  // From here on a failure means Refused, for example a stale socket or one of another user.
  refused = true;
  if (!FillAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The limit holds for each single call, so a copy that hangs cannot block the client for good.
  timeval tv{kClientTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends a request and reads the one-line answer ("" on failure).
std::string Ask(int fd, const std::string& request) {
  std::string text = request + "\n";
  if (send(fd, text.data(), text.size(), MSG_NOSIGNAL) != ssize_t(text.size())) return "";
  std::string answer;
  char c = 0;
  // Reading byte by byte leaves anything after the newline for the next Ask; a timeout, a closed
  // connection or 256 bytes without a newline gives "".
  while (answer.size() < kMostLine && recv(fd, &c, 1, 0) == 1) {
    if (c == '\n') return answer;
    answer += c;
  }
  return "";
}

}  // namespace

std::string IdentificationText() {
  return VersionLine("PavGrab") + ", screen capture for terminal sessions - Press Ctrl-F9 to activate";
}

bool OpenControlSocket(ControlSocket& s, std::string& error) {
  std::string pattern = SocketBase() + "/pavgrab-XXXXXX";
  // mkdtemp writes the final name into pattern itself and makes the directory with mode 0700.
  if (!mkdtemp(pattern.data())) {
    error = std::string("cannot make the control socket's directory: ") + std::strerror(errno);
    return false;
  }
  s.dir = pattern;
  s.path = s.dir + "/control";
  sockaddr_un addr;
  s.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // The mode is set before listen, so no connection can be made while the socket still has its
  // default permissions.
  bool ok = s.listenFd >= 0 && FillAddress(s.path, addr) &&
            bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            chmod(s.path.c_str(), 0600) == 0 && listen(s.listenFd, 4) == 0;
  if (!ok) {
    // The message is built before the cleanup, whose own calls may change errno.
    error = std::string("cannot open the control socket: ") + std::strerror(errno);
    CloseControlSocket(s);
    return false;
  }
  return true;
}

// Works on a half-opened or already closed socket too, as each step checks what is there. The
// socket file goes first because rmdir removes only an empty directory.
void CloseControlSocket(ControlSocket& s) {
  for (ControlConnection& c : s.connections) Drop(c);
  s.connections.clear();
  if (s.listenFd >= 0) close(s.listenFd);
  s.listenFd = -1;
  if (!s.path.empty()) unlink(s.path.c_str());
  if (!s.dir.empty()) rmdir(s.dir.c_str());
  s.path.clear();
  s.dir.clear();
}

void AddControlFds(const ControlSocket& s, std::vector<pollfd>& fds) {
  if (s.listenFd < 0) return;
  fds.push_back({s.listenFd, POLLIN, 0});
  for (const ControlConnection& c : s.connections) fds.push_back({c.fd, POLLIN, 0});
}

bool ServeControl(ControlSocket& s, const std::vector<pollfd>& fds, double now) {
  bool disarm = false;
  for (const pollfd& p : fds) {
    // This also skips the -1 placeholders in the session's list, which poll leaves at 0 and which
    // would otherwise match connections already dropped.
    if (p.revents == 0) continue;
    if (p.fd == s.listenFd) {
      Accept(s, now);
      continue;
    }
    for (ControlConnection& c : s.connections) {
      if (c.fd == p.fd && !ReadConnection(c, disarm)) Drop(c);
    }
  }
  for (ControlConnection& c : s.connections) {
    if (c.fd >= 0 && now - c.openedAt > kSilentSeconds) Drop(c);
  }
  std::erase_if(s.connections, [](const ControlConnection& c) { return c.fd < 0; });
  return disarm;
}

double ControlTimeout(const ControlSocket& s, double now) {
  double t = std::numeric_limits<double>::infinity();
  // The oldest connection decides: opened at 10.0 and asked at 10.5, it leaves 1.5 seconds.
  for (const ControlConnection& c : s.connections) t = std::min(t, c.openedAt + kSilentSeconds - now);
  return std::max(0.0, t);
}

ResidentAnswer AskResident(const std::string& path) {
  bool refused = false;
  int fd = Connect(path, refused);
  if (fd < 0) return refused ? ResidentAnswer::Refused : ResidentAnswer::NotResident;
  bool same = Ask(fd, "IDENT") == IdentificationText();
  close(fd);
  return same ? ResidentAnswer::Resident : ResidentAnswer::Refused;
}

ResidentAnswer DisarmResident(const std::string& path) {
  bool refused = false;
  int fd = Connect(path, refused);
  if (fd < 0) return refused ? ResidentAnswer::Refused : ResidentAnswer::NotResident;
  // UNINSTALL is sent only after the identification matched, and on the same connection, so both
  // answers come from the same copy.
  bool done = Ask(fd, "IDENT") == IdentificationText() && Ask(fd, "UNINSTALL") == "OK";
  close(fd);
  return done ? ResidentAnswer::Resident : ResidentAnswer::Refused;
}

}  // namespace pav
