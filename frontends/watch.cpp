// SPDX-License-Identifier: MIT
// The file watch: one inotify descriptor, one watch per folder that holds
// a followed file (a rename into place is an event of the folder, not of
// the file), and the settling of a burst of events into one change.
#include "frontends/watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "machine/dos.h"

namespace pav {

namespace {

constexpr double kNoChange = std::numeric_limits<double>::infinity();
constexpr uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB;

// The folder and the name of a host path.
std::pair<std::string, std::string> Split(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Names are matched as the file rules match them, without regard to case,
// so that a file saved in other letters is the same file.
std::string Key(const std::string& folder, std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return folder + name;
}

}  // namespace

FileWatch::FileWatch() : dueAt_(kNoChange) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) error_ = std::strerror(errno);
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

void FileWatch::Add(const std::string& hostPath) {
  if (fd_ < 0) return;
  auto [folder, name] = Split(hostPath);
  if (!files_.insert(Key(folder, name)).second) return;
  for (const auto& [watch, known] : folders_) {
    if (known == folder) return;
  }
  int watch = inotify_add_watch(fd_, folder.empty() ? "." : folder.c_str(), kFolderEvents);
  if (watch >= 0) folders_[watch] = folder;
}

void FileWatch::Note(const std::string& name, int dirWatch, uint32_t mask, double now) {
  auto folder = folders_.find(dirWatch);
  if (folder == folders_.end() || !files_.count(Key(folder->second, name))) return;
  const bool complete = mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB);
  // Writing that goes on holds a pending change back; it does not make one.
  if (complete || dueAt_ != kNoChange) dueAt_ = now + kSettleSeconds;
}

void FileWatch::Take(double now) {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) Note(event->name, event->wd, event->mask, now);
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

bool FileWatch::TakeDue(double now) {
  if (now < dueAt_) return false;
  dueAt_ = kNoChange;
  return true;
}

bool ScriptReadable(const std::string& hostPath, std::string& reason) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? "is a folder" : "is not a file";
    return false;
  }
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  char byte;
  ssize_t got = read(fd, &byte, 1);
  int error = errno;
  close(fd);
  if (got < 0) {
    reason = std::strerror(error);
    return false;
  }
  return true;
}

ShowReload::ShowReload(FileSystem& files, std::string script) : files_(files), script_(std::move(script)) {
  watch_.Add(ScriptHostPath());
}

std::string ShowReload::ScriptHostPath() const { return HostPath(&files_, ResolveDosName(files_, script_)); }

bool ShowReload::Service(double now, std::string& status) {
  watch_.Take(now);
  if (!watch_.TakeDue(now)) return false;
  std::string reason;
  if (!ScriptReadable(ScriptHostPath(), reason)) {
    status = script_ + " cannot be read (" + reason + "); the show goes on as it was";
    return false;
  }
  status.clear();
  return true;
}

std::unique_ptr<OpenFile> NotingFileSystem::Open(const std::string& path, FileAccess access) {
  std::unique_ptr<OpenFile> file = inner_.Open(path, access);
  if (file && access == FileAccess::Read && opened_) opened_(HostPath(&inner_, path));
  return file;
}

}  // namespace pav
