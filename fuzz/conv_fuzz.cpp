// SPDX-License-Identifier: MIT
// The screen converter's readers on any bytes: ANSI art, UTF-8 text with
// colours, binary text, XBin, screen files, Artworx, iCE Draw, PCBoard,
// TundraDraw and plain text, each with its SAUCE record, through the
// converter's own conversion to a screen file, ANSI art, binary text or
// XBin (written to a string, so nothing touches the disk but the input
// file).
//
// Input layout: byte 0 the reader (mod 10), byte 1 the width (0 = from the
// SAUCE record, else the value), byte 2 the rows skipped from the top, byte
// 3 bit 0 iCE colours and bits 1-2 the writer; the rest is the file.
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/conv_files.h"

using namespace pav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static const char* const kinds[] = {"ans", "utf8", "bin", "xb", "scr", "adf", "idf", "pcb", "tnd", "asc"};
  static const char* const writers[] = {"scr", "ans", "bin", "xb"};
  ConvertOptions o;
  o.from = kinds[data[0] % 10];
  o.to = writers[(data[3] >> 1) & 3];
  o.width = data[1];
  o.offset.rows = data[2];
  o.ice = data[3] & 1;
  o.input = fuzz::ScratchPath("INPUT.DAT");
  o.output = "-";
  std::FILE* f = std::fopen(o.input.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data + 4, 1, size - 4, f);
  std::fclose(f);
  std::ostringstream out, err;
  ConvertScreen(o, out, err);
  return 0;
}
