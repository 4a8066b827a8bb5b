// SPDX-License-Identifier: MIT
// The file watch on real files: a change counts once the file is complete
// (closed after writing, moved into place, or gone), settles, and nothing
// else in the folder counts; the script's readability and the files a
// show opens are reported.
#include "frontends/watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/posix/posix_files.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

// Exercises the file watch, the script check and the noting file system on a temporary folder made
// for each test and removed after it. SHOW.SPT is written before it is followed, so its creation
// is not among the changes seen. The file operations are real but the times are plain numbers
// handed to the watch, so no test sleeps. Take collects events at a given time, DueAt is infinite
// while no change is pending, and TakeDue uses up a change once it is due.
class Watched : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pavwatch-XXXXXX").string();
    // mkdtemp replaces the Xs in the string itself, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    Write("SHOW.SPT", "CLS\r\n");
    ASSERT_TRUE(watch_.Ok()) << watch_.error();
    watch_.Add(dir_ + "SHOW.SPT");
  }
  void TearDown() override {
    std::error_code ignored;
    // With an error code passed in, a failed removal does not throw out of the teardown.
    fs::remove_all(dir_, ignored);
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, so one call truncates, writes
    // and closes the file.
    std::ofstream(dir_ + name, std::ios::binary) << text;
  }
  // The change the events so far make due, taken at time 10.
  double DueAfterEvents() {
    watch_.Take(10);
    return watch_.DueAt();
  }

  std::string dir_;
  FileWatch watch_;
};

TEST_F(Watched, AFileWrittenAndClosedIsDueAfterItSettles) {
  Write("SHOW.SPT", "STOP\r\n");
  EXPECT_DOUBLE_EQ(DueAfterEvents(), 10 + FileWatch::kSettleSeconds);
  EXPECT_FALSE(watch_.TakeDue(10.05));
  EXPECT_TRUE(watch_.TakeDue(10.1));
  EXPECT_FALSE(watch_.TakeDue(11)) << "once";
  EXPECT_TRUE(std::isinf(watch_.DueAt()));
}

TEST_F(Watched, AHalfWrittenFileIsNotDueUntilItIsClosed) {
  int fd = open((dir_ + "SHOW.SPT").c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "PRI", 3), 3);
  EXPECT_TRUE(std::isinf(DueAfterEvents())) << "truncated and half written";
  ASSERT_EQ(write(fd, "NT \"x\"\r\n", 8), 8);
  EXPECT_TRUE(std::isinf(DueAfterEvents()));
  close(fd);
  EXPECT_DOUBLE_EQ(DueAfterEvents(), 10 + FileWatch::kSettleSeconds);
}

TEST_F(Watched, WritingThatGoesOnHoldsAPendingChangeBack) {
  Write("SHOW.SPT", "STOP\r\n");
  watch_.Take(10);
  std::FILE* f = std::fopen((dir_ + "SHOW.SPT").c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("CLS\r\n", f);
  // The flush hands the bytes to the system while the file stays open, so the watch meets a write
  // without a close. The settling then counts from 10.08 instead of 10.
  std::fflush(f);
  watch_.Take(10.08);
  EXPECT_DOUBLE_EQ(watch_.DueAt(), 10.08 + FileWatch::kSettleSeconds);
  std::fclose(f);
}

TEST_F(Watched, AFileMovedIntoPlaceOrRemovedIsDue) {
  Write("SHOW.SPT.new", "STOP\r\n");
  EXPECT_TRUE(std::isinf(DueAfterEvents())) << "another file of the folder";
  fs::rename(dir_ + "SHOW.SPT.new", dir_ + "SHOW.SPT");
  EXPECT_FALSE(std::isinf(DueAfterEvents()));
  // Uses up the change of the rename, so that the next one can only come from the removal.
  EXPECT_TRUE(watch_.TakeDue(11));
  fs::remove(dir_ + "SHOW.SPT");
  EXPECT_FALSE(std::isinf(DueAfterEvents()));
}

TEST_F(Watched, OtherFilesOfTheFolderDoNotCount) {
  Write("OTHER.SCR", "x");
  // This name begins with the followed one, so matching by prefix would fail the test.
  Write("SHOW.SPT~", "x");
  EXPECT_TRUE(std::isinf(DueAfterEvents()));
  watch_.Add(dir_ + "OTHER.SCR");
  Write("OTHER.SCR", "y");
  EXPECT_FALSE(std::isinf(DueAfterEvents())) << "once followed";
}

TEST_F(Watched, TheScriptsReadabilityAndItsReason) {
  std::string reason;
  EXPECT_TRUE(ScriptReadable(dir_ + "SHOW.SPT", reason));
  EXPECT_FALSE(ScriptReadable(dir_ + "NONE.SPT", reason));
  EXPECT_EQ(reason, "No such file or directory");
  fs::create_directory(dir_ + "DIR.SPT");
  EXPECT_FALSE(ScriptReadable(dir_ + "DIR.SPT", reason));
  EXPECT_EQ(reason, "is a folder");
  if (geteuid() != 0) {  // root reads every file
    chmod((dir_ + "SHOW.SPT").c_str(), 0);
    EXPECT_FALSE(ScriptReadable(dir_ + "SHOW.SPT", reason));
    EXPECT_EQ(reason, "Permission denied");
  }
}

TEST_F(Watched, TheFilesAProgramOpensForReadingAreNoted) {
  PosixFileSystem disk(dir_);
  std::vector<std::string> opened;
  NotingFileSystem files(disk, [&](const std::string& path) { opened.push_back(path); });
  Write("TITLE.SCR", "x");
  EXPECT_NE(files.Open("TITLE.SCR", FileAccess::Read), nullptr);
  EXPECT_EQ(files.Open("NONE.SCR", FileAccess::Read), nullptr);
  EXPECT_NE(files.Open("NEW.SCR", FileAccess::Create), nullptr);
  // Neither the failed open nor the created file is noted, and the noted path includes the folder.
  EXPECT_EQ(opened, std::vector<std::string>{dir_ + "TITLE.SCR"});
}

}  // namespace
}  // namespace pav
