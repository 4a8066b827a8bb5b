// SPDX-License-Identifier: MIT
// The tune players' music strings of any text: read into events (the
// playing state must stay in its ranges and no time may be negative), then
// played as a whole tune, one string per input line, headless with a small
// time limit.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tunes/music.h"
#include "tunes/tunes.h"

using namespace pav;

namespace {

void CheckParse(const std::vector<std::string_view>& strings) {
  MusicState state;
  for (std::string_view s : strings) {
    for (const MusicEvent& e : ParseMusic(s, state)) {
      if (e.hz < 0 || e.soundUnits < 0 || e.restUnits < 0) std::abort();
    }
    if (state.octave < 0 || state.octave > 6 || state.length < 1 || state.length > 64 ||
        state.tempo < 32 || (state.articulation != 6 && state.articulation != 7 &&
                             state.articulation != 8)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> strings;
  for (size_t at = 0; at <= text.size() && strings.size() < 8;) {
    size_t end = std::min(text.find('\n', at), text.size());
    strings.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  CheckParse(strings);

  HeadlessConfig config = fuzz::ShowConfig(200);
  config.feed = "a b";  // keys at the string boundaries
  RunHeadless(config, [&](Machine& m) { return RunTunePlayer(m, strings); });
  return 0;
}
