// SPDX-License-Identifier: MIT
// A show played from a package's files: the members are found by the file
// rules, nothing outside the show's directory is, nothing can be written;
// and which files the player takes as packages.
#include "package/package_files.h"

#include <gtest/gtest.h>

#include "formats/library_file.h"
#include "frontends/builder.h"
#include "machine/memory_files.h"
#include "package/zip_testing.h"
#include "player/player.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The 0x1F attribute here differs from the library window's 0x4E, while the text always goes on
// row 1, the row the play test reads back.
std::vector<uint8_t> ScreenBytes(const char* row1) {
  return EncodeScreenFile(scenario::Screen(' ', 0x1F, row1), 0xB800);
}

std::vector<uint8_t> LibraryBytes() {
  Library lib;
  // The same window goes into the entry and into PackWindow, so the cells packed are those of the
  // place the entry states; a change to one must reach both.
  LibraryWindow logo{1, 1, 1, 80};
  lib.entries.push_back(
      {"LOGO", logo, 25, PackWindow(scenario::Screen(' ', 0x4E, "LOGO FROM THE LIBRARY"), logo)});
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeLibrary(lib, bytes, error);
  return bytes;
}

// The show's files, stored in other letters than the script names them.
Package ShowPackage(const std::string& script) {
  // The script names the members in other letters (title.scr for Title.Scr, SUB\MENU.SCR for
  // sub/Menu.scr), so a show plays only if the DOS services' matching works on the package's
  // directory.
  Package p;
  p.manifest.script = "SHOW.SPT";
  p.members = {{"SHOW.SPT", Bytes(script), 0},
               {"Title.Scr", ScreenBytes("TITLE"), 0},
               {"sub/Menu.scr", ScreenBytes("MENU"), 0},
               {"DEMO.LBR", LibraryBytes(), 0}};
  return p;
}

struct PlayCase {
  const char* what;
  // May hold several script lines, joined by CR LF as in "OPEN DEMO\r\nSHOW LOGO 0".
  const char* line;
  const char* row1;  // what the show left on row 1
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.what; }

class PackagedShow : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PackagedShow, OpensItsFilesByTheFileRules) {
  // The package is a temporary, gone after this statement: the file system must live from the tree
  // its constructor filled.
  std::unique_ptr<FileSystem> files = PackageFiles(ShowPackage(Lines({GetParam().line, "WAIT"})));
  HeadlessConfig config;
  // A bare pointer; `files` keeps the ownership and, declared before `run`, outlives it.
  config.files = files.get();
  HeadlessRun run = RunHeadless(config, [](Machine& m) {
    return PlayShow(m, "SHOW.SPT", PlayerOptions{false, true});
  });
  std::string row1;
  // Row 1 is the first 80 cells, each with its character in the low byte. A NUL becomes a blank so
  // that the trimming below removes it too.
  for (int c = 0; c < 80; ++c) {
    char ch = char(DisplayedCells(*run.machine)[size_t(c)] & 0xFF);
    row1 += ch ? ch : ' ';
  }
  // On a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the result is an empty
  // string.
  row1 = row1.substr(0, row1.find_last_not_of(' ') + 1);
  EXPECT_EQ(row1, GetParam().row1);
}

const PlayCase kPlayCases[] = {
    {"NameInOtherLetters", "LOAD title.scr 0", "TITLE"},
    {"DirectoryWithBackslash", "LOAD SUB\\MENU.SCR 0", "MENU"},
    {"DotDotThatStaysInside", "LOAD SUB\\..\\TITLE.SCR 0", "TITLE"},
    {"LibraryOpenedAsDemo", "OPEN DEMO\r\nSHOW LOGO 0", "LOGO FROM THE LIBRARY"},
    {"LibraryOpenedAgainByItsWholeName", "OPEN DEMO\r\nOPEN demo.lbr\r\nSHOW LOGO 0",
     "LOGO FROM THE LIBRARY"},
    {"AbsoluteNameFindsNothing", "LOAD \\TITLE.SCR 0", "File \\TITLE.SCR not found.  Try again."},
    {"DriveFindsNothing", "LOAD C:\\SHOW\\TITLE.SCR 0", "File C:\\SHOW\\TITLE.SCR not found.  Try again."},
    {"AboveTheShowFindsNothing", "LOAD ..\\SHOW\\TITLE.SCR 0",
     "File ..\\SHOW\\TITLE.SCR not found.  Try again."},
};

INSTANTIATE_TEST_SUITE_P(Lines, PackagedShow, ::testing::ValuesIn(kPlayCases),
                         [](const auto& info) { return std::string(info.param.what); });

// These calls go straight to the file system, without ResolveDosName, so they use the stored
// letters. Create is tried on a present and on a new name, since Open must refuse by the access
// alone.
TEST(PackageFiles, AreReadOnly) {
  std::unique_ptr<FileSystem> files = PackageFiles(ShowPackage(""));
  EXPECT_EQ(files->Facts("Title.Scr").kind, FileKind::File);
  EXPECT_FALSE(files->Facts("Title.Scr").writable);
  EXPECT_NE(files->Open("Title.Scr", FileAccess::Read), nullptr);
  EXPECT_EQ(files->Open("Title.Scr", FileAccess::ReadWrite), nullptr);
  EXPECT_EQ(files->Open("Title.Scr", FileAccess::Create), nullptr);
  EXPECT_EQ(files->Open("NEW.SCR", FileAccess::Create), nullptr);
}

TEST(ShowFile, APackageIsKnownReadAndCheckedBeforeTheShow) {
  MemoryFileSystem disk("/HOME");
  std::vector<uint8_t> good = ziptest::MakeZip(ziptest::ShowEntries());
  std::vector<uint8_t> hostile = ziptest::MakeZip(ziptest::ShowEntries({{"../EVIL", "x"}}));
  disk.Write("SHOW.SPT", "CLS\r\n");
  // Found as SHOW.PKG through the DOS rules; its name does not end in .SCX, so only its signature
  // makes it a package.
  disk.Write("show.pkg", std::string(good.begin(), good.end()));
  // The reverse case: script text that its name alone makes a package, so it is refused and not
  // played as a script.
  disk.Write("TEXT.SCX", "CLS\r\n");
  disk.Write("EVIL.SCX", std::string(hostile.begin(), hostile.end()));
  // NONE.SCX stays a script in spite of its name, because OpenShowFile looks at the file's kind
  // before it looks at name or bytes.
  const std::pair<const char*, ShowFileKind> cases[] = {
      {"SHOW.SPT", ShowFileKind::Script},  {"SHOW.PKG", ShowFileKind::Package},
      {"TEXT.SCX", ShowFileKind::Refused}, {"EVIL.SCX", ShowFileKind::Refused},
      {"NONE.SCX", ShowFileKind::Script},  // left to the player's not-found message
  };
  for (const auto& [name, kind] : cases) {
    Package p;
    std::string error;
    EXPECT_EQ(OpenShowFile(disk, name, p, error), kind) << name << ": " << error;
    if (kind == ShowFileKind::Package) {
      EXPECT_EQ(p.manifest.script, "SHOW.SPT");
    }
    if (kind == ShowFileKind::Refused) {
      EXPECT_FALSE(error.empty()) << name;
    }
  }
}

}  // namespace
}  // namespace pav
