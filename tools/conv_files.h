// SPDX-License-Identifier: MIT
// The screen converter's conversions: one input file of any of the known
// kinds to one 80 x 25 screen, and that screen to one output file.
//
// Input kinds: ANSI art (.ANS), binary text (.BIN), XBin (.XB), Artworx
// (.ADF), iCE Draw (.IDF), PCBoard (.PCB), TundraDraw (.TND), plain code
// page 437 text (.ASC, .NFO, .DIZ), UTF-8 text with ANSI colours (.TXT,
// .UTF8) and screen files (.SCR).  Output kinds: screen files, PNG
// pictures (.PNG), ANSI art, binary text, XBin, UTF-8 text with colours
// for a terminal, and the plain dump (.DUMP).  The kind is taken from the
// file name's extension unless it is given.
#pragma once

#include <ostream>
#include <string>

#include "tools/conv_canvas.h"

namespace pav {

enum class ScreenFormat { Ansi, Bin, XBin, Adf, Idf, Pcb, Tnd, Plain, Utf8, Screen, Png, Dump };

// "ans", "bin", "xb", "adf", "idf", "pcb", "tnd", "asc" (or "nfo", "diz"),
// "utf8" (or "txt"), "scr", "png", "dump"; false when unknown.
bool ParseScreenFormat(const std::string& name, ScreenFormat& out);
// The kind a file name's extension stands for; false when none.
bool FormatOfFileName(const std::string& path, ScreenFormat& out);

struct ConvertOptions {
  std::string input, output;   // output "-" is standard output
  std::string from, to;        // kinds; empty = by extension
  CanvasOffset offset;
  int width = 0;               // columns of ANSI, binary, PCBoard, Tundra and plain text; 0 = from SAUCE
  int scale = 1;               // PNG
  bool ice = false;            // show bit 7 as bright background
  std::string colors = "truecolor";  // UTF-8 output: truecolor, 256 or 16
};

// Performs the conversion; messages go to err prefixed with "pavconv: ",
// the output to the file (or to out for "-").  0 done, 1 the input is bad
// or the output cannot be written, 2 a bad request.
int ConvertScreen(const ConvertOptions& o, std::ostream& out, std::ostream& err);

}  // namespace pav
