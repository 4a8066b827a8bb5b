// SPDX-License-Identifier: MIT
// Reading a show package: what pavply and pavbuild --list pay before the
// show starts, every member inflated and its CRC checked.  Packages of
// patterned 80 x 25 screens (about 10:1 packed, as the demo's are), from
// the demo's size to the most members a package may have.
#include <benchmark/benchmark.h>

#include "package/package.h"
#include "packager/packager.h"

namespace pav {
namespace {

std::vector<uint8_t> ScreenPackage(int screens) {
  std::vector<PackFile> files{{"SHOW.SPT", "", {}, 0}};
  for (int i = 0; i < screens; ++i) {
    std::string name = "S" + std::to_string(i) + ".SCR";
    std::string line = "LOAD " + name + " 1\r\nWAIT\r\n";
    files[0].bytes.insert(files[0].bytes.end(), line.begin(), line.end());
    PackFile screen{name, "", std::vector<uint8_t>(4007, 0), 0};
    for (size_t c = 7; c < screen.bytes.size(); ++c) {
      screen.bytes[c] = uint8_t(c % 2 ? 0x1E : (c / 160 + i) % 7 ? ' ' : 'A' + c % 26);
    }
    files.push_back(std::move(screen));
  }
  std::vector<uint8_t> zip;
  std::string error;
  EncodePackage(Manifest{1, "SHOW.SPT", {}}, files, zip, error);
  return zip;
}

void BM_ReadPackage(benchmark::State& state) {
  std::vector<uint8_t> zip = ScreenPackage(int(state.range(0)));
  uint64_t inflated = 0;
  for (auto _ : state) {
    Package p;
    std::string error;
    if (!ReadPackage(zip, p, error)) state.SkipWithError(error.c_str());
    inflated = 0;
    for (const PackageMember& m : p.members) inflated += m.bytes.size();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * inflated));
  state.counters["package_bytes"] = double(zip.size());
}
BENCHMARK(BM_ReadPackage)->Arg(36)->Arg(4095)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pav
