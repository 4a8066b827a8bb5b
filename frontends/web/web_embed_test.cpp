// SPDX-License-Identifier: MIT
// The embeddable player in headless Chromium: a page served from
// 127.0.0.1 with pavbuild --player's files and three <pavolin-player>
// elements plays two shows independently (each its own machine), takes
// goTo, press and stop and tells wait, label and end; a poster stands
// silently until a call starts its show; the show's page and this page
// pass an accessibility audit (axe-core) with no violations.  Skipped,
// with a note, where Chromium or the web build is missing, and the audit
// where axe-core is not installed (scripts/setup.sh test installs it).
#include "frontends/web/web_testing.h"
#include "packager/packager.h"

namespace pav {
namespace {

using namespace testing;

const std::string kAxe = kBinary + "/npm/node_modules/axe-core/axe.min.js";
// The audit's violations, one line each: the rule and where.
const std::string kAudit =
    "eval:%s:axe.run(document).then(function(r){return r.violations.map(function(v){"
    "return v.id+': '+v.nodes.map(function(n){return n.target.join(' ');}).join(', ');});})";

std::string Audit(const std::string& file) {
  std::string step = kAudit;
  return step.replace(step.find("%s"), 2, file);
}

const char* kPage = R"(<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Two shows</title><link rel="icon" href="data:,">
<script type="module">
import './player/pavolin-player.js';
window.events = [];
for (const id of ['demo', 'one', 'poster']) {
  for (const name of ['wait', 'label', 'end', 'poster']) {
    document.getElementById(id).addEventListener(name, function (e) {
      var d = e.detail || {};
      events.push(id + ' ' + name + (d.label !== undefined ? ' ' + d.label : '') +
                  (d.status !== undefined ? ' ' + d.status : ''));
    });
  }
}
</script></head>
<body><main><h1>Two shows and a poster</h1>
<pavolin-player id="demo" src="PAVOLINA.SCX" no-title mouse="off" controls></pavolin-player>
<pavolin-player id="one" src="ONE.SCX" no-title></pavolin-player>
<pavolin-player id="poster" src="ONE.SCX" no-title poster></pavolin-player>
</main></body></html>
)";

TEST_F(WebPage, TwoEmbeddedPlayersPlayTheirShowsApartAndTakeCalls) {
  // The site: the player's files, the demo's package, a show of two screens.
  std::ostringstream out, err;
  PackagerRequest player;
  player.playerDir = (dir_ / "player").string();
  ASSERT_EQ(RunPackager(player, out, err), 0) << err.str();
  ASSERT_TRUE(fs::exists(dir_ / "player/pavolin-player.js") && fs::exists(dir_ / "player/pavolin-player.wasm"));
  fs::copy_file(kDemo + "/PAVOLINA.SCX", dir_ / "PAVOLINA.SCX");
  std::ofstream(dir_ / "ONE.SPT") << ":ONE\r\nAT 1,1\r\nPRINT \"first\"\r\nWAIT\r\n:TWO\r\nAT 1,1\r\nPRINT \"second\"\r\n"
                                     "WAIT\r\n";
  PackagerRequest pack;
  pack.names = {(dir_ / "ONE.SPT").string(), (dir_ / "ONE.SCX").string()};
  ASSERT_EQ(RunPackager(pack, out, err), 0) << err.str();
  std::ofstream(dir_ / "index.html") << kPage;
  std::string d = dir_.string();
  ASSERT_EQ(Headless("--no-title", "snap:" + d + "/first.scr"), 3 << 8);

  auto el = [](const std::string& id) { return "document.getElementById('" + id + "')"; };
  std::vector<std::string> steps = {
      "until:" + el("demo") + ".status&&" + el("demo") + ".status.inputWaits>=1&&" + el("one") + ".status&&" +
          el("one") + ".status.inputWaits>=1&&" + el("poster") + ".status&&" + el("poster") +
          ".status.state=='poster'",
      "eval:demo1.json:" + el("demo") + ".status.text",
      "eval:one1.json:" + el("one") + ".status.text",
      "eval:poster.json:" + el("poster") + ".status.text",
      // One show goes on; the other still waits where it was.
      "eval:x.json:" + el("one") + ".press('Space')",
      "until:" + el("one") + ".status.inputWaits>=2",
      "eval:one2.json:" + el("one") + ".status.text",
      "eval:demoWaits.json:" + el("demo") + ".status.inputWaits",
      "eval:x.json:" + el("demo") + ".goTo('menu')",
      "until:" + el("demo") + ".status.inputWaits>=2",
      "eval:x.json:" + el("one") + ".stop()",
      "until:" + el("one") + ".status.state=='ended'",
      // A call on the poster starts its show, and is made at its first wait.
      "eval:x.json:" + el("poster") + ".press('Space')",
      "until:" + el("poster") + ".status.state=='waiting'&&" + el("poster") + ".status.inputWaits>=2",
      "eval:poster2.json:" + el("poster") + ".status.text",
      "eval:events.json:window.events",
      "console:console.json"};
  bool audit = fs::exists(kAxe);
  if (audit) steps.insert(steps.end(), {"script:" + kAxe, Audit("axe.json")});
  ASSERT_EQ(Browse("", steps, "--serve=" + d, "{server}/index.html"), 0);

  EXPECT_EQ(JsonString(Slurp(dir_ / "demo1.json")), ScreenFileText(dir_ / "first.scr"));
  EXPECT_EQ(JsonString(Slurp(dir_ / "one1.json")), "first");
  EXPECT_EQ(JsonString(Slurp(dir_ / "poster.json")), "first");  // the first screen, standing
  EXPECT_EQ(JsonString(Slurp(dir_ / "one2.json")), "second");
  EXPECT_EQ(Slurp(dir_ / "demoWaits.json"), "1");
  EXPECT_EQ(JsonString(Slurp(dir_ / "poster2.json")), "second");
  std::string events = Slurp(dir_ / "events.json");
  for (const char* e : {"\"demo label TITLE\"", "\"demo wait\"", "\"demo label MENU\"", "\"one label ONE\"",
                        "\"one label TWO\"", "\"one end 0\"", "\"poster poster\"", "\"poster label TWO\""}) {
    EXPECT_NE(events.find(e), std::string::npos) << e << " in " << events;
  }
  EXPECT_EQ(events.find("\"demo end"), std::string::npos) << events;
  EXPECT_EQ(Slurp(dir_ / "console.json"), "[]");
  if (audit) {
    EXPECT_EQ(Slurp(dir_ / "axe.json"), "[]");
  } else {
    std::printf("axe-core is not installed (%s): the audit was left out\n", kAxe.c_str());
  }
}

// The show's own page, audited at a screen and in a menu (its keys as
// buttons on the bar, which type them).
TEST_F(WebPage, TheShowsPagePassesTheAccessibilityAudit) {
  if (!fs::exists(kAxe)) GTEST_SKIP() << "axe-core is not installed (" << kAxe << "): scripts/setup.sh test";
  // The menu's keys on the bar type as the keyboard does: 1 goes to the
  // first section.
  ASSERT_EQ(Browse("#no-title", {"wait:1", "script:" + kAxe, Audit("screen.json"), "key:Space", "wait:2",
                                 "until:window.pavolin.menu", Audit("menu.json"),
                                 "eval:x.json:document.querySelector('.pav-choice[data-key=\"1\"]').click()",
                                 "wait:3", "status:status.json"}),
            0);
  EXPECT_EQ(Slurp(dir_ / "screen.json"), "[]");
  EXPECT_EQ(Slurp(dir_ / "menu.json"), "[]");
  std::string status = Slurp(dir_ / "status.json");
  EXPECT_NE(status.find("\"labels\":[\":TITLE\",\":MENU\",\":EFFECTS\""), std::string::npos) << status.substr(0, 300);
}

}  // namespace
}  // namespace pav
