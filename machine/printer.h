// SPDX-License-Identifier: MIT
// The printer as the programs see it: whether it is ready, and the text
// handed to it.  As with the DOS services' files, the machine only passes
// on what a program asks; where the text goes is the host's (the print
// spooler or a file, host/posix/printers.h) or a test's (MemoryPrinter).
#pragma once

#include <string>
#include <string_view>

namespace pav {

class Printer {
 public:
  virtual ~Printer() = default;
  // Whether the printer takes a job now.
  virtual bool Ready() = 0;
  // Prints the text; false when the printer did not take all of it.
  virtual bool Print(std::string_view text) = 0;
};

// A printer in memory, for tests: ready and taking jobs unless told
// otherwise, keeping what it took.
struct MemoryPrinter : Printer {
  bool ready = true;
  bool takes = true;
  std::string printed;
  bool Ready() override { return ready; }
  bool Print(std::string_view text) override {
    if (!takes) return false;
    printed += text;
    return true;
  }
};

}  // namespace pav
