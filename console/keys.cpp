// SPDX-License-Identifier: MIT
#include "console/keys.h"

namespace pav {

std::string ExtendedKey(uint8_t scan) {
  std::string key(2, '\0');
  key[1] = char(scan);
  return key;
}

bool IsExtendedKey(const std::string& key, uint8_t scan) {
  return key.size() == 2 && key[0] == '\0' && uint8_t(key[1]) == scan;
}

std::string AwaitKey(Console& con) {
  for (;;) {
    std::string key = ReadKey(con);
    if (!key.empty()) return key;
    // A deadline of -1 sets none, so only the host ends this wait; an empty key text after it
    // brings another round.
    WaitForInput(con, -1);
  }
}

}  // namespace pav
