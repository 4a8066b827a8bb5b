// SPDX-License-Identifier: MIT
// The resident copy's control socket.
//
// The copy resident for a terminal session listens on a Unix socket that
// it names to the session's programs in PAVGRAB_SOCKET.  The socket lives
// in a directory of its own that only the user can enter (made fresh in
// $XDG_RUNTIME_DIR, else in /tmp), is itself readable and writable by the
// user only, and every connection is checked both ways: the copy serves
// only its own user's programs, and a program believes only an answer from
// its own user's copy that gives the identification text.
//
// The conversation is lines of text: "IDENT" is answered with the
// identification text, "UNINSTALL" with "OK" once the copy is disarmed.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace pav {

inline constexpr const char* kSocketVariable = "PAVGRAB_SOCKET";

// The banner that is printed at installation and that a second start looks
// for: every copy carries the same.
std::string IdentificationText();

struct ControlConnection {
  int fd = -1;
  std::string input;
  double openedAt = 0;
};

struct ControlSocket {
  int listenFd = -1;
  std::string dir, path;
  std::vector<ControlConnection> connections;
};

// Makes the directory and the socket and listens; false with a message.
bool OpenControlSocket(ControlSocket& s, std::string& error);
// Closes every connection and removes the socket and its directory.
void CloseControlSocket(ControlSocket& s);

// The descriptors to wait on.
void AddControlFds(const ControlSocket& s, std::vector<pollfd>& fds);
// Accepts and answers what is ready; true when a program asked the copy to
// disarm (it has been told "OK").  `now` in seconds, for dropping
// connections that stay silent.
bool ServeControl(ControlSocket& s, const std::vector<pollfd>& fds, double now);
// Seconds until a silent connection is dropped (infinity without any).
double ControlTimeout(const ControlSocket& s, double now);

enum class ResidentAnswer {
  NotResident,  // no socket of that name
  Resident,     // the copy answered as a copy of this program of this user
  Refused,      // a socket that refused, belongs to another user or answered wrongly
};

// Asks the copy named by the socket path for its identification.
ResidentAnswer AskResident(const std::string& path);
// Asks it to disarm: Resident when it did.
ResidentAnswer DisarmResident(const std::string& path);

}  // namespace pav
