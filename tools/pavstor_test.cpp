// SPDX-License-Identifier: MIT
// The library program's commands on real files: a library created from
// screen files lists its entries and extracts them back unchanged, add and
// delete change only what they name, and every error leaves the library
// byte for byte as it was.
#include "tools/pavstor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/library_file.h"
#include "formats/screen_file.h"
#include "tests/screen_files_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

// Runs the library commands in process through RunLibraryCommand and judges them by status,
// message text and the bytes left on disk. SetUp gives each test a new temporary folder holding
// two screens, and TearDown removes it. Run turns short file names into paths in that folder and
// keeps the output and error text; Extracted goes through Run and decodes the result back into
// cells. ReadBytes gives an empty vector for a file that cannot be opened.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PavstorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "pavstorXXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs the writable buffer of a local string.
    dir_ = mkdtemp(t.data());
    for (int i = 0; i < 2000; ++i) {
      // Character in the low byte, attribute in the high one. Cell 85 is 'H' (85 % 26 = 7),
      // foreground 2 and background 1, so 0x1248. Neighbouring cells differ, so a shift by one
      // would show.
      title_[size_t(i)] = uint16_t(('A' + i % 26) | ((i % 7 + 1) << 8) | ((i / 80 % 8) << 12));
      // Neither value is 0, which is what extraction gives outside an entry's window.
      menu_[size_t(i)] = i % 5 ? uint16_t(0x1E07) : uint16_t(0x7020);
    }
    WriteScreenFile(Path("TITLE.SCR"), title_, 0xB800);
    WriteScreenFile(Path("MENU.SCR"), menu_, 0xB800);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs pavstor with these arguments, names relative to the test folder.
  int Run(std::vector<std::string> args) {
    for (std::string& a : args) {
      size_t eq = a.find('=');
      if (a.find(".SCR") != std::string::npos || a.find(".LBR") != std::string::npos) {
        // The path goes in after the '=', and a window stays on the end:
        // MenuPage1=MENU.SCR:5,20,10,60 keeps its name and its numbers. The match is on capitals,
        // so a name like chart.scr passes through unchanged.
        a = eq == std::string::npos ? Path(a) : a.substr(0, eq + 1) + Path(a.substr(eq + 1));
      }
    }
    out_.str("");
    err_.str("");
    return RunLibraryCommand(args, out_, err_);
  }

  std::vector<uint16_t> Extracted(const std::string& name) {
    // Without replace, extract refuses a file that exists, so the last call's output has to go
    // first.
    fs::remove(Path("OUT.SCR"));
    EXPECT_EQ(Run({"extract", "DEMO.LBR", name, "OUT.SCR"}), 0) << err_.str();
    // Neither test screen holds 0xEEEE, so a cell the decoder leaves alone makes the comparison
    // fail.
    std::vector<uint16_t> cells(2000, 0xEEEE);
    DecodeScreenFile(ReadBytes(Path("OUT.SCR")), cells);
    return cells;
  }

  fs::path dir_;
  std::vector<uint16_t> title_ = std::vector<uint16_t>(2000), menu_ = std::vector<uint16_t>(2000);
  std::ostringstream out_, err_;
};

TEST_F(PavstorTest, CreateListExtractRoundTrip) {
  ASSERT_EQ(Run({"create", "DEMO.LBR", "title=TITLE.SCR", "MenuPage1=MENU.SCR:5,20,10,60"}), 0)
      << err_.str();
  ASSERT_EQ(Run({"list", "DEMO.LBR"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("2 entries"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("TITLE     window 1,1,25,80  rows 25"), std::string::npos) << out_.str();
  // The nine letters of MenuPage1 come back as eight capitals. The window reads top row, left
  // column, bottom row, right column; TITLE, given none, has the whole screen.
  EXPECT_NE(out_.str().find("MENUPAGE  window 5,20,10,60  rows 25"), std::string::npos) << out_.str();

  EXPECT_EQ(Extracted("TITLE"), title_);
  std::vector<uint16_t> menu = Extracted("menupage");
  for (int i = 0; i < 2000; ++i) {
    // Rows and columns count from 1: cell 339 is row 5, column 20, the window's first, and cell
    // 779 is row 10, column 60, its last.
    int r = i / 80 + 1, c = i % 80 + 1;
    bool inside = r >= 5 && r <= 10 && c >= 20 && c <= 60;
    ASSERT_EQ(menu[size_t(i)], inside ? menu_[size_t(i)] : 0) << r << "," << c;
  }
}

TEST_F(PavstorTest, AddAndDeleteChangeOnlyTheEntriesNamed) {
  ASSERT_EQ(Run({"create", "DEMO.LBR", "TITLE=TITLE.SCR"}), 0) << err_.str();
  ASSERT_EQ(Run({"add", "DEMO.LBR", "MENU=MENU.SCR", "MENU2=MENU.SCR:1,1,1,80"}), 0) << err_.str();
  // The entry was made as TITLE, so this also needs names to match in either case.
  ASSERT_EQ(Run({"delete", "DEMO.LBR", "title"}), 0) << err_.str();
  Library lib;
  std::string error;
  ASSERT_TRUE(DecodeLibrary(ReadBytes(Path("DEMO.LBR")), lib, error)) << error;
  ASSERT_EQ(lib.entries.size(), 2u);
  EXPECT_EQ(lib.entries[0].name, "MENU");
  EXPECT_EQ(lib.entries[1].name, "MENU2");
  EXPECT_EQ(Extracted("MENU"), menu_);
}

TEST_F(PavstorTest, ErrorsLeaveTheLibraryAsItWas) {
  ASSERT_EQ(Run({"create", "DEMO.LBR", "TITLE=TITLE.SCR", "MENU=MENU.SCR"}), 0) << err_.str();
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // command reads it.
  std::ofstream(Path("BAD.SCR")) << "not a screen";
  const std::vector<uint8_t> before = ReadBytes(Path("DEMO.LBR"));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 1 is a command that failed, 2 a command line that gets the usage text. Several cases
  // put a good item before the bad one (NEW before title, MENU before NOSUCH), so work already
  // done for the first must not reach the file.
  const Case cases[] = {
      {{"add", "DEMO.LBR", "NEW=MENU.SCR", "title=MENU.SCR"}, 1, "already exists"},
      {{"add", "DEMO.LBR", "NEW=BAD.SCR"}, 1, "not a screen file"},
      {{"add", "DEMO.LBR", "NEW=MISSING.SCR"}, 1, "cannot read"},
      {{"add", "DEMO.LBR", "NEW=MENU.SCR:0,1,5,80"}, 1, "not on the 25 x 80 screen"},
      {{"add", "DEMO.LBR", "NEW=MENU.SCR:9,1,5,80"}, 1, "not on the 25 x 80 screen"},
      {{"add", "DEMO.LBR", "TWO WORDS=MENU.SCR"}, 1, "bad entry name"},
      {{"add", "DEMO.LBR", "=MENU.SCR"}, 1, "bad entry name"},
      {{"add", "DEMO.LBR", "MENU.SCR"}, 1, "NAME=SCREEN.SCR"},
      {{"delete", "DEMO.LBR", "MENU", "NOSUCH"}, 1, "no entry NOSUCH"},
      {{"create", "DEMO.LBR", "A=TITLE.SCR", "a=MENU.SCR"}, 1, "already exists"},
      {{"list", "BAD.SCR"}, 1, "not a screen library"},
      {{"extract", "DEMO.LBR", "NOSUCH", "OUT.SCR"}, 1, "no entry"},
      {{"frobnicate", "DEMO.LBR"}, 2, "pavstor create"},
      {{"list"}, 2, "pavstor list"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.args[0] << " " << c.args.back();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(ReadBytes(Path("DEMO.LBR")), before) << c.args[0] << " " << c.args.back();
  }
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // The dot at the end keeps DEMO.LBR itself from matching; a scratch file named after it would.
    EXPECT_EQ(entry.path().filename().string().find("DEMO.LBR."), std::string::npos)
        << "left behind: " << entry.path();
  }
}

TEST_F(PavstorTest, ExtractWritesOverAFileOnlyWithReplace) {
  ASSERT_EQ(Run({"create", "DEMO.LBR", "TITLE=TITLE.SCR", "MENU=MENU.SCR"}), 0) << err_.str();
  const std::vector<uint8_t> chart = ReadBytes(Path("MENU.SCR"));
  struct Case {
    const char* out;
    bool replace;
    int status;
    const char* message;
  };
  // CHART.SCR is there before each case; the player opens chart.scr as it.
  const Case cases[] = {
      {"CHART.SCR", false, 1, "CHART.SCR exists; extract --replace writes over it"},
      {"chart.scr", false, 1, "chart.scr exists (as CHART.SCR); extract --replace writes over it"},
      {"chart.scr", true, 0, ""},
      {"CHART.SCR", true, 0, ""},
  };
  for (const Case& c : cases) {
    // A replacing case leaves TITLE's cells here, and copy_file fails on an existing target, so
    // the file is removed and copied afresh.
    fs::remove(Path("CHART.SCR"));
    fs::copy_file(Path("MENU.SCR"), Path("CHART.SCR"));
    out_.str("");
    err_.str("");
    // Called directly because Run passes no replace flag and would not put the folder before
    // chart.scr.
    EXPECT_EQ(RunLibraryCommand({"extract", Path("DEMO.LBR"), "TITLE", Path(c.out)}, out_, err_, c.replace),
              c.status)
        << c.out;
    // An empty message is found in any text, so the successful cases ask nothing of err_.
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    std::vector<uint16_t> cells(2000, 0xEEEE);
    DecodeScreenFile(ReadBytes(Path("CHART.SCR")), cells);
    EXPECT_EQ(cells, c.replace ? title_ : menu_) << c.out << ": the file that was there";
    size_t files = 0;
    // Each comparison adds 0 or 1, leaving out the library. A separate chart.scr beside CHART.SCR
    // would make the count 4.
    for (const auto& entry : fs::directory_iterator(dir_)) files += entry.path().extension() != ".LBR";
    EXPECT_EQ(files, 3u) << c.out << ": TITLE.SCR, MENU.SCR and CHART.SCR, and no other";
  }
  EXPECT_EQ(ReadBytes(Path("MENU.SCR")), chart);
}

TEST_F(PavstorTest, ExtractGoesNowhereALinkPoints) {
  ASSERT_EQ(Run({"create", "DEMO.LBR", "TITLE=TITLE.SCR"}), 0) << err_.str();
  // The link's target does not exist, so a check that followed the link would find the name free,
  // and a plain open for writing would create ELSEWHERE.SCR.
  fs::create_symlink(Path("ELSEWHERE.SCR"), Path("OUT.SCR"));
  EXPECT_EQ(Run({"extract", "DEMO.LBR", "TITLE", "OUT.SCR"}), 1);
  EXPECT_NE(err_.str().find("exists; extract --replace"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(Path("ELSEWHERE.SCR")));
  EXPECT_TRUE(fs::is_symlink(Path("OUT.SCR")));
}

TEST_F(PavstorTest, WriteErrorsNameTheReason) {
  fs::create_directory(Path("FOLDER.LBR"));
  struct Case {
    std::vector<std::string> args;
    bool replace;
    const char* message;
  };
  const Case cases[] = {
      {{"create", "NOSUCH/DEMO.LBR", "A=TITLE.SCR"}, false, "DEMO.LBR: No such file or directory"},
      {{"create", "FOLDER.LBR", "A=TITLE.SCR"}, false, ": Is a directory"},
      {{"extract", "DEMO.LBR", "A", "NOSUCH/OUT.SCR"}, false, "OUT.SCR: No such file or directory"},
      {{"extract", "DEMO.LBR", "A", "NOSUCH/OUT.SCR"}, true, "OUT.SCR: No such file or directory"},
  };
  // The extract cases need a library with entry A, or they would fail before reaching the output
  // path.
  ASSERT_EQ(Run({"create", "DEMO.LBR", "A=TITLE.SCR"}), 0) << err_.str();
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a.find('/') != std::string::npos || a.find(".LBR") != std::string::npos) a = Path(a);
      // rfind from position 0 tests the prefix alone. An argument already made a full path no
      // longer starts with A=, so it is not changed twice.
      if (a.rfind("A=", 0) == 0) a = "A=" + Path(a.substr(2));
    }
    out_.str("");
    err_.str("");
    EXPECT_EQ(RunLibraryCommand(args, out_, err_, c.replace), 1) << args[1];
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
}

TEST_F(PavstorTest, FileNamesAreFoundWhateverTheirCase) {
  // On a host that tells case apart, TITLE.SCR now exists only as title.scr, so create has to
  // search the folder for it.
  fs::rename(Path("TITLE.SCR"), Path("title.scr"));
  ASSERT_EQ(Run({"create", "DEMO.LBR", "T=TITLE.SCR"}), 0) << err_.str();
  EXPECT_EQ(Extracted("T"), title_);
}

}  // namespace
}  // namespace pav
