// SPDX-License-Identifier: MIT
// Names that reach pipes and devices: a show from anywhere may name
// C:\DEV\TTY or a pipe left in its directory.  They are no files of a disk:
// find first does not match them and opening them for reading fails, so the
// player reports them as not found instead of blocking for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/posix/posix_files.h"
#include "machine/dos.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

struct DeviceNames : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pavdev-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(mkfifo((dir / "PIPE.SCR").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(DeviceNames, PipesAndDevicesAreNotFoundAndNotOpened) {
  for (const std::string name : {"PIPE.SCR", "pipe.scr", "C:\\DEV\\NULL", "C:/dev/zero", "*.SCR"}) {
    PosixFileSystem files(dir.string());
    Dos dos;
    dos.files = &files;
    DosFindRecord found;
    // The open is only tried once find first has refused: an open of the
    // pipe would otherwise block the test.
    ASSERT_FALSE(DosFindFirst(dos, name, 0x27, found)) << name;
    EXPECT_EQ(DosOpen(dos, name, DosOpenMode::Read), -1) << name;
    DosCloseAll(dos);
  }
}

}  // namespace
}  // namespace pav
