// SPDX-License-Identifier: MIT
// OPEN and SHOW: finding entries by name, laying a window over the display
// (and only the window), effects 21 and 22 kept inside it, the repeat of
// the last SHOW, monochrome colours, and files that are too small, unsigned
// or hostile, which must never lead outside the index.
#include "player/library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/library_file.h"
#include "player/features_testing.h"

namespace pav::testing {
namespace {

namespace fs = std::filesystem;

// The display before SHOW: every cell distinct.
uint16_t Shown(int i) { return uint16_t(0x0700 | (0x21 + i % 90)); }
// The library's screens.
uint16_t Title(int i) { return uint16_t(0x1E00 | ('A' + i % 26)); }
uint16_t Logo(int) { return 0x402A; }

Screen ScreenOf(uint16_t (*cell)(int)) {
  Screen s(2000);
  for (int i = 0; i < 2000; ++i) s[size_t(i)] = cell(i);
  return s;
}

void ShowOnDisplay(Player& p, const Screen& s) {
  RestoreRect(p.con, 1, 1, 25, 80, s);
}

// Cells run row by row from index 0, while windows count rows and columns from 1 with both edges
// included. Cell 339 gives 339 / 80 + 1 = 5 and 339 % 80 + 1 = 20, the top left corner of
// kLogoWindow.
bool Inside(int i, const LibraryWindow& w) {
  int r = i / 80 + 1, c = i % 80 + 1;
  return r >= w.top && r <= w.bottom && c >= w.left && c <= w.right;
}

constexpr LibraryWindow kLogoWindow{5, 20, 10, 60};

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "pavlibXXXXXX").string();
    dir_ = mkdtemp(t.data());
    Library lib;
    // The order of the entries matters to the hostile cases: TITLE is entry 1, at index words 7 to
    // 13, and ABCDEFGH comes last so that its packed window ends the file.
    lib.entries.push_back({"TITLE", {1, 1, 25, 80}, 25, PackWindow(ScreenOf(Title), {1, 1, 25, 80})});
    lib.entries.push_back({"LOGO", kLogoWindow, 25, PackWindow(ScreenOf(Logo), kLogoWindow)});
    lib.entries.push_back({"ABCDEFGH", {1, 1, 1, 1}, 25, PackWindow(ScreenOf(Logo), {1, 1, 1, 1})});
    std::string error;
    EXPECT_TRUE(EncodeLibrary(lib, demo_, error));
    Write("DEMO.LBR", demo_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string OpenLine(const std::string& name) { return "OPEN " + (dir_ / name).string(); }

  // Opens the library, puts the display up and performs the SHOW lines.
  CommandRun Show(const std::vector<std::string>& lines, const std::string& lib = "DEMO.LBR",
                  AdapterKind adapter = AdapterKind::Vga) {
    CommandSetup setup;
    setup.adapter = adapter;
    return RunCommands(setup, [&](Player& p) {
      // OPEN comes first because a missing file stops the run there and leaves its message on the
      // screen. The pattern must be up before the SHOW lines, which lay the window over a copy of
      // the display.
      Perform(p, CommandOpen, OpenLine(lib));
      ShowOnDisplay(p, ScreenOf(Shown));
      for (const std::string& line : lines) Perform(p, CommandShow, line);
      kept_ = p.state.library;
    });
  }

  fs::path dir_;
  std::vector<uint8_t> demo_;
  LibraryState kept_;
};

TEST_F(LibraryTest, EntriesAreFoundByTheirTrimmedUpperCasedName) {
  struct Case {
    const char* line;
    bool titleShown;
  };
  const Case cases[] = {
      {"SHOW TITLE 0", true},      {"SHOW title 0", true},   {"SHOW TITLE  5", true},
      {"SHOW TITL 0", false},      {"SHOW TITLES 0", false}, {"SHOW LOGO1 0", false},
      {"SHOW  TITLE 0", false},  // the name is the text before the first blank: empty
  };
  for (const Case& c : cases) {
    CommandRun run = Show({c.line});
    EXPECT_EQ(run.screen == ScreenOf(Title), c.titleShown) << c.line;
    if (!c.titleShown) {
      EXPECT_EQ(run.screen, ScreenOf(Shown)) << c.line;
    }
  }
}

TEST(LibraryNameMatch, ComparesEightBytesWithZeroPadding) {
  // An index of one entry whose 8 name bytes are given.
  auto indexNamed = [](const std::string& stored) {
    std::vector<uint16_t> index(14, 0);
    index[0] = 1;
    index[1] = 26;
    for (size_t j = 0; j < 8 && j < stored.size(); ++j) {
      index[10 + j / 2] |= uint16_t(uint8_t(stored[j]) << (j % 2 ? 8 : 0));
    }
    return index;
  };
  struct Case {
    std::string stored, wanted;
    bool found;
  };
  // Stored names are compared without changing their case. An empty wanted name matches eight zero
  // bytes here, but SHOW returns on an empty name before it searches.
  const Case cases[] = {
      {"TITLE", "TITLE", true},
      {"TITLE", "TITLEX", false},
      {"TITLE", "TITL", false},
      {"ABCDEFGH", "ABCDEFGHIJ", true},  // only 8 bytes count
      {"ABCDEFGH", "ABCDEFG", false},
      {"AB", "AB CD", true},             // stored zero against a blank
      {"Title", "TITLE", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindLibraryEntry(indexNamed(c.stored), c.wanted) == 1, c.found)
        << c.stored << " / " << c.wanted;
  }
  EXPECT_EQ(WantedEntryName("  logo  "), "LOGO");
}

TEST_F(LibraryTest, AWindowEntryChangesOnlyItsCells) {
  for (const char* line : {"SHOW LOGO 0", "SHOW LOGO 2", "SHOW LOGO 14", "SHOW LOGO 21"}) {
    CommandRun run = Show({line});
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(run.screen[size_t(i)], Inside(i, kLogoWindow) ? Logo(i) : Shown(i))
          << line << " cell " << i;
    }
  }
}

TEST_F(LibraryTest, EffectsTwentyOneAndTwentyTwoStayInsideTheWindow) {
  for (int effect : {21, 22}) {
    // The finished screen cannot show a step that strayed outside and was painted over later, so
    // the test reads the trace of the drawing steps.
    std::string trace;
    RunCommands([&](Player& p) {
      Perform(p, CommandOpen, OpenLine("DEMO.LBR"));
      TextSink sink;
      // The sink is attached after OPEN so that only SHOW is traced, and detached before it goes
      // out of scope, since the machine holds just a pointer to it.
      p.con.m->trace = &sink;
      Perform(p, CommandShow, "SHOW LOGO " + std::to_string(effect));
      p.con.m->trace = nullptr;
      trace = sink.text;
    });
    std::istringstream lines(trace);
    std::string line;
    int draws = 0;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string op, src;
      words >> op;
      if (op != "place" && op.rfind("shift-", 0) != 0) continue;
      int r = 0, c = 0, t, l, b, rt;
      // A place line has a source, a row and a column before its rectangle; a shift line goes
      // straight to it. Both give top, left, bottom, right.
      if (op == "place") words >> src >> r >> c;
      words >> t >> l >> b >> rt;
      EXPECT_TRUE(t >= 5 && b <= 10 && l >= 20 && rt <= 60) << effect << ": " << line;
      ++draws;
    }
    // Without this a trace that held no drawing lines would pass.
    EXPECT_GT(draws, 0) << trace;
  }
}

TEST_F(LibraryTest, ShowWithoutABlankRepeatsTheLastOne) {
  // SHOW LOGO has no blank after the name, so LOGO is ignored and TITLE is played again with
  // effect 12. The first SHOW finds no kept name and returns.
  CommandRun run = Show({"SHOW", "SHOW TITLE 12", "SHOW LOGO"});
  EXPECT_EQ(run.screen, ScreenOf(Title));
  EXPECT_EQ(kept_.lastName, "TITLE");
  EXPECT_EQ(kept_.lastEffect, 12);

  run = Show({"SHOW"});
  EXPECT_EQ(run.screen, ScreenOf(Shown));  // nothing kept yet: nothing shown
}

TEST_F(LibraryTest, MonochromeDisplaysGetColourModeThree) {
  CommandRun run = Show({"SHOW TITLE 0", "SHOW LOGO 0"}, "DEMO.LBR", AdapterKind::Mda);
  EXPECT_EQ(AttrAt(run.screen, 1, 1), 0x0F);   // 1Eh: (a AND 8Fh) OR 07h
  EXPECT_EQ(AttrAt(run.screen, 5, 20), 0x70);  // 40h: no foreground, so a OR 70h
  EXPECT_EQ(CharAt(run.screen, 1, 1), 'A');
}

TEST_F(LibraryTest, OpenAddsTheExtensionOnlyWithoutAFullStop) {
  // DEMO.LIB opens only if the name is used as given, since no DEMO.LIB.LBR exists.
  fs::copy_file(dir_ / "DEMO.LBR", dir_ / "DEMO.LIB");
  for (const char* name : {"DEMO", "DEMO.LIB", "demo.lbr"}) {
    EXPECT_EQ(Show({"SHOW TITLE 0"}, name).screen, ScreenOf(Title)) << name;
  }
  CommandRun missing = Show({}, "NOPE");
  EXPECT_EQ(missing.status, 1);
  std::string top;
  for (int c = 1; c <= 80; ++c) top += char(CharAt(missing.screen, 1, c));
  std::string want = "File " + (dir_ / "NOPE.LBR").string() + " not found.  Try again.";
  EXPECT_EQ(top.substr(0, want.size()), want);
}

TEST_F(LibraryTest, SmallOrUnsignedFilesOpenAsEmptyLibraries) {
  std::vector<uint8_t> unsigned_ = demo_;
  // Byte 9 is the low byte of index word 1, 7 + 2 * 1, where the signature 26 stands.
  unsigned_[9] = 27;
  Write("UNSIGNED.LBR", unsigned_);
  // Ten bytes give (10 - 8) / 2 = 1, below the 2 that ReadLibraryIndex asks for, so its words stay
  // zero and the entry count is 0.
  Write("TINY.LBR", std::vector<uint8_t>(demo_.begin(), demo_.begin() + 10));
  Write("EMPTY.LBR", {});
  for (const char* name : {"UNSIGNED.LBR", "TINY.LBR", "EMPTY.LBR"}) {
    CommandRun run = Show({"SHOW TITLE 0"}, name);
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(kept_.open, 1) << name;
    EXPECT_EQ(run.screen, ScreenOf(Shown)) << name;
  }
}

TEST_F(LibraryTest, HostileIndexValuesAreNotFound) {
  auto setWord = [](std::vector<uint8_t>& b, size_t w, uint16_t v) {
    // Word w lies at file byte 7 + 2w, after the header; a word past the end is left alone.
    if (7 + 2 * w + 1 < b.size()) {
      b[7 + 2 * w] = uint8_t(v & 0xFF);
      b[8 + 2 * w] = uint8_t(v >> 8);
    }
  };
  const size_t titleWindow = 28;  // the index is 4 x 7 words
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* entry = "TITLE";
  };
  // With 60 bytes left the index has 27 words: TITLE is still found at words 7 to 13, but its
  // window pointer 28 is rejected. A window takes two words, so a pointer to the last word has no
  // room for the second. The file cut short keeps 96 cell bytes, 48 of the title's 2000 cells.
  const Case cases[] = {
      {"entry count far past the index", [&](auto& b) { setWord(b, 0, 65535); b.resize(60); }},
      {"pointer past the end", [&](auto& b) { setWord(b, 7, 65535); }},
      {"pointer to the last word", [&](auto& b) { setWord(b, 7, uint16_t((b.size() - 7) / 2 - 1)); }},
      {"inverted rows", [&](auto& b) { setWord(b, titleWindow, 20 | (1 << 8)); setWord(b, titleWindow + 1, 10 | (80 << 8)); }},
      {"inverted columns", [&](auto& b) { setWord(b, titleWindow, 1 | (70 << 8)); setWord(b, titleWindow + 1, 25 | (60 << 8)); }},
      {"row 0", [&](auto& b) { setWord(b, titleWindow, 0 | (1 << 8)); }},
      {"below row 25", [&](auto& b) { setWord(b, titleWindow + 1, 26 | (80 << 8)); }},
      {"past column 80", [&](auto& b) { setWord(b, titleWindow + 1, 25 | (255 << 8)); }},
      {"cells cut short", [](auto& b) { b.resize(7 + 2 * 28 + 100); }},
      {"columns 79-81 with cells for all three", [](auto& b) {
         // Row 1, columns 79 to 81, then one repeated cell: 07h and 2 mean 2 + 1 = 3 times 402Ah.
         // The cells are complete, so only the check against 80 columns can reject the entry.
         const uint8_t wide[] = {1, 79, 1, 81, 0x07, 2, 0x2A, 0x40};
         // Takes off the last entry's 4 window bytes and its single 2-byte cell; the entry's
         // pointer then leads to the new bytes.
         b.resize(b.size() - 6);
         b.insert(b.end(), std::begin(wide), std::end(wide));
       }, "ABCDEFGH"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = demo_;
    c.damage(bad);
    Write("BAD.LBR", bad);
    CommandRun run = Show({std::string("SHOW ") + c.entry + " 0"}, "BAD.LBR");
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.screen, ScreenOf(Shown)) << c.what;
  }
}

}  // namespace
}  // namespace pav::testing
