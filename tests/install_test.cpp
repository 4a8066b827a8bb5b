// SPDX-License-Identifier: MIT
// An installed copy works without the build tree: the build is installed
// into a temporary prefix (DESTDIR, prefix /usr, stripped as the package
// is), its files are where users and their tools look for them, and the
// installed programs play the installed demo headless with its feed,
// finding the programs a show starts and the web player's page beside
// themselves, with the same last screen as the build tree's run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "player/effects/effects.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One installation for the whole suite: installing takes a few seconds.
class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new ScratchDir("pavinstall");
    std::string command = "DESTDIR=" + Quote(root_->path.string()) + " cmake --install " +
                          Quote(BuiltProgram("").string()) + " --prefix /usr --strip 2>&1";
    install_ = new Output(RunShell(command));
  }
  static void TearDownTestSuite() {
    delete install_;
    delete root_;
  }
  void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->text; }

  static fs::path Usr() { return root_->path / "usr"; }
  static fs::path Demo() { return Usr() / "share" / "pavolin" / "demo"; }

  // Runs COMMAND in DIR with a PATH that holds nothing of the build, and
  // COMSPEC a shell that notes each command line a show hands it.
  static Output RunInstalled(const fs::path& dir, const std::string& command, const fs::path& commands) {
    fs::path shell = commands.parent_path() / "comspec";
    std::ofstream(shell) << "#!/bin/sh\nprintf '%s\\n' \"$2\" >> " << Quote(commands.string()) << "\nexec /bin/sh \"$@\"\n";
    fs::permissions(shell, fs::perms::owner_all);
    return RunShell("cd " + Quote(dir.string()) + " && env -i PATH=/usr/bin:/bin HOME=" + Quote(dir.string()) +
                    " COMSPEC=" + Quote(shell.string()) + " " + command + " 2>&1 </dev/null");
  }

  static ScratchDir* root_;
  static Output* install_;
};

ScratchDir* Installed::root_ = nullptr;
Output* Installed::install_ = nullptr;

TEST_F(Installed, FilesAreWhereTheirUsersLook) {
  std::vector<fs::path> expected = {
      "bin/pavply", "bin/pavdesk", "bin/pavtun1", "bin/pavtun3", "bin/pavstor", "bin/pavconv", "bin/pavbuild",
      "share/pavolin/demo/PAVOLINA.SPT", "share/pavolin/demo/RECORD.KEYS", "share/pavolin/demo/PAVOLINA.SCX",
      "share/pavolin/demo/DEMO.LBR", "share/pavolin/demo/E29.SCR",
      "share/vim/vimfiles/ftdetect/pavolin.vim", "share/vim/vimfiles/syntax/pavolin.vim",
      "share/pavolin/editors/vscode/syntaxes/pavolin.tmLanguage.json",
      "share/bash-completion/completions/pavply", "share/bash-completion/completions/pavbuild",
      "share/doc/pavolin/manual.md",
      "share/doc/pavolin/README.md", "share/doc/pavolin/images/demo.png",
      "share/applications/pavply.desktop", "share/applications/pavdesk.desktop",
      "share/mime/packages/pavolin.xml", "share/icons/hicolor/scalable/apps/pavolin.svg"};
  for (int n = 1; n <= kEffectCount; ++n) {
    expected.push_back("share/doc/pavolin/images/effects/" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".gif");
  }
  if (fs::exists(BuiltProgram("pavgrab"))) expected.push_back("bin/pavgrab");
  if (fs::exists(BuiltProgram("pavolin-video.so"))) expected.push_back("lib/pavolin/pavolin-video.so");
  if (fs::exists(BuiltProgram("pavply-web.html"))) {
    expected.push_back("share/pavolin/pavply-web.html");
    expected.push_back("share/pavolin/demo/PAVOLINA.html");
  }
  if (fs::exists(BuiltProgram("man") / "pavply.1.gz")) {
    for (const char* page : {"man1/pavply.1.gz", "man1/pavtun1.1.gz", "man1/pavtun3.1.gz", "man5/pavolin-script.5.gz",
                             "man5/pavolin-screen.5.gz", "man5/pavolin-library.5.gz", "man5/pavolin-package.5.gz"}) {
      expected.push_back(fs::path("share/man") / page);
    }
  }
  for (const fs::path& file : expected) EXPECT_TRUE(fs::exists(Usr() / file)) << file;
  // The pages for the system's developers stay in the source tree.
  for (const char* page : {"architecture.md", "fuzzing.md"}) {
    EXPECT_FALSE(fs::exists(Usr() / "share/doc/pavolin" / page)) << page;
  }
  // The installed manual shows the pictures beside it.
  EXPECT_NE(ReadAll(Usr() / "share/doc/pavolin/manual.md").find("](images/effects/01.gif)"), std::string::npos);
}

// bash-completion loads a command's completions on first use from the
// file of its name in the data directories; every program has one.
TEST_F(Installed, CompletionLoadsForEveryProgram) {
  const std::string loader = "/usr/share/bash-completion/bash_completion";
  if (!fs::exists(loader)) GTEST_SKIP() << "bash-completion is not installed";
  std::string script = "source " + loader + "\n";
  for (const std::string& program : UserPrograms()) {
    script += "_completion_loader " + program + "; complete -p " + program + "\n";
  }
  Output got = RunShell("XDG_DATA_DIRS=" + Quote((Usr() / "share").string()) + " bash --norc --noprofile -c " +
                        Quote(script) + " 2>&1");
  std::string expected;
  for (const std::string& program : UserPrograms()) expected += "complete -F _pavolin " + program + "\n";
  EXPECT_EQ(got.text, expected);
}

TEST_F(Installed, TextsNameNothingOfTheBuild) {
  const std::string source = PAV_SOURCE_DIR, build = BuiltProgram("").lexically_normal().string();
  for (const auto& entry : fs::recursive_directory_iterator(Usr() / "share")) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext == ".gif" || ext == ".png" || ext == ".gz" || ext == ".SCR" || ext == ".LBR" || ext == ".SCX") continue;
    std::string text = ReadAll(entry.path());
    EXPECT_EQ(text.find(source), std::string::npos) << entry.path() << " names the source tree";
    EXPECT_EQ(text.find(build), std::string::npos) << entry.path() << " names the build tree";
  }
}

TEST_F(Installed, VersionAnswers) {
  ScratchDir work("pavinstalled");
  Output version = RunInstalled(work.path, Quote((Usr() / "bin/pavply").string()) + " --version", work.path / "run");
  EXPECT_EQ(version.status, 0) << version.text;
  EXPECT_EQ(version.text, "pavply 4.0.0\n");
}

// The names of the files in DIR and below.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().string());
  return names;
}

// The installed demo plays from another directory as the build's does,
// and writes nothing into its own (which users cannot write): its RUN
// PAVTUN1 starts the installed tune player, its feed's last snap: and its
// end leave the build's screens.
TEST_F(Installed, DemoPlaysHeadlessWithItsFeed) {
  ScratchDir work("pavinstalled"), reference("pavbuilt");
  const std::set<std::string> before = Listing(Demo());
  const std::string options = " --display=headless --dump=end.scr --keys-file=";
  Output run = RunInstalled(work.path,
                            Quote((Usr() / "bin/pavply").string()) + options + Quote((Demo() / "RECORD.KEYS").string()) +
                                " " + Quote((Demo() / "PAVOLINA.SPT").string()),
                            work.path / "run");
  EXPECT_EQ(run.status, 0) << run.text;
  EXPECT_NE(ReadAll(work.path / "run").find((Usr() / "bin/pavtun1").string()), std::string::npos);
  EXPECT_EQ(Listing(Demo()), before);

  const fs::path built = BuiltProgram("examples") / "demo";
  Output ran = RunInstalled(reference.path,
                            Quote(BuiltProgram("pavply").string()) + options + Quote((built / "RECORD.KEYS").string()) +
                                " " + Quote((built / "PAVOLINA.SPT").string()),
                            reference.path / "run");
  EXPECT_EQ(ran.status, 0) << ran.text;
  for (const char* screen : {"demo-end.scr", "end.scr"}) {
    EXPECT_TRUE(fs::exists(work.path / screen)) << screen;
    EXPECT_EQ(ReadAll(work.path / screen), ReadAll(reference.path / screen)) << screen;
  }
}

// The installed player finds its video module in its own lib/pavolin
// (none is beside it in bin/).
TEST_F(Installed, RecordsAVideoWithItsModule) {
  if (!fs::exists(BuiltProgram("pavolin-video.so"))) GTEST_SKIP() << "the video module is not built here";
  ScratchDir work("pavinstvideo");
  Output run = RunInstalled(work.path,
                            Quote((Usr() / "bin/pavply").string()) + " --display=headless --no-title --max-ticks=40" +
                                " --record=title.mp4 " + Quote((Demo() / "PAVOLINA.SPT").string()),
                            work.path / "run");
  EXPECT_EQ(run.status, 4) << run.text;  // the time limit, at the title
  EXPECT_GT(fs::file_size(work.path / "title.mp4"), 1000u) << run.text;
}

// The icon's PNG sizes are made from its SVG, each as large as its folder
// says (a PNG's width and height are the big-endian words at bytes 16
// and 20).
TEST_F(Installed, IconHasEverySize) {
  if (!Have("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed: no PNG sizes";
  for (unsigned size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u}) {
    std::string dir = std::to_string(size) + "x" + std::to_string(size);
    std::string png = ReadAll(Usr() / "share/icons/hicolor" / dir / "apps/pavolin.png");
    ASSERT_GE(png.size(), 24u) << dir;
    auto word = [&](size_t at) {
      return unsigned(uint8_t(png[at])) << 24 | unsigned(uint8_t(png[at + 1])) << 16 |
             unsigned(uint8_t(png[at + 2])) << 8 | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(png.substr(1, 3), "PNG") << dir;
    EXPECT_EQ(word(16), size) << dir;
    EXPECT_EQ(word(20), size) << dir;
  }
}

// A desktop (here GLib's, through xdg-mime) knows the installed file
// types, by name in letters of either case and by the first bytes of a
// file without one, and opens a script or a package with the player.
TEST_F(Installed, DesktopKnowsTheFileTypesAndPlaysShows) {
  for (const char* tool : {"desktop-file-validate", "update-mime-database", "update-desktop-database", "xdg-mime",
                           "gio"}) {
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh test installs it)";
  }
  const fs::path share = Usr() / "share";
  Output valid = RunShell("desktop-file-validate " + Quote((share / "applications/pavply.desktop").string()) + " " +
                          Quote((share / "applications/pavdesk.desktop").string()) + " 2>&1");
  EXPECT_EQ(valid.status, 0) << valid.text;
  EXPECT_EQ(valid.text, "");
  ScratchDir data("pavdesktop");
  fs::copy(share / "mime", data.path / "mime", fs::copy_options::recursive);
  fs::copy(share / "applications", data.path / "applications", fs::copy_options::recursive);
  Output made = RunShell("update-mime-database " + Quote((data.path / "mime").string()) + " 2>&1 && " +
                         "update-desktop-database " + Quote((data.path / "applications").string()) + " 2>&1");
  ASSERT_EQ(made.status, 0) << made.text;
  const std::string env = "env XDG_CURRENT_DESKTOP=GNOME HOME=" + Quote(data.path.string()) +
                          " XDG_DATA_HOME=" + Quote(data.path.string()) + " XDG_DATA_DIRS=" +
                          Quote(data.path.string() + ":/usr/share") + " xdg-mime query ";
  const struct {
    const char* demoFile;
    const char* copiedAs;
    const char* type;
  } cases[] = {{"PAVOLINA.SPT", "show.spt", "application/x-pavolin-script"},
               {"PAVOLINA.SCX", "show.scx", "application/x-pavolin-package"},
               {"PAVOLINA.SCX", "package", "application/x-pavolin-package"},
               {"DEMO.LBR", "DEMO.LBR", "application/x-pavolin-library"},
               {"DEMO.LBR", "library", "application/x-pavolin-library"},
               {"E01.SCR", "E01.SCR", "application/x-pavolin-screen"},
               {"E01.SCR", "screen", "application/x-pavolin-screen"}};
  for (const auto& c : cases) {
    fs::path file = data.path / c.copiedAs;
    fs::copy_file(Demo() / c.demoFile, file, fs::copy_options::overwrite_existing);
    EXPECT_EQ(RunShell(env + "filetype " + Quote(file.string()) + " 2>&1").text, std::string(c.type) + "\n")
        << c.copiedAs;
  }
  for (const char* shown : {"application/x-pavolin-script", "application/x-pavolin-package"}) {
    EXPECT_EQ(RunShell(env + "default " + shown + " 2>&1").text, "pavply.desktop\n") << shown;
  }
}

// The package plays from anywhere, and pavbuild finds the web player's
// page in its share/pavolin.
TEST_F(Installed, PackagePlaysAndBecomesAPageFromAnywhere) {
  ScratchDir work("pavinstalled");
  const fs::path bin = Usr() / "bin";
  Output run = RunInstalled(work.path,
                            Quote((bin / "pavply").string()) + " --display=headless --keys-file=" +
                                Quote((Demo() / "RECORD.KEYS").string()) + " " + Quote((Demo() / "PAVOLINA.SCX").string()),
                            work.path / "run");
  EXPECT_EQ(run.status, 0) << run.text;
  if (!fs::exists(Usr() / "share/pavolin/pavply-web.html")) GTEST_SKIP() << "the web player is not built here";
  Output page = RunInstalled(work.path,
                             Quote((bin / "pavbuild").string()) + " " + Quote((Demo() / "PAVOLINA.SPT").string()) +
                                 " SHOW.html",
                             work.path / "run");
  EXPECT_EQ(page.status, 0) << page.text;
  EXPECT_TRUE(fs::exists(work.path / "SHOW.html"));
}

// The installed programs find their modules in the installed copy's own
// library directory: the window module's SDL answers (there is no
// display in the test's environment), and the package module reads.
TEST_F(Installed, ProgramsFindTheirModules) {
  if (!fs::exists(BuiltProgram("pavolin-window.so"))) GTEST_SKIP() << "the window module is not built";
  ScratchDir work("pavinstalled");
  Output run = RunInstalled(work.path,
                            Quote((Usr() / "bin" / "pavply").string()) + " --display=window --no-title " +
                                Quote((Demo() / "PAVOLINA.SPT").string()),
                            work.path / "run");
  EXPECT_NE(run.text.find("window: no window can be shown here"), std::string::npos) << run.text;
  EXPECT_EQ(run.text.find("is not installed"), std::string::npos) << run.text;
}

}  // namespace
}  // namespace pav
