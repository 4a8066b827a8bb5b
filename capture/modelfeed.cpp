// SPDX-License-Identifier: MIT
// The feeding thread and the hand-over between it and the copy's loop.
#include "capture/modelfeed.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace pav {

namespace {

// Enough for a flood of output to pass at the terminal's speed while the
// model catches up behind it.
constexpr size_t kMostWaiting = size_t(64) << 20;
constexpr size_t kJoinBelow = size_t(256) << 10;
constexpr auto kStopWait = std::chrono::seconds(1);

// Under the lock.
void WakeIfReady(ModelFeed& f) {
  bool ready = (f.chunks.empty() && !f.feeding) || f.waiting < kMostWaiting;
  if (!f.wakeWanted || !ready) return;
  f.wakeWanted = false;
  uint64_t one = 1;
  (void)!write(f.wake, &one, sizeof one);
}

void FeedAll(ModelFeed& f) {
  std::unique_lock<std::mutex> lock(f.mutex);
  for (;;) {
    f.changed.wait(lock, [&f] { return f.stop || !f.chunks.empty(); });
    if (f.stop) return;
    FeedChunk chunk = std::move(f.chunks.front());
    f.chunks.pop_front();
    f.waiting -= chunk.bytes.size();
    f.feeding = true;
    f.feedingSince = std::chrono::steady_clock::now();
    lock.unlock();
    if (chunk.rows > 0) ResizeModel(*f.model, chunk.rows, chunk.cols);
    FeedModel(*f.model, chunk.bytes.data(), chunk.bytes.size());
    lock.lock();
    f.feeding = false;
    WakeIfReady(f);
    f.changed.notify_all();
  }
}

}  // namespace

std::unique_ptr<ModelFeed> StartModelFeed(std::unique_ptr<ScreenModel> model) {
  auto f = std::make_unique<ModelFeed>();
  f->model = std::move(model);
  f->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (f->wake < 0) return nullptr;
  f->thread = std::thread(FeedAll, std::ref(*f));
  return f;
}

bool FeedHasRoom(ModelFeed& f) {
  std::lock_guard<std::mutex> lock(f.mutex);
  if (f.waiting < kMostWaiting) return true;
  f.wakeWanted = true;
  return false;
}

void FeedLater(ModelFeed& f, const char* bytes, size_t size) {
  std::unique_lock<std::mutex> lock(f.mutex);
  // Small pieces join the last one waiting: fewer hand-overs.
  if (!f.chunks.empty() && f.chunks.back().bytes.size() < kJoinBelow) {
    f.chunks.back().bytes.append(bytes, size);
  } else {
    f.chunks.push_back({std::string(bytes, size), 0, 0});
  }
  f.waiting += size;
  bool wake = !f.feeding;
  lock.unlock();
  if (wake) f.changed.notify_all();
}

void ResizeLater(ModelFeed& f, int rows, int cols) {
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    f.chunks.push_back({"", rows, cols});
  }
  f.changed.notify_all();
}

ScreenModel* SettledModel(ModelFeed& f) {
  std::lock_guard<std::mutex> lock(f.mutex);
  if (f.chunks.empty() && !f.feeding) return f.model.get();
  f.wakeWanted = true;
  return nullptr;
}

bool FeedStuck(ModelFeed& f, double seconds) {
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.feeding && std::chrono::steady_clock::now() - f.feedingSince > std::chrono::duration<double>(seconds);
}

void TakeWake(ModelFeed& f) {
  uint64_t count = 0;
  (void)!read(f.wake, &count, sizeof count);
}

void StopModelFeed(std::unique_ptr<ModelFeed>& f) {
  if (!f) return;
  bool back = false;
  {
    std::unique_lock<std::mutex> lock(f->mutex);
    f->stop = true;
    f->chunks.clear();
    f->waiting = 0;
    f->changed.notify_all();
    back = f->changed.wait_for(lock, kStopWait, [&] { return !f->feeding; });
  }
  if (!back) {
    // Stuck inside libvterm: it cannot be stopped, so it keeps what it
    // works on until the process ends.
    f->thread.detach();
    (void)f.release();
    return;
  }
  f->thread.join();
  close(f->wake);
  f.reset();
}

}  // namespace pav
