// The show of a page: its package read and checked as pavply reads one,
// its members laid into files in memory, and the page's settings (the part
// of its address after '#': scale=N, aspect=square, adapter=NAME,
// mono-color=NAME, mouse=off) as the common options they stand for.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frontends/options.h"
#include "machine/memory_files.h"
#include "package/package.h"

namespace pav::web {

// The members of the package as the files of the show's directory ("/").
void LayOutShow(const Package& package, MemoryFileSystem& files);
// Applies "key=value&key=value"; unknown keys and bad values are passed over.
void ApplySettings(const std::string& text, CommonOptions& options);

}  // namespace pav::web
