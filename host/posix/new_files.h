// SPDX-License-Identifier: MIT
// Files made on the way to another: the new version of a file, written
// beside the one it replaces and renamed over it once it is whole, and
// scratch files that outlive one step (a child's report, a shared screen).
//
// The target is found by FindFilePlace (host/posix/file_place.h): through the
// links that lead to it, as the kernel follows protected links, so a link
// stays a link when the file it names is replaced, and a link another user
// planted in /tmp is refused.  The new file is made in the target's
// directory, as that was found, with O_EXCL and O_NOFOLLOW, and renamed
// there.  Until it is renamed or dropped, an ending by SIGINT, SIGTERM,
// SIGHUP or SIGQUIT, or by exit(), removes it (below), so no hidden
// ".NAME.new-XXXXXX" is left behind by an interrupted save.
#pragma once

#include <string>

#include "host/posix/file_place.h"
#include "machine/files.h"

namespace pav {

// What is at a place (a link only the system follows counts as Other:
// it is written in place).
FileKind KindAt(const FilePlace& place);

// A new file beside the one a place names, open for writing.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();  // drops it unless it was committed
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Makes the file beside the place's (with its permissions when it is
  // there, else those the process gives new files).  False with the
  // system's reason.
  bool Make(FilePlace place, std::string& reason);
  // The descriptor to write to; it stays this object's (Commit and Drop
  // close it) unless Release takes it.
  int fd() const { return fd_; }
  // Hands the descriptor over (to an fdopen'd stream, whose fclose closes
  // it before Commit or Drop).
  int Release();

  // Renames the new file over the place's name (closing it first unless it
  // was released); false with the reason, and then the new file is gone.
  // With takeFreeNameOnly, the name is taken only when nothing has it
  // (EEXIST otherwise), in one step, so nothing that appears meanwhile is
  // replaced either.
  bool Commit(std::string& reason, bool takeFreeNameOnly = false);
  // Removes the new file.
  void Drop();

  bool made() const { return !temp_.empty(); }
  const FilePlace& place() const { return place_; }
  // The new file's path, beside the target's.
  std::string TempPath() const;

 private:
  void Forget();
  FilePlace place_;
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;  // in the scratch files
};

// --- the older, path-based forms --------------------------------------------

// The path of the file a path stands for: through symbolic links, the file
// they name.  A link the protected-links rule refuses is not followed (the
// link itself is the file then).
std::string LinkTarget(std::string path);

// An empty file beside target, hidden and uniquely named (O_EXCL,
// O_NOFOLLOW), with target's permissions when it exists (else those the
// process gives new files): its descriptor, and its path in temp; -1 with
// errno when none can be made.  The caller renames or removes it.
int MakeFileBeside(const std::string& target, std::string& temp);

// A fresh, empty file in the system's temporary directory ($TMPDIR, else
// /tmp) whose name starts with prefix; its path, or "" when none can be made.
std::string NewTemporaryFile(const std::string& prefix);

// --- scratch files removed at a signal ending -----------------------------

// Every NewFile not yet committed or dropped is a scratch file.  While one
// is, SIGINT, SIGTERM, SIGHUP and SIGQUIT that would end the program as the
// system does (their action is the default) remove the scratch files first
// and then end it as the system does; exit() removes them too.  A program that
// handles those signals itself (the terminal's display notes them and ends
// the run in order) can call RemoveScratchFiles from its last-moment
// handler before it _exits: it is safe in a signal handler.
void RemoveScratchFiles();
// How many scratch files there are now (for tests).
int ScratchFileCount();

}  // namespace pav
