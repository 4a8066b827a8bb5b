// SPDX-License-Identifier: MIT
// A part of a file of the tree that is made from the code (the effect
// table of the docs, the keyword lists of the editor files): the text
// between two markers is compared with what the code makes, and with
// PAV_REGENERATE=1 in the environment written there instead, so the file
// is never brought in line by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace pav::filepart {

// The text after the first `before` up to the next `after` is to be want.
inline void ExpectFilePart(const std::string& path, std::string_view before, std::string_view after,
                           const std::string& want) {
  std::ifstream in(path, std::ios::binary);
  std::string file(std::istreambuf_iterator<char>(in), {});
  size_t begin = file.find(before);
  ASSERT_NE(begin, std::string::npos) << path << ": no " << before;
  begin += before.size();
  size_t end = file.find(after, begin);
  ASSERT_NE(end, std::string::npos) << path << ": no " << after << " after " << before;
  if (std::getenv("PAV_REGENERATE")) {
    file.replace(begin, end - begin, want);
    std::ofstream(path, std::ios::binary) << file;
    return;
  }
  EXPECT_EQ(file.substr(begin, end - begin), want) << path << ": run with PAV_REGENERATE=1 to write it again";
}

}  // namespace pav::filepart
