// SPDX-License-Identifier: MIT
// Where the file that a path names is: the directory it is in, held open,
// and its name there, found by walking the path one component at a time
// and following its symbolic links the way the kernel follows them where
// links are protected.  In a directory that is sticky and writable by all
// (/tmp) anyone can plant a link, so a link there is followed only when it
// belongs to the user or to the directory's owner; any other is refused
// with the reason, so that a link another user planted in /tmp never makes
// a file of ours replace the file it points at.  A chain of more links than
// the system follows is an error, as it is for the system.
//
// The directory is held by a descriptor, so what is made and renamed in it
// afterwards stays there even when a directory on the way is renamed or
// swapped for a link meanwhile.
#pragma once

#include <string>

namespace pav {

// Whether a link that is the path's last component is followed, or is
// itself the file (it is then replaced, not the file it names).
enum class LastLink { Followed, Kept };

class FilePlace {
 public:
  FilePlace() = default;
  ~FilePlace();
  FilePlace(FilePlace&& other) noexcept;
  FilePlace& operator=(FilePlace&& other) noexcept;
  FilePlace(const FilePlace&) = delete;
  FilePlace& operator=(const FilePlace&) = delete;

  // The directory, open for the *at calls only (O_PATH); -1 when none.
  int dir() const { return dir_; }
  // The file's name in it: never a link the place was allowed to follow,
  // but it may be missing (a file still to be made).
  const std::string& name() const { return name_; }
  // The path the walk took to it, for messages and for callers that need
  // a path ("/home/ann/show.scr" for the link "/tmp/show.scr" of ann's).
  const std::string& path() const { return path_; }
  // The name is a link that only the system can follow (/dev/stdout on a
  // pipe: /proc/self/fd/1 names "pipe:[4711]"): it is written in place,
  // opened through the link.
  bool systemLink() const { return systemLink_; }

 private:
  friend bool FindFilePlace(const std::string& path, FilePlace& place, std::string& reason, LastLink last);
  int dir_ = -1;
  std::string name_, path_;
  bool systemLink_ = false;
};

// Walks path (relative ones from the current directory) to the place of
// the file it names.  False with the reason ("Too many levels of symbolic
// links", "/tmp/x.scr is another user's link in a directory that all may
// write to (sticky): it is not followed", "No such file or directory" for
// a directory on the way) when there is no place to be had, and errno 0
// for a refused link (else the system's error).  A path ending in '/'
// names a directory: what is there must be one.
bool FindFilePlace(const std::string& path, FilePlace& place, std::string& reason,
                   LastLink last = LastLink::Followed);

// The directory path names, found as above and opened for reading its
// names and for the *at calls: its descriptor, or -1 with the reason.
int OpenFoundDirectory(const std::string& path, std::string& reason);
// The same, made first when it is missing, with every directory missing
// on the way to it (as mkdir -p makes them).
int MakeDirectories(const std::string& path, std::string& reason);

// The file path names, opened for appending (made when it is missing):
// its descriptor, or -1 with the reason.  A link only the system follows
// (/dev/stdout) is opened through it.
int OpenForAppending(const std::string& path, std::string& reason);

// The most links one walk follows: the system's own limit.
int LinkLimit();

}  // namespace pav
