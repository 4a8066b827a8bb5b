// SPDX-License-Identifier: MIT
#include "host/posix/new_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace pav {

namespace {

// --- the scratch files' record ----------------------------------------------

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kScratchSlots = 64;

// Static because a signal handler can reach nothing else.  A slot is
// free (0), being filled (1) or names a scratch file (2).
struct ScratchSlot {
  std::atomic<int> state = 0;
  int dir = -1;
  char name[NAME_MAX + 1] = {};
};
struct ScratchRecord {
  ScratchSlot slots[kScratchSlots];
  std::atomic<pid_t> owner = 0;  // a forked child's exit leaves its parent's files alone
  std::atomic<bool> exitHandlerSet = false;
};
ScratchRecord gScratch;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

void OnEndingSignal(int sig) {
  RemoveScratchFiles();
  raise(sig);  // the action is the default again (SA_RESETHAND): the system's ending
}

// Takes the signals whose action is the default; a program that handles
// them, or ignores them, keeps its own way.
void CatchEndingSignals() {
  for (int sig : kEndingSignals) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = OnEndingSignal;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
  if (!gScratch.exitHandlerSet.exchange(true)) std::atexit(RemoveScratchFiles);
}

// The slot that now names the scratch file, or -1 when all are taken (the
// file is still removed by whoever made it, only not at a signal).
int NoteScratch(int dir, const std::string& name) {
  if (name.size() > NAME_MAX) return -1;
  for (int i = 0; i < kScratchSlots; ++i) {
    ScratchSlot& slot = gScratch.slots[i];
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1)) continue;
    slot.dir = dir;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    gScratch.owner.store(getpid());
    slot.state.store(2);
    CatchEndingSignals();
    return i;
  }
  return -1;
}

void ForgetScratch(int slot) {
  if (slot >= 0) gScratch.slots[slot].state.store(0);
}

// --- new files ----------------------------------------------------------------

// ".NAME.new-XXXXXX", with as much of NAME as a name may hold.
std::string ScratchName(const std::string& name, std::mt19937& random) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string tail = ".new-";
  std::string kept = name.substr(0, NAME_MAX - 1 - tail.size() - 6);
  std::string out = "." + kept + tail;
  for (int i = 0; i < 6; ++i) out += kLetters[random() % (sizeof kLetters - 1)];
  return out;
}

// The new file, empty, in the place's directory; its descriptor or -1.
int CreateBeside(const FilePlace& place, std::string& temp) {
  struct stat st;
  bool replaces = fstatat(place.dir(), place.name().c_str(), &st, 0) == 0;
  std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = ScratchName(place.name(), random);
    // A new file gets what the process gives new files; a replacement
    // gets the permissions of the file it will stand for.
    int fd = openat(place.dir(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    replaces ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0 && replaces && fchmod(fd, st.st_mode & 07777) != 0) {
      int error = errno;
      close(fd);
      unlinkat(place.dir(), temp.c_str(), 0);
      errno = error;
      fd = -1;
    }
    if (fd < 0) temp.clear();
    return fd;
  }
  temp.clear();
  errno = EEXIST;
  return -1;
}

// Gives the new file the name only while nothing has it.  A file system
// without the no-replace rename takes a hard link, which fails the same way.
bool TakeFreeName(int dir, const std::string& temp, const std::string& name) {
#ifdef RENAME_NOREPLACE
  if (renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  if (linkat(dir, temp.c_str(), dir, name.c_str(), 0) != 0) return false;
  unlinkat(dir, temp.c_str(), 0);
  return true;
}

}  // namespace

void RemoveScratchFiles() {
  if (gScratch.owner.load() != getpid()) return;
  int saved = errno;
  for (ScratchSlot& slot : gScratch.slots) {
    if (slot.state.load() == 2) unlinkat(slot.dir, slot.name, 0);
  }
  errno = saved;
}

int ScratchFileCount() {
  int n = 0;
  for (const ScratchSlot& slot : gScratch.slots) n += slot.state.load() == 2 ? 1 : 0;
  return n;
}

FileKind KindAt(const FilePlace& place) {
  struct stat st;
  int follow = place.systemLink() ? 0 : AT_SYMLINK_NOFOLLOW;
  if (place.dir() < 0 || fstatat(place.dir(), place.name().c_str(), &st, follow) != 0) {
    return FileKind::Missing;
  }
  if (place.systemLink()) return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
  return S_ISREG(st.st_mode) ? FileKind::File : S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
}

NewFile::~NewFile() { Drop(); }

bool NewFile::Make(FilePlace place, std::string& reason) {
  Drop();
  place_ = std::move(place);
  fd_ = CreateBeside(place_, temp_);
  if (fd_ < 0) {
    reason = std::strerror(errno);
    return false;
  }
  slot_ = NoteScratch(place_.dir(), temp_);
  return true;
}

int NewFile::Release() { return std::exchange(fd_, -1); }

std::string NewFile::TempPath() const {
  std::string dir = place_.path().substr(0, place_.path().size() - place_.name().size());
  return dir + temp_;
}

bool NewFile::Commit(std::string& reason, bool takeFreeNameOnly) {
  if (!made()) {
    reason = std::strerror(EBADF);
    return false;
  }
  bool ok = fd_ < 0 || close(std::exchange(fd_, -1)) == 0;
  int dir = place_.dir();
  ok = ok && (takeFreeNameOnly ? TakeFreeName(dir, temp_, place_.name())
                               : renameat(dir, temp_.c_str(), dir, place_.name().c_str()) == 0);
  if (ok) {
    Forget();
    return true;
  }
  reason = std::strerror(errno);
  Drop();
  return false;
}

void NewFile::Drop() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (made()) unlinkat(place_.dir(), temp_.c_str(), 0);
  Forget();
}

void NewFile::Forget() {
  ForgetScratch(std::exchange(slot_, -1));
  temp_.clear();
}

std::string LinkTarget(std::string path) {
  FilePlace place;
  std::string reason;
  if (!FindFilePlace(path, place, reason) || place.systemLink()) return path;
  return place.path();
}

int MakeFileBeside(const std::string& target, std::string& temp) {
  FilePlace place;
  std::string reason;
  temp.clear();
  if (!FindFilePlace(target, place, reason, LastLink::Kept)) {
    if (errno == 0) errno = EACCES;  // a refused link, as the system says it
    return -1;
  }
  std::string made;
  int fd = CreateBeside(place, made);
  if (fd >= 0) temp = target.substr(0, target.size() - place.name().size()) + made;
  return fd;
}

std::string NewTemporaryFile(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

}  // namespace pav
