// SPDX-License-Identifier: MIT
// Print Script on a printer held in memory: the job the printer is handed,
// the message and the beep while it is not ready, the retry on the space
// bar, and a printer that does not take the job.
#include <gtest/gtest.h>

#include "authoring/desk_testing.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::DeskScenario;
using desktest::RunDeskScenario;
using scenario::Lines;
using scenario::ShowDir;

struct PrinterCase {
  const char* what;
  bool ready, takes;
  const char* feed;
  const char* printed;
  int beeps;
  const char* row12;  // the message box's text, from column 9
  const char* row25;  // the status line, from column 1
};

DeskRun PrintOn(MemoryPrinter& printer, const char* feed, std::function<void(Machine&)> setUp = {}) {
  ShowDir dir;
  dir.Write("P.SPT", Lines({"SHOW A 1", "WAIT"}));
  DeskScenario s;
  s.dir = &dir;
  s.commandLine = "P.SPT";
  s.feed = feed;
  s.testPrinter = &printer;
  s.setUp = std::move(setUp);
  return RunDeskScenario(s);
}

TEST(PrintingInMemory, ThePrinterGetsTheJobOnlyWhenItIsReady) {
  const PrinterCase cases[] = {
      {"ready", true, true, "F3 p Enter", "SHOW A 1\r\nWAIT\r\n\r\n\f", 0, "", "P.SPT"},
      {"not ready, given up", false, true, "F3 p Enter Escape", "", 1, "", "P.SPT"},
      {"not ready, tried again", false, true, "F3 p Enter Space", "", 2, "Turn On Printer!", ""},
      // The failure's beep; its line gives way to the script's name as
      // the File menu closes.
      {"ready, but the job is refused", true, false, "F3 p Enter", "", 1, "", "P.SPT"},
  };
  for (const PrinterCase& c : cases) {
    MemoryPrinter printer;
    printer.ready = c.ready;
    printer.takes = c.takes;
    DeskRun run = PrintOn(printer, c.feed);
    EXPECT_EQ(run.status(), 3) << c.what;
    EXPECT_EQ(printer.printed, c.printed) << c.what;
    EXPECT_EQ(run.beeps, c.beeps) << c.what;
    std::string row12 = c.row12;
    if (!row12.empty()) {
      EXPECT_EQ(run.Row(12, 9, 8 + int(row12.size())), row12) << c.what;
    }
    std::string row25 = c.row25;
    if (!row25.empty()) {
      EXPECT_EQ(run.Row(25, 1, int(row25.size())), row25) << c.what;
    }
  }
}

TEST(PrintingInMemory, APrinterTurnedOnDuringTheBeepPrintsOnSpace) {
  MemoryPrinter printer;
  printer.ready = false;
  DeskRun run = PrintOn(printer, "F3 p Enter Space", [&](Machine& m) {
    m.speakerListeners.push_back([&](const Machine&) { printer.ready = true; });
  });
  EXPECT_EQ(printer.printed, "SHOW A 1\r\nWAIT\r\n\r\n\f");
  EXPECT_EQ(run.beeps, 1);
}

TEST(PrintingInMemory, WithoutAPrinterNothingIsEverReady) {
  DeskScenario s;
  ShowDir dir;
  dir.Write("P.SPT", Lines({"X"}));
  s.dir = &dir;
  s.commandLine = "P.SPT";
  s.feed = "F3 p Enter";
  s.setUp = [](Machine& m) { m.printer = nullptr; };
  DeskRun run = RunDeskScenario(s);
  EXPECT_EQ(run.Row(12, 9, 24), "Turn On Printer!");
  EXPECT_EQ(run.beeps, 1);
}

}  // namespace
}  // namespace pav
