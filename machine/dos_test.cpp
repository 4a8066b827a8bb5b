// SPDX-License-Identifier: MIT
// DOS names on a file system: case-insensitive components, drive
// prefixes, wildcards, handles and the negative answers for what is not
// there, alike on the disk and in memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console/screenfile.h"
#include "formats/screen_file.h"
#include "host/posix/posix_files.h"
#include "machine/dos.h"
#include "machine/memory_files.h"
#include "tests/screen_files_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

// The same files on the disk (in a directory of the test's own) or in
// memory.
struct DosFixture : ::testing::TestWithParam<bool> {
  // Set only when the files are on the disk; it stays empty in memory, so a test that builds paths
  // from it has to be a disk one.
  fs::path dir;
  std::unique_ptr<FileSystem> files;
  // Borrowed from files, which owns the object. Null on the disk, so the tests also use it to tell
  // which of the two they run on.
  MemoryFileSystem* memory = nullptr;
  // Title.scr and title.SCR differ in case alone, so the disk must tell case apart for both to
  // exist. The wildcard counts below rely on exactly these four files in Shows.
  void SetUp() override {
    if (OnDisk()) {
      dir = fs::temp_directory_path() / ("pavdos-" + std::to_string(getpid()));
      fs::create_directories(dir / "Shows");
      files = std::make_unique<PosixFileSystem>(dir.string());
    } else {
      auto m = std::make_unique<MemoryFileSystem>("/home/show");
      // Taken before the move below, which hands over ownership but leaves the object at its
      // address.
      memory = m.get();
      memory->MakeDirectory("Shows");
      files = std::move(m);
    }
    Write("Shows/Title.scr", std::string(4007, 'x'));
    Write("Shows/title.SCR", "lower");
    Write("Shows/menu.spt", "STOP\r\n");
    Write("Shows/README", "r");
  }
  void TearDown() override {
    if (OnDisk()) fs::remove_all(dir);
  }
  bool OnDisk() const { return GetParam(); }
  // Names are relative to dir on the disk and to the work directory in memory. The stream is a
  // temporary, so the file is flushed and closed by the end of the statement.
  void Write(const std::string& name, const std::string& body) {
    if (memory) {
      memory->Write(name, body);
    } else {
      std::ofstream(dir / name, std::ios::binary) << body;
    }
  }
  // The Dos only borrows the fixture's file system, so it must not outlive the test.
  Dos MakeDos() {
    Dos dos;
    dos.files = files.get();
    return dos;
  }
};

std::string FileSystemName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "OnDisk" : "InMemory";
}

using DosNames = DosFixture;
// Bool() gives false and then true, so each DosNames test runs once in memory and once on the
// disk.
INSTANTIATE_TEST_SUITE_P(Files, DosNames, ::testing::Bool(), FileSystemName);

// For SHOWS\TITLE.SCR neither stored spelling is exact, so the sorted listing decides: 'T' (0x54)
// comes before 't' (0x74), which gives Title.scr.
TEST_P(DosNames, ResolveComponentsCaseInsensitively) {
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
  for (auto& c : cases) EXPECT_EQ(ResolveDosName(*files, c.dosName), c.path) << c.dosName;
  // A POSIX disk has /tmp already; the memory file system needs it made before "C:\TMP", which
  // becomes "/TMP", can match it.
  if (memory) memory->MakeDirectory("/tmp");
  EXPECT_EQ(ResolveDosName(*files, "C:\\TMP"), "/tmp");
}

// The mask 0x27 is archive, system, hidden and read-only without the directory bit 0x10, so plain
// "SHOWS" counts 0 although the directory exists. "README.*" finds README because the matcher
// tries the name again with a dot added.
TEST_P(DosNames, FindFirstAndNextWithWildcards) {
  Dos dos = MakeDos();
  DosFindRecord rec;
  struct {
    const char* pattern;
    int matches;
  } cases[] = {{"SHOWS\\*.*", 4}, {"SHOWS\\*.SCR", 2}, {"SHOWS\\T?TLE.SCR", 2}, {"SHOWS\\README.*", 1},
               {"SHOWS\\*.LBR", 0}, {"NOWHERE\\*.*", 0}, {"SHOWS", 0}};
  for (auto& c : cases) {
    int n = 0;
    // Find first gathers the whole list and already returns its first record, so n counts that one
    // before find next is called.
    for (bool ok = DosFindFirst(dos, c.pattern, 0x27, rec); ok; ok = DosFindNext(dos, rec)) ++n;
    EXPECT_EQ(n, c.matches) << c.pattern;
  }
  // Without a wildcard only one stored name is taken, the first in byte order: Title.scr with 4007
  // bytes, not title.SCR with 5.
  ASSERT_TRUE(DosFindFirst(dos, "SHOWS\\TITLE.SCR", 0x27, rec));
  EXPECT_EQ(rec.size, 4007u);
  EXPECT_TRUE(DosFindFirst(dos, "SHOWS", 0x10, rec)) << "directories only when asked for";
}

// "*A*B" on XAYBZ shows the retry: B matches, but Z is left over, so the last star takes one more
// character at a time until the name runs out with B still unmatched. "A*" fails on an empty name
// because the A has nothing to match.
TEST(DosWildcards, MatchAsDosDoes) {
  const std::string longName(300, 'A');
  std::string manyStars;
  for (int i = 0; i < 40; ++i) manyStars += "*A";
  struct {
    std::string pattern, name;
    bool matches;
  } cases[] = {
      {"*.*", "README", true},
      {"*.SCR", "title.scr", true},
      {"T?TLE.SCR", "TITLE.SCR", true},
      {"T?TLE.SCR", "TTLE.SCR", false},
      {"README.*", "README", true},  // NAME.* takes a name without an extension
      {"*A*B*", "XAYBZ", true},
      {"*A*B", "XAYBZ", false},
      {"A*", "", false},
      {"*", "", true},
      {"**?", "X", true},
      // Many stars over a long name that does not match: the matcher must
      // not try every way of sharing the name out among them.
      {manyStars + "B", longName, false},
      {manyStars, longName, true},
  };
  for (const auto& c : cases) {
    // Both strings are cut to 20 characters to keep the message for the 300-letter name readable.
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.matches) << c.pattern.substr(0, 20) << " " << c.name.substr(0, 20);
  }
}

// FileExists answers -1 for found and 0 for not found, while FileSize and LoadFileBody use -1 for
// failure. LoadFileBody reads no more than the buffer holds, so the 4007-byte file gives 10.
TEST_P(DosNames, FileQueriesGiveTheirNegativeAnswers) {
  Machine m;
  m.dos.files = files.get();
  Console con = MakeConsole(m);
  EXPECT_EQ(FileExists(con, "shows\\menu.spt"), -1);
  EXPECT_EQ(FileExists(con, ""), 0);
  // UsableDosName takes up to kLongestPath characters, so one more is the shortest length it
  // refuses.
  EXPECT_EQ(FileExists(con, std::string(kLongestPath + 1, 'A')), 0) << "longer than the host takes";
  EXPECT_EQ(FileExists(con, "SHOWS\\*.XYZ"), 0);
  EXPECT_EQ(FileSize(con, "SHOWS\\TITLE.SCR"), 4007);
  EXPECT_EQ(FileSize(con, "MISSING"), -1);
  std::vector<uint8_t> body(10);
  EXPECT_EQ(LoadFileBody(con, "SHOWS\\MISSING", body), -1);
  EXPECT_EQ(LoadFileBody(con, "SHOWS\\TITLE.SCR", body), 10);
  EXPECT_EQ(LoadFileBody(con, "SHOWS", body), -1) << "a directory is no file";
}

TEST_P(DosNames, HandlesReadWriteSeek) {
  Dos dos = MakeDos();
  int h = DosCreate(dos, "SHOWS\\OUT.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosWrite(dos, h, "hello", 5), 5);
  EXPECT_TRUE(DosClose(dos, h));
  // The first close emptied the slot, so the handle is no longer valid.
  EXPECT_FALSE(DosClose(dos, h));
  h = DosOpen(dos, "shows\\out.txt", DosOpenMode::Read);
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosSeek(dos, h, 1, 0), 1);
  // Zeroed so that the four bytes read after the seek to 1, "ello", end in a NUL for the string
  // comparison.
  char buf[8] = {};
  EXPECT_EQ(DosRead(dos, h, buf, 8), 4);
  EXPECT_STREQ(buf, "ello");
  DosCloseAll(dos);
  EXPECT_EQ(DosRead(dos, h, buf, 1), -1);
  EXPECT_EQ(DosOpen(dos, "MISSING", DosOpenMode::Read), -1);
}

// Opens a handle of its own, so it shows what another reader sees while a replacement is still
// open. "(none)" keeps a file that cannot be opened apart from an empty one. A read error ends the
// loop just as the end of the file does.
std::string ReadAll(Dos& dos, const std::string& name) {
  int h = DosOpen(dos, name, DosOpenMode::Read);
  if (h < 0) return "(none)";
  std::string text;
  char buf[64];
  for (long n; (n = DosRead(dos, h, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  DosClose(dos, h);
  return text;
}

// A replaced file changes only when its new version is complete.
TEST_P(DosNames, ReplacingKeepsTheOldFileUntilTheNewOneIsWhole) {
  Dos dos = MakeDos();
  int h = DosReplace(dos, "SHOWS\\MENU.SPT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosWrite(dos, h, "WAIT\r\n", 6), 6);
  EXPECT_EQ(ReadAll(dos, "Shows/menu.spt"), "STOP\r\n") << "the old version until the close";
  EXPECT_TRUE(DosClose(dos, h));
  EXPECT_EQ(ReadAll(dos, "Shows/menu.spt"), "WAIT\r\n") << "the name that matched is the file written";

  h = DosReplace(dos, "Shows/NEW.SPT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(ReadAll(dos, "Shows/NEW.SPT"), "(none)") << "a new file appears at the close";
  DosWrite(dos, h, "x", 1);
  EXPECT_TRUE(DosClose(dos, h));
  EXPECT_EQ(ReadAll(dos, "Shows/NEW.SPT"), "x");

  // The parent directory does not exist, and a replacement does not make it.
  EXPECT_EQ(DosReplace(dos, "NODIR/X.SPT"), -1);
  EXPECT_EQ(DosReplace(dos, "Shows"), -1) << "a directory";
  // Listed last, so that it covers the two refused replacements as well as the two that succeeded.
  std::vector<std::string> names = files->Names("Shows");
  for (const std::string& n : names) EXPECT_EQ(n.find(".new-"), std::string::npos) << "no scratch file left";
}

// Either limit is below the 100000 bytes written: 20000 for the memory file system, 50000 for a
// file on the disk.
TEST_P(DosNames, AReplacementThatFailsLeavesTheOldFile) {
  Dos dos = MakeDos();
  std::string big(100000, 'y');
  struct rlimit old {};
  sighandler_t oldHandler = SIG_DFL;
  if (memory) {
    memory->SetCapacity(20000);
  } else {
    // Past the limit a write fails as on a full disk (the signal ignored).
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 50000;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  int h = DosReplace(dos, "Shows/menu.spt");
  ASSERT_GE(h, 0);
  // The result is not checked, since what counts here is that the close reports the failure.
  DosWrite(dos, h, big.data(), long(big.size()));
  bool closed = DosClose(dos, h);
  if (!memory) {
    // The limit and the signal handler hold for the whole process, and later tests write files
    // too.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
  EXPECT_FALSE(closed) << "the disk is full";
  EXPECT_EQ(ReadAll(dos, "Shows/menu.spt"), "STOP\r\n");
  for (const std::string& n : files->Names("Shows")) EXPECT_EQ(n.find(".new-"), std::string::npos);

  if (memory) {
    // The room is given back first, so that the refusals below come from the write permission and
    // not from a full store. On a disk they would depend on the user, as root may write
    // regardless.
    memory->SetCapacity(UINT64_MAX);
    memory->SetWritable("Shows/menu.spt", false);
    EXPECT_EQ(DosReplace(dos, "Shows/menu.spt"), -1) << "a read-only file is not replaced";
    memory->SetWritable("Shows", false);
    EXPECT_EQ(DosReplace(dos, "Shows/OTHER.SPT"), -1) << "nothing is made in a read-only directory";
    EXPECT_EQ(DosCreate(dos, "Shows/OTHER.SPT"), -1);
  }
}

// Renaming a new file over LINK.SPT would replace the link itself, and a freshly made file would
// not carry the mode 0640 by itself. The test checks the link, the target's text and the target's
// mode separately.
TEST(DosReplacing, OnTheDiskPermissionsAndSymbolicLinksStay) {
  fs::path dir = fs::temp_directory_path() / ("pavreplace-" + std::to_string(getpid()));
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "SHOW.SPT") << "old";
  fs::permissions(dir / "real" / "SHOW.SPT", fs::perms(0640));
  // The target is relative to the link's own directory, so it leads to dir/real/SHOW.SPT.
  fs::create_symlink("real/SHOW.SPT", dir / "LINK.SPT");
  PosixFileSystem files(dir.string());
  Dos dos;
  dos.files = &files;
  int h = DosReplace(dos, "LINK.SPT");
  ASSERT_GE(h, 0);
  DosWrite(dos, h, "new", 3);
  EXPECT_TRUE(DosClose(dos, h));
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.SPT")) << "the link stays a link";
  EXPECT_EQ(ReadAll(dos, "real/SHOW.SPT"), "new") << "its target is replaced";
  EXPECT_EQ(fs::status(dir / "real" / "SHOW.SPT").permissions() & fs::perms::all, fs::perms(0640));
  fs::remove_all(dir);
}

TEST_P(DosNames, TheWorkDirIsTheFileSystems) {
  Dos dos = MakeDos();
  std::string work = DosWorkDir(dos);
  EXPECT_EQ(work.back(), '/');
  EXPECT_EQ(DosCurrentDirectory(dos, "").front(), '\\');
  if (memory) {
    EXPECT_EQ(work, "/home/show/");
    // "/home/show/" has its slashes turned into backslashes and then loses the last one. The drive
    // argument plays no part.
    EXPECT_EQ(DosCurrentDirectory(dos, ""), "\\home\\show");
  }
  Dos none;
  DosFindRecord rec;
  // The mask 0x37 admits directories too, so the mask is not what keeps the answer empty.
  EXPECT_FALSE(DosFindFirst(none, "*.*", 0x37, rec)) << "no file system: nothing found";
  EXPECT_EQ(DosOpen(none, "SHOWS\\MENU.SPT", DosOpenMode::Read), -1);
}

// A show in a deep directory plays by its path: the file queries and the
// screen files take names as long as the host's paths (here over 300
// characters), where the PC took 64.
TEST_P(DosNames, NamesAsLongAsTheHostsPathsAreFound) {
  std::string deep = "Shows";
  // Six levels of 49 letters and a slash after "Shows" make 305 characters, and "/TITLE.SCR" adds
  // 10 before the prefix is counted. Each level is made in turn because its parent must exist.
  for (int i = 0; i < 6; ++i) {
    deep += "/" + std::string(49, char('a' + i));
    if (memory) {
      memory->MakeDirectory(deep);
    } else {
      fs::create_directory(dir / deep);
    }
  }
  Write(deep + "/Title.scr", std::string(4007, 'x'));
  std::string name = (OnDisk() ? dir.string() + "/" : std::string("/home/show/")) + deep + "/TITLE.SCR";
  ASSERT_GT(name.size(), 300u);
  Machine m;
  m.dos.files = files.get();
  Console con = MakeConsole(m);
  EXPECT_EQ(FileExists(con, name), -1);
  EXPECT_EQ(FileSize(con, name), 4007);
  std::vector<uint8_t> body(10);
  EXPECT_EQ(LoadFileBody(con, name, body), 10);
  std::vector<uint16_t> slot(2000, 0);
  EXPECT_TRUE(ReadScreenFile(con, name, slot));
  // The file is nothing but 'x' (0x78), header included, so the first cell is two of them.
  EXPECT_EQ(slot[0], 0x7878);
  EXPECT_EQ(FileExists(con, ""), 0) << "an empty name matches nothing";
}

using ScreenFiles = DosFixture;
// Disk only, because the dump test writes through a real path built from dir.
INSTANTIATE_TEST_SUITE_P(Files, ScreenFiles, ::testing::Values(true), FileSystemName);

// The 4007 bytes are a 7-byte header and 2000 cells of two bytes. Bytes 5 and 6 hold the length of
// the cell data, low byte first.
TEST_P(ScreenFiles, LengthFieldAndShortFilesDecideWhatIsRead) {
  std::vector<uint16_t> cells(2000);
  for (int i = 0; i < 2000; ++i) cells[i] = uint16_t(0x1E00 | (i & 0xFF));
  std::vector<uint8_t> file = EncodeScreenFile(cells, 0xB800);
  ASSERT_EQ(file.size(), 4007u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(file[2], 0xB8);
  EXPECT_EQ(file[5] | (file[6] << 8), 4000);
  // A capture of a taller screen: the 16-bit length field says what
  // follows, and a screen too tall for it is cut at whole rows, never
  // wrapped.
  for (int rows : {25, 50, 409, 410, 1000}) {
    std::vector<uint8_t> tall = EncodeScreenFileRows(std::vector<uint16_t>(size_t(rows) * 80, 0x0741), rows, 0xB800);
    size_t length = size_t(tall[5] | (tall[6] << 8));
    // 0xFFFF / 160 is 409 whole rows, or 65440 bytes. 410 rows would need 65600, which in 16 bits
    // would wrap to 64.
    EXPECT_EQ(length, size_t(std::min(rows, 0xFFFF / 160)) * 160) << rows;
    EXPECT_EQ(tall.size(), 7 + length) << rows;
  }

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int expectSame;  // cells taken from the file; the rest keep 0x7777
  };
  // 100 bytes after the header make 50 cells, although the length field still says 4000.
  std::vector<uint8_t> shortFile(file.begin(), file.begin() + 7 + 100);
  std::vector<uint8_t> smallLength = file;
  smallLength[5] = 20;
  smallLength[6] = 0;
  // The length field says 65535 and 9000 bytes follow, yet the slot takes only its 2000 cells. The
  // resize adds 0x55 behind the original cells, which stay as they were.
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
    // The cells of the file all have 0x1E as their high byte, so 0x7777 marks a cell the decoder
    // left alone.
    std::vector<uint16_t> slot(2000, 0x7777);
    DecodeScreenFile(c.bytes, slot);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(slot[i], i < c.expectSame ? cells[i] : 0x7777) << c.what << " cell " << i;
    }
  }
}

TEST_P(ScreenFiles, ReadFromDiskAndDumpTheDisplay) {
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  m.dos.files = files.get();
  Console con = MakeConsole(m);
  std::vector<uint16_t> slot(2000, 0);
  EXPECT_FALSE(ReadScreenFile(con, "NOPE.SCR", slot));
  PutCell(con, 1, 1, 'Q', 0x4F);
  // Written by its real path in lower case and read back below as DUMP.SCR, so the read also goes
  // through the name matching.
  ASSERT_TRUE(DumpScreen(m, (dir / "dump.scr").string()));
  EXPECT_TRUE(ReadScreenFile(con, "DUMP.SCR", slot));
  // A cell has the attribute in its high byte and the character in its low one: 0x4F and 'Q'
  // (0x51). The untouched cell beside it is a space with attribute 0x07.
  EXPECT_EQ(slot[0], 0x4F51);
  EXPECT_EQ(slot[1], 0x0720);
}

}  // namespace
}  // namespace pav
