// SPDX-License-Identifier: MIT
// Finding the file a path names: links are followed as the kernel follows
// protected links, a chain past the system's limit is an error, and the
// new file made beside the target goes at every ending it can see.
#include "host/posix/file_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/posix/new_files.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

// Distinct from each other and from root's 0, so under root the user, the directory's owner and a
// third user are three different uids.
constexpr uid_t kAnother = 65534, kOwner = 65533;  // users who are not the test's

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison of contents.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fixture directory with a "shared" folder that is sticky and writable
// by all, as /tmp is (owned by kOwner when the test runs as root, so that
// links of three owners can be told apart), and a "home" folder of the
// user's with a file a planted link would point at.
class Places : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable string, and
    // root is taken from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "pavplace-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "shared");
    fs::create_directories(root / "home");
    // Set by chmod because a mode given at creation is cut by the umask. MayFollow looks for both
    // bits: sticky (01000) and writable by others (0002).
    ASSERT_EQ(chmod((root / "shared").c_str(), 01777), 0);
    if (AsRoot()) {
      // Left to root, the directory's owner and the user would both be uid 0, and the rule for the
      // owner's links could not be told from the rule for the user's own.
      ASSERT_EQ(chown((root / "shared").c_str(), kOwner, kOwner), 0);
    }
    std::ofstream(root / "home/rc", std::ios::binary) << "the user's own";
  }
  void TearDown() override {
    // The error_code form does not throw on a failed removal. remove_all takes links away without
    // following them.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static bool AsRoot() { return geteuid() == 0; }
  // A link at `at` to `to`, owned by uid (only root can give it away).
  void Link(const fs::path& to, const fs::path& at, uid_t uid) {
    // lchown changes the link itself; chown would follow it and give away home/rc instead. A
    // failed ASSERT here returns from Link, not from the test that called it.
    fs::create_symlink(to, at);
    if (uid != geteuid()) {
      ASSERT_EQ(lchown(at.c_str(), uid, uid), 0) << at;
    }
  }
  // Sorted because directory_iterator promises no order, which lets the tests compare the whole
  // list.
  std::vector<std::string> Names(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path root;
};

TEST_F(Places, SharedDirectoriesFollowOnlyTheUsersAndTheOwnersLinks) {
  struct Case {
    const char* what;
    const char* path;  // from the fixture's root
    bool followed;
    bool needsRoot;
  };
  const uid_t me = geteuid();
  Link(root / "home/rc", root / "shared/mine", me);
  Link(root / "home", root / "shared/mydir", me);
  // Giving links away takes root, so these four exist only then. Their rows are marked needsRoot
  // and skipped otherwise, since the walk would find no such names.
  if (AsRoot()) {
    Link(root / "home/rc", root / "shared/planted", kAnother);
    Link(root / "home", root / "shared/planteddir", kAnother);
    Link(root / "home/rc", root / "shared/owners", kOwner);
    Link(root / "home/rc", root / "home/others", kAnother);  // a directory not shared
  }
  const Case cases[] = {
      {"the user's link", "shared/mine", true, false},
      {"the user's link to a directory", "shared/mydir/rc", true, false},
      {"another user's link", "shared/planted", false, true},
      {"another user's link to a directory, on the way", "shared/planteddir/rc", false, true},
      {"the directory owner's link", "shared/owners", true, true},
      {"another user's link where not all may write", "home/others", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !AsRoot()) continue;  // no link of another user can be made
    FilePlace place;
    std::string reason;
    std::string path = (root / c.path).string();
    ASSERT_EQ(FindFilePlace(path, place, reason), c.followed) << reason;
    if (c.followed) {
      // Each followed row ends at the same file. For shared/mydir/rc the absolute text of mydir
      // restarts the walk at "/" with rc still queued behind it, so path() says home/rc and not
      // the link's path.
      EXPECT_EQ(place.path(), (root / "home/rc").string());
      EXPECT_EQ(place.name(), "rc");
      EXPECT_EQ(KindAt(place), FileKind::File);
    } else {
      EXPECT_NE(reason.find("another user's link in a directory that all may write to (sticky)"),
                std::string::npos)
          << reason;
      // This prefix fits both refused rows: the walk stops at planteddir itself, before rc is
      // looked at.
      EXPECT_NE(reason.find("/shared/planted"), std::string::npos) << "the link is named: " << reason;
    }
  }
}

TEST_F(Places, ChainsLongerThanTheSystemFollowsAreAnError) {
  const int limit = LinkLimit();
  ASSERT_GE(limit, 8);
  // link0 -> link1 -> ... -> link(limit-1) -> home/rc: limit links.
  for (int i = 0; i < limit; ++i) {
    // With a limit of 40, link0 to link38 each name the next and link39 names home/rc. The walk
    // counts 40 links, which is not more than the limit; "longer" puts one in front, and the 41st
    // gives ELOOP.
    fs::path to = i + 1 < limit ? fs::path("link" + std::to_string(i + 1)) : root / "home/rc";
    fs::create_symlink(to, root / "home" / ("link" + std::to_string(i)));
  }
  fs::create_symlink("link0", root / "home/longer");
  // A link may name what does not exist yet, so the pair can be made in either order. The walk
  // does not detect the cycle as such: it goes round until the count passes the limit.
  fs::create_symlink("loop2", root / "home/loop1");
  fs::create_symlink("loop1", root / "home/loop2");
  const struct {
    const char* path;
    bool found;
  } cases[] = {{"home/link0", true}, {"home/longer", false}, {"home/loop1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FilePlace place;
    std::string reason;
    ASSERT_EQ(FindFilePlace((root / c.path).string(), place, reason), c.found) << reason;
    EXPECT_EQ(c.found ? place.path() : reason, c.found ? (root / "home/rc").string() : std::strerror(ELOOP));
  }
}

TEST_F(Places, PathsWalkAsTheSystemWalksThem) {
  fs::create_directories(root / "home/sub");
  fs::create_symlink("sub", root / "home/down");
  // "down" is relative and continues from home, while "up" is absolute and restarts from "/", so
  // home/down/up takes both branches of the walk in one path.
  fs::create_symlink(root / "home/rc", root / "home/sub/up");
  const std::string r = root.string();
  const struct {
    std::string path;
    std::string place;  // "" when there is none
    std::string reason;
  } cases[] = {
      {r + "/home/sub/../rc", r + "/home/rc", ""},
      {r + "/home/down/up", r + "/home/rc", ""},
      {r + "//home/./rc", r + "/home/rc", ""},
      {r + "/home/new.scr", r + "/home/new.scr", ""},  // a file still to be made
      {r + "/home/down/", r + "/home/sub", ""},
      {r + "/home/nodir/x.scr", "", std::strerror(ENOENT)},
      {r + "/home/rc/x.scr", "", std::strerror(ENOTDIR)},
      {r + "/home/rc/", "", std::strerror(ENOTDIR)},
      {"", "", std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FilePlace place;
    std::string reason;
    bool found = FindFilePlace(c.path, place, reason);
    EXPECT_EQ(found, !c.place.empty()) << reason;
    if (found) {
      // Both sides are normalised, so the comparison is of places and not of how the temporary
      // directory happens to be spelled.
      EXPECT_EQ(fs::path(place.path()).lexically_normal(), fs::path(c.place).lexically_normal());
    } else {
      EXPECT_EQ(reason, c.reason);
    }
  }
}

TEST_F(Places, StandardOutputIsWrittenWhereItGoes) {
  FilePlace place;
  std::string reason;
  ASSERT_TRUE(FindFilePlace("/dev/stdout", place, reason)) << reason;
  struct stat out;
  ASSERT_EQ(fstat(1, &out), 0);
  // What descriptor 1 is depends on how the test is run, so the expected kind comes from fstat: a
  // regular file when output is redirected to one, Other for a terminal or a pipe.
  EXPECT_EQ(KindAt(place), S_ISREG(out.st_mode) ? FileKind::File : FileKind::Other);
}

TEST_F(Places, ANewFileReplacesTheTargetOfTheUsersLinkAndKeepsItsMode) {
  // 0640 differs from the 0644 a new file commonly gets, so a mode that was not carried over would
  // be noticed.
  ASSERT_EQ(chmod((root / "home/rc").c_str(), 0640), 0);
  fs::create_symlink(root / "home/rc", root / "shared/mine");
  FilePlace place;
  std::string reason;
  ASSERT_TRUE(FindFilePlace((root / "shared/mine").string(), place, reason)) << reason;
  NewFile file;
  // A FilePlace cannot be copied: its descriptor moves into the call, and place is not used
  // afterwards.
  ASSERT_TRUE(file.Make(std::move(place), reason)) << reason;
  EXPECT_EQ(ScratchFileCount(), 1);
  EXPECT_EQ(fs::path(file.TempPath()).parent_path(), root / "home") << "beside the target";
  ASSERT_EQ(write(file.fd(), "new", 3), 3);
  ASSERT_TRUE(file.Commit(reason)) << reason;
  EXPECT_EQ(ScratchFileCount(), 0);
  EXPECT_EQ(Slurp(root / "home/rc"), "new");
  EXPECT_TRUE(fs::is_symlink(root / "shared/mine")) << "the link stays a link";
  // Owner read and write plus group read is the 0640 set above; the mask leaves the set-id and
  // sticky bits out.
  EXPECT_EQ(fs::status(root / "home/rc").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(root / "home"), std::vector<std::string>{"rc"}) << "no scratch file left";
}

TEST_F(Places, ANewFileThatMustNotReplaceFailsOnATakenName) {
  FilePlace place;
  std::string reason;
  ASSERT_TRUE(FindFilePlace((root / "home/rc").string(), place, reason));
  NewFile file;
  ASSERT_TRUE(file.Make(std::move(place), reason)) << reason;
  EXPECT_FALSE(file.Commit(reason, true));
  EXPECT_EQ(reason, std::strerror(EEXIST));
  EXPECT_EQ(Slurp(root / "home/rc"), "the user's own");
  // Checked while file is still alive, so the scratch name has to be gone once Commit has failed,
  // not just after the destructor.
  EXPECT_EQ(Names(root / "home"), std::vector<std::string>{"rc"});
}

TEST_F(Places, TheLongestNameGetsAScratchNameBesideIt) {
  // At NAME_MAX there is no room for a suffix, so a scratch name formed by lengthening this one
  // would be refused by the system.
  std::string name(NAME_MAX, 'n');
  FilePlace place;
  std::string reason;
  ASSERT_TRUE(FindFilePlace((root / "home" / name).string(), place, reason)) << reason;
  NewFile file;
  ASSERT_TRUE(file.Make(std::move(place), reason)) << reason;
  ASSERT_TRUE(file.Commit(reason)) << reason;
  EXPECT_TRUE(fs::exists(root / "home" / name));
}

// Each ending of a child that has a new file half-written: the signals
// that end a program, and exit().
TEST_F(Places, NoScratchFileOutlivesAnEndingBySignalOrExit) {
  const struct {
    const char* what;
    int signal;  // 0: exit(5)
  } cases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"exit", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A child inherits ignored signals (SIGHUP under nohup, for one), and raise would then
      // simply return. Reset before Make, so the file is made with the defaults in place.
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
      FilePlace place;
      std::string reason;
      NewFile* file = new NewFile;  // never destroyed: the ending comes first
      if (!FindFilePlace((root / "home/out.scr").string(), place, reason) ||
          !file->Make(std::move(place), reason)) {
        // _exit skips the exit handlers, and 98 and 99 differ from the expected 5, so a failed
        // setup is not taken for a good ending.
        _exit(99);
      }
      if (write(file->fd(), "half", 4) != 4) _exit(98);
      if (c.signal) raise(c.signal);
      // Unlike _exit, this runs the exit handlers. A signal case that survives its raise also
      // lands here, and the parent's WIFSIGNALED check then fails.
      std::exit(5);
    }
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    if (c.signal) {
      ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
      EXPECT_EQ(WTERMSIG(raw), c.signal) << "ended as the system ends it";
    } else {
      ASSERT_TRUE(WIFEXITED(raw));
      EXPECT_EQ(WEXITSTATUS(raw), 5);
    }
    // Neither a scratch file nor out.scr may be there: the half-written file was never committed,
    // so its final name must not appear.
    EXPECT_EQ(Names(root / "home"), std::vector<std::string>{"rc"});
  }
}

}  // namespace
}  // namespace pav
