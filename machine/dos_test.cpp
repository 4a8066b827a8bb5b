// DOS names on a POSIX file system: case-insensitive components, drive
// prefixes, wildcards, and the negative answers for what is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console/screenfile.h"
#include "machine/dos.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

struct DosFixture : ::testing::Test {
  fs::path dir, oldCwd;
  void SetUp() override {
    oldCwd = fs::current_path();
    dir = fs::temp_directory_path() / ("pavdos-" + std::to_string(getpid()));
    fs::create_directories(dir / "Shows");
    Write("Shows/Title.scr", std::string(4007, 'x'));
    Write("Shows/title.SCR", "lower");
    Write("Shows/menu.spt", "STOP\r\n");
    Write("Shows/README", "r");
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(oldCwd);
    fs::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& body) {
    std::ofstream(dir / name, std::ios::binary) << body;
  }
};

using DosNames = DosFixture;

TEST_F(DosNames, ResolveComponentsCaseInsensitively) {
  struct {
    const char* dosName;
    const char* path;
  } cases[] = {
      {"SHOWS\\MENU.SPT", "Shows/menu.spt"},
      {"shows/menu.spt", "Shows/menu.spt"},
      {"Shows\\title.SCR", "Shows/title.SCR"},  // the exact case wins
      {"SHOWS\\TITLE.SCR", "Shows/Title.scr"},  // else the first in byte order
      {"SHOWS\\NEW.SCR", "Shows/NEW.SCR"},      // a new file keeps its name
  };
  for (auto& c : cases) EXPECT_EQ(ResolveDosName(c.dosName), c.path) << c.dosName;
  EXPECT_EQ(ResolveDosName("C:\\TMP"), "/tmp");
}

TEST_F(DosNames, FindFirstAndNextWithWildcards) {
  Dos dos;
  DosFindRecord rec;
  struct {
    const char* pattern;
    int matches;
  } cases[] = {{"SHOWS\\*.*", 4}, {"SHOWS\\*.SCR", 2}, {"SHOWS\\T?TLE.SCR", 2}, {"SHOWS\\README.*", 1},
               {"SHOWS\\*.LBR", 0}, {"NOWHERE\\*.*", 0}, {"SHOWS", 0}};
  for (auto& c : cases) {
    int n = 0;
    for (bool ok = DosFindFirst(dos, c.pattern, 0x27, rec); ok; ok = DosFindNext(dos, rec)) ++n;
    EXPECT_EQ(n, c.matches) << c.pattern;
  }
  ASSERT_TRUE(DosFindFirst(dos, "SHOWS\\TITLE.SCR", 0x27, rec));
  EXPECT_EQ(rec.size, 4007u);
  EXPECT_TRUE(DosFindFirst(dos, "SHOWS", 0x10, rec)) << "directories only when asked for";
}

TEST_F(DosNames, FileQueriesGiveTheirNegativeAnswers) {
  Machine m;
  Console con = MakeConsole(m);
  EXPECT_EQ(FileExists(con, "shows\\menu.spt"), -1);
  EXPECT_EQ(FileExists(con, ""), 0);
  EXPECT_EQ(FileExists(con, std::string(65, 'A')), 0) << "over 64 characters";
  EXPECT_EQ(FileExists(con, "SHOWS\\*.XYZ"), 0);
  EXPECT_EQ(FileSize(con, "SHOWS\\TITLE.SCR"), 4007);
  EXPECT_EQ(FileSize(con, "MISSING"), -1);
  std::vector<uint8_t> body(10);
  EXPECT_EQ(LoadFileBody(con, "SHOWS\\MISSING", body), -1);
  EXPECT_EQ(LoadFileBody(con, "SHOWS\\TITLE.SCR", body), 10);
  EXPECT_EQ(LoadFileBody(con, "SHOWS", body), -1) << "a directory is no file";
}

TEST_F(DosNames, HandlesReadWriteSeek) {
  Dos dos;
  int h = DosCreate(dos, "SHOWS\\OUT.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosWrite(dos, h, "hello", 5), 5);
  EXPECT_TRUE(DosClose(dos, h));
  EXPECT_FALSE(DosClose(dos, h));
  h = DosOpen(dos, "shows\\out.txt", DosOpenMode::Read);
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosSeek(dos, h, 1, 0), 1);
  char buf[8] = {};
  EXPECT_EQ(DosRead(dos, h, buf, 8), 4);
  EXPECT_STREQ(buf, "ello");
  DosCloseAll(dos);
  EXPECT_EQ(DosRead(dos, h, buf, 1), -1);
  EXPECT_EQ(DosOpen(dos, "MISSING", DosOpenMode::Read), -1);
}

TEST_F(DosNames, ProgramsAreFoundBesideTheRunningProgram) {
  Write("Shows/pavtun1", "#!/bin/sh\nexit 0\n");
  chmod((dir / "Shows/pavtun1").c_str(), 0755);
  Dos dos;
  dos.selfDir = (dir / "Shows").string() + "/";
  EXPECT_EQ(FindProgram(dos, "PAVTUN1.EXE"), dos.selfDir + "pavtun1");
  EXPECT_EQ(FindProgram(dos, "PAVTUN1"), dos.selfDir + "pavtun1");
  EXPECT_EQ(FindProgram(dos, "MENU.SPT"), "") << "not executable";
  EXPECT_EQ(PrepareCommandLine(dos, " PAVTUN1 /X"), " '" + dos.selfDir + "pavtun1' /X");
  std::string echo = PrepareCommandLine(dos, " echo hi");
  EXPECT_EQ(echo.substr(echo.size() - 9), "/echo' hi") << "found on PATH";
  EXPECT_EQ(DosCurrentDirectory(dos, "").front(), '\\');
}

using ScreenFiles = DosFixture;

TEST_F(ScreenFiles, LengthFieldAndShortFilesDecideWhatIsRead) {
  std::vector<uint16_t> cells(2000);
  for (int i = 0; i < 2000; ++i) cells[i] = uint16_t(0x1E00 | (i & 0xFF));
  std::vector<uint8_t> file = EncodeScreenFile(cells, 0xB800);
  ASSERT_EQ(file.size(), 4007u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(file[2], 0xB8);
  EXPECT_EQ(file[5] | (file[6] << 8), 4000);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int expectSame;  // cells taken from the file; the rest keep 0x7777
  };
  std::vector<uint8_t> shortFile(file.begin(), file.begin() + 7 + 100);
  std::vector<uint8_t> smallLength = file;
  smallLength[5] = 20;
  smallLength[6] = 0;
  std::vector<uint8_t> bigLength = file;
  bigLength[5] = 0xFF;
  bigLength[6] = 0xFF;
  bigLength.resize(7 + 9000, 0x55);
  std::vector<Case> cases = {{"whole", file, 2000},
                             {"short file", shortFile, 50},
                             {"length 20", smallLength, 10},
                             {"oversized", bigLength, 2000},
                             {"header only", std::vector<uint8_t>(file.begin(), file.begin() + 7), 0},
                             {"truncated header", {0xFD, 0}, 0}};
  for (const Case& c : cases) {
    std::vector<uint16_t> slot(2000, 0x7777);
    DecodeScreenFile(c.bytes, slot);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(slot[i], i < c.expectSame ? cells[i] : 0x7777) << c.what << " cell " << i;
    }
  }
}

TEST_F(ScreenFiles, ReadFromDiskAndDumpTheDisplay) {
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  Console con = MakeConsole(m);
  std::vector<uint16_t> slot(2000, 0);
  EXPECT_FALSE(ReadScreenFile(con, "NOPE.SCR", slot));
  PutCell(con, 1, 1, 'Q', 0x4F);
  ASSERT_TRUE(DumpScreen(m, "dump.scr"));
  EXPECT_TRUE(ReadScreenFile(con, "DUMP.SCR", slot));
  EXPECT_EQ(slot[0], 0x4F51);
  EXPECT_EQ(slot[1], 0x0720);
}

}  // namespace
}  // namespace pav
