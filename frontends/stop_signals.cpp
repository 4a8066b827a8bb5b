// SPDX-License-Identifier: MIT
// The stop signals' one record, their handler and the pipe it writes to.
#include "frontends/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

#include "host/posix/new_files.h"
#include "machine/machine.h"

namespace pav {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kOtherEndings[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
                                 SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR};

// Static because a signal handler can reach nothing else.
struct StopRecord {
  std::atomic<int> noted = 0;  // lock-free, so safe in the handler
  int holds = 0;
  int wake[2] = {-1, -1};  // the handler writes a byte into wake[1]
  struct sigaction previous[std::size(kStopSignals)] = {};
  struct sigaction previousOther[std::size(kOtherEndings)] = {};
  bool othersHeld = false;
  void (*volatile lastWord)() = nullptr;
};
StopRecord gStop;
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int sig) {
  int savedErrno = errno;
  if (gStop.noted.load() != 0) {  // asked twice: the program is not listening
    if (gStop.lastWord) gStop.lastWord();
    RemoveScratchFiles();  // nothing half-written is left even so
    _exit(128 + sig);
  }
  // The byte goes first: once the signal is seen noted, its byte is there
  // to be drained, and none is left behind to wake a sleep for nothing.
  if (gStop.wake[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(gStop.wake[1], &byte, 1);
    (void)ignored;
  }
  gStop.noted.store(sig);
  errno = savedErrno;
}

void Drain() {
  char bytes[64];
  while (gStop.wake[0] >= 0 && read(gStop.wake[0], bytes, sizeof bytes) > 0) {
  }
}

void Catch(int sig, struct sigaction* previous) {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, previous);
}

}  // namespace

void HoldStopSignals() {
  if (gStop.holds++ > 0) return;
  gStop.noted.store(0);
  if (pipe2(gStop.wake, O_NONBLOCK | O_CLOEXEC) != 0) gStop.wake[0] = gStop.wake[1] = -1;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) Catch(kStopSignals[i], &gStop.previous[i]);
}

void HoldOtherEndingSignals() {
  if (gStop.othersHeld) return;
  gStop.othersHeld = true;
  for (size_t i = 0; i < std::size(kOtherEndings); ++i) Catch(kOtherEndings[i], &gStop.previousOther[i]);
}

void ReleaseOtherEndingSignals() {
  if (!gStop.othersHeld) return;
  gStop.othersHeld = false;
  for (size_t i = 0; i < std::size(kOtherEndings); ++i) {
    sigaction(kOtherEndings[i], &gStop.previousOther[i], nullptr);
  }
}

void ReleaseStopSignals() {
  if (gStop.holds == 0 || --gStop.holds > 0) return;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &gStop.previous[i], nullptr);
  for (int& fd : gStop.wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int TakeStopSignal() {
  if (gStop.noted.load() == 0) return 0;
  Drain();
  return gStop.noted.exchange(0);
}

int PendingStopSignal() { return gStop.noted.load(); }

int StopSignalFd() { return gStop.wake[0]; }

void EndRunOnStopSignal() {
  if (int sig = TakeStopSignal()) throw RunEnded{128 + sig};
}

void SetStopSignalLastWord(void (*lastWord)()) { gStop.lastWord = lastWord; }

}  // namespace pav
