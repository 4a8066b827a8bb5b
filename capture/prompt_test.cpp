// SPDX-License-Identifier: MIT
// The prompt box and the name field: the editing keys and the name rules,
// and what the box looks like on a terminal (drawn into a model).
#include "capture/prompt.h"

#include <gtest/gtest.h>

#include "capture/grab.h"

namespace pav {
namespace {

// Types keys into a name field and compares the file name that comes out, then draws the box as
// terminal bytes, feeds them to a screen model and reads back cells and cursor. NameAfter drives
// the name cases through the field's own key handling, so editing and naming are tested together.
// The drawing tests compare the model with PromptRows, which supplies the expected characters.
PcKey Key(const std::string& name) { return KeyFromName(name); }

// Types the keys (names as the feed names them, else characters) and
// returns the file name the field gives.
std::string NameAfter(const std::vector<std::string>& keys) {
  NameField f;
  for (const std::string& k : keys) {
    PcKey key = Key(k);
    // A string that names no key is typed character by character, so "TITLE" stands for five key
    // presses.
    if (!key.valid) {
      for (char c : k) ApplyFieldKey(f, KeyForChar(uint8_t(c)));
      continue;
    }
    ApplyFieldKey(f, key);
  }
  // Each case has to end in Enter or Escape, or the field is not done and this check fails.
  EXPECT_TRUE(f.done);
  return FieldFileName(FinishFieldName(f.text));
}

struct NameCase {
  const char* what;
  std::vector<std::string> keys;
  std::string name;
};

TEST(PromptTest, NameRules) {
  // The field holds 34 characters, which explains the odd results: 31 letters plus ".SCR" would
  // make 35, so the name ends in ".SC", and after 33 A's and a B the C replaces the B.
  const NameCase cases[] = {
      {"Enter at once", {"Enter"}, ".SCR"},
      {"a name without a dot", {"TITLE", "Enter"}, "TITLE.SCR"},
      {"a name with an extension", {"TITLE.TXT", "Enter"}, "TITLE.TXT"},
      {"a name ending in a dot", {"ABC.", "Enter"}, "ABC."},
      {"31 characters", {std::string(31, 'A'), "Enter"}, std::string(31, 'A') + ".SC"},
      {"leading spaces", {"Right", "Right", "X", "Enter"}, "  X.SCR"},
      {"Escape saves too", {"TITLE", "Escape"}, "TITLE.SCR"},
      {"small letters stay", {"title", "Enter"}, "title.SCR"},
      {"past the end the last character is replaced",
       {std::string(33, 'A') + "BC", "Enter"},
       std::string(33, 'A') + "C"},
      {"Left and Backspace move without erasing", {"ABC", "Left", "BSpace", "X", "Enter"}, "AXC.SCR"},
      {"not before the first", {"Left", "BSpace", "Q", "Enter"}, "Q.SCR"},
      {"Right not past the 34th", {std::string(40, ' '), "Right", "Z", "Enter"}, std::string(33, ' ') + "Z"},
      {"other extended keys are ignored", {"F1", "Up", "C-F9", "N", "Enter"}, "N.SCR"},
      {"spaces inside stay", {"MY FILE", "Enter"}, "MY FILE.SCR"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(NameAfter(c.keys), c.name) << c.what;
  }
}

TEST(PromptTest, FileNameLosesTrailingBlanksAndNuls) {
  // The length is given because the literal holds a NUL, at which a plain C string would end.
  EXPECT_EQ(FieldFileName(std::string("A\0B  ", 5)), "AB");
  EXPECT_EQ(FieldFileName("  X.SCR" + std::string(27, ' ')), "  X.SCR");
}

TEST(PromptTest, BoxIsDrawnAtTheTopInItsAttributes) {
  NameField f;
  for (char c : std::string("AB")) ApplyFieldKey(f, KeyForChar(uint8_t(c)));
  auto m = MakeScreenModel(25, 100);
  std::string bytes = DrawPromptBytes(f, 25, 100, ColorDepth::TrueColor);
  FeedModel(*m, bytes.data(), bytes.size());
  GrabbedScreen g = GrabModel(*m);
  std::array<std::string, kBoxRows> rows = PromptRows();
  for (int r = 0; r < kBoxRows; ++r) {
    ASSERT_EQ(rows[size_t(r)].size(), size_t(kBoxWidth));
    for (int c = 0; c < 80; ++c) {
      uint16_t cell = g.cells[size_t(r * 80 + c)];
      // kFieldColumn counts from 1, while c and the grabbed cells count from 0.
      if (r == 1 && c >= kFieldColumn - 1 && c < kFieldColumn - 1 + kFieldLength) {
        EXPECT_EQ(cell >> 8, 0x70) << c;
        EXPECT_EQ(cell & 0xFF, uint8_t(f.text[size_t(c - kFieldColumn + 1)]));
      } else if (c < kBoxWidth) {
        EXPECT_EQ(cell, 0x0700 | uint8_t(rows[size_t(r)][size_t(c)])) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(rows[1].substr(4, 24), "Save screen as filename:");
  VTermPos cursor = ModelCursor(*m);
  EXPECT_EQ(cursor.row, 1);
  EXPECT_EQ(cursor.col, kFieldColumn - 1 + 2);
  EXPECT_TRUE(m->cursorVisible);
}

TEST(PromptTest, BoxIsCutToANarrowTerminal) {
  auto m = MakeScreenModel(2, 40);
  std::string bytes = DrawPromptBytes(NameField{}, 2, 40, ColorDepth::Ansi16);
  FeedModel(*m, bytes.data(), bytes.size());
  // Each cell has its attribute in the high byte and its character in the low one.
  EXPECT_EQ(PcCellOf(ModelCell(*m, 0, 39)), 0x07C4);  // no wrap into the next row
  EXPECT_EQ(PcCellOf(ModelCell(*m, 1, 0)), 0x07B3);
  EXPECT_EQ(ModelCursor(*m).col, kFieldColumn - 1);
}

}  // namespace
}  // namespace pav
