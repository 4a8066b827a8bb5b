// SPDX-License-Identifier: MIT
// The members are laid out in a tree held in memory; this file system only
// answers for the part of it that is the show's directory, and refuses
// every open that is not for reading.
#include "package/package_files.h"

#include <algorithm>
#include <string_view>

#include "machine/dos.h"
#include "machine/memory_files.h"

namespace pav {

namespace {

// Whether a path stays in the show's directory: relative to it, and never
// above it by "..".  (The DOS services keep a relative name relative.)
bool InsideShow(const std::string& path) {
  if (!path.empty() && path[0] == '/') return false;
  int depth = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = std::min(path.find('/', start), path.size());
    std::string_view part(path.data() + start, end - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

class ReadOnlyFiles : public FileSystem {
 public:
  explicit ReadOnlyFiles(const Package& package) : tree_(kPackageWorkDir) {
    for (const PackageMember& m : package.members) {
      tree_.Write(m.name, std::string_view(reinterpret_cast<const char*>(m.bytes.data()), m.bytes.size()));
    }
  }

  FileFacts Facts(const std::string& path) const override {
    if (!InsideShow(path)) return FileFacts{};
    FileFacts facts = tree_.Facts(path);
    facts.writable = false;
    facts.executable = false;
    return facts;
  }
  std::vector<std::string> Names(const std::string& dir) const override {
    return InsideShow(dir) ? tree_.Names(dir) : std::vector<std::string>{};
  }
  std::unique_ptr<OpenFile> Open(const std::string& path, FileAccess access) override {
    return access == FileAccess::Read && InsideShow(path) ? tree_.Open(path, access) : nullptr;
  }
  std::string WorkDir() const override { return tree_.WorkDir(); }

 private:
  MemoryFileSystem tree_;
};

// The file's bytes, at most limit + 1 of them (so that a larger file shows).
bool ReadAtMost(OpenFile& file, uint64_t limit, std::vector<uint8_t>& bytes) {
  uint8_t chunk[65536];
  for (;;) {
    long n = file.Read(chunk, long(sizeof chunk));
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > limit) return true;
  }
}

}  // namespace

std::unique_ptr<FileSystem> PackageFiles(const Package& package) {
  return std::make_unique<ReadOnlyFiles>(package);
}

ShowFileKind OpenShowFile(FileSystem& files, const std::string& name, Package& package, std::string& error) {
  const std::string path = ResolveDosName(files, name);
  const FileFacts facts = files.Facts(path);
  if (facts.kind != FileKind::File) return ShowFileKind::Script;
  std::unique_ptr<OpenFile> file = files.Open(path, FileAccess::Read);
  std::vector<uint8_t> bytes;
  if (!file) return ShowFileKind::Script;
  // A script is known by its first bytes; only a package is read whole,
  // and only when its size says it may be one.
  bool read = ReadAtMost(*file, 4, bytes);
  if (!LooksLikePackage(bytes, name)) return ShowFileKind::Script;
  if (facts.size > kMaxPackageBytes) {
    error = TooLargeForAPackage();
    return ShowFileKind::Refused;
  }
  if (!read || !ReadAtMost(*file, kMaxPackageBytes, bytes)) {
    error = "cannot be read";
    return ShowFileKind::Refused;
  }
  return ReadPackage(bytes, package, error) ? ShowFileKind::Package : ShowFileKind::Refused;
}

}  // namespace pav
