// SPDX-License-Identifier: MIT
// ALSA's error handler and Wayland's client log, set to say nothing.  The
// libraries are those SDL itself is built with; they are reached by their
// stable names, since SDL may load them only when it starts a driver.
#include "frontends/window/quiet.h"

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace pav::window {

namespace {

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilentWayland(const char*, va_list) {}

template <typename Setter, typename Handler>
void SetHandler(const char* library, const char* setter, Handler handler) {
  void* lib = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return;
  if (auto set = reinterpret_cast<Setter>(dlsym(lib, setter))) set(handler);
}

}  // namespace

void QuietenSystemLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    SetHandler<int (*)(AlsaHandler)>("libasound.so.2", "snd_lib_error_set_handler", SilentAlsa);
    using WaylandHandler = void (*)(const char*, va_list);
    SetHandler<void (*)(WaylandHandler)>("libwayland-client.so.0", "wl_log_set_handler_client", SilentWayland);
  });
}

}  // namespace pav::window
