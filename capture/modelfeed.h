// SPDX-License-Identifier: MIT
// The screen model fed on a thread of its own.
//
// Keeping the model costs more than passing the bytes on (every line that
// scrolls moves the whole screen of cells), so the copy passes the
// command's output to the terminal at once and hands it to this thread,
// which feeds the model behind it.  What waits is bounded: once a few
// tens of megabytes wait, the copy stops reading the command's output
// (and the command waits) until there is room again.  The copy's loop
// never waits for the thread: it asks whether the model has caught up
// and, while it has not, is woken through a descriptor once it has (or
// once there is room again).  Only the properties kept in atomics (cursor
// shown, reverse screen) may be read while the thread works.
//
// libvterm is trusted no further than it must be: a model that spends
// seconds on one piece of output is taken to be stuck, and a thread that
// does not come back when asked to end is left behind with its model.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "capture/model.h"

namespace pav {

// Output to feed, or a new size (rows > 0) to take at that point of it.
struct FeedChunk {
  std::string bytes;
  int rows = 0, cols = 0;
};

struct ModelFeed {
  std::unique_ptr<ScreenModel> model;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<FeedChunk> chunks;
  size_t waiting = 0;  // bytes in chunks
  bool feeding = false, stop = false;
  std::chrono::steady_clock::time_point feedingSince;
  bool wakeWanted = false;  // write `wake` once caught up or with room
  int wake = -1;            // an eventfd, for the copy's loop to wait on
  std::thread thread;
};

// Null when the thread or its descriptor cannot be made.
std::unique_ptr<ModelFeed> StartModelFeed(std::unique_ptr<ScreenModel> model);
// Whether more output may be handed over; when not, the wake descriptor
// is written once it may.
bool FeedHasRoom(ModelFeed& f);
// Hands output over (it never waits).
void FeedLater(ModelFeed& f, const char* bytes, size_t size);
// The terminal's new size, taken after the output handed over before it.
void ResizeLater(ModelFeed& f, int rows, int cols);
// The model with everything handed over fed into it, or null while the
// thread is still feeding it (the wake descriptor is written once it has
// caught up).
ScreenModel* SettledModel(ModelFeed& f);
// Whether the thread has been feeding one piece for longer than that.
bool FeedStuck(ModelFeed& f, double seconds);
// Takes what the wake descriptor holds.
void TakeWake(ModelFeed& f);
// Ends the thread (what waits is dropped) and releases the model; a thread
// that does not come back within a second is left with it.
void StopModelFeed(std::unique_ptr<ModelFeed>& f);

}  // namespace pav
