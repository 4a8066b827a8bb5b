// SPDX-License-Identifier: MIT
// Test helpers for the web player in headless Chromium: the fixture that
// skips where Chromium or the web build is missing, drives a page through
// browser.py and runs the same show headless; screens as PNG exports and
// as text; the little JSON the steps write read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/screen_file.h"
#include "frontends/png_testing.h"
#include "frontends/record_png.h"
#include "frontends/record_render.h"
#include "frontends/screen_look.h"

namespace pav::testing {

namespace fs = std::filesystem;

inline const std::string kBinary = PAV_BINARY_DIR, kSource = PAV_SOURCE_DIR;
inline const std::string kDemo = kBinary + "/examples/demo";

inline bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<uint16_t> ScreenFileCells(const fs::path& screenFile) {
  std::string bytes = Slurp(screenFile);
  std::vector<uint16_t> cells(2000);
  DecodeScreenFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), cells);
  return cells;
}

// The PNG export of a screen file, as pavconv makes it.
inline fs::path ExportPng(const fs::path& screenFile) {
  std::vector<uint16_t> cells = ScreenFileCells(screenFile);
  fs::path png = fs::path(screenFile).replace_extension(".png");
  std::string error;
  EXPECT_TRUE(WritePng(png, DrawScreenLook(LookOfCells(cells, LookOptions{}), true), PngSettings{}, error))
      << error;
  return png;
}

// The text a page's text layer should hold for a screen file: its rows as
// lines, without the blank rows at its end.
inline std::string ScreenFileText(const fs::path& screenFile) {
  std::vector<uint16_t> cells = ScreenFileCells(screenFile);
  std::string text;
  for (int r = 0; r < kScreenRows; ++r) text += RowText(cells, r) + "\n";
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

// Pixels of the picture inside the border band that differ from the reference.
inline int DifferingPixels(const PngPixels& shot, const PngPixels& reference, int left, int top) {
  int differ = 0;
  for (int y = 0; y < reference.height; ++y) {
    for (int x = 0; x < reference.width; ++x) differ += shot.at(x + left, y + top) != reference.at(x, y);
  }
  return differ;
}

// A JSON string (as JSON.stringify writes one) back as its text.
inline std::string JsonString(const std::string& json) {
  std::string out;
  size_t i = json.find('"');
  if (i == std::string::npos) return out;
  for (++i; i < json.size() && json[i] != '"'; ++i) {
    if (json[i] != '\\' || i + 1 >= json.size()) {
      out += json[i];
      continue;
    }
    char c = json[++i];
    if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'u' && i + 4 < json.size()) {
      out += char(std::stoi(json.substr(i + 1, 4), nullptr, 16));  // only controls are escaped
      i += 4;
    } else out += c;
  }
  return out;
}

class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("chromium") || !OnPath("python3")) GTEST_SKIP() << "Chromium or python3 is not installed";
    if (!fs::exists(kDemo + "/PAVOLINA.html")) {
      GTEST_SKIP() << "the web player is not built (emscripten's emcc was not found)";
    }
    dir_ = fs::temp_directory_path() /
           ("pav-web-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }
  int Run(const std::string& command) { return std::system(command.c_str()); }
  // A page (the demo's unless given) with the settings after its '#',
  // driven by browser.py's steps (its options first).  Steps are words;
  // one that has blanks (a JavaScript expression) is a word of its own.
  int Browse(const std::string& settings, const std::vector<std::string>& steps, const std::string& options = "",
             const std::string& page = kDemo + "/PAVOLINA.html") {
    std::string command = "python3 '" + kSource + "/frontends/web/browser.py' " + options + " " +
                          Quoted((page.rfind("/", 0) == 0 ? "file://" : "") + page + settings) + " " +
                          Quoted(dir_.string());
    for (const std::string& step : steps) command += " " + Quoted(step);
    return Run(command);
  }
  int Browse(const std::string& settings, const std::string& steps, const std::string& options = "") {
    std::vector<std::string> words;
    std::istringstream in(steps);
    for (std::string w; in >> w;) words.push_back(w);
    return Browse(settings, words, options);
  }
  static std::string Quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  // The demo headless, with a feed; 3 << 8 when the feed ran out at a wait.
  int Headless(const std::string& flags, const std::string& feed) {
    return Run("cd '" + kDemo + "' && '" + kBinary + "/pavply' --display=headless --no-mouse " + flags + " --keys='" +
               feed + "' PAVOLINA.SPT 2>'" + (dir_ / "headless.err").string() + "'");
  }
  fs::path dir_;
};

}  // namespace pav::testing
