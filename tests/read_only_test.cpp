// SPDX-License-Identifier: MIT
// A write that a read-only file system refuses is said to be refused for
// that reason, in every program and for every kind of output, and never
// as "Permission denied" (which would send the user looking at the
// file's permissions).  Each case runs in a mount namespace of its own,
// on a small file system mounted there, filled and then made read-only,
// so nothing outside the test is touched.
#include <gtest/gtest.h>

#include <fstream>

#include "formats/screen_file.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

bool CanMountAlone() { return RunShell("unshare -rm true >/dev/null 2>&1").status == 0; }

struct Refused {
  const char* title;
  const char* command;  // $P: the programs' folder, $S: the sources, $M: the read-only folder
  const char* what;     // the name the message says cannot be written
};

// $M holds OLD.SCR, A.SCR and DEMO.LBR before it is made read-only.
const Refused kCases[] = {
    {"pavstor create", "$P/pavstor create $M/NEW.LBR A=$S/A.SCR", "NEW.LBR"},
    {"pavstor add", "$P/pavstor add $M/DEMO.LBR B=$S/A.SCR", "DEMO.LBR"},
    {"pavstor extract", "$P/pavstor extract $S/DEMO.LBR A $M/NEW.SCR", "NEW.SCR"},
    {"pavstor extract --replace", "$P/pavstor extract --replace $S/DEMO.LBR A $M/OLD.SCR", "OLD.SCR"},
    {"pavstor on the screen",
     "cd $M && $P/pavstor --display=headless --keys='IC Enter Enter F2' --dump=$S/shot.scr NEW.LBR; "
     "$P/pavconv $S/shot.scr --to=utf8 -",
     "NEW.LBR"},
    {"pavbuild", "$P/pavbuild $S/S.SPT $M/S.SCX", "S.SCX"},
    {"pavbuild --extract",
     "$P/pavbuild $S/S.SPT $S/S.SCX >/dev/null && $P/pavbuild --extract $S/S.SCX $M/OUT", "OUT"},
    {"pavply --dump over a file", "$P/pavply --display=headless --no-title --dump=$M/OLD.SCR $S/S.SPT",
     "OLD.SCR"},
    {"pavply --dump", "$P/pavply --display=headless --no-title --dump=$M/NEW.SCR $S/S.SPT", "NEW.SCR"},
    {"pavply --trace", "$P/pavply --display=headless --no-title --trace=$M/T.TXT $S/S.SPT", "T.TXT"},
    {"pavconv over a file", "$P/pavconv $S/A.SCR $M/OLD.SCR", "OLD.SCR"},
};

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(ReadOnlyFileSystem, EveryRefusedWriteSaysSo) {
  if (!CanMountAlone()) GTEST_SKIP() << "no mount namespace of its own here (unshare -rm)";
  ScratchDir dir;
  const fs::path sources = dir.path / "src", mount = dir.path / "ro";
  fs::create_directories(sources);
  fs::create_directories(mount);
  std::vector<uint16_t> cells(2000, 0x1741);
  std::vector<uint8_t> screen = EncodeScreenFile(cells, 0xB800);
  Put(sources / "A.SCR", std::string(screen.begin(), screen.end()));
  Put(sources / "S.SPT", "LOAD A.SCR 1\r\nSTOP\r\n");
  const std::string P = Quote(BuiltProgram("").string()), S = Quote(sources.string()),
                    M = Quote(mount.string());
  ASSERT_EQ(RunShell(P + "/pavstor create " + S + "/DEMO.LBR A=" + S + "/A.SCR").status, 0);
  for (const Refused& c : kCases) {
    std::string command = c.command;
    for (auto [key, value] : {std::pair{"$P", P}, {"$S", S}, {"$M", M}}) {
      for (size_t at; (at = command.find(key)) != std::string::npos;) command.replace(at, 2, value);
    }
    const std::string fill = "mount -t tmpfs tmpfs " + M + " && cp " + S + "/A.SCR " + S + "/DEMO.LBR " + M +
                             " && cp " + S + "/A.SCR " + M + "/OLD.SCR && mount -o remount,ro " + M;
    Output out = RunShell("unshare -rm sh -c " + Quote(fill + " && { " + command + "; } 2>&1"));
    EXPECT_NE(out.text.find(std::string(c.what) + ": Read-only file system"), std::string::npos)
        << c.title << ":\n"
        << out.text;
    EXPECT_EQ(out.text.find("Permission denied"), std::string::npos) << c.title << ":\n" << out.text;
  }
}

}  // namespace
}  // namespace pav
