// SPDX-License-Identifier: MIT
// Printing and the programs the authoring program starts: the print job
// and the printer's message with its retry, F10 with the real player, the
// packager with its default and its report, the library program, the
// command interpreter, and names that must stay one argument.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "authoring/commands.h"
#include "authoring/desk_testing.h"
#include "frontends/screen_text_testing.h"
#include "frontends/terminal/tmux_harness.h"
#include "machine/shell_quote.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::DeskScenario;
using desktest::RunDesk;
using desktest::RunDeskScenario;
using desktest::ScratchDir;
using desktest::TypeText;
using scenario::Lines;
using scenario::ShowDir;
using testing::ExpectScreen;

// A file that does not exist reads as an empty text, so a missing output shows up as a failed
// comparison. Binary mode keeps the "\r\n" line ends that the tests compare.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

DeskScenario Printing(const ShowDir& dir, const std::string& printer, const std::string& feed) {
  DeskScenario s;
  s.dir = &dir;
  s.commandLine = "P.SPT";
  s.feed = feed;
  s.printer = printer;
  return s;
}

// Programs started in these tests are found beside the running program
// (the machine's own directory), as the system's programs are.
struct FakePrograms {
  ScratchDir bin;
  // Adding a name a second time replaces its script, which lets one test change a program's answer
  // between two runs.
  void Add(const std::string& name, const std::string& body) const {
    std::string path = bin.Write(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
  }
};

TEST(Printing, TheScriptWithOneMoreLineAndAFormFeedAppended) {
  ShowDir dir;
  ScratchDir host;
  dir.Write("P.SPT", Lines({"SHOW A 1", "WAIT"}));
  std::string printer = host.path() + "printer.txt";
  DeskRun run = RunDeskScenario(Printing(dir, printer, "F3 p Enter"));
  EXPECT_EQ(run.status(), 3);
  // The text ends with an empty line after the last script line, and the form feed follows it
  // directly, so a second job starts right behind the "\f".
  EXPECT_EQ(ReadFile(printer), "SHOW A 1\r\nWAIT\r\n\r\n\f");
  RunDeskScenario(Printing(dir, printer, "F3 p Enter"));
  EXPECT_EQ(ReadFile(printer), "SHOW A 1\r\nWAIT\r\n\r\n\fSHOW A 1\r\nWAIT\r\n\r\n\f") << "appended";
}

TEST(Printing, NotReadyGivesTheMessageAndSpaceTriesAgain) {
  ShowDir dir;
  ScratchDir host;
  dir.Write("P.SPT", Lines({"X"}));
  std::string printer = host.path() + "OFF/printer.txt";
  DeskRun gaveUp = RunDeskScenario(Printing(dir, printer, "F3 p Enter"));
  EXPECT_EQ(gaveUp.status(), 3);
  ExpectScreen(gaveUp.machine(), {11, 7, 13, 73}, R"screen(
╔═════════════════════════════════════════════════════════════════╗
║ Turn On Printer!  Press Space Bar to try again or Esc for menu. ║
╚═════════════════════════════════════════════════════════════════╝
)screen");
  EXPECT_EQ(gaveUp.beeps, 1);
  DeskRun escape = RunDeskScenario(Printing(dir, printer, "F3 p Enter Escape"));
  EXPECT_FALSE(std::filesystem::exists(printer));
  EXPECT_NE(escape.Row(12, 9, 24), "Turn On Printer!") << "the editor's redraw, no message box";

  // The printer is turned on while the beep sounds; Space prints.
  DeskScenario retry = Printing(dir, printer, "F3 p Enter Space");
  retry.setUp = [&](Machine& m) {
    m.speakerListeners.push_back([&](const Machine&) { std::filesystem::create_directories(host.path() + "OFF"); });
  };
  RunDeskScenario(retry);
  EXPECT_EQ(ReadFile(printer), "X\r\n\r\n\f");
}

// A show on the disk (the programs it starts work in its directory).
DeskRun RunWithPrograms(const ShowDir& dir, const std::string& programDir, const std::string& commandLine,
                        const std::string& feed) {
  DeskScenario s;
  s.dir = &dir;
  s.programDir = programDir;
  s.commandLine = commandLine;
  s.feed = feed;
  return RunDeskScenario(s);
}

// The print spooler, stood in for by lpstat and lp scripts on the PATH.
TEST(Printing, TheSpoolerTakesTheJobWhenItNamesADefaultDestination) {
  ShowDir dir;
  dir.Write("P.SPT", Lines({"WAIT"}));
  FakePrograms fake;
  ScratchDir out;
  fake.Add("lp", "cat > " + out.path() + "job\n");
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The scripts' directory goes in front, so the shell behind popen finds these lp and lpstat
  // before the system's own.
  setenv("PATH", (fake.bin.path() + ":" + path).c_str(), 1);
  // This answer has the words PrinterReady searches for, but without the colon after
  // "destination", so it must count as not ready. The later answer, "system default destination:
  // office", has the colon.
  fake.Add("lpstat", "echo 'no system default destination'\n");
  DeskRun none = RunDeskScenario(Printing(dir, "lp", "F3 p Enter"));
  fake.Add("lpstat", "echo 'system default destination: office'\n");
  DeskRun printed = RunDeskScenario(Printing(dir, "lp", "F3 p Enter"));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(none.Row(12, 9, 24), "Turn On Printer!");
  EXPECT_EQ(printed.beeps, 0);
  EXPECT_EQ(ReadFile(out.path() + "job"), "WAIT\r\n\r\n\f");
}

TEST(SaveAndRun, SavesThenPlaysTheScriptWithTheRealPlayerOnce) {
  if (tmuxtest::BuiltProgram("pavply").empty()) GTEST_SKIP() << "pavply is not built";
  // The player is a separate process, so the show must lie in a real directory where it can read
  // the script and write its output.
  ShowDir dir(ShowDir::OnDisk);
  DeskRun run = RunWithPrograms(dir, tmuxtest::BinaryDir(), "RUN ME.SPT", TypeText("RUN echo played >> RAN.TXT") + "F10 x");
  EXPECT_EQ(run.status(), 3);
  EXPECT_EQ(ReadFile(dir.path() + "/RUN ME.SPT"), "RUN echo played >> RAN.TXT\r\n\r\n");
  // The saved script has "played" in small letters, and the player's output is in capitals. Since
  // ">>" appends, a second run would leave two lines here.
  EXPECT_EQ(ReadFile(dir.path() + "/RAN.TXT"), "PLAYED\n") << "the player ran once";
  EXPECT_EQ(run.Row(2, 1, 9), " F3= File") << "the main screen drawn again";
  EXPECT_EQ(run.Line(1), "RUN echo played >> RAN.TXTx") << "the editor goes on with the next key";
}

TEST(SaveAndRun, AFailedSaveStartsNothing) {
  ShowDir dir(ShowDir::OnDisk);
  FakePrograms fake;
  fake.Add("pavply", "echo started > " + dir.path() + "/STARTED\n");
  DeskRun run = RunWithPrograms(dir, fake.bin.path(), dir.path() + "/MISSING/S.SPT", "\"x\" F10");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/STARTED"));
  EXPECT_EQ(run.Row(25, 1, 61), " Not saved: cannot write the file: No such file or directory ");
  EXPECT_EQ(run.Line(1), "x");
}

// The File menu's entry hands on to F10's command, and F10's key then goes
// to the editor, which ignores it: one save, one start, the next key typed.
TEST(SaveAndRun, TheFileMenusEntryRunsThePlayerOnce) {
  ShowDir dir(ShowDir::OnDisk);
  FakePrograms fake;
  fake.Add("pavply", "echo \"$@\" >> " + dir.path() + "/STARTS\n");
  DeskRun run = RunWithPrograms(dir, fake.bin.path(), "S.SPT", "\"x\" F3 s s s Enter y");
  EXPECT_EQ(run.status(), 3);
  EXPECT_EQ(ReadFile(dir.path() + "/STARTS"), "S.SPT\n");
  EXPECT_EQ(ReadFile(dir.path() + "/S.SPT"), "x\r\n\r\n");
  EXPECT_EQ(run.Line(1), "xy");
  EXPECT_EQ(run.Attr(2, 2), 0x70) << "the redraw gave the File menu's title back";
}

TEST(Packager, TheDefaultIsTheScriptAndItsPackageQuotedAsTwoArguments) {
  EXPECT_EQ(PackagerDefault("C:\\SHOWS\\DEMO.SPT"), "C:\\SHOWS\\DEMO.SPT C:\\SHOWS\\DEMO.SCX");
  EXPECT_EQ(PackagerDefault("C:\\MY.DIR\\DEMO.SPT"), "C:\\MY.DIR\\DEMO.SPT C:\\MY.DIR\\DEMO.SCX")
      << "the extension of the last component";
  // The last dot, at index 2, lies before the last component, which starts at index 5. It is no
  // extension, so ".SCX" is added to the whole name.
  EXPECT_EQ(PackagerDefault("/a.b/SHOW"), "/a.b/SHOW /a.b/SHOW.SCX");
  EXPECT_EQ(PackagerDefault("DEMO.V2.SPT"), "DEMO.V2.SPT DEMO.V2.SCX");

  ShowDir dir(ShowDir::OnDisk);
  FakePrograms fake;
  // Brackets and a line for each argument make the argument boundaries visible in ARGS. The echo
  // goes to standard output, which Packager redirects into its report.
  fake.Add("pavbuild", "printf '[%s]\\n' \"$@\" > " + dir.path() + "/ARGS\necho packed 12 DEMO.SPT\n");
  std::string name = "MY SHOW; TOUCH HACKED 'Q'.SPT";
  // The second Enter accepts the suggested text unchanged, which is the case where Packager quotes
  // both names itself. The feed ends there, so the run stops with the report still on the screen.
  DeskRun run = RunWithPrograms(dir, fake.bin.path(), name, "F3 End Up Up Enter Enter");
  EXPECT_EQ(ReadFile(dir.path() + "/ARGS"), "[" + name + "]\n[MY SHOW; TOUCH HACKED 'Q'.SCX]\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/HACKED"));
  EXPECT_EQ(run.Text(1), "packed 12 DEMO.SPT") << "the report on the program's screen";
  EXPECT_EQ(run.Text(2), "Press a key to continue");
  EXPECT_EQ(run.Attr(2, 1), 0x0F);
  EXPECT_FALSE(dir.Exists(name)) << "the script is not saved first";

  // M-c empties the field before the typing. A text that differs from the suggestion goes into the
  // command line unquoted, so its blank separates two arguments. The last Space answers the wait
  // for a key and brings the main screen back.
  DeskRun typed = RunWithPrograms(dir, fake.bin.path(), "A.SPT", "F3 End Up Up Enter M-c" + TypeText("X.SPT OUT") + "Enter Space");
  EXPECT_EQ(ReadFile(dir.path() + "/ARGS"), "[X.SPT]\n[OUT]\n") << "a typed text is the command's own";
  EXPECT_EQ(typed.Row(2, 1, 9), " F3= File") << "any key goes back";
}

TEST(OutsidePrograms, OneThatCannotBeStartedIsReported) {
  ShowDir dir(ShowDir::OnDisk);
  ScratchDir empty;
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The short search path keeps an installed pavstor or pavbuild elsewhere on the machine from
  // being found.
  setenv("PATH", "/usr/bin:/bin", 1);
  DeskRun library = RunWithPrograms(dir, empty.path(), "A.SPT", "M-v");
  DeskRun packager = RunWithPrograms(dir, empty.path(), "A.SPT", "F3 End Up Up Enter Enter");
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(library.Row(25, 1, 25), " Could not start pavstor ");
  EXPECT_EQ(library.beeps, 1);
  // Packager sends the error output into the report as well, so the shell's message is shown from
  // row 1 like any other report.
  EXPECT_NE(packager.Text(1).find("not found"), std::string::npos) << "the interpreter's own word";
  EXPECT_EQ(packager.beeps, 1);
}

TEST(OutsidePrograms, TheLibraryProgramAndTheInterpreterComeBackToAFullRedraw) {
  ShowDir dir(ShowDir::OnDisk);
  FakePrograms fake;
  fake.Add("pavstor", "echo \"$#\" > " + dir.path() + "/STOR\n");
  fake.Add("shell", "echo \"$@\" > " + dir.path() + "/SHELL\n");
  DeskRun library = RunWithPrograms(dir, fake.bin.path(), "A.SPT", "\"x\" M-v");
  EXPECT_EQ(ReadFile(dir.path() + "/STOR"), "0\n") << "started without arguments";
  EXPECT_EQ(library.Row(2, 1, 9), " F3= File");
  EXPECT_EQ(library.Line(1), "x");
  std::string comspec = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
  // COMSPEC is asked before SHELL, so setting it decides which interpreter is started whatever the
  // user's own shell is.
  setenv("COMSPEC", (fake.bin.path() + "shell").c_str(), 1);
  DeskRun shell = RunWithPrograms(dir, fake.bin.path(), "A.SPT", "F3 End Up Enter");
  comspec.empty() ? unsetenv("COMSPEC") : setenv("COMSPEC", comspec.c_str(), 1);
  std::string line = ReadFile(dir.path() + "/SHELL");
  // The script also receives the command line itself as its arguments, so the recorded text holds
  // both the printf with the message and the quoted name of the interpreter.
  EXPECT_NE(line.find("Type EXIT to return to Pavodesk"), std::string::npos) << line;
  EXPECT_NE(line.find("'" + fake.bin.path() + "shell'"), std::string::npos) << line;
  EXPECT_EQ(shell.Row(2, 1, 9), " F3= File");
}

// A name that runs the file X of the show's directory wherever a shell
// reads it unquoted: no way of starting a program may let one see it.
TEST(OutsidePrograms, NoShellSeesTheScriptsName) {
  const std::string name = "A;. ${PWD}${PWD%${PWD#?}}X;.SPT";
  const std::string output = "A;. ${PWD}${PWD%${PWD#?}}X;.SCX";
  struct Way {
    const char* what;
    std::string feed;
    std::string expectedArgs;  // what the program was given, one [word] a line; "" not looked at
  };
  const Way ways[] = {
      {"F10, the player", "\"x\" F10", "[" + name + "]\n"},
      {"Alt+V, the library program", "M-v", "[]\n"},
      {"the packager as suggested", "F3 End Up Up Enter Enter", "[" + name + "]\n[" + output + "]\n"},
      {"the packager's text edited", "F3 End Up Up Enter End BSpace BSpace BSpace \"ZIP\" Enter",
       "[A;.]\n[${PWD}${PWD%${PWD#?}}X;.SPT]\n[A;.]\n[${PWD}${PWD%${PWD#?}}X;.ZIP]\n"},
      {"the print spooler", "\"x\" F3 p Enter", ""},
      {"the command interpreter", "F3 End Up Enter", ""},
  };
  FakePrograms fake;
  ShowDir dir(ShowDir::OnDisk);
  const std::string args = dir.path() + "/ARGS";
  for (const char* program : {"pavply", "pavstor", "pavbuild", "lp", "shell"}) {
    fake.Add(program, "cat >/dev/null </dev/null; printf '[%s]\\n' \"$@\" > '" + args + "'\n");
  }
  fake.Add("lpstat", "echo 'system default destination: office'\n");
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string comspec = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
  setenv("PATH", (fake.bin.path() + ":" + path).c_str(), 1);
  setenv("COMSPEC", (fake.bin.path() + "shell").c_str(), 1);
  for (const Way& way : ways) {
    dir.Write("X", "touch pwned\n");
    std::filesystem::remove(args);
    DeskScenario s;
    s.dir = &dir;
    s.programDir = fake.bin.path();
    s.commandLine = name;
    s.feed = way.feed;
    RunDeskScenario(s);
    EXPECT_TRUE(std::filesystem::exists(args)) << way.what << ": the program was started";
    EXPECT_FALSE(dir.Exists("pwned")) << way.what;
    if (!way.expectedArgs.empty()) {
      EXPECT_EQ(ReadFile(args), way.expectedArgs) << way.what;
    }
  }
  setenv("PATH", path.c_str(), 1);
  comspec.empty() ? unsetenv("COMSPEC") : setenv("COMSPEC", comspec.c_str(), 1);
}

// Whatever befalls the program while a child has the terminal (the
// terminal closed, both killed), the changes are already in their copy.
TEST(OutsidePrograms, UnsavedChangesAreInTheirCopyBeforeAChildStarts) {
  ShowDir dir(ShowDir::OnDisk);
  FakePrograms fake;
  fake.Add("pavstor", "cat A.SPT.RECOVER > SEEN 2>/dev/null\n");
  dir.Write("A.SPT", Lines({"SHOW A 1"}));
  RunWithPrograms(dir, fake.bin.path(), "A.SPT", "\"X\" M-v");
  EXPECT_EQ(dir.Read("SEEN"), "XHOW A 1\r\n\r\n");
  std::filesystem::remove(dir.path() + "/A.SPT.RECOVER");
  std::filesystem::remove(dir.path() + "/SEEN");
  RunWithPrograms(dir, fake.bin.path(), "A.SPT", "M-v");
  EXPECT_EQ(dir.Read("SEEN"), "") << "no copy without changes";
}

TEST(OutsidePrograms, AnEditedCommandTailIsSplitIntoWords) {
  using Words = std::vector<std::string>;
  const std::pair<const char*, Words> cases[] = {
      {"A.SPT OUT", {"A.SPT", "OUT"}},
      {"  A.SPT   OUT  ", {"A.SPT", "OUT"}},
      {"A.SPT\tOUT", {"A.SPT", "OUT"}},
      {"\"MY SHOW.SPT\" \"MY SHOW.SCX\"", {"MY SHOW.SPT", "MY SHOW.SCX"}},
      {"A\"B C\"D E", {"AB CD", "E"}},
      {"\"\" X", {"", "X"}},
      {"\"OPEN TO THE END", {"OPEN TO THE END"}},
      {"$(touch x) `y` ;z", {"$(touch", "x)", "`y`", ";z"}},
      {"", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(SplitWords(text), words) << text;
  EXPECT_EQ(PackagerWords("A B.SPT", "A B.SPT A B.SCX"), (Words{"pavbuild", "A B.SPT", "A B.SCX"}))
      << "the suggestion unchanged: the two names as they are";
  EXPECT_EQ(PackagerWords("A B.SPT", "A B.SPT OUT.SCX"), (Words{"pavbuild", "A", "B.SPT", "OUT.SCX"}));
  EXPECT_EQ(PackagerWords("-N.SPT", "-N.SPT -N.SCX"), (Words{"pavbuild", "--", "-N.SPT", "-N.SCX"}))
      << "a name is never an option";
  EXPECT_EQ(ProgramAndNames("pavply", {"--dump=X"}), (Words{"pavply", "--", "--dump=X"}));
  EXPECT_EQ(ProgramAndNames("pavply", {"A.SPT"}), (Words{"pavply", "A.SPT"}));
}

TEST(OutsidePrograms, NamesAreQuotedForTheInterpreter) {
  EXPECT_EQ(ShellQuote("A.SPT"), "'A.SPT'");
  EXPECT_EQ(ShellQuote("my show.spt"), "'my show.spt'");
  EXPECT_EQ(ShellQuote("it's;rm -rf x"), "'it'\\''s;rm -rf x'");
  EXPECT_EQ(ShellQuote("$(x) `y`"), "'$(x) `y`'");
}

}  // namespace
}  // namespace pav
