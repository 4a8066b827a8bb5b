// SPDX-License-Identifier: MIT
// PAVPLY: plays a show script, or a show package (pavbuild's one file)
// without unpacking it.  The common options, then the script name (the
// positional words joined by blanks, as a DOS command line gives it).
//
// A package comes from someone else: it is read whole and checked before
// the show starts, and refused with status 1 when it is damaged or hostile;
// its RUN lines start programs only with --allow-run-from-package.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "console/version.h"
#include "frontends/builder.h"
#include "frontends/launch.h"
#include "frontends/watch.h"
#include "host/posix/posix_files.h"
#include "machine/dos.h"
#include "machine/escaped_text.h"
#include "package/package_files.h"
#include "player/check.h"
#include "player/player.h"
#include "player/references.h"

namespace {

// The checker reads the show's files as the player would, on a machine
// that shows nothing.
int CheckScript(const char* program, pav::FileSystem* files, const std::string& commandLine) {
  pav::CommonOptions quiet;
  quiet.display = "headless";
  pav::MachineSetup setup;
  setup.programPath = program;
  setup.files = files;
  pav::BuiltMachine built;
  std::string error;
  if (pav::BuildMachine(quiet, setup, built, error) != 0) {
    std::cerr << "pavply: " << error << '\n';
    return 2;
  }
  return pav::RunScriptCheck(*built.machine, commandLine, std::cout);
}

// The command lines of the package script's RUN lines, once each.
std::vector<std::string> RunCommands(const pav::Package& package) {
  const pav::PackageMember& script = package.members[size_t(pav::FindMember(package, package.manifest.script))];
  std::string text(script.bytes.begin(), script.bytes.end());
  std::vector<std::string> commands;
  for (const pav::ScriptReference& ref : pav::FindScriptReferences(text)) {
    if (ref.kind == pav::NamedKind::Command) commands.push_back("RUN" + ref.name);
  }
  return commands;
}

// The lines are the package's: their control characters are shown, not
// sent to the terminal (where they could erase this very warning).
void NoteSkippedRunLines(const std::string& name, const pav::Package& package) {
  std::vector<std::string> commands = RunCommands(package);
  if (commands.empty()) return;
  std::cerr << "pavply: " << pav::EscapeControls(name) << " is a package, which comes from someone else: its "
            << "RUN lines are skipped (--allow-run-from-package runs them):\n";
  for (const std::string& command : commands) std::cerr << "  " << pav::EscapeControls(command) << "\n";
}

// pavply --watch: the show's files are the current directory's, and every
// one the show opens is followed, the script first.
int WatchShow(const pav::CommonOptions& common, const char* program, const std::string& commandLine,
              pav::PlayerOptions options) {
  pav::PosixFileSystem disk;
  pav::ShowReload reload(disk, pav::ScriptNameFromCommandLine(commandLine));
  if (!reload.Ok()) {
    std::cerr << "pavply: the show's files cannot be followed: " << pav::EscapeControls(reload.error())
              << '\n';
    return 2;
  }
  pav::NotingFileSystem files(disk, [&reload](const std::string& path) { reload.Follow(path); });
  pav::MachineSetup setup;
  setup.programPath = program;
  setup.fromParent = true;
  setup.files = &files;
  setup.wake = &reload;
  setup.inputs = {pav::ResolveDosName(disk, pav::ScriptNameFromCommandLine(commandLine))};
  options.watch = true;
  return pav::RunProgram(common, setup, [&](pav::Machine& m) {
    return pav::PlayShow(m, commandLine, options);
  });
}

}  // namespace

static int Play(int argc, char** argv) {
  CLI::App app{"pavply - plays a Pavolin show script or package (default PAVOLINA.SPT)", "pavply"};
  pav::DescribeProgram(app, pav::ProgramVersion("pavply"), pav::kRunStatuses, true);
  pav::CommonOptions common;
  pav::AddCommonOptions(app, common);
  bool noTitle = false, noRun = false, runFromPackage = false, check = false, watch = false;
  app.add_flag("--no-title", noTitle, "skip the title panel and its six-second wait");
  app.add_flag("--no-run", noRun, "skip RUN lines (for shows of unknown origin)");
  app.add_flag("--allow-run-from-package", runFromPackage, "let a package's RUN lines start programs");
  app.add_flag("--check", check,
               "check the script without playing it: one line a finding, SCRIPT:LINE: error|warning: MESSAGE; "
               "exit status 1 when there is an error");
  app.add_flag("--watch", watch,
               "terminal and window: play the show again from the last label passed whenever the script, or a "
               "screen file or library it has read, is saved");
  std::vector<std::string> words;
  app.add_option("script", words, "the script file, or a package made by pavbuild");
  int parsed = pav::ParseCommandLine(app, argc, argv);
  if (parsed >= 0) return parsed;

  std::string commandLine = pav::CommandTail(words);
  const std::string given = commandLine;
  pav::PlayerOptions options;
  options.showTitle = !noTitle;
  options.allowRun = !noRun;

  pav::PosixFileSystem disk;
  pav::Package package;
  std::string error;
  std::unique_ptr<pav::FileSystem> packageFiles;
  switch (pav::OpenShowFile(disk, pav::ScriptNameFromCommandLine(commandLine), package, error)) {
    case pav::ShowFileKind::Script:
      break;
    case pav::ShowFileKind::Refused: {
      // The show does not start; the run still ends as every run does,
      // and what it writes at its end does not replace the file refused.
      pav::MachineSetup refused;
      refused.programPath = argv[0];
      refused.inputs = {pav::ResolveDosName(disk, pav::ScriptNameFromCommandLine(given))};
      int status = check ? 1 : pav::RunProgram(common, refused, [](pav::Machine&) { return 1; });
      std::cerr << "pavply: " << pav::EscapeControls(given + ": " + error) << "; refused\n";
      return status == 2 ? 2 : 1;
    }
    case pav::ShowFileKind::Package:
      packageFiles = pav::PackageFiles(package);
      commandLine = package.manifest.script;
      options.allowRun = options.allowRun && runFromPackage;
      if (!runFromPackage && !check && !watch) NoteSkippedRunLines(given, package);
      break;
  }
  if (check) return CheckScript(argv[0], packageFiles.get(), commandLine);
  if (watch) {
    if (packageFiles) {
      std::cerr << "pavply: " << pav::EscapeControls(given)
                << " is a package: --watch follows a script and the files it reads\n";
      return 2;
    }
    return WatchShow(common, argv[0], commandLine, options);
  }
  pav::MachineSetup setup;
  setup.programPath = argv[0];
  setup.files = packageFiles.get();
  setup.fromParent = true;
  setup.inputs = {pav::ResolveDosName(disk, pav::ScriptNameFromCommandLine(given))};  // a script or a package
  return pav::RunProgram(common, setup, [&](pav::Machine& m) { return pav::PlayShow(m, commandLine, options); });
}

int main(int argc, char** argv) {
  return pav::GuardMain("pavply", [&] { return Play(argc, argv); });
}
