// SPDX-License-Identifier: MIT
// The system libraries under SDL report what they cannot find (no sound
// card, no Wayland compositor) on stderr in lines of their own, which
// would land on a terminal's screen or beside the program's own notice.
// Their reports are turned off before SDL starts its video or its audio;
// the program says in its one line what SDL found (SDL_GetError).
#pragma once

namespace pav::window {

// Once per process; harmless where a library is not installed.
void QuietenSystemLibraries();

}  // namespace pav::window
