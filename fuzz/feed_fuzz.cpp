// SPDX-License-Identifier: MIT
// Input feeds of any text: parsed, and when the parse succeeds played to a
// program that waits for input, reads every key and the mouse, and waits a
// tick now and then, until the feed or the time limit ends the run.
#include <string>
#include <vector>

#include "frontends/feed.h"
#include "fuzz/fuzz_support.h"

using namespace pav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::DisarmSnaps(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<FeedToken> tokens;
  std::string error;
  if (!ParseFeed(text, tokens, error)) return 0;

  HeadlessConfig config = fuzz::ShowConfig(300);
  config.feed = text;
  RunHeadless(config, [](Machine& m) {
    Console con = MakeConsole(m);
    MouseReset(con);
    MouseShow(con);
    for (int turn = 0; turn < 2000; ++turn) {
      while (!ReadKey(con).empty()) {
      }
      MouseState(con);
      if (turn % 7 == 0) WaitTicks(con, 1);
      else WaitForInput(con, Ticks(con) + 5);
    }
    return 0;
  });
  return 0;
}
