// SPDX-License-Identifier: MIT
// The inputs of a run, which none of its outputs replaces: the program's
// own file, the files the program was started on (its script, its
// library, a package), the input feed, and every file the DOS services
// have opened since the run began.  `--trace=S.SPT S.SPT`, a --wav named
// after a screen the show loads, a --dump over the script being edited:
// each is refused before anything is written over the input (at the start
// for the files known then, else when the output would take its place),
// with the reason, as a failed output is.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontends/output_file.h"
#include "machine/dos.h"

namespace pav {

struct RunInputs {
  struct Named {
    std::string what;  // "the program itself", "a file the run started on"
    std::string path;  // a host path, looked at whenever an output asks
  };
  std::vector<Named> named;
  const Dos* dos = nullptr;  // the machine's, for the files it has opened
};

// What the file is among the inputs ("a file the run has read"), "" when
// it is none of them.
std::string InputOfRun(const RunInputs& inputs, const FileIdentity& file);
// The same for the file at a host path (none when nothing is there).
std::string InputAt(const RunInputs& inputs, const std::string& path);

// The check for the run's outputs; it holds the inputs for as long as an
// output does (the Dos it looks at must outlive them).
InputCheck CheckAgainst(std::shared_ptr<const RunInputs> inputs);

}  // namespace pav
