// Screen files of any bytes: decoded into an exact 2000-cell slot (so that a
// write past it is caught), then read by LOAD from a file and brought on
// with an effect.  The input's last two bytes choose the effect number and
// the adapter; the rest is the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "console/screenfile.h"
#include "fuzz/fuzz_support.h"
#include "player/commands.h"

using namespace pav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  FuzzedDataProvider in(data, size);
  const int effect = in.ConsumeIntegralInRange<int>(-2, 31);
  const bool mono = in.ConsumeBool();
  std::vector<uint8_t> file = in.ConsumeRemainingBytes<uint8_t>();

  std::vector<uint16_t> slot(kScreenCells, 0x0741);
  DecodeScreenFile(file, slot);

  fuzz::WriteFile("FUZZ.SCR", std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  fuzz::RunOnPlayer(mono ? AdapterKind::Mda : AdapterKind::Vga, 400, [&](Player& p) {
    p.state.line = "LOAD FUZZ.SCR " + std::to_string(effect);
    CommandLoad(p);
    CommandLoad(p);  // a second one, so effects that read the old slot see a loaded one
  });
  return 0;
}
