// SPDX-License-Identifier: MIT
// pavply and pavbuild as programs: the demo packed and played headless
// with its feed leaves the same screen, trace and sound log as the show
// played from its directory; a package's RUN lines start programs only
// when allowed; a hostile package is refused before the show starts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "package/zip_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

// Starts the built programs through the shell and judges them by exit status, captured stderr and
// the files they leave. The fixture gives a test its own temporary directory, and Run overwrites
// the same two capture files there on every call, so Err() speaks only for the latest run. Two
// tests pack a script with pavbuild before pavply plays it; the third makes its archive in memory.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The environment's PAV_BINARY_DIR wins over the macro of that name. It needs to be absolute,
// since Run changes directory before it starts the program.
fs::path Program(const char* name) {
  const char* bin = std::getenv("PAV_BINARY_DIR");
  return fs::path(bin ? bin : PAV_BINARY_DIR) / name;
}

class PackagePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program("pavply")) || !fs::exists(Program("pavbuild"))) GTEST_SKIP() << "not built";
    std::string t = (fs::temp_directory_path() / "pavplayXXXXXX").string();
    dir_ = mkdtemp(t.data());
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped, and dir_ is still empty then.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Runs a program in a directory; stdout and stderr go to files there.
  int Run(const fs::path& where, const char* program, const std::string& args) {
    // The captures go to dir_ even when `where` is another directory. `args` is pasted in
    // unquoted, so that it can hold several options; callers quote their own paths.
    std::string command = "cd '" + where.string() + "' && '" + Program(program).string() + "' " + args +
                          " >'" + (dir_ / "out.txt").string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
    int raw = std::system(command.c_str());
    // system() gives a wait status, not the exit code. The -1 matches no exit code, so an abnormal
    // end fails any comparison with an expected status.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Err() { return ReadText(dir_ / "err.txt"); }

  fs::path dir_;
};

TEST_F(PackagePlay, TheDemoPackedPlaysAsTheShowInItsDirectory) {
  fs::path demo = fs::path(PAV_BINARY_DIR) / "examples" / "demo";
  if (!fs::exists(demo / "PAVOLINA.SPT")) GTEST_SKIP() << "the demo is not built";
  fs::create_directory(dir_ / "away");
  // The output name has no full stop, so pavbuild adds ".SCX"; the runs below open PAVOLINA.SCX.
  ASSERT_EQ(Run(dir_, "pavbuild", "'" + (demo / "PAVOLINA.SPT").string() + "' away/PAVOLINA"), 0) << Err();
  fs::copy_file(demo / "RECORD.KEYS", dir_ / "away" / "RECORD.KEYS");

  const std::string records = " --display=headless --keys-file=RECORD.KEYS";
  auto outputs = [&](const std::string& tag) {
    return " --trace='" + (dir_ / (tag + ".trace")).string() + "' --sound-log='" +
           (dir_ / (tag + ".sound")).string() + "' --dump='" + (dir_ / (tag + ".scr")).string() + "'";
  };
  // Played from its directory with its RUN line, and without it as a package plays by default.
  ASSERT_EQ(Run(demo, "pavply", records + outputs("dir") + " PAVOLINA.SPT"), 0) << Err();
  ASSERT_EQ(Run(demo, "pavply", records + outputs("dir-norun") + " --no-run PAVOLINA.SPT"), 0) << Err();
  ASSERT_EQ(Run(dir_ / "away", "pavply", records + outputs("run") + " --allow-run-from-package PAVOLINA.SCX"), 0)
      << Err();
  // The lower-case name must still find PAVOLINA.SCX.
  ASSERT_EQ(Run(dir_ / "away", "pavply", records + outputs("skip") + " pavolina.scx"), 0) << Err();
  EXPECT_NE(Err().find("its RUN lines are skipped (--allow-run-from-package runs them):\n  RUN PAVTUN1\n"),
            std::string::npos)
      << Err();

  // ReadText gives an empty string for a file that is not there, so without these floors two
  // absent records would compare as equal.
  EXPECT_GT(fs::file_size(dir_ / "dir.trace"), 100000u);
  EXPECT_GT(fs::file_size(dir_ / "dir.sound"), 1000u);
  // Each packaged run is held against the directory run that treats RUN the same way.
  const std::pair<const char*, const char*> pairs[] = {{"run", "dir"}, {"skip", "dir-norun"}};
  for (const auto& [packaged, unpacked] : pairs) {
    for (const char* record : {".trace", ".sound", ".scr"}) {
      EXPECT_TRUE(ReadText(dir_ / (std::string(packaged) + record)) ==
                  ReadText(dir_ / (std::string(unpacked) + record)))
          << packaged << record << " differs from " << unpacked << record;
    }
  }
}

TEST_F(PackagePlay, RunLinesStartProgramsOnlyWhenAllowed) {
  std::ofstream(dir_ / "SHOW.SPT") << "RUN \"echo\" RAN > RAN.TXT\r\n";
  ASSERT_EQ(Run(dir_, "pavbuild", "SHOW.SPT"), 0) << Err();
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"--allow-run-from-package", true}, {"--allow-run-from-package --no-run", false}};
  for (const auto& [flags, runs] : cases) {
    // The second case leaves RAN.TXT behind, which would make the third look as if it had run the
    // program.
    fs::remove(dir_ / "RAN.TXT");
    EXPECT_EQ(Run(dir_, "pavply", std::string("--display=headless --no-title ") + flags + " SHOW.SCX"), 0);
    EXPECT_EQ(fs::exists(dir_ / "RAN.TXT"), runs) << flags;
    bool noted = Err().find("RUN \"echo\" RAN > RAN.TXT") != std::string::npos;
    // The note is due only when no flag settles the matter: --no-run skips the line silently.
    EXPECT_EQ(noted, std::string(flags).empty()) << flags << ": " << Err();
  }
}

TEST_F(PackagePlay, AHostilePackageIsRefusedBeforeTheShowStarts) {
  std::vector<uint8_t> zip = ziptest::MakeZip(ziptest::ShowEntries({{"../EVIL.SCR", "x"}}));
  std::ofstream(dir_ / "EVIL.SCX", std::ios::binary)
      .write(reinterpret_cast<const char*>(zip.data()), std::streamsize(zip.size()));
  EXPECT_EQ(Run(dir_, "pavply", "--display=headless --dump=END.SCR EVIL.SCX"), 1);
  EXPECT_NE(Err().find("pavply: EVIL.SCX: the member \"../EVIL.SCR\" has a \"..\" in the path; refused"),
            std::string::npos)
      << Err();
  std::string dump = ReadText(dir_ / "END.SCR");
  // Proves that a dump was written; the search below would also succeed on an empty string.
  ASSERT_EQ(dump.size(), 4007u);
  EXPECT_EQ(dump.find("Pavolin"), std::string::npos);  // no title panel: the show never started
}

}  // namespace
}  // namespace pav
