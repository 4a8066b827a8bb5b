// SPDX-License-Identifier: MIT
// Test helpers of the screen converter: art files made in the test, a
// temporary folder to convert them in, and the screens expected.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formats/screen_file.h"
#include "tools/conv_files.h"

namespace pav::testing {

using Bytes = std::vector<uint8_t>;
using Cells = std::vector<uint16_t>;

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A SAUCE record as art editors write it, with the end-of-file byte.
inline Bytes SauceRecord(uint8_t dataType, uint8_t fileType, uint16_t info1, uint8_t flags,
                         const std::string& font = "") {
  // Index 0 is the end-of-file byte, so a record offset is shifted by 1 in the copies below.
  Bytes r(1 + 128, 0);
  r[0] = 0x1A;
  // 7 + 87 = 94 characters, ending just where the data type begins.
  const std::string text = "SAUCE00" + std::string(87, ' ');  // id, version, names, date, size
  std::copy(text.begin(), text.end(), r.begin() + 1);
  // Offsets 94 to 105: the width is split low byte first, 25 is the height, and the comment count
  // stays 0.
  const uint8_t fields[] = {dataType, fileType, uint8_t(info1), uint8_t(info1 >> 8), 25, 0, 0, 0, 0, 0, 0, flags};
  std::copy(std::begin(fields), std::end(fields), r.begin() + 1 + 94);
  std::copy(font.begin(), font.begin() + long(std::min<size_t>(font.size(), 22)), r.begin() + 1 + 106);
  return r;
}

constexpr uint16_t kBlank = 0x0720;

inline Cells BlankScreen() { return Cells(2000, kBlank); }

// Rows and columns count from 1: row 3, column 10 is cell 2 * 80 + 9 = 169. Text past column 80
// runs on into the next row, and nothing stops it at the end of the screen.
inline void Put(Cells& s, int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    s[size_t((row - 1) * 80 + col - 1) + i] = uint16_t(uint8_t(text[i]) | (attr << 8));
  }
}

class Converter : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                              ("pavconv_" + std::to_string(::getpid()));
  // The messages of the latest Convert call; each call replaces them, so check them before
  // converting again.
  std::string err;

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string& name) { return (dir / name).string(); }

  // Binary mode keeps line ends as given. The stream closes on return, so the data is flushed
  // before the caller uses the path.
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::ofstream f(Path(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Path(name);
  }

  // A file that cannot be opened comes back as no bytes.
  Bytes ReadBack(const std::string& name) {
    std::ifstream f(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  // Standard output text is dropped here; a test of output "-" has to call ConvertScreen itself.
  int Convert(ConvertOptions o) {
    std::ostringstream out, e;
    int status = ConvertScreen(o, out, e);
    err = e.str();
    return status;
  }

  // Converts input to a screen file and returns its cells.
  Cells ToScreen(const std::string& input, ConvertOptions o = {}) {
    // Input and output in o are overwritten; its other options hold.
    o.input = input;
    o.output = Path("out.scr");
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(Convert(o), 0) << err;
    Bytes bytes = ReadBack("out.scr");
    EXPECT_EQ(bytes.size(), size_t(kScreenFileBytes));
    Cells cells(2000, 0);
    DecodeScreenFile(bytes, cells);
    return cells;
  }
};

}  // namespace pav::testing
