// SPDX-License-Identifier: MIT
// Writes the demo's effect screens E01.SCR ... E29.SCR into a folder: one
// for each effect of the effect table, from two templates that take turns
// (odd numbers the first), with "Effect N of 29", the effect's name and
// its LOAD line centred in their 50-column fields of the template
// (@TOPLINE@, @NAMELINE@, @LOADLINE@).  The filled-in text sources are
// kept in the folder's sources/ beside them.
//
// Usage: demo_effect_screens TEMPLATE_ODD TEMPLATE_EVEN FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "player/effects/effects.h"
#include "tools/conv_files.h"

namespace {

constexpr size_t kField = 50;

std::string Centred(const std::string& text) {
  size_t left = text.size() < kField ? (kField - text.size()) / 2 : 0;
  size_t right = text.size() < kField ? kField - text.size() - left : 0;
  return std::string(left, ' ') + text + std::string(right, ' ');
}

void Replace(std::string& s, const std::string& key, const std::string& value) {
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size())) {
    s.replace(at, key.size(), value);
  }
}

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return bool(in);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: demo_effect_screens TEMPLATE_ODD TEMPLATE_EVEN FOLDER\n";
    return 2;
  }
  std::string templates[2];
  for (int i = 0; i < 2; ++i) {
    if (!ReadAll(argv[1 + i], templates[i])) {
      std::cerr << "demo_effect_screens: cannot read " << argv[1 + i] << "\n";
      return 1;
    }
  }
  std::filesystem::path folder = argv[3];
  std::filesystem::create_directories(folder / "sources");
  for (int number = 1; number <= pav::kEffectCount; ++number) {
    std::string digits = (number < 10 ? "0" : "") + std::to_string(number);
    std::string file = "E" + digits + ".SCR";
    std::string text = templates[number % 2 == 1 ? 0 : 1];
    Replace(text, "@TOPLINE@", Centred("Effect " + std::to_string(number) + " of " + std::to_string(pav::kEffectCount)));
    Replace(text, "@NAMELINE@", Centred(pav::EffectName(number)));
    Replace(text, "@LOADLINE@", Centred("LOAD " + file + " " + std::to_string(number)));
    pav::ConvertOptions o;
    o.input = (folder / "sources" / ("E" + digits + ".utf8")).string();
    o.output = (folder / file).string();
    o.from = "utf8";
    std::ofstream(o.input, std::ios::binary) << text;
    if (int status = pav::ConvertScreen(o, std::cout, std::cerr); status != 0) return status;
  }
  return 0;
}
