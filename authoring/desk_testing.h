// SPDX-License-Identifier: MIT
// Test support for the authoring program: the program run headless on a
// show directory with an input feed, with its record kept to look at.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "authoring/desk.h"
#include "authoring/dialogs/dialogs_testing.h"
#include "frontends/headless/headless.h"
#include "host/posix/printers.h"
#include "player/scenario_harness.h"

namespace pav::desktest {

// A run of the authoring program, with its record kept to look at.
struct DeskRun : ScreenRun {
  std::unique_ptr<Desk> desk;
  const std::string& Line(int n) const { return desk->scriptLines[size_t(n)]; }
  const EditorWindow& window() const { return desk->editorWindow; }
};

struct DeskScenario {
  const scenario::ShowDir* dir = nullptr;  // the show's files; null: the process's own
  std::string commandLine;
  std::string feed;
  DeskOptions options;
  ConsoleOptions console;
  std::string clock = "08:00:00";
  std::string programDir;  // where started programs are found; "" beside the tests
  std::string printer = "lp";      // what --printer names: the print spooler, or a file
  Printer* testPrinter = nullptr;  // a test's own printer instead
  std::function<void(Machine&)> setUp;  // more to do before the program starts
};

// Runs pavdesk headless on the show directory's files; the run ends with
// status 3 where the feed runs out while it waits.
inline DeskRun RunDeskScenario(const DeskScenario& scenario) {
  HeadlessConfig config;
  config.feed = scenario.feed;
  config.adapter = scenario.console.adapter;
  config.mouse = scenario.console.mouse;
  config.clock = scenario.clock;
  config.files = scenario.dir ? scenario.dir->files() : nullptr;
  DeskRun result;
  result.desk = std::make_unique<Desk>();
  Desk& d = *result.desk;
  std::unique_ptr<Printer> hostPrinter = scenario.testPrinter ? nullptr : HostPrinter(scenario.printer);
  result.run = RunHeadless(config, [&](Machine& m) {
    m.printer = scenario.testPrinter ? scenario.testPrinter : hostPrinter.get();
    CountBeeps(m, result.beeps);
    if (!scenario.programDir.empty()) m.dos.selfDir = scenario.programDir;
    if (scenario.setUp) scenario.setUp(m);
    d.con = MakeConsole(m);
    d.options = scenario.options;
    RunDeskSession(d, scenario.commandLine);
    return 0;
  });
  return result;
}

inline DeskRun RunDesk(const scenario::ShowDir& dir, const std::string& commandLine,
                       const std::string& feed) {
  DeskScenario scenario;
  scenario.dir = &dir;
  scenario.commandLine = commandLine;
  scenario.feed = feed;
  return RunDeskScenario(scenario);
}

}  // namespace pav::desktest
