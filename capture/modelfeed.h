// SPDX-License-Identifier: MIT
// The screen model fed on a thread of its own.
//
// Keeping the model costs more than passing the bytes on (every line that
// scrolls moves the whole screen of cells), so the copy passes the
// command's output to the terminal at once and hands it to this thread,
// which feeds the model behind it.  What waits is bounded: once a few
// tens of megabytes wait, the copy waits too, and so does the command.  Whoever
// reads the model first waits until everything handed over has been fed;
// only the properties kept in atomics (cursor shown, alternate screen,
// mouse) may be read while the thread works.
#pragma once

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
  std::thread thread;
};

std::unique_ptr<ModelFeed> StartModelFeed(std::unique_ptr<ScreenModel> model);
// Hands output over; waits while too much is waiting already.
void FeedLater(ModelFeed& f, const char* bytes, size_t size);
// The terminal's new size, taken after the output handed over before it.
void ResizeLater(ModelFeed& f, int rows, int cols);
// The model with everything handed over fed into it.
ScreenModel& SettledModel(ModelFeed& f);
// Ends the thread (what waits is dropped) and releases the model.
void StopModelFeed(std::unique_ptr<ModelFeed>& f);

}  // namespace pav
