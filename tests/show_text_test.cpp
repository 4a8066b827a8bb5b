// SPDX-License-Identifier: MIT
// Text that comes from a show (a package's member names, its run: values
// and RUN lines, names and lines of a script, a library's entry names) is
// printed with its control characters escaped, in every message of every
// program that prints it: a show can neither set the terminal's title nor
// recolour it nor erase the warning that its RUN lines are skipped.
#include <gtest/gtest.h>

#include <fstream>

#include "formats/library_file.h"
#include "package/zip_testing.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

// A script's lines are read in capitals outside quotes, as the player reads them.
const std::string kTitle = "X\x1b]0;pwned\x07", kTitleShown = "X\\x1b]0;PWNED\\x07";

struct Printed {
  const char* title;
  std::string command;  // in the scratch folder; $P is the programs' folder
  std::string shown;    // the escaped form it must print
};

const Printed kCases[] = {
    {"pavbuild --list: run: and a member", "$P/pavbuild --list EVIL.SCX", "program  X\\x1b]0;pwned\\x07"},
    {"pavbuild --list: a C1 byte in a name", "$P/pavbuild --list EVIL.SCX", "A\\x9bJ.SCR"},
    {"pavbuild --extract", "$P/pavbuild --extract EVIL.SCX OUT", "extracted  A\\x9bJ.SCR"},
    {"pavbuild: a refused member", "$P/pavbuild --list BAD.SCX", "the member \"A\\x1b[2J.SCR\""},
    {"pavbuild: a program of the script", "$P/pavbuild PACK.SPT P.SCX", kTitleShown + "  (RUN on line 2"},
    {"pavbuild: a name it cannot pack", "$P/pavbuild PACK.SPT P.SCX",
     "missing            \\x1b[2JX.SCR  (line 1:"},
    {"pavply: the RUN lines it skips", "$P/pavply --display=headless EVIL.SCX", "  RUN " + kTitleShown},
    {"pavply: a refused package", "$P/pavply --display=headless BAD.SCX", "the member \"A\\x1b[2J.SCR\""},
    {"pavply --check", "$P/pavply --check CHECK.SPT", "\"" + kTitleShown + "X.SCR\" is not found"},
    {"pavply: a file it cannot read", "$P/pavply --display=headless --no-title NOTE.SPT",
     "\\x1b[31MDIR: cannot be read: it is a directory"},
    {"pavstor list", "$P/pavstor list LIB.LBR", "\\x1b[2J   window"},
    {"pavconv", "$P/pavconv " + Quote(kTitle + ".ANS") + " OUT.SCR", "X\\x1b]0;pwned\\x07.ANS: cannot read"},
};

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void PutZip(const fs::path& path, const std::vector<ziptest::Entry>& entries) {
  std::vector<uint8_t> zip = ziptest::MakeZip(entries);
  Put(path, std::string(zip.begin(), zip.end()));
}

std::string LibraryBytes() {
  Library lib;
  LibraryWindow w{1, 1, 1, 10};
  lib.entries.push_back({"\x1b[2J", w, 25, PackWindow(std::vector<uint16_t>(2000, 0x0741), w)});
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeLibrary(lib, bytes, error);
  return {bytes.begin(), bytes.end()};
}

// The bytes a terminal acts on, outside the line ends.
bool SteersTheTerminal(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c < 0xA0)) return true;
  }
  return false;
}

TEST(ShowText, IsPrintedWithItsControlCharactersEscaped) {
  ScratchDir dir;
  const fs::path& d = dir.path;
  PutZip(d / "EVIL.SCX", {{"PAVOLIN.MF", ziptest::ManifestText("SHOW.SPT") + "run: " + kTitle + "\n"},
                          {"SHOW.SPT", "RUN " + kTitle + "\r\nLOAD A\x9bJ.SCR 1\r\n"},
                          {"A\x9bJ.SCR", "a"}});
  PutZip(d / "BAD.SCX", ziptest::ShowEntries({{"A\x1b[2J.SCR", "x"}}));
  Put(d / "PACK.SPT", "LOAD \x1b[2JX.SCR 1\r\nRUN " + kTitle + "\r\n");
  Put(d / "CHECK.SPT", "LOAD " + kTitle + "X.SCR 1\r\n");
  Put(d / "NOTE.SPT", "LOAD \x1b[31mDIR 1\r\n");
  fs::create_directory(d / "\x1b[31MDIR");
  Put(d / "LIB.LBR", LibraryBytes());
  const std::string programs = Quote(BuiltProgram("").string());
  for (const Printed& c : kCases) {
    std::string command = c.command;
    for (size_t at; (at = command.find("$P")) != std::string::npos;) command.replace(at, 2, programs);
    Output out = RunShell("cd " + Quote(d.string()) + " && " + command + " 2>&1 </dev/null");
    EXPECT_NE(out.text.find(c.shown), std::string::npos) << c.title << ":\n" << out.text;
    EXPECT_FALSE(SteersTheTerminal(out.text)) << c.title << ":\n" << out.text;
  }
}

}  // namespace
}  // namespace pav
