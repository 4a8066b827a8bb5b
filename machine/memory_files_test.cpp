// SPDX-License-Identifier: MIT
// Files in memory behave as files on a disk do for the DOS services:
// handles share a file's bytes, a full "disk" refuses writes, read-only
// files refuse opening for writing, and paths with . and .. resolve.
#include "machine/memory_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pav {
namespace {

// Drives the file tree through its public calls and checks results by bytes, change stamps and
// refusals. Each test builds its own file system, so no state passes between them. Within a test
// the order matters, since later expectations rest on what earlier steps stored. This first one
// opens a relative and an absolute name for the same file to show that both reach one node.
TEST(MemoryFiles, HandlesShareTheBytesOfAFile) {
  MemoryFileSystem files("/show");
  auto out = files.Open("NEW.TXT", FileAccess::Create);
  ASSERT_TRUE(out);
  auto in = files.Open("/show/NEW.TXT", FileAccess::Read);
  ASSERT_TRUE(in);
  EXPECT_EQ(out->Write("abc", 3), 3);
  char buf[8] = {};
  EXPECT_EQ(in->Read(buf, 8), 3) << "a write is seen by the other handle at once";
  EXPECT_EQ(in->Seek(-1, 2), 2);
  EXPECT_EQ(in->Read(buf, 8), 1);
  EXPECT_EQ(buf[0], 'c');
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(out->Write("x", 1), -1) << "closed";
  EXPECT_EQ(files.Read("NEW.TXT"), "abc");
  EXPECT_EQ(files.Facts("NEW.TXT").size, 3u);
}

// What a modification time tells on a disk: the bytes changed since.
TEST(MemoryFiles, EveryChangeOfTheBytesChangesTheStamp) {
  MemoryFileSystem files;
  files.Write("F", "one");
  int64_t stamp = files.Facts("F").modified;
  // Compares with the last stamp seen and then moves it forward, so each check covers just the
  // steps since the one before.
  auto changed = [&] {
    int64_t now = files.Facts("F").modified;
    bool moved = now != stamp;
    stamp = now;
    return moved;
  };
  char buf[4];
  // The handle is a temporary and is gone at the end of the statement.
  files.Open("F", FileAccess::Read)->Read(buf, 3);
  EXPECT_FALSE(changed()) << "a read";
  files.Write("F", "two");
  EXPECT_TRUE(changed()) << "the same size written again";
  auto handle = files.Open("F", FileAccess::ReadWrite);
  EXPECT_FALSE(changed()) << "opened for writing";
  handle->Write("T", 1);
  EXPECT_TRUE(changed()) << "a write through a handle";
  // Opening with Create empties the file by itself; no write or Close is needed for the stamp to
  // move.
  files.Open("F", FileAccess::Create);
  EXPECT_TRUE(changed()) << "emptied";
  auto replacement = files.Open("F", FileAccess::Replace);
  // These bytes go to a buffer of the replacement's own, so F and its stamp stay as they were
  // until Close.
  replacement->Write("new", 3);
  EXPECT_FALSE(changed()) << "a replacement not yet in place";
  EXPECT_TRUE(replacement->Close());
  EXPECT_TRUE(changed()) << "the replacement in place";
}

TEST(MemoryFiles, RefusalsAreThoseOfADisk) {
  MemoryFileSystem files;
  files.Write("dir/LOCKED", "keep");
  files.SetWritable("dir/LOCKED", false);
  EXPECT_FALSE(files.Open("dir/LOCKED", FileAccess::Create)) << "read-only";
  EXPECT_TRUE(files.Open("dir/LOCKED", FileAccess::Read));
  EXPECT_FALSE(files.Facts("dir/LOCKED").writable);
  EXPECT_FALSE(files.Open("MISSING", FileAccess::Read));
  // Open does not make missing directories, whereas Write above made "dir".
  EXPECT_FALSE(files.Open("nodir/NEW", FileAccess::Create)) << "no such directory";
  EXPECT_FALSE(files.Open("dir", FileAccess::Read)) << "a directory";
  // "keep" takes 4 of the 6 bytes and "ab" the other 2, so one byte more is refused.
  files.SetCapacity(6);
  auto f = files.Open("dir/NEW", FileAccess::Create);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Write("ab", 2), 2);
  EXPECT_EQ(f->Write("c", 1), -1) << "the disk is full";
  EXPECT_EQ(files.Read("dir/NEW"), "ab");
}

TEST(MemoryFiles, PathsAndNames) {
  MemoryFileSystem files("/a/b");
  files.Write("x", "1");
  // Climbs from /a/b and lands at /a/y.
  files.Write("../y", "2");
  files.Write("/a/./b/sub/z", "3");
  EXPECT_EQ(files.WorkDir(), "/a/b/");
  EXPECT_EQ(files.Read("/a/y"), "2");
  EXPECT_EQ(files.Facts("sub").kind, FileKind::Directory);
  EXPECT_EQ(files.Facts("").kind, FileKind::Directory) << "the work directory itself";
  std::vector<std::string> names = files.Names("");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sub", "x"}));
  // Names arrive in the map's order, and "b" stands for the whole directory, whose contents are
  // not listed.
  EXPECT_EQ(files.Names("/a"), (std::vector<std::string>{"b", "y"}));
  EXPECT_TRUE(files.Names("x").empty()) << "no directory";
  // Removing a directory takes everything below it.
  files.Remove("sub");
  EXPECT_FALSE(files.Exists("sub/z"));
}

}  // namespace
}  // namespace pav
