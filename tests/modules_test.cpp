// SPDX-License-Identifier: MIT
// The window module and the package module are loaded only by the runs
// that use them: a run that shows no window, sounds nothing and reads no
// package loads neither SDL nor libzip (the dynamic loader's own account,
// LD_DEBUG=files).  And the loader says why a module cannot be had.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frontends/window/xvfb_testing.h"
#include "host/posix/module_loader.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

using shelltest::Quote;

TEST(ModuleLoader, SaysWhyAModuleCannotBeHad) {
  const struct {
    const char* file;
    const char* why;
  } cases[] = {
      {"pavolin-none.so", "pavolin-none.so is not installed (looked in "},
      // A shared object beside the tests that is not one of the modules.
      {"libpav_signal_at_rename.so", "not a module of this build (it has no pav_window_module)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    EXPECT_EQ(LoadModule(c.file, "pav_window_module", error), nullptr);
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  std::string error;
  const ModuleHeader* zip = LoadModule("pavolin-zip.so", "pav_zip_module", error);
  ASSERT_NE(zip, nullptr) << error;
  EXPECT_STREQ(zip->build, kModuleBuild);
}

TEST(Modules, ARunLoadsOnlyTheLibrariesItUses) {
  if (!std::filesystem::exists(shelltest::BuiltProgram("pavolin-window.so"))) GTEST_SKIP() << "no window module";
  shelltest::ScratchDir dir{"pavmodules"};
  std::ofstream(dir.path / "S.SPT", std::ios::binary) << "STOP\r\n";
  auto program = [](const char* name) { return Quote(shelltest::BuiltProgram(name).string()); };
  auto run = [&](const std::string& command) {
    return shelltest::RunShell("cd " + Quote(dir.path.string()) + " && LD_DEBUG=files " + command + " 2>&1 >/dev/null");
  };
  ASSERT_EQ(run(program("pavbuild") + " S.SPT SHOW.SCX").status, 0);
  const struct {
    const char* what;
    std::string command;
    bool sdl, zip;
  } cases[] = {
      {"a script headless", program("pavply") + " --display=headless --no-title S.SPT", false, false},
      {"a package headless", program("pavply") + " --display=headless --no-title SHOW.SCX", false, true},
      {"the authoring program headless", program("pavdesk") + " --display=headless --keys=M-x S.SPT", false, false},
      {"a window where none can be shown",
       "env -u DISPLAY -u WAYLAND_DISPLAY " + program("pavply") + " --display=window --no-title S.SPT", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string said = run(c.command).text;
    EXPECT_EQ(said.find("file=libSDL2") != std::string::npos, c.sdl) << said.substr(0, 2000);
    EXPECT_EQ(said.find("file=libzip") != std::string::npos, c.zip) << said.substr(0, 2000);
  }
}

// Without an audio device, or without a display, the program's own line
// is all that is said: not ALSA's report of the missing card, nor
// Wayland's of a missing runtime directory.
TEST(Modules, TheSystemLibrariesSayNothing) {
  if (!std::filesystem::exists(shelltest::BuiltProgram("pavolin-window.so"))) GTEST_SKIP() << "no window module";
  if (!testing::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  shelltest::ScratchDir dir{"pavquiet"};
  std::ofstream(dir.path / "S.SPT", std::ios::binary) << "SOUND 1\r\nSTOP\r\n";
  testing::XDisplay x;
  ASSERT_TRUE(testing::StartXvfb(x, 800, 600));
  const std::string play = Quote(shelltest::BuiltProgram("pavply").string()) + " --display=window --no-title S.SPT";
  const struct {
    const char* what;
    std::string env;
    const char* said;  // the program's one line, at the start of what is said
  } cases[] = {
      {"no sound card", "DISPLAY=" + x.name + " SDL_AUDIODRIVER=alsa ALSA_CARD=pavolin-none", "no audio device ("},
      {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR", "window: no window can be shown here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string said =
        shelltest::RunShell("cd " + Quote(dir.path.string()) + " && " + c.env + " " + play + " 2>&1 >/dev/null").text;
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
  }
  testing::StopXvfb(x);
}

}  // namespace
}  // namespace pav
