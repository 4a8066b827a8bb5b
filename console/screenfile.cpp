// SPDX-License-Identifier: MIT
// Screen files read through the DOS services: one screen's bytes at most,
// decoded as the player reads them.
#include "console/screenfile.h"

#include <vector>

#include "formats/screen_file.h"

namespace pav {

bool ReadScreenFile(Console& con, std::string_view name, std::span<uint16_t> slot) {
  if (!UsableDosName(name)) return false;
  Machine& m = *con.m;
  int h = DosOpen(m.dos, std::string(name), DosOpenMode::Read);
  if (h < 0) return false;
  std::vector<uint8_t> bytes(kScreenFileBytes);
  long total = 0;
  while (total < long(bytes.size())) {
    long n = DosRead(m.dos, h, bytes.data() + total, long(bytes.size()) - total);
    if (n <= 0) break;
    total += n;
  }
  DosClose(m.dos, h);
  bytes.resize(size_t(total));
  DecodeScreenFile(bytes, slot, Reading::Lenient);
  return true;
}

}  // namespace pav
