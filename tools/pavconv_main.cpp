// SPDX-License-Identifier: MIT
// PAVCONV, the screen converter: the text-art formats (ANSI art, binary
// text, XBin, Artworx, iCE Draw, PCBoard, TundraDraw, plain text) and
// coloured UTF-8 text to screen files, and screen files to PNG, ANSI art,
// binary text, XBin, coloured UTF-8 text and a plain dump.  A tool of the author's machine, it runs no
// show and takes none of the players' options.
#include <iostream>

#include <CLI/CLI.hpp>

#include "console/version.h"
#include "frontends/launch.h"
#include "tools/conv_files.h"

namespace {

int Convert(int argc, char** argv) {
  CLI::App app{"pavconv - converts screens: ANSI art, .BIN, XBin, Artworx, iCE Draw, PCBoard, TundraDraw, "
               "plain and UTF-8 text to screen files; screen files to PNG, ANSI art, .BIN, XBin, UTF-8 text "
               "and a text dump",
               "pavconv"};
  pav::ConvertOptions o;
  std::string offset;
  app.add_option("input", o.input, "the file to convert")->required();
  app.add_option("output", o.output, "the file to write; - for standard output")->required();
  app.add_option("--from", o.from,
                 "input kind: ans, bin, xb, adf, idf, pcb, tnd, asc, utf8 or scr (default: by extension)");
  app.add_option("--to", o.to, "output kind: scr, png, ans, bin, xb, utf8 or dump (default: by extension)");
  app.add_option("--offset", offset, "ROWS[,COLS] of the art skipped before the 80x25 screen");
  app.add_option("--width", o.width, "columns of ANSI, PCBoard, Tundra, plain or binary text "
                 "(default: SAUCE, else 80 or 160)")
      ->check(CLI::Range(1, pav::kMaxCanvasWidth));
  app.add_option("--scale", o.scale, "PNG: pixels per dot, 1 to 8")->check(CLI::Range(1, 8));
  app.add_flag("--ice", o.ice, "bit 7 is a bright background, not blink (PNG; flagged in ANSI, .BIN, XBin)");
  app.add_option("--colors", o.colors, "UTF-8 output: truecolor, 256 or 16")
      ->check(CLI::IsMember({"truecolor", "256", "16"}));
  pav::DescribeProgram(app, pav::ProgramVersion("pavconv"),
                       "Exit status: 0 converted; 1 the input cannot be read or is no screen of its kind, or "
                       "the output cannot be written (then nothing is left of it); 2 bad command line.",
                       false);
  if (int status = pav::ParseCommandLine(app, argc, argv); status >= 0) return status;
  if (!offset.empty() && !pav::ParseCanvasOffset(offset, o.offset)) {
    std::cerr << "pavconv: --offset takes ROWS or ROWS,COLS (numbers from 0)\n";
    return 2;
  }
  return pav::ConvertScreen(o, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  return pav::GuardMain("pavconv", [&] { return Convert(argc, argv); });
}
