// SPDX-License-Identifier: MIT
// The in-memory file tree: a map from absolute paths to nodes.
#include "machine/memory_files.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace pav {

namespace {

// Keeps a whole file system in one map, where a directory is a node without bytes and the tree
// exists only in the paths. Public methods first pass their path through Absolute, so each lookup
// uses one normal form. Open hands out a MemoryFile that shares the node's byte string and calls
// back into the file system for room and for change stamps. Writing in place changes that shared
// string, while Write and a committed replacement give the node a new string and leave older
// handles on the old one.
constexpr const char* kDenied = "Permission denied";
constexpr const char* kMissing = "No such file or directory";
constexpr const char* kDirectory = "Is a directory";

// The added "/" flushes the last part. Empty parts and "." vanish, and ".." at the root is
// ignored: "/a/./b/../c" gives a and c.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path + "/") {
    if (c != '/') {
      part += c;
      continue;
    }
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  return parts;
}

// A count of 0 gives the root, "/", which MakeDirectory relies on for its first step.
std::string Joined(const std::vector<std::string>& parts, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += "/" + parts[i];
  return s.empty() ? "/" : s;
}

// "/a/b" gives "/a", and "/a" gives "/".
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// An open handle with a position of its own over shared bytes. Holding the shared pointer keeps
// the bytes alive after the file is removed or replaced. The callbacks made by the file system
// capture it by pointer, so it must outlive its handles.
class MemoryFile : public OpenFile {
 public:
  // commit, when given, is what a successful Close does (a replacement
  // taking the old file's place); touched is told of every write.
  MemoryFile(std::shared_ptr<std::string> bytes, bool writable, const std::function<bool(size_t)>& room,
             std::function<void()> commit = nullptr, std::function<void()> touched = nullptr)
      : bytes_(std::move(bytes)), writable_(writable), room_(room), commit_(std::move(commit)),
        touched_(std::move(touched)) {}

  long Read(void* buffer, long count) override {
    if (closed_ || count < 0) return -1;
    // The position can lie past the end, after a seek or when another handle empties the file.
    // Without this test the subtraction below would wrap round.
    if (pos_ >= bytes_->size()) return 0;
    size_t n = std::min(size_t(count), bytes_->size() - pos_);
    std::memcpy(buffer, bytes_->data() + pos_, n);
    pos_ += n;
    return long(n);
  }

  long Write(const void* buffer, long count) override {
    if (closed_ || !writable_ || count < 0) return -1;
    // Only growth needs room: 5 bytes at position 8 of a 10-byte file end at 13 and ask for 3. A
    // refusal changes neither the bytes nor the position.
    size_t end = pos_ + size_t(count);
    if (end > bytes_->size() && !room_(end - bytes_->size())) {
      failed_ = true;
      return -1;
    }
    // A write that starts past the end leaves zero bytes in the gap.
    if (end > bytes_->size()) bytes_->resize(end);
    std::memcpy(bytes_->data() + pos_, buffer, size_t(count));
    pos_ = end;
    if (touched_) touched_();
    return count;
  }

  long Seek(long offset, int whence) override {
    // An unknown whence gives -1 and is refused below. Seeking past the end is allowed.
    long base = whence == 0 ? 0 : whence == 1 ? long(pos_) : whence == 2 ? long(bytes_->size()) : -1;
    if (closed_ || base < 0 || base + offset < 0) return -1;
    pos_ = size_t(base + offset);
    return long(pos_);
  }

  // A replacement whose writing failed on the way leaves the old file.
  bool Close() override {
    // A second Close returns false, so commit runs at most once. The handle counts as closed even
    // when the replacement is given up.
    bool was = !closed_;
    closed_ = true;
    if (!was || (commit_ && failed_)) return false;
    if (commit_) commit_();
    return true;
  }

 private:
  std::shared_ptr<std::string> bytes_;
  bool writable_;
  std::function<bool(size_t)> room_;
  std::function<void()> commit_, touched_;
  size_t pos_ = 0;
  bool closed_ = false;
  bool failed_ = false;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem(const std::string& workDir) {
  nodes_["/"].directory = true;
  std::string dir = Joined(Components(workDir), Components(workDir).size());
  MakeDirectory(dir);
  // The trailing slash lets Absolute append a relative name directly.
  workDir_ = dir == "/" ? dir : dir + "/";
}

// With the work directory "/a/b/", "../y" becomes "/a/y" and an empty path becomes "/a/b".
std::string MemoryFileSystem::Absolute(const std::string& path) const {
  std::vector<std::string> parts = Components(!path.empty() && path[0] == '/' ? path : workDir_ + path);
  return Joined(parts, parts.size());
}

// Walks from the root down to the path itself, making each level. A file met on the way turns into
// a directory and loses its bytes.
void MemoryFileSystem::MakeDirectory(const std::string& path) {
  std::vector<std::string> parts = Components(Absolute(path));
  for (size_t i = 0; i <= parts.size(); ++i) {
    Node& node = nodes_[Joined(parts, i)];
    node.directory = true;
    node.bytes.reset();
  }
}

void MemoryFileSystem::Write(const std::string& path, std::string_view bytes) {
  std::string at = Absolute(path);
  MakeDirectory(ParentOf(at));
  Node& node = nodes_[at];
  node.directory = false;
  // A new string rather than a change in place, so handles already open keep the former bytes.
  // Neither the capacity nor the writable flag is consulted here.
  node.bytes = std::make_shared<std::string>(bytes);
  node.modified = ++changes_;
}

void MemoryFileSystem::Touch(const std::string& at) {
  // Looks the path up without creating it, since a handle may still write after its file was
  // removed.
  auto it = nodes_.find(at);
  if (it != nodes_.end()) it->second.modified = ++changes_;
}

std::optional<std::string> MemoryFileSystem::Read(const std::string& path) const {
  auto it = nodes_.find(Absolute(path));
  if (it == nodes_.end() || it->second.directory) return std::nullopt;
  return *it->second.bytes;
}

bool MemoryFileSystem::Exists(const std::string& path) const { return nodes_.count(Absolute(path)) > 0; }

void MemoryFileSystem::Remove(const std::string& path) {
  std::string at = Absolute(path);
  if (at == "/") return;
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    // Comparing with the slash added takes what lies below "/a/sub" but spares "/a/subway".
    bool inside = it->first == at || it->first.compare(0, at.size() + 1, at + "/") == 0;
    it = inside ? nodes_.erase(it) : std::next(it);
  }
}

void MemoryFileSystem::SetWritable(const std::string& path, bool writable) {
  auto it = nodes_.find(Absolute(path));
  if (it != nodes_.end()) it->second.writable = writable;
}

void MemoryFileSystem::SetReadable(const std::string& path, bool readable) {
  auto it = nodes_.find(Absolute(path));
  if (it != nodes_.end()) it->second.readable = readable;
}

// Counts the bytes that nodes hold. A replacement's buffer is not among them until its commit.
uint64_t MemoryFileSystem::Used() const {
  uint64_t used = 0;
  for (const auto& [path, node] : nodes_) used += node.bytes ? node.bytes->size() : 0;
  return used;
}

FileFacts MemoryFileSystem::Facts(const std::string& path) const {
  FileFacts facts;
  auto it = nodes_.find(Absolute(path));
  if (it == nodes_.end()) return facts;
  facts.kind = it->second.directory ? FileKind::Directory : FileKind::File;
  facts.size = it->second.bytes ? it->second.bytes->size() : 0;
  facts.writable = it->second.writable;
  facts.modified = it->second.modified;
  facts.readable = it->second.readable;
  return facts;
}

std::vector<std::string> MemoryFileSystem::Names(const std::string& dir) const {
  std::vector<std::string> names;
  std::string at = Absolute(dir);
  auto it = nodes_.find(at);
  if (it == nodes_.end() || !it->second.directory) return names;
  std::string prefix = at == "/" ? "/" : at + "/";
  // The map is sorted, so everything below a directory lies in one run after its prefix. A further
  // slash marks a deeper entry: for "/a", "/a/b" gives "b" and "/a/b/x" is passed over.
  for (auto n = nodes_.upper_bound(prefix); n != nodes_.end() && n->first.compare(0, prefix.size(), prefix) == 0; ++n) {
    if (n->first.find('/', prefix.size()) == std::string::npos) names.push_back(n->first.substr(prefix.size()));
  }
  return names;
}

// The new version grows in a buffer of its own, counted against the
// capacity, and becomes the file's bytes at Close; handles open on the old
// version keep reading it.
std::unique_ptr<OpenFile> MemoryFileSystem::OpenReplacing(const std::string& at) {
  auto it = nodes_.find(at);
  if (it != nodes_.end() && !it->second.writable) return Refuse(kDenied);
  auto parent = nodes_.find(ParentOf(at));
  if (parent == nodes_.end() || !parent->second.directory) return Refuse(kMissing);
  if (!parent->second.writable) return Refuse(kDenied);
  auto bytes = std::make_shared<std::string>();
  // Used() does not see the growing buffer, so its whole size is asked for each time, and the old
  // version still counts. With a capacity of 100 and 60 stored, the new version can reach 40
  // bytes.
  auto room = [this, bytes](size_t more) { return Room(bytes->size() + more); };
  auto commit = [this, at, bytes] {
    // Makes the node if the file is new; an existing node keeps its permission flags.
    Node& node = nodes_[at];
    node.directory = false;
    node.bytes = bytes;
    node.modified = ++changes_;
  };
  return std::make_unique<MemoryFile>(bytes, true, room, commit);
}

std::unique_ptr<OpenFile> MemoryFileSystem::Open(const std::string& path, FileAccess access) {
  failure_.clear();
  std::string at = Absolute(path);
  auto it = nodes_.find(at);
  if (it != nodes_.end() && it->second.directory) return Refuse(kDirectory);
  // Comes before the test for a missing file, because a replacement's target need not exist.
  if (access == FileAccess::Replace) return OpenReplacing(at);
  if (it == nodes_.end()) {
    auto parent = nodes_.find(ParentOf(at));
    if (access != FileAccess::Create || parent == nodes_.end() || !parent->second.directory) {
      return Refuse(kMissing);
    }
    if (!parent->second.writable) return Refuse(kDenied);
    it = nodes_.emplace(at, Node{false, true, std::make_shared<std::string>(), ++changes_}).first;
  }
  Node& node = it->second;
  if (access != FileAccess::Read && !node.writable) return Refuse(kDenied);
  // Create is exempt, as it discards the old contents instead of reading them.
  if (access != FileAccess::Create && !node.readable) return Refuse(kDenied);
  if (access == FileAccess::Create) {
    // Emptied in place, so other handles on the file see it empty at once.
    node.bytes->clear();
    node.modified = ++changes_;
  }
  auto room = [this](size_t more) { return Room(more); };
  return std::make_unique<MemoryFile>(node.bytes, access != FileAccess::Read, room, nullptr,
                                      [this, at] { Touch(at); });
}

// The host's words, without the host's table of them (which the web
// page's player would carry only for this).
std::unique_ptr<OpenFile> MemoryFileSystem::Refuse(const char* reason) {
  // Returns null so that a caller can record the reason and give up in one statement.
  failure_ = reason;
  return nullptr;
}

bool MemoryFileSystem::Room(uint64_t more) {
  if (Used() + more <= capacity_) return true;
  // Lets LastFailure explain a failed write; the next Open clears it.
  failure_ = "No space left on device";
  return false;
}

}  // namespace pav
