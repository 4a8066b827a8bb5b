// SPDX-License-Identifier: MIT
// The library program a user works in, headless on files in memory: a key
// feed in, the library file and the screen out.  Adding, replacing and
// deleting entries, showing one, saving, quitting with and without unsaved
// changes, and the bad inputs: a broken library, an unreadable screen file,
// a directory that takes no new file.  Last, the authoring program's File
// menu starting the real program and drawing its own screen again after it.
#include "tools/pavstor_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "authoring/desk_testing.h"
#include "formats/screen_file.h"
#include "frontends/terminal/tmux_harness.h"

namespace pav {
namespace {

using scenario::ShowDir;

// The session belongs to the result and not to the run, so a test can look at the library and its
// flags after the machine has ended, even when the feed ran out in the middle of the key loop.
struct StorRun : desktest::ScreenRun {
  std::unique_ptr<LibrarySession> session;
};

// Runs the session on a headless machine over the directory's files. Status 0 means the session
// came to its own end, since the callback returns only after a quit; status 3 means the feed ran
// out while the program was still waiting for a key. Most tests stop that way on purpose, because
// quitting clears the screen they want to look at.
StorRun RunStor(const ShowDir& dir, const std::string& library, const std::string& feed,
                AdapterKind adapter = AdapterKind::Vga) {
  HeadlessConfig config;
  config.files = dir.files();
  config.feed = feed;
  config.adapter = adapter;
  StorRun result;
  result.session = std::make_unique<LibrarySession>();
  result.run = RunHeadless(config, [&](Machine& m) {
    desktest::CountBeeps(m, result.beeps);
    result.session->con = MakeConsole(m);
    RunLibrarySession(*result.session, library);
    return 0;
  });
  return result;
}

// A screen whose cells all differ from those of another seed.
std::vector<uint16_t> Cells(int seed) {
  // The letter moves on by one per cell and the attribute by one per row, both shifted by the
  // seed. The attribute runs from 1 to 15, so no cell is 0 and an unpacked cell can be told from
  // an untouched one. With seed 7 the first cell is 'H' with attribute 8.
  std::vector<uint16_t> cells(kScreenCells);
  for (int i = 0; i < kScreenCells; ++i) {
    cells[size_t(i)] = uint16_t(('A' + (i + seed) % 26) | (((i / 80 + seed) % 15 + 1) << 8));
  }
  return cells;
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Entries get the seeds 1, 2 and so on in their order, so a test can rebuild what an entry holds:
// in DEMO.LBR, TITLE is Cells(1) and MENU is the window cut from Cells(2).
std::string LibraryBytes(const std::vector<std::pair<std::string, LibraryWindow>>& entries) {
  Library lib;
  int seed = 0;
  for (const auto& [name, window] : entries) {
    lib.entries.push_back({name, window, 25, PackWindow(Cells(++seed), window)});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeLibrary(lib, bytes, error);
  return Bytes(bytes);
}

// The entries of a library file in the show directory, by name, with the
// screen each unpacks to (an all-zero screen outside its window).
struct Stored {
  std::string name;
  std::vector<uint16_t> cells;
};
// A file that does not decode gives an empty list, so a comparison of names fails in the test that
// asked instead of stopping here.
std::vector<Stored> StoredEntries(const ShowDir& dir, const std::string& file) {
  std::string text = dir.Read(file);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  Library lib;
  std::string error;
  std::vector<Stored> out;
  if (!DecodeLibrary(bytes, lib, error)) return out;
  for (const LibraryEntry& e : lib.entries) {
    Stored s{e.name, std::vector<uint16_t>(kScreenCells, 0)};
    UnpackCells(e.packed, s.cells);
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> Names(const std::vector<Stored>& entries) {
  std::vector<std::string> names;
  for (const Stored& e : entries) names.push_back(e.name);
  return names;
}

// The order is top, left, bottom, right, counted from 1 with both edges included.
const LibraryWindow kWhole{1, 1, 25, 80};

// The feed uses tmux's key names: IC is Ins, DC is Del, and M- stands for Alt. After IC, the first
// Enter picks a screen file and the second accepts the entry name offered, which is the file's
// name without its extension. M-c empties that field before another name is typed.
struct Scenario {
  const char* title;
  std::function<void(const ShowDir&)> files;  // what the directory holds
  const char* library;
  const char* feed;
  int status;
  std::vector<std::string> entries;  // of the library's file, in order; {"-"}: the file as it was
  const char* statusLine;            // row 25 at the end; null: not looked at
  // Needed when the run starts untitled, since library is then empty and names no file to compare.
  const char* file = nullptr;        // the file looked at, when not the library named
};

// DEMO.LBR: TITLE, then MENU, a window of rows 5-10, columns 20-60.
void DemoLibrary(const ShowDir& dir) {
  dir.Write("DEMO.LBR", LibraryBytes({{"TITLE", kWhole}, {"MENU", {5, 20, 10, 60}}}));
}

void OnlyA(const ShowDir& dir) { dir.WriteScreen("A.SCR", Cells(7)); }

void DemoAndA(const ShowDir& dir) {
  DemoLibrary(dir);
  OnlyA(dir);
}

// One scenario a line or two.
// clang-format off
const Scenario kScenarios[] = {
    {"OneScreenMakesANewLibrary", OnlyA, "NEW.LBR", "IC Enter Enter F2 Escape", 0, {"A"}, nullptr},
    {"TheNewLibraryIsNotWrittenUntilSaved", OnlyA, "NEW.LBR", "IC Enter Enter", 3, {"-"},
     "Entry A added from A.SCR"},
    {"DeleteWithY", DemoLibrary, "DEMO.LBR", "Down DC y F2 Escape", 0, {"TITLE"}, nullptr},
    {"DeleteWithN", DemoLibrary, "DEMO.LBR", "Down DC n", 3, {"TITLE", "MENU"},
     "DEMO.LBR                                2 entries, 4549 bytes"},
    {"DeleteAsks", DemoLibrary, "DEMO.LBR", "DC", 3, {"TITLE", "MENU"}, "Delete TITLE? (Y/N)"},
    {"ANameInTheLibraryReplacesItsEntry",
     [](const ShowDir& d) {
       // TITLE.SCR is the only screen file here, so the name offered is TITLE, which the library
       // already has. The entry count must stay at two.
       DemoLibrary(d);
       d.WriteScreen("TITLE.SCR", Cells(9));
     },
     "DEMO.LBR",
     "IC Enter Enter", 3, {"TITLE", "MENU"}, "Entry TITLE replaced by TITLE.SCR"},
    {"ANameWithABlankIsRefused", OnlyA, "NEW.LBR", "IC Enter M-c \"MY NAME\" Enter", 3, {"-"},
     "Not added: an entry's name is 1 to 8 characters without blanks"},
    {"QuitAsksAndYSaves", OnlyA, "NEW.LBR", "IC Enter Enter Escape y", 0, {"A"}, nullptr},
    {"QuitAsksAndYSavesAnUntitledOneUnderTheNameAsked", OnlyA, "", "IC Enter Enter M-F1 y SHOWS Enter", 0, {"A"},
     nullptr, "SHOWS.LBR"},
    {"EscapeAtTheNameAddsNothing", OnlyA, "NEW.LBR", "IC Enter Escape", 3, {"-"},
     "NEW.LBR                                 0 entries, 21 bytes"},
    {"QuitAsksAndNDoesNotSave", OnlyA, "NEW.LBR", "IC Enter Enter Escape n", 0, {"-"}, nullptr},
    {"QuitAsksAndEscapeStays", OnlyA, "NEW.LBR", "IC Enter Enter M-F1 Escape", 3, {"-"},
     "NEW.LBR                                 1 entry, 4039 bytes, not saved"},
    {"TheQuestion", OnlyA, "NEW.LBR", "IC Enter Enter Escape", 3, {"-"}, "Save changes? (Y/N)"},
    {"AnUntitledLibraryAsksForItsName", OnlyA, "", "IC Enter Enter F2 SHOWS Enter Escape", 0, {"A"}, nullptr,
     "SHOWS.LBR"},
    {"NotALibraryOpensNothing", [](const ShowDir& d) { d.Write("BAD.LBR", "TITLE=A.SCR"); }, "BAD.LBR", "", 3,
     {"-"}, "BAD.LBR: not a screen library (too short or no FDh header)"},
    {"AWrongSignatureOpensNothing",
     [](const ShowDir& d) {
       std::string bytes = LibraryBytes({{"TITLE", kWhole}});
       // Only this byte changes and the header stays whole, so the file gets past the header check
       // and must be refused for its signature.
       bytes[9] = 27;
       d.Write("SIG.LBR", bytes);
     },
     "SIG.LBR", "", 3, {"-"}, "SIG.LBR: not a screen library (no signature)"},
    {"ATruncatedLibraryOpensNothing",
     [](const ShowDir& d) { d.Write("CUT.LBR", LibraryBytes({{"TITLE", kWhole}}).substr(0, 600)); }, "CUT.LBR", "", 3,
     {"-"}, "CUT.LBR: damaged library: entry 1 (TITLE) has a bad window or runs past the file"},
    {"AFileThatIsNotAScreenIsRefused", [](const ShowDir& d) { d.Write("A.SCR", "hello, world"); }, "NEW.LBR",
     "IC Enter", 3, {"-"}, "Not added: A.SCR is not a screen file"},
    {"AScreenFileShorterThanItsHeaderIsRefused",
     [](const ShowDir& d) { d.Write("A.SCR", Bytes(EncodeScreenFile(Cells(1), 0xB800)).substr(0, 3000)); },
     "NEW.LBR", "IC Enter", 3, {"-"}, "Not added: A.SCR is shorter than its header says"},
    {"AnEntryTooManyForThePlayerIsRefused",
     [](const ShowDir& d) {
       OnlyA(d);
       std::vector<std::pair<std::string, LibraryWindow>> entries;
       // A whole-screen entry takes 4018 bytes, the difference between the 4039 of a library with
       // one and the 21 of an empty one. Sixteen make 64288 and still fit under 65535; the
       // seventeenth, added by the feed, brings them to 68306.
       for (int i = 1; i <= 16; ++i) entries.push_back({"E" + std::to_string(i), kWhole});
       d.Write("FULL.LBR", LibraryBytes(entries));
     },
     "FULL.LBR", "IC Enter Enter", 3, {"-"}, "Not added: library too large (68320 bytes; the player reads 65535)"},
    {"NoScreenFiles", DemoLibrary, "NEW.LBR", "IC", 3, {"-"}, "No screen files (*.SCR) in the current directory"},
    // An untitled library saved under the name of a file that is there.
    {"SavingOverAFileAsks", DemoAndA, "", "IC Enter Enter F2 DEMO Enter", 3, {"-"},
     "DEMO.LBR exists: replace it? (Y/N)", "DEMO.LBR"},
    {"SavingOverAFileInOtherLettersAsks", DemoAndA, "", "IC Enter Enter F2 demo Enter", 3, {"-"},
     "demo.LBR exists: replace it? (Y/N)", "DEMO.LBR"},
    {"NKeepsTheFile", DemoAndA, "", "IC Enter Enter F2 DEMO Enter n", 3, {"-"}, "Not saved", "DEMO.LBR"},
    {"EscapeKeepsTheFile", DemoAndA, "", "IC Enter Enter F2 DEMO Enter Escape", 3, {"-"}, "Not saved", "DEMO.LBR"},
    {"YReplacesIt", DemoAndA, "", "IC Enter Enter F2 DEMO Enter y", 3, {"A"}, "Saved DEMO.LBR", "DEMO.LBR"},
    {"QuittingAsksTooAndNStays", DemoAndA, "", "IC Enter Enter Escape y DEMO Enter n", 3, {"-"}, "Not saved",
     "DEMO.LBR"},
    {"ANewNameDoesNotAsk", DemoAndA, "", "IC Enter Enter F2 OTHER Enter", 3, {"A"}, "Saved OTHER.LBR", "OTHER.LBR"},
    // F3 opens a library that is there.
    {"F3OpensALibraryToAddTo", DemoAndA, "", "F3 Enter Enter IC Enter Enter F2 Escape", 0, {"TITLE", "MENU", "A"},
     nullptr, "DEMO.LBR"},
    {"F3SaysWhatItOpened", DemoAndA, "", "F3 Enter Enter", 3, {"-"}, "Opened DEMO.LBR", "DEMO.LBR"},
    {"F3AsksAboutUnsavedChanges", DemoAndA, "", "IC Enter Enter F3 Enter Enter", 3, {"-"}, "Save changes? (Y/N)",
     "DEMO.LBR"},
    {"F3AfterNOpensTheOther", DemoAndA, "", "IC Enter Enter F3 Enter Enter n", 3, {"-"}, "Opened DEMO.LBR",
     "DEMO.LBR"},
    {"F3AfterEscapeStays", DemoAndA, "", "IC Enter Enter F3 Enter Enter Escape", 3, {"-"},
     "Untitled                                1 entry, 4039 bytes, not saved", "DEMO.LBR"},
    {"F3OnAFileThatIsNoLibraryKeepsTheOneInMemory",
     [](const ShowDir& d) {
       // A.SCR gives the session an unsaved entry before F3. The feed has no answer to a save
       // question, and the line expected is the refusal: a file that cannot be read as a library
       // is reported before the unsaved changes are asked about.
       OnlyA(d);
       d.Write("BAD.LBR", "TITLE=A.SCR");
     },
     "", "IC Enter Enter F3 Enter Enter", 3, {"-"}, "BAD.LBR: not a screen library (too short or no FDh header)",
     "BAD.LBR"},
    {"F3WithoutLibrariesBeepsAndStays", OnlyA, "", "F3 Enter", 3, {"-"}, nullptr, "A.SCR"},
    // A name longer than its field keeps a blank before the facts.
    {"ALongNameIsCutBeforeTheFacts",
     [](const ShowDir& d) { d.Write("A-LIBRARY-NAME-LONGER-THAN-ITS-FIELD.LBR", LibraryBytes({{"TITLE", kWhole}})); },
     "A-LIBRARY-NAME-LONGER-THAN-ITS-FIELD.LBR", "", 3, {"-"},
     "\xAE" "LIBRARY-NAME-LONGER-THAN-ITS-FIELD.LBR 1 entry, 4039 bytes"},
};
// clang-format on

void PrintTo(const Scenario& c, std::ostream* os) { *os << c.title; }

class LibraryProgramScenario : public ::testing::TestWithParam<Scenario> {};

// The file is read before the run because {"-"} compares it with its own earlier state. Existence
// is compared as well as content, so a scenario whose library was not there also fails if the
// program creates it without a save.
TEST_P(LibraryProgramScenario, Runs) {
  const Scenario& c = GetParam();
  ShowDir dir;
  c.files(dir);
  const std::string file = c.file ? c.file : c.library;
  const std::string before = dir.Read(file);
  const bool existed = dir.Exists(file);
  StorRun run = RunStor(dir, c.library, c.feed);
  EXPECT_EQ(run.status(), c.status);
  if (c.entries == std::vector<std::string>{"-"}) {
    EXPECT_EQ(dir.Exists(file), existed);
    EXPECT_EQ(dir.Read(file), before) << "the library's file as it was";
  } else {
    EXPECT_EQ(Names(StoredEntries(dir, file)), c.entries);
  }
  // Scenarios that end with status 0 have no status line to compare, because the program clears
  // the screen when it quits.
  if (c.statusLine) {
    EXPECT_EQ(run.Text(25), c.statusLine);
  }
}

// The title becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Feeds, LibraryProgramScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.title); });

// The three runs share one directory and build on each other: the last one opens DEMO.LBR as the
// second saved it. A new entry goes to the end, while a replaced one stays where it was.
TEST(LibraryProgram, AnAddedEntryHoldsTheScreenFileAndAReplacedOneKeepsItsPlace) {
  ShowDir dir;
  DemoLibrary(dir);
  dir.WriteScreen("A.SCR", Cells(7));
  dir.WriteScreen("TITLE.SCR", Cells(9));
  // A.SCR is the first in the list, TITLE.SCR the second.
  RunStor(dir, "NEW.LBR", "IC Enter Enter F2 Escape");
  std::vector<Stored> made = StoredEntries(dir, "NEW.LBR");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].cells, Cells(7));
  RunStor(dir, "DEMO.LBR", "IC Down Enter Enter F2 Escape");
  std::vector<Stored> demo = StoredEntries(dir, "DEMO.LBR");
  ASSERT_EQ(Names(demo), (std::vector<std::string>{"TITLE", "MENU"}));
  // TITLE held Cells(1) at the start, so seed 9 shows that the contents were exchanged and not
  // just the name kept.
  EXPECT_EQ(demo[0].cells, Cells(9));
  RunStor(dir, "DEMO.LBR", "IC Enter M-c firstpagecut Enter F2 Escape");
  EXPECT_EQ(Names(StoredEntries(dir, "DEMO.LBR")), (std::vector<std::string>{"TITLE", "MENU", "FIRSTPAG"}))
      << "a typed name in capitals, cut to 8 characters";
}

TEST(LibraryProgram, ASaveThatFailsKeepsTheLibraryInMemory) {
  ShowDir dir;
  dir.WriteScreen("A.SCR", Cells(7));
  // Only writing is refused: the program can still list and read A.SCR, so the run gets as far as
  // the save.
  dir.memory()->SetWritable("/SHOW", false);
  StorRun run = RunStor(dir, "NEW.LBR", "IC Enter Enter F2");
  EXPECT_EQ(run.Text(25), "Not saved: cannot write NEW.LBR: Permission denied");
  // The one beep is the failed save's; the message about the added entry comes without a sound.
  EXPECT_EQ(run.beeps, 1);
  EXPECT_EQ(run.Row(5, 12, 13), "A ") << "the entry still in the list";
  ASSERT_EQ(run.session->library.entries.size(), 1u);
  EXPECT_TRUE(run.session->changed);
  EXPECT_FALSE(dir.Exists("NEW.LBR"));
  // A fresh session repeats the steps and then quits with Y. The save fails again, so the quit is
  // called off and the feed runs out in the key loop, which gives status 3 where a quit would give
  // 0.
  StorRun quit = RunStor(dir, "NEW.LBR", "IC Enter Enter F2 Escape y");
  EXPECT_EQ(quit.Text(25), "Not saved: cannot write NEW.LBR: Permission denied")
      << "Y saving in vain stays in the program";
  EXPECT_EQ(quit.status(), 3);
}

TEST(LibraryProgram, TheListShowsNameWindowAndSize) {
  ShowDir dir;
  DemoLibrary(dir);
  StorRun run = RunStor(dir, "DEMO.LBR", "");
  EXPECT_EQ(run.Text(1), "                     \xFE\xFE\xFE    P A V O  -  S t o r    \xFE\xFE\xFE");
  EXPECT_EQ(run.Text(2), " Ins= Add Screen  Del= Delete  Enter= Show  F2= Save  F3= Open  Esc/Alt+F1= Quit");
  EXPECT_EQ(run.Attr(2, 1), 0x70);
  EXPECT_EQ(run.Row(3, 12, 63), "Entry       Rows  Columns    Top   Left        Bytes");
  // Each packed size is two bytes a cell and 4 more: 25 x 80 cells give 4004, and MENU's 6 x 41 =
  // 246 cells give 496.
  EXPECT_EQ(run.Row(5, 12, 63), "TITLE         25       80      1      1         4004");
  EXPECT_EQ(run.Row(6, 12, 63), "MENU           6       41      5     20          496");
  // 201 is the double-lined upper left corner in code page 437, at the row and column where the
  // list is opened. The entries therefore start on row 5.
  EXPECT_EQ(run.Char(4, 10), 201) << "the framed list";
  EXPECT_EQ(run.Attr(5, 12), 0x0F) << "the first entry highlighted";
  EXPECT_EQ(run.Attr(6, 12), 0x70);
}

TEST(LibraryProgram, EnterShowsTheEntryAsShowWouldAndAnyKeyComesBack) {
  ShowDir dir;
  DemoLibrary(dir);
  StorRun shown = RunStor(dir, "DEMO.LBR", "Down Enter");
  std::vector<uint16_t> menu = Cells(2);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      bool inside = r >= 5 && r <= 10 && c >= 20 && c <= 60;
      // Cells are stored row by row from 0, so row 5, column 20 is index 80 * 4 + 19 = 339.
      // Outside the window each cell must be a blank with attribute 7, which shows that nothing of
      // the list is left. ASSERT stops at the first wrong cell instead of reporting up to 2000.
      ASSERT_EQ(shown.Cell(r, c), inside ? menu[size_t(80 * (r - 1) + c - 1)] : 0x0720) << r << "," << c;
    }
  }
  EXPECT_FALSE(shown.CursorVisible());
  // Row 6 has index 5, and with seed 2 its attribute is (5 + 2) % 15 + 1 = 8. The same cell is
  // looked at again on the monochrome adapter below.
  EXPECT_EQ(shown.Attr(6, 20), 0x08);
  StorRun mono = RunStor(dir, "DEMO.LBR", "Down Enter", AdapterKind::Mda);
  EXPECT_EQ(mono.Attr(6, 20), 0x78) << "recoloured as on a monochrome display";
  StorRun back = RunStor(dir, "DEMO.LBR", "Down Enter x");
  EXPECT_EQ(back.Row(6, 12, 15), "MENU");
  EXPECT_EQ(back.Attr(6, 12), 0x0F) << "the list again, on the same entry";
}

TEST(LibraryProgram, TheScreenFilesHeaderGivesASmallerWindow) {
  struct Case {
    uint16_t length;
    size_t bytes;  // after the header
    bool holds;
    LibraryWindow window;
  };
  // A row is 160 bytes. 8000 is held to the 25 rows of the screen; 900 is five rows and a part,
  // and the part is dropped; 100 is less than a row and gives 50 cells of row 1. No window results
  // from a length of 0, nor from a single byte after the header, which is half a cell.
  const Case cases[] = {
      {4000, 4000, true, {1, 1, 25, 80}},
      {8000, 8000, true, {1, 1, 25, 80}},
      {800, 800, true, {1, 1, 5, 80}},
      {900, 900, true, {1, 1, 5, 80}},
      {100, 100, true, {1, 1, 1, 50}},
      {0, 4000, false, {}},
      {4000, 1, false, {}},
  };
  for (const Case& c : cases) {
    // The seven bytes are the BSAVE header: the FDh mark, segment B800h, offset 0 and the length,
    // each word with its low byte first. A length of 900 is stored as 84h 03h.
    std::vector<uint8_t> bytes = {0xFD, 0x00, 0xB8, 0, 0, uint8_t(c.length & 0xFF), uint8_t(c.length >> 8)};
    bytes.resize(7 + c.bytes, 0x20);
    LibraryWindow w;
    ASSERT_EQ(ScreenFileWindow(bytes, w), c.holds) << c.length;
    if (!c.holds) continue;
    EXPECT_EQ(w.top, c.window.top) << c.length;
    EXPECT_EQ(w.bottom, c.window.bottom) << c.length;
    EXPECT_EQ(w.right, c.window.right) << c.length;
  }
}

TEST(LibraryProgram, NamesGetTheLibraryExtensionAsOpenLooksForThem) {
  EXPECT_EQ(WithLibraryExtension("DEMO"), "DEMO.LBR");
  // Blanks go from both ends, and a name that has a full stop keeps its own extension and the case
  // of its letters.
  EXPECT_EQ(WithLibraryExtension("  demo.lib "), "demo.lib");
  // The empty result is what the program takes for an untitled library.
  EXPECT_EQ(WithLibraryExtension("   "), "");
}

// The exit status of pavstor run with these arguments in the directory.
int RunBinary(const std::string& dir, const std::string& arguments) {
  // The cd lets the arguments name files without a path. They go to the shell unquoted, so a
  // caller must quote a value with blanks itself, as with --keys='...'.
  std::string line = "cd " + tmuxtest::Quote(dir) + " && " + tmuxtest::Quote(tmuxtest::BinaryDir() + "pavstor") + " " +
                     arguments + " >/dev/null 2>&1";
  int status = std::system(line.c_str());
  // system() returns a wait status, not the exit status. A program that did not exit normally
  // gives -1, which matches none of the statuses expected.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LibraryProgram, WithoutACommandWordThePavstorCommandIsTheProgram) {
  if (tmuxtest::BuiltProgram("pavstor").empty()) GTEST_SKIP() << "pavstor is not built";
  // The program runs as a process of its own, so its files must be on disk and not in a test's
  // memory.
  desktest::ScratchDir dir;
  dir.Write("A.SCR", Bytes(EncodeScreenFile(Cells(7), 0xB800)));
  EXPECT_EQ(RunBinary(dir.path(), "--display=headless --keys='IC Enter Enter F2 Escape' NEW.LBR"), 0);
  std::string text = dir.Read("NEW.LBR");
  Library lib;
  std::string error;
  ASSERT_TRUE(DecodeLibrary(std::vector<uint8_t>(text.begin(), text.end()), lib, error)) << error;
  ASSERT_EQ(lib.entries.size(), 1u);
  EXPECT_EQ(lib.entries[0].name, "A");
  std::vector<uint16_t> cells(kScreenCells, 0);
  UnpackCells(lib.entries[0].packed, cells);
  EXPECT_EQ(cells, Cells(7));
  EXPECT_EQ(RunBinary(dir.path(), "list NEW.LBR"), 0) << "the command forms as they were";
  EXPECT_EQ(RunBinary(dir.path(), "--display=headless ONE.LBR TWO.LBR"), 2) << "one library at a time";
  // An unchanged session quits on Escape without a question. If it asked, the feed would run out
  // at the question and the status would be 3.
  EXPECT_EQ(RunBinary(dir.path(), "--display=headless --keys=Escape"), 0) << "untitled, nothing to save";
}

// The child runs headless without keys of its own: it draws its screen,
// finds no key and ends; the authoring program draws its screen again and
// goes on with the next key.
TEST(LibraryProgram, TheAuthoringProgramsFileMenuStartsItAndRedrawsAfterIt) {
  if (tmuxtest::BuiltProgram("pavstor").empty()) GTEST_SKIP() << "pavstor is not built";
  ShowDir dir(ShowDir::OnDisk);
  desktest::DeskScenario s;
  s.dir = &dir;
  s.programDir = tmuxtest::BinaryDir();
  s.commandLine = "A.SPT";
  // One letter is typed before the File menu starts the library program and one after it. Both
  // must reach the editor, so "xy" on its first line shows that the text survived and that the
  // child took no key from this feed.
  s.feed = "\"x\" F3 l l Enter y";
  desktest::DeskRun run = desktest::RunDeskScenario(s);
  // This is the authoring program's own status: its feed ran out after the y, so it was still
  // running once the child had ended.
  EXPECT_EQ(run.status(), 3);
  EXPECT_EQ(run.Row(2, 1, 9), " F3= File") << "the main screen drawn again";
  EXPECT_EQ(run.Row(25, 1, 5), "A.SPT") << "no word of a program that could not start";
  EXPECT_EQ(run.Line(1), "xy") << "the editor goes on with the next key";
  EXPECT_EQ(run.beeps, 0);
}

}  // namespace
}  // namespace pav
