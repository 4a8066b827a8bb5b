// SPDX-License-Identifier: MIT
// Every program that takes a file takes it by a path as long as the host
// allows: a show kept in a deep directory (over 300 characters of path,
// where the PC's file queries stopped at 64) plays, checks, packs, lists,
// converts and opens by its full path.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

class LongPaths : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(BuiltProgram("pavply"))) GTEST_SKIP() << "the programs are not built";
    fs::path dir = scratch_.path;
    for (int i = 0; i < 6; ++i) dir /= std::string(49, char('a' + i));
    fs::create_directories(dir);
    deep_ = dir.string();
    ASSERT_GT(deep_.size(), 300u);
    std::ofstream(dir / "A.utf8", std::ios::binary) << "A screen\n";
    ASSERT_EQ(Run("pavconv " + Path("A.utf8") + " " + Path("A.SCR")).status, 0);
    // The screen is found beside the script, as a show played from
    // anywhere finds its files.
    std::ofstream(dir / "SHOW.SPT", std::ios::binary) << "LOAD A.SCR 1\r\nPAUSE\r\n";
  }
  // The path of a file in the deep directory, as one word.
  std::string Path(const std::string& name) const { return Quote(deep_ + "/" + name); }
  Output Run(const std::string& command) const {
    return RunShell("cd " + Quote(scratch_.path.string()) + " && " + Quote(BuiltProgram("").string()) + "/" +
                    command + " 2>&1 </dev/null");
  }
  ScratchDir scratch_{"pavlong"};
  std::string deep_;
};

TEST_F(LongPaths, EveryProgramTakesItsFilesByTheirFullPath) {
  const std::string headless = "--display=headless ";
  const struct {
    const char* what;
    std::string command;
    int status;
    std::string says;  // in the output, or "" for nothing in particular
  } cases[] = {
      {"pavply plays the show", "pavply " + headless + "--no-title --keys=\"snap:" + deep_ + "/PLAY.SCR Escape\" " +
           Path("SHOW.SPT"), 0, ""},
      {"pavply --check", "pavply --check " + Path("SHOW.SPT"), 0, ""},
      {"pavdesk loads the script", "pavdesk " + headless + "--keys=\"snap:" + deep_ + "/DESK.SCR M-F1\" " +
           Path("SHOW.SPT"), 0, ""},
      {"pavstor create", "pavstor create " + Path("DEMO.LBR") + " BACK=" + Path("A.SCR"), 0, ""},
      {"pavstor list", "pavstor list " + Path("DEMO.LBR"), 0, "BACK"},
      {"pavstor opens the library", "pavstor " + headless + "--keys=\"snap:" + deep_ + "/STOR.SCR Escape\" " +
           Path("DEMO.LBR"), 0, ""},
      {"pavbuild packs", "pavbuild " + Path("SHOW.SPT") + " " + Path("SHOW.SCX"), 0, "packed"},
      {"pavbuild --list", "pavbuild --list " + Path("SHOW.SCX"), 0, "SHOW.SPT"},
      {"pavbuild --extract", "pavbuild --extract " + Path("SHOW.SCX") + " " + Path("OUT"), 0, "extracted"},
      {"pavply plays the package", "pavply " + headless + "--no-title --keys=Escape " + Path("SHOW.SCX"), 0, ""},
      {"pavconv", "pavconv --to=utf8 " + Path("A.SCR") + " " + Path("A.txt"), 0, ""},
  };
  for (const auto& c : cases) {
    Output out = Run(c.command);
    EXPECT_EQ(out.status, c.status) << c.what << ":\n" << out.text;
    if (!c.says.empty()) {
      EXPECT_NE(out.text.find(c.says), std::string::npos) << c.what << ":\n" << out.text;
    }
    EXPECT_EQ(out.text.find("not found"), std::string::npos) << c.what << ":\n" << out.text;
  }
  // What the programs were to write is there: the show's screen, loaded by
  // its full path, among it.
  for (const char* made : {"PLAY.SCR", "DESK.SCR", "STOR.SCR", "DEMO.LBR", "SHOW.SCX", "OUT/SHOW.SPT", "A.txt"}) {
    EXPECT_TRUE(fs::exists(deep_ + "/" + made)) << made;
  }
  std::ifstream shown(deep_ + "/PLAY.SCR", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(shown)), {}), text;
  for (size_t i = 7; i < bytes.size(); i += 2) text += bytes[i];
  EXPECT_EQ(text.rfind("A screen", 0), 0u) << "the screen file the show loads";
}

}  // namespace
}  // namespace pav
