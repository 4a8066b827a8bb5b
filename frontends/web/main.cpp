// SPDX-License-Identifier: MIT
// The web player: plays the show its page holds, as pavply plays a
// package, on the page's canvas.  RUN lines are skipped (a page starts no
// programs) and the title panel shows as on the desktop unless the page's
// settings leave it out.  The page hears of each label the show stands
// after and of each menu it waits in.
#include <cstdio>
#include <vector>

#include "frontends/machine_setup.h"
#include "frontends/web/bridge.h"
#include "frontends/web/host.h"
#include "frontends/web/show.h"
#include "frontends/web/zip_read.h"
#include "package/package_files.h"
#include "player/player.h"

int main() {
  char text[256] = {};
  pav_web_settings(text, sizeof text);
  pav::web::PageSettings settings;
  pav::web::ApplySettings(text, settings);
  const pav::CommonOptions& options = settings.common;

  pav::Machine m;
  pav::AdapterKind kind = pav::ResetForOptions(m, options);
  std::string error;
  pav::ParsePace(options.pace, m, error);  // the page has no pace setting: the defaults
  pav::SetTimeOfDay(m, pav::LocalSecondsOfDay());
  m.startCycles = m.cycles;
  std::unique_ptr<pav::Host> host = pav::web::MakeWebHost(m, options, kind);
  m.host = host.get();
  // The page's first frame, the machine's screen, comes before the show
  // is read: the viewer sees the player at once.
  try {
    pav::HostSync(m);
  } catch (const pav::RunEnded& e) {
    pav::web::ReportEnd(e.status);
    return e.status;
  } catch (const pav::JumpAsked& asked) {
    settings.start = asked.label;  // asked for before the show began: it begins there
  }

  std::vector<uint8_t> bytes(static_cast<size_t>(pav_web_package_size()));
  pav_web_package_copy(bytes.data());
  pav::Package package;
  if (!pav::web::ReadPagePackage(bytes, package, error)) {
    std::fprintf(stderr, "the page's show is refused: %s\n", error.c_str());
    pav::web::ReportEnd(1);
    return 1;
  }
  std::unique_ptr<pav::FileSystem> files = pav::PackageFiles(package);
  m.dos.files = files.get();
  pav::PlayerOptions player;
  player.allowRun = false;
  pav::web::ApplyToPlayer(settings, player);
  player.labelChanged = [](const std::string& label) { pav_web_label(label.c_str()); };
  player.menuWaits = [](bool waits) { pav_web_menu(waits ? 1 : 0); };
  int status = 0;
  try {
    status = pav::PlayShow(m, package.manifest.script, player);
  } catch (const pav::RunEnded& e) {
    status = e.status;
  }
  pav::web::ReportEnd(status);
  return status;
}
