// SPDX-License-Identifier: MIT
// Live reload (pavply --watch): the script and every file the show has
// read, followed through inotify on their folders.
//
// Editors save in several steps (a backup renamed away, the file truncated,
// written in pieces, closed; or a new file renamed over the old one), so a
// change counts only once a file is complete: closed after writing, or
// moved into place.  A burst of such events settles for kSettleSeconds
// after the last one, and writing that goes on (a file still open) holds
// the change back until it is closed.  A watched file that disappears
// counts too, so that the show can say it cannot be read.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "frontends/realtime.h"
#include "machine/files.h"

namespace pav {

class FileWatch {
 public:
  static constexpr double kSettleSeconds = 0.1;

  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // False when inotify could not be used (the reason in error()).
  bool Ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  // Readable when events came; for a loop that sleeps on descriptors.
  int Fd() const { return fd_; }
  // Follows the file at this host path (relative to the current directory
  // or absolute); a path already followed is not added again.
  void Add(const std::string& hostPath);
  // Reads the events that came, without blocking; now is the caller's
  // clock in seconds.
  void Take(double now);
  // When the pending change is due (infinity when none is).
  double DueAt() const { return dueAt_; }
  // True once for a settled change that is due at now.
  bool TakeDue(double now);

 private:
  void Note(const std::string& name, int dirWatch, uint32_t mask, double now);

  int fd_ = -1;
  std::string error_;
  std::map<int, std::string> folders_;  // watch descriptor -> folder ("" the current one)
  std::set<std::string> files_;         // followed files, "folder/NAME" in capitals
  double dueAt_;
};

// The wake source of pavply --watch: follows the script and every file
// the show reads (Follow, from a NotingFileSystem), and when a change is
// due asks for a restart, unless the script cannot be read: then the show
// goes on as it was and the status line says why, until it can.
class ShowReload : public WakeSource {
 public:
  // script: the script's name as the player opens it, found in files by
  // the file rules whenever it is looked for.
  ShowReload(FileSystem& files, std::string script);
  bool Ok() const { return watch_.Ok(); }
  const std::string& error() const { return watch_.error(); }
  void Follow(const std::string& hostPath) { watch_.Add(hostPath); }

  int Fd() const override { return watch_.Fd(); }
  double DueAt() const override { return watch_.DueAt(); }
  bool Service(double now, std::string& status) override;

 private:
  std::string ScriptHostPath() const;

  FileSystem& files_;
  std::string script_;
  FileWatch watch_;
};

// Whether the script at this host path can be read now; the reason when
// not ("No such file or directory", "Permission denied", "is a folder").
bool ScriptReadable(const std::string& hostPath, std::string& reason);

// The machine's files, telling `opened` the host path of every file the
// program opens for reading, so that a watch can follow it.
class NotingFileSystem : public FileSystem {
 public:
  using Opened = std::function<void(const std::string& hostPath)>;
  NotingFileSystem(FileSystem& inner, Opened opened) : inner_(inner), opened_(std::move(opened)) {}

  FileFacts Facts(const std::string& path) const override { return inner_.Facts(path); }
  std::vector<std::string> Names(const std::string& dir) const override { return inner_.Names(dir); }
  std::unique_ptr<OpenFile> Open(const std::string& path, FileAccess access) override;
  std::string WorkDir() const override { return inner_.WorkDir(); }
  std::string HostDirectory() const override { return inner_.HostDirectory(); }
  std::string LastFailure() const override { return inner_.LastFailure(); }

 private:
  FileSystem& inner_;
  Opened opened_;
};

}  // namespace pav
