// SPDX-License-Identifier: MIT
// The feeding thread and the hand-over between it and the copy's loop.
#include "capture/modelfeed.h"

namespace pav {

namespace {

// Enough for a flood of output to pass at the terminal's speed while the
// model catches up behind it.
constexpr size_t kMostWaiting = size_t(64) << 20;
constexpr size_t kJoinBelow = size_t(256) << 10;

void FeedAll(ModelFeed& f) {
  std::unique_lock<std::mutex> lock(f.mutex);
  for (;;) {
    f.changed.wait(lock, [&f] { return f.stop || !f.chunks.empty(); });
    if (f.stop) return;
    FeedChunk chunk = std::move(f.chunks.front());
    f.chunks.pop_front();
    f.waiting -= chunk.bytes.size();
    f.feeding = true;
    lock.unlock();
    f.changed.notify_all();
    if (chunk.rows > 0) ResizeModel(*f.model, chunk.rows, chunk.cols);
    FeedModel(*f.model, chunk.bytes.data(), chunk.bytes.size());
    lock.lock();
    f.feeding = false;
    f.changed.notify_all();
  }
}

}  // namespace

std::unique_ptr<ModelFeed> StartModelFeed(std::unique_ptr<ScreenModel> model) {
  auto f = std::make_unique<ModelFeed>();
  f->model = std::move(model);
  f->thread = std::thread(FeedAll, std::ref(*f));
  return f;
}

void FeedLater(ModelFeed& f, const char* bytes, size_t size) {
  std::unique_lock<std::mutex> lock(f.mutex);
  f.changed.wait(lock, [&f] { return f.waiting < kMostWaiting; });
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

ScreenModel& SettledModel(ModelFeed& f) {
  std::unique_lock<std::mutex> lock(f.mutex);
  f.changed.wait(lock, [&f] { return f.chunks.empty() && !f.feeding; });
  return *f.model;
}

void StopModelFeed(std::unique_ptr<ModelFeed>& f) {
  if (!f) return;
  {
    std::lock_guard<std::mutex> lock(f->mutex);
    f->stop = true;
  }
  f->changed.notify_all();
  f->thread.join();
  f.reset();
}

}  // namespace pav
