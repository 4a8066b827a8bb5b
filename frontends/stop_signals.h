// SPDX-License-Identifier: MIT
// The signals that stop a program from outside: SIGINT (Ctrl+C), SIGTERM,
// SIGHUP and SIGQUIT.
//
// While a run holds them, a stop signal is only noted: the run ends at its
// host's next look (every display looks whenever the program waits or
// polls) through RunEnded with 128 + the signal's number, the way every
// other ending goes, so the display is given back and every record the
// run writes is completed and kept.  Noting also makes a descriptor
// readable, so that a display asleep on another thread's behalf (a signal
// may be delivered to any thread) wakes for it.  A second signal before
// the first was taken means nothing is listening: the program ends at
// once, after the last word (the terminal's restore), its scratch files
// removed (host/posix/new_files.h).
//
// A signal handler can reach nothing but static data, so the noted signal
// and the descriptor's pipe are one record for the process; holds nest, and
// the handlers from before come back when the last hold goes.
#pragma once

namespace pav {

void HoldStopSignals();
void ReleaseStopSignals();

// A hold for as long as it lives.
class StopSignalHold {
 public:
  StopSignalHold() { HoldStopSignals(); }
  ~StopSignalHold() { ReleaseStopSignals(); }
  StopSignalHold(const StopSignalHold&) = delete;
  StopSignalHold& operator=(const StopSignalHold&) = delete;
};

// The stop signal noted since the last take, or 0; taking it clears it.
int TakeStopSignal();
// The stop signal noted and not yet taken, or 0.
int PendingStopSignal();
// Readable from the moment a stop signal is noted until it is taken; -1
// while nothing holds the signals.
int StopSignalFd();
// Ends the run (RunEnded, 128 + N) when a stop signal has been noted.
void EndRunOnStopSignal();

// What the handler does before ending the program at once on a second
// signal; it must be safe in a signal handler.  Null for nothing.
void SetStopSignalLastWord(void (*lastWord)());

// The other catchable signals whose usual course ends a process (SIGUSR1,
// SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO
// and SIGPWR) taken as stop signals too, inside a hold of the stop signals:
// for a program that holds the terminal for a whole session (the capture
// utility), where any of them would end it with the terminal raw.
void HoldOtherEndingSignals();
void ReleaseOtherEndingSignals();

}  // namespace pav
