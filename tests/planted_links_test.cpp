// SPDX-License-Identifier: MIT
// A link planted in a directory that all may write to, as /tmp is, never
// makes an output replace the file it points at: every kind of file the
// programs write is sent to such a link.  Run as root, the link is given to
// another user and must be refused, with the original left as it was and no
// scratch file anywhere; run as anyone, the user's own link is followed and
// the file it names is written, as before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/terminal/tmux_harness.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using shelltest::Quote;
using tmuxtest::ReadFile;

constexpr uid_t kAnother = 65534, kOwner = 65533;  // users who are not the test's
constexpr const char* kOriginal = "the user's own file\n";

std::string Program(const std::string& name) { return Quote(tmuxtest::BinaryDir() + name); }

// Every hidden scratch file (".NAME.new-XXXXXX") under dir.
std::vector<std::string> ScratchFiles(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().filename().string().find(".new-") != std::string::npos) found.push_back(e.path().string());
  }
  return found;
}

// What a planted link points at.
enum class Victim { File, Folder, Library };

struct OutputCase {
  const char* what;
  const char* link;  // the link's name in the shared directory
  Victim victim;
  std::string command;  // run in the fixture's directory; OUT stands for shared/LINK
  bool says = true;     // stderr gives the reason (the programs with their own screens do not)
};

class PlantedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tmuxtest::BuiltProgram("pavply").empty()) GTEST_SKIP() << "the programs are not built";
    ASSERT_FALSE(dir.path.empty());
    fs::create_directories(dir.path / "shared");
    fs::create_directories(dir.path / "home/folder");
    ASSERT_EQ(chmod((dir.path / "shared").c_str(), 01777), 0);
    if (AsRoot()) {
      ASSERT_EQ(chown((dir.path / "shared").c_str(), kOwner, kOwner), 0);
    }
    Write("S.SPT", "LOAD A.SCR 2\r\nSOUND 2\r\nPAUSE\r\n");
    Write("A.utf8", "A screen\n");
    Write("home/folder/keep", kOriginal);
    ASSERT_EQ(Run(Program("pavconv") + " A.utf8 A.SCR").status, 0);
    ASSERT_EQ(Run(Program("pavstor") + " create LIB.LBR B=A.SCR").status, 0);
    ASSERT_EQ(Run(Program("pavbuild") + " S.SPT SHOW.SCX").status, 0);
  }
  static bool AsRoot() { return geteuid() == 0; }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.path / name, std::ios::binary) << text;
  }
  shelltest::Output Run(const std::string& command) {
    return shelltest::RunShell("cd " + Quote(dir.path.string()) + " && " + command + " 2>&1 </dev/null");
  }
  fs::path VictimPath(Victim v) const {
    return dir.path / (v == Victim::Folder    ? "home/folder"
                       : v == Victim::Library ? "home/victim.lbr"
                                              : "home/victim");
  }
  // A fresh victim, and the link to it planted in the shared directory.
  void Plant(const OutputCase& c, uid_t owner) {
    fs::remove(dir.path / "shared" / c.link);
    if (c.victim == Victim::File) Write("home/victim", kOriginal);
    if (c.victim == Victim::Library)
      fs::copy_file(dir.path / "LIB.LBR", VictimPath(c.victim), fs::copy_options::overwrite_existing);
    fs::create_symlink(VictimPath(c.victim), dir.path / "shared" / c.link);
    if (owner != geteuid()) {
      ASSERT_EQ(lchown((dir.path / "shared" / c.link).c_str(), owner, owner), 0);
    }
  }
  std::string Contents(Victim v) const {
    if (v != Victim::Folder) return ReadFile(VictimPath(v));
    std::string names;
    for (const auto& e : fs::directory_iterator(VictimPath(v))) names += e.path().filename().string() + " ";
    return names;
  }
  std::string Command(const OutputCase& c) const {
    std::string command = c.command;
    command.replace(command.find("OUT"), 3, std::string("shared/") + c.link);
    return command;
  }
  shelltest::ScratchDir dir{"pavlinks"};
};

std::vector<OutputCase> Cases() {
  const std::string play = Program("pavply") + " --display=headless --no-title --keys='+5 Escape' ";
  const std::string desk = Program("pavdesk") + " --display=headless ";
  return {
      {"--dump", "end.scr", Victim::File, play + "--dump=OUT S.SPT"},
      {"--trace", "trace.txt", Victim::File, play + "--trace=OUT S.SPT"},
      {"--sound-log", "sound.log", Victim::File, play + "--sound-log=OUT S.SPT"},
      {"--wav", "show.wav", Victim::File, play + "--wav=OUT S.SPT"},
      {"--record, GIF", "show.gif", Victim::File, play + "--record=OUT S.SPT"},
      {"--record, asciicast", "show.cast", Victim::File, play + "--record=OUT S.SPT"},
      {"--record, frames", "frames", Victim::Folder, play + "--record=OUT/ S.SPT"},
      {"snap:", "snap.scr", Victim::File,
       Program("pavply") + " --display=headless --no-title --keys='+5 snap:OUT +5 Escape' S.SPT"},
      {"pavconv", "out.scr", Victim::File, Program("pavconv") + " A.utf8 OUT"},
      {"pavstor create", "new.lbr", Victim::File, Program("pavstor") + " create OUT A=A.SCR", false},
      {"pavstor extract", "a.scr", Victim::File, Program("pavstor") + " extract --replace LIB.LBR B OUT", false},
      {"pavbuild", "show.scx", Victim::File, Program("pavbuild") + " S.SPT OUT", false},
      {"pavbuild --extract", "unpacked", Victim::Folder, Program("pavbuild") + " --extract SHOW.SCX OUT"},
      {"pavdesk, a save", "DESK.SPT", Victim::File, desk + "--keys='M-f Enter' OUT", false},
      {"pavdesk, the printer", "print.txt", Victim::File, desk + "--printer=OUT --keys='F3 p Enter' S.SPT",
       false},
      {"pavstor, a save", "LIB.LBR", Victim::Library,
       Program("pavstor") + " --display=headless --keys='IC Enter Enter F2 Escape' OUT", false},
  };
}

TEST_F(PlantedLinks, AnotherUsersLinkIsRefusedByEveryOutput) {
  if (!AsRoot()) GTEST_SKIP() << "only root can plant a link of another user's";
  for (const OutputCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    Plant(c, kAnother);
    std::string before = Contents(c.victim);
    shelltest::Output ran = Run(Command(c));
    EXPECT_EQ(Contents(c.victim), before) << "the file the link names is as it was: " << ran.text;
    EXPECT_TRUE(fs::is_symlink(dir.path / "shared" / c.link)) << "the link is as it was";
    EXPECT_EQ(ScratchFiles(dir.path), std::vector<std::string>{});
    if (c.says) {
      EXPECT_NE(ran.status, 0) << ran.text;
      EXPECT_NE(ran.text.find("another user's link in a directory that all may write to"), std::string::npos)
          << ran.text;
    }
  }
}

TEST_F(PlantedLinks, TheUsersOwnLinkIsFollowedByEveryOutput) {
  for (const OutputCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    Plant(c, geteuid());
    std::string before = Contents(c.victim);
    shelltest::Output ran = Run(Command(c));
    EXPECT_NE(Contents(c.victim), before) << "written through the link: " << ran.text;
    EXPECT_TRUE(fs::is_symlink(dir.path / "shared" / c.link)) << "a link stays a link";
    EXPECT_EQ(ScratchFiles(dir.path), std::vector<std::string>{});
  }
}

// The capture utility saves what the pseudo-terminal shows under the name
// typed in its box, from the directory of the program in the foreground.
TEST_F(PlantedLinks, ACaptureRefusesAnotherUsersLinkAndFollowsTheUsersOwn) {
  if (!tmuxtest::HaveTmux() || tmuxtest::BuiltProgram("pavgrab").empty())
    GTEST_SKIP() << "no tmux or no pavgrab";
  for (bool foreign : {true, false}) {
    SCOPED_TRACE(foreign ? "another user's link" : "the user's own link");
    if (foreign && !AsRoot()) continue;
    OutputCase c{"capture", "GRAB.SCR", Victim::File, ""};
    Plant(c, foreign ? kAnother : geteuid());
    tmuxtest::Tmux tmux;
    tmux.Run("-f " + Quote(tmux.dir + "/tmux.conf") + " new-session -d -s show -x 80 -y 25 " +
             Quote("cd " + Quote(dir.path.string()) + " && unset PAVGRAB_SOCKET && " +
                   tmuxtest::BuiltProgram("pavgrab") + " sh; sleep 600"));
    ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
    tmux.Keys("C-F9");
    ASSERT_TRUE(tmux.Shows("Save screen as filename:"));
    tmux.Keys("-l shared/GRAB.SCR");
    tmux.Keys("Enter");
    ASSERT_TRUE(
        tmuxtest::WaitUntil([&] { return tmux.Capture().find("Save screen as") == std::string::npos; }));
    if (foreign) {
      EXPECT_EQ(ReadFile(VictimPath(Victim::File)), kOriginal);
    } else {
      EXPECT_TRUE(tmuxtest::WaitUntil([&] { return ReadFile(VictimPath(Victim::File)).size() == 4007; }));
    }
    EXPECT_TRUE(fs::is_symlink(dir.path / "shared/GRAB.SCR"));
    EXPECT_EQ(ScratchFiles(dir.path), std::vector<std::string>{});
  }
}

TEST_F(PlantedLinks, AChainLongerThanTheSystemFollowsIsAnError) {
  // 41 links, one more than Linux follows.
  for (int i = 0; i <= 40; ++i) {
    fs::path to = i < 40 ? fs::path("l" + std::to_string(i + 1)) : dir.path / "home/victim";
    fs::create_symlink(to, dir.path / "home" / ("l" + std::to_string(i)));
  }
  Write("home/victim", kOriginal);
  shelltest::Output ran = Run(Program("pavconv") + " --to=scr A.utf8 home/l0");
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.text.find("Too many levels of symbolic links"), std::string::npos) << ran.text;
  EXPECT_EQ(ReadFile(dir.path / "home/victim"), kOriginal);
  EXPECT_TRUE(fs::is_symlink(dir.path / "home/l0")) << "not replaced by a file";
}

}  // namespace
}  // namespace pav
