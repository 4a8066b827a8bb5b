// The feeding thread and the hand-over between it and the copy's loop.
#include "capture/modelfeed.h"

namespace pav {

namespace {

constexpr size_t kMostWaiting = size_t(4) << 20;
constexpr size_t kJoinBelow = size_t(256) << 10;

void FeedAll(ModelFeed& f) {
  std::unique_lock<std::mutex> lock(f.mutex);
  for (;;) {
    f.changed.wait(lock, [&f] { return f.stop || !f.chunks.empty(); });
    if (f.stop) return;
    std::string chunk = std::move(f.chunks.front());
    f.chunks.pop_front();
    f.waiting -= chunk.size();
    f.feeding = true;
    lock.unlock();
    f.changed.notify_all();
    FeedModel(*f.model, chunk.data(), chunk.size());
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
  if (!f.chunks.empty() && f.chunks.back().size() < kJoinBelow) {
    f.chunks.back().append(bytes, size);
  } else {
    f.chunks.emplace_back(bytes, size);
  }
  f.waiting += size;
  bool wake = !f.feeding;
  lock.unlock();
  if (wake) f.changed.notify_all();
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
