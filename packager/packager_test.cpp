// SPDX-License-Identifier: MIT
// pavbuild on real files: what it packs and under which names, what it
// lists, when it refuses to write, and --list and --extract, which check
// the whole package first and never write outside their directory.
#include "packager/packager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "package/zip_testing.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using scenario::Lines;

// Runs RunPackager in this process on real files, with a new temporary directory for each test. A
// test writes a script and the files around it, calls Run with flags and names, then checks the
// exit status, the captured output, the files on disk or the package parsed back by Read. Two
// tests take their archive from ziptest::MakeZip instead of packing one. The streams hold the
// output of the latest Run only, so they must be checked before the next call.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const PackageMember& m) { return {m.bytes.begin(), m.bytes.end()}; }

class Pavbuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template has to be a writable string and end
    // in them.
    std::string t = (fs::temp_directory_path() / "pavbuildXXXXXX").string();
    dir_ = mkdtemp(t.data());
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before a Run reads them. An existing file is replaced.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // pavbuild with these flags and names (names relative to the folder).
  int Run(std::vector<std::string> flags, const std::vector<std::string>& names) {
    // The request is filled by hand, without CLI11. Only the three flags compared below have an
    // effect; a test of another flag needs a line for it here.
    PackagerRequest r;
    for (const std::string& f : flags) {
      r.list = r.list || f == "--list";
      r.extract = r.extract || f == "--extract";
      r.allowMissing = r.allowMissing || f == "--allow-missing";
    }
    for (const std::string& n : names) r.names.push_back(Path(n));
    out_.str("");
    err_.str("");
    return RunPackager(r, out_, err_);
  }

  Package Read(const std::string& name) {
    std::string bytes = ReadText(Path(name));
    Package p;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. After a failure the test goes on with whatever p holds.
    EXPECT_TRUE(
        ReadPackage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), p, error))
        << error;
    return p;
  }

  std::vector<std::string> Names(const Package& p) {
    std::vector<std::string> names;
    for (const PackageMember& m : p.members) names.push_back(m.name);
    return names;
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(Pavbuild, PacksEachNamedFileOnceUnderTheNameThePlayerOpens) {
  // Nine lines name four files and one program. TITLE.SCR comes twice in different letters, and
  // DEMO comes with and without its extension, so the duplicates must fall together by MemberKey,
  // not by spelling.
  Write("SHOW.SPT", Lines({"LOAD TITLE.SCR 14", "load title.scr 1", "OPEN DEMO", "OPEN demo.lbr", "WAIT",
                           "LOAD SCREENS\\MENU.SCR 3", "RUN PAVTUN1", "RUN pavtun1 again", "OPEN DEMO"}));
  Write("title.scr", std::string(4007, 'T'));  // in other letters than the script's
  Write("Demo.Lbr", "library");
  Write("screens/Menu.scr", "menu");
  ASSERT_EQ(Run({}, {"SHOW.SPT", "OUT.SCX"}), 0) << err_.str();

  Package p = Read("OUT.SCX");
  EXPECT_EQ(p.manifest.script, "SHOW.SPT");
  // Only the first word of a RUN command counts and case is ignored, so "pavtun1 again" adds
  // nothing; the spelling of the first RUN is the one kept.
  EXPECT_EQ(p.manifest.programs, std::vector<std::string>{"PAVTUN1"});
  // Members follow the order in which the script first names them and take the script's spelling,
  // not the disk's: Demo.Lbr travels as DEMO.LBR. The backslash becomes '/'.
  EXPECT_EQ(Names(p), (std::vector<std::string>{"SHOW.SPT", "TITLE.SCR", "DEMO.LBR", "SCREENS/MENU.SCR"}));
  EXPECT_EQ(Text(p.members[0]), ReadText(Path("SHOW.SPT")));
  EXPECT_EQ(Text(p.members[1]), std::string(4007, 'T'));
  EXPECT_EQ(Text(p.members[2]), "library");
  // The script's nine lines hold 119 characters and two bytes of line ending each, 137 in all; 137
  // + 4007 + 7 + 4 = 4155. The packed size is read from the disk, as it depends on the
  // compression.
  std::string summary = "OUT.SCX: 4 files, 4155 bytes, packed into " +
                        std::to_string(fs::file_size(Path("OUT.SCX"))) + " bytes\n";
  EXPECT_EQ(out_.str(),
            "packed        137  SHOW.SPT\n"
            "packed       4007  TITLE.SCR\n"
            "packed          7  DEMO.LBR\n"
            "packed          4  SCREENS/MENU.SCR\n"
            "program            PAVTUN1  (RUN on line 7; not packed)\n" +
                Path(summary));
  ASSERT_EQ(Run({"--list"}, {"OUT.SCX"}), 0) << err_.str();
  const std::string listed = out_.str();
  // Compares only the last line of the listing: the search starts before the final newline, and
  // substr(9) drops "OUT.SCX: " from the summary.
  EXPECT_EQ(listed.substr(listed.rfind('\n', listed.size() - 2) + 1), summary.substr(9))
      << "--list counts the bytes as packing does";
}

TEST_F(Pavbuild, MissingFilesStopThePackageUnlessAllowed) {
  // Six names, of which only HERE.SCR can be packed. The other five cover each reason for a
  // missing file: two not found, two outside the directory, and one that is the manifest's own
  // name.
  Write("SHOW.SPT", Lines({"LOAD NOPE.SCR 1", "OPEN GONE", "LOAD ..\\UP.SCR 1", "LOAD C:\\ROOT.SCR 1",
                           "LOAD PAVOLIN.MF 1", "LOAD HERE.SCR 1"}));
  Write("HERE.SCR", "here");
  // This file really exists, one level above dir_, so the name alone must be what rules it out.
  // TearDown removes only dir_, hence the separate removal at the end.
  Write("../UP.SCR", "outside");
  Write("SHOW.SCX", "old package");
  EXPECT_EQ(Run({}, {"SHOW.SPT"}), 1);
  EXPECT_EQ(ReadText(Path("SHOW.SCX")), "old package");
  EXPECT_NE(err_.str().find("5 files are missing"), std::string::npos) << err_.str();
  const char* rows[] = {"NOPE.SCR  (line 1: not found)", "GONE.LBR  (line 2: not found)",
                        "..\\UP.SCR  (line 3: outside the show's directory)",
                        "C:\\ROOT.SCR  (line 4: outside the show's directory)",
                        "PAVOLIN.MF  (line 5: the name of the package's own manifest)"};
  for (const char* row : rows)
    EXPECT_NE(out_.str().find(std::string("missing            ") + row), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"--allow-missing"}, {"SHOW.SPT"}), 0) << err_.str();
  EXPECT_EQ(Names(Read("SHOW.SCX")), (std::vector<std::string>{"SHOW.SPT", "HERE.SCR"}));
  for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
    // The trailing dot lets SHOW.SCX itself pass and catches any file whose name continues after
    // it, such as a temporary one beside the output.
    EXPECT_EQ(e.path().filename().string().find("SHOW.SCX."), std::string::npos)
        << "left behind: " << e.path();
  }
  fs::remove(dir_ / "../UP.SCR");
}

TEST_F(Pavbuild, SourceDateEpochMakesTheSamePackageWhenTheFilesAreNewer) {
  Write("SHOW.SPT", Lines({"LOAD TITLE.SCR 1", "WAIT"}));
  Write("TITLE.SCR", std::string(4000, 'x'));
  const char* before = getenv("SOURCE_DATE_EPOCH");
  // Copied because setenv may invalidate the pointer getenv gave; afterwards before serves only to
  // tell whether the variable was set.
  std::string saved = before ? before : "";
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  std::string packed[2];
  for (int hours : {0, 1}) {
    for (const char* name : {"SHOW.SPT", "TITLE.SCR"}) {
      // Both times, now and an hour ahead, lie after the epoch set above, so ChangedTime lowers
      // them to the same moment. Without that the hour would show in the archive's time fields.
      fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() + std::chrono::hours(hours));
    }
    ASSERT_EQ(Run({}, {"SHOW.SPT", "OUT.SCX"}), 0) << err_.str();
    packed[hours] = ReadText(Path("OUT.SCX"));
    fs::remove(Path("OUT.SCX"));
  }
  if (before) setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1); else unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(packed[0], packed[1]);
}

TEST_F(Pavbuild, OutputGetsScxWhenItHasNoExtension) {
  Write("Show.spt", "CLS\r\n");
  // Without OUTPUT the script's name is used with its extension replaced. In the last case the dot
  // belongs to the directory sub.d, so OUT still counts as having no extension.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"Show.spt"}, "Show.SCX"},
      {{"Show.spt", "OUT"}, "OUT.SCX"},
      {{"Show.spt", "out.zip"}, "out.zip"},
      {{"Show.spt", "sub.d/OUT"}, "sub.d/OUT.SCX"}};
  fs::create_directory(dir_ / "sub.d");
  for (const auto& [names, written] : cases) {
    ASSERT_EQ(Run({}, names), 0) << err_.str();
    EXPECT_TRUE(fs::exists(Path(written))) << written;
    EXPECT_EQ(Read(written).manifest.script, "SHOW.SPT");
  }
}

TEST_F(Pavbuild, RefusesWhatNoPackageMayHold) {
  Write("SHOW.SPT", Lines({"LOAD TITLE.SCR 1"}));
  Write("TITLE.SCR", "screen");
  // The output differs from the member only in its letters, which is enough to refuse it, even
  // where the file system would keep the two apart.
  EXPECT_EQ(Run({}, {"SHOW.SPT", "title.scr"}), 1);  // over a file of the show
  EXPECT_EQ(ReadText(Path("TITLE.SCR")), "screen");
  EXPECT_NE(err_.str().find("of the show itself"), std::string::npos) << err_.str();

  // One byte over the limit of 65542. AddNamedFile treats this as an error, not as a missing file,
  // so --allow-missing does not help.
  Write("TITLE.SCR", std::string(65543, 'x'));
  EXPECT_EQ(Run({"--allow-missing"}, {"SHOW.SPT"}), 1);
  EXPECT_NE(err_.str().find("larger than a screen file or library can be (65542 bytes)"), std::string::npos)
      << err_.str();
  EXPECT_FALSE(fs::exists(Path("SHOW.SCX")));
  EXPECT_EQ(Run({}, {"NONE.SPT"}), 1);
  EXPECT_NE(err_.str().find("cannot read the script"), std::string::npos) << err_.str();
}

TEST_F(Pavbuild, NamesInCodePage437TravelAsTheirBytes) {
  Write("SHOW.SPT", "LOAD CAF\x90.SCR 1\r\n");  // 90h: E acute in capitals
  Write("CAF\x90.SCR", "cafe");
  ASSERT_EQ(Run({}, {"SHOW.SPT"}), 0) << err_.str();
  Package p = Read("SHOW.SCX");
  // Index 1 because the script is member 0. The lookup ignores the case of the ASCII letters,
  // while the byte 90h has to match as it is.
  ASSERT_EQ(FindMember(p, "caf\x90.scr"), 1);
  ASSERT_EQ(Run({"--extract"}, {"SHOW.SCX", "X"}), 0) << err_.str();
  EXPECT_EQ(ReadText(Path("X/CAF\x90.SCR")), "cafe");
}

TEST_F(Pavbuild, ExtractGivesBackTheShowAndOverwritesNothing) {
  Write("show/SHOW.SPT", Lines({"LOAD TITLE.SCR 1", "OPEN DEMO", "LOAD PARTS\\A.SCR 1"}));
  Write("show/TITLE.SCR", std::string(4007, '\xB1'));
  Write("show/DEMO.LBR", "lib");
  Write("show/PARTS/A.SCR", "a");
  ASSERT_EQ(Run({}, {"show/SHOW.SPT", "SHOW.SCX"}), 0) << err_.str();
  ASSERT_EQ(Run({"--list"}, {"SHOW.SCX"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("package format 1, script SHOW.SPT"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("4007"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("PARTS/A.SCR"), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"--extract"}, {"SHOW.SCX", "copy"}), 0) << err_.str();
  for (const char* name : {"SHOW.SPT", "TITLE.SCR", "DEMO.LBR", "PARTS/A.SCR"}) {
    EXPECT_EQ(ReadText(Path(std::string("copy/") + name)), ReadText(Path(std::string("show/") + name)))
        << name;
  }
  EXPECT_FALSE(fs::exists(Path("copy/PAVOLIN.MF")));
  // Packing the copy gives the same members again.
  ASSERT_EQ(Run({}, {"copy/SHOW.SPT", "AGAIN.SCX"}), 0) << err_.str();
  Package first = Read("SHOW.SCX"), again = Read("AGAIN.SCX");
  ASSERT_EQ(Names(first), Names(again));
  // Members are compared, not whole archives: the copied files have times of their own, which may
  // differ.
  for (size_t i = 0; i < first.members.size(); ++i) EXPECT_EQ(first.members[i].bytes, again.members[i].bytes);

  fs::remove_all(Path("copy"));
  Write("copy/title.scr", "mine");
  // SHOW.SPT comes first and is free, yet must not appear: CheckFree goes through all members
  // before WriteMember starts. The message gives the spelling found in the directory.
  EXPECT_EQ(Run({"--extract"}, {"SHOW.SCX", "copy"}), 1);  // title.scr is TITLE.SCR in other letters
  EXPECT_NE(err_.str().find("title.scr exists"), std::string::npos) << err_.str();
  EXPECT_EQ(ReadText(Path("copy/title.scr")), "mine");
  EXPECT_FALSE(fs::exists(Path("copy/SHOW.SPT")));
}

TEST_F(Pavbuild, ExtractNeverFollowsALinkOutOfItsDirectory) {
  Write("show/SHOW.SPT", Lines({"LOAD PARTS\\A.SCR 1"}));
  Write("show/PARTS/A.SCR", "a");
  ASSERT_EQ(Run({}, {"show/SHOW.SPT", "SHOW.SCX"}), 0) << err_.str();
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directories(dir_ / "copy");
  // The link is in lower case, so FindEntry has to match it to PARTS first; openat with O_NOFOLLOW
  // then fails on it, and the check ends before SHOW.SPT is written.
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "copy" / "parts");
  EXPECT_EQ(Run({"--extract"}, {"SHOW.SCX", "copy"}), 1);
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  EXPECT_FALSE(fs::exists(Path("copy/SHOW.SPT")));
}

// PARTS is a file and a directory in this package: the second member
// cannot be written once the first is.
TEST_F(Pavbuild, AFailedExtractLeavesNothingOfItsOwn) {
  // CheckFree passes both names, since neither exists yet. SHOW.SPT and PARTS are then written,
  // and opening PARTS as a directory fails, so Undo has real files to remove.
  std::vector<uint8_t> zip = ziptest::MakeZip(ziptest::ShowEntries({{"PARTS", "x"}, {"PARTS/A.SCR", "a"}}));
  Write("BOTH.SCX", std::string(zip.begin(), zip.end()));
  EXPECT_EQ(Run({"--extract"}, {"BOTH.SCX", "fresh"}), 1);
  EXPECT_NE(err_.str().find("PARTS/A.SCR"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(Path("fresh"))) << "the directory it made is gone again";
  Write("mine/KEEP.TXT", "mine");
  EXPECT_EQ(Run({"--extract"}, {"BOTH.SCX", "mine"}), 1);
  EXPECT_EQ(ReadText(Path("mine/KEEP.TXT")), "mine") << "a directory that was there stays";
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "mine")) entries += entry.exists();
  // Only KEEP.TXT may be left; a count of 2 or 3 would mean that SHOW.SPT or PARTS outlived the
  // undo.
  EXPECT_EQ(entries, 1u);
}

TEST_F(Pavbuild, ListAndExtractRefuseAHostilePackage) {
  std::vector<uint8_t> zip = ziptest::MakeZip(ziptest::ShowEntries({{"../EVIL.SCR", "x"}}));
  Write("EVIL.SCX", std::string(zip.begin(), zip.end()));
  EXPECT_EQ(Run({"--list"}, {"EVIL.SCX"}), 1);
  EXPECT_NE(err_.str().find("\"..\" in the path; refused"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Run({"--extract"}, {"EVIL.SCX", "out"}), 1);
  // The package is refused while it is read, before ExtractPackage could make the directory. From
  // "out", the member's path would have led to EVIL.SCR in dir_, which the next line checks.
  EXPECT_FALSE(fs::exists(Path("out")));
  EXPECT_FALSE(fs::exists(Path("EVIL.SCR")));
}

TEST_F(Pavbuild, BadCommandLines) {
  // Packing takes one or two names, --list one and --extract two, and the two flags exclude each
  // other. Status 2 rather than 1 shows that the command line was refused, not a file that could
  // not be read.
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{}, {}},
      {{}, {"A", "B", "C"}},
      {{"--list"}, {"A", "B"}},
      {{"--extract"}, {"A"}},
      {{"--list", "--extract"}, {"A", "B"}}};
  for (const auto& [flags, names] : cases) EXPECT_EQ(Run(flags, names), 2) << err_.str();
}

}  // namespace
}  // namespace pav
