// SPDX-License-Identifier: MIT
// The page's settings (the part of its address after '#': scale=N,
// aspect=square, adapter=NAME, mono-color=NAME, mouse=off) as the common
// options they stand for.
#pragma once

#include <string>

#include "frontends/options.h"

namespace pav::web {

// Applies "key=value&key=value"; unknown keys and bad values are passed over.
void ApplySettings(const std::string& text, CommonOptions& options);

}  // namespace pav::web
