// SPDX-License-Identifier: MIT
// Files the tools replace: the old file's permissions kept, a link's file
// replaced, and nothing left behind when the file cannot be written.
#include "tools/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace pav {
namespace {

namespace fs = std::filesystem;

// Checks WriteFileReplacing by what it leaves in a temporary folder made for each test. The tests
// set up an old file, a link or a directory, write the same three bytes, then look at contents,
// permissions and the number of entries, where a forgotten scratch file would show.
class WriteFileReplacingTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "replace-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t Entries() { return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
  std::string dir_;
  const std::vector<uint8_t> bytes_ = {'n', 'e', 'w'};
};

TEST_F(WriteFileReplacingTest, ReplacedFileKeepsItsPermissions) {
  std::ofstream(dir_ + "/a") << "old";
  // Set explicitly so that the mode checked below comes from the old file, not from the defaults
  // for a new one.
  fs::permissions(dir_ + "/a", fs::perms(0640));
  ASSERT_TRUE(WriteFileReplacing(dir_ + "/a", bytes_));
  EXPECT_EQ(Read("a"), "new");
  EXPECT_EQ(fs::status(dir_ + "/a").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(Entries(), 1u) << "no scratch file left";
}

TEST_F(WriteFileReplacingTest, ALinkStaysALinkAndItsFileIsReplaced) {
  std::ofstream(dir_ + "/target") << "old";
  // A relative target is resolved from the link's own folder, not the working directory.
  fs::create_symlink("target", dir_ + "/link");
  ASSERT_TRUE(WriteFileReplacing(dir_ + "/link", bytes_));
  EXPECT_TRUE(fs::is_symlink(dir_ + "/link"));
  EXPECT_EQ(Read("target"), "new");
}

TEST_F(WriteFileReplacingTest, WhatCannotBeWrittenLeavesEverythingAsItWas) {
  fs::create_directory(dir_ + "/sub");
  EXPECT_FALSE(WriteFileReplacing(dir_ + "/sub", bytes_));
  EXPECT_FALSE(WriteFileReplacing(dir_ + "/none/x", bytes_));
  EXPECT_FALSE(WriteFileReplacing("", bytes_));
  // Root may write in a folder without write permission, so this check would not hold for it.
  if (getuid() != 0) {
    fs::permissions(dir_, fs::perms(0500));
    EXPECT_FALSE(WriteFileReplacing(dir_ + "/new", bytes_));
    // Write permission has to be back before TearDown, which could not delete sub without it.
    fs::permissions(dir_, fs::perms(0700));
  }
  EXPECT_TRUE(fs::is_directory(dir_ + "/sub"));
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
}  // namespace pav
