// SPDX-License-Identifier: MIT
// Screen files of any bytes: decoded into an exact 2000-cell slot (so that a
// write past it is caught), then read by LOAD from a file and brought on
// with an effect.  Both must take exactly the bytes the rules give: the
// data after the 7-byte header, no more than the length field announces,
// the file holds, or 4000; cells beyond are left as they were.  The input's last two bytes choose the effect number and
// the adapter; the rest is the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "formats/screen_file.h"
#include "fuzz/fuzz_support.h"
#include "player/commands.h"

using namespace pav;

namespace {

// The slot the rules give for a file decoded over `before`.
std::vector<uint16_t> Expected(const std::vector<uint8_t>& file, std::vector<uint16_t> before) {
  if (file.size() < 7) return before;
  size_t n = std::min<size_t>({size_t(file[5] | (file[6] << 8)), file.size() - 7, 4000});
  auto* bytes = reinterpret_cast<uint8_t*>(before.data());  // little-endian cells
  for (size_t i = 0; i < n; ++i) bytes[i] = file[7 + i];
  return before;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int effect = in.ConsumeIntegralInRange<int>(-2, 31);
  const bool mono = in.ConsumeBool();
  std::vector<uint8_t> file = in.ConsumeRemainingBytes<uint8_t>();

  std::vector<uint16_t> slot(kScreenCells, 0x0741);
  DecodeScreenFile(file, slot);
  if (slot != Expected(file, std::vector<uint16_t>(kScreenCells, 0x0741))) std::abort();

  fuzz::WriteFile("FUZZ.SCR", std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  fuzz::RunOnPlayer(mono ? AdapterKind::Mda : AdapterKind::Vga, 400, [&](Player& p) {
    p.state.line = "LOAD FUZZ.SCR " + std::to_string(effect);
    CommandLoad(p);
    std::vector<uint16_t> loaded = Expected(file, std::vector<uint16_t>(kScreenCells, 0));
    if (mono) MonoAttributes(loaded, kScreenCells);
    const uint16_t* first = p.state.store.cells.data() + 2000;  // the first LOAD's slot
    if (!std::equal(loaded.begin(), loaded.end(), first)) std::abort();
    CommandLoad(p);  // a second one, so effects that read the old slot see a loaded one
  });
  return 0;
}
