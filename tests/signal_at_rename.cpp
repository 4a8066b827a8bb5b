// SPDX-License-Identifier: MIT
// A library the tests preload into a program (LD_PRELOAD) to send it a
// signal at the last moment before a save is complete: just before its
// first rename, when the new file is written and not yet in its place.
// PAV_SIGNAL_AT_RENAME holds the signal's number; without it nothing
// changes.
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

void SignalOnce() {
  static bool sent = false;
  const char* number = getenv("PAV_SIGNAL_AT_RENAME");
  if (sent || !number) return;
  sent = true;
  raise(atoi(number));
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
  SignalOnce();
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  SignalOnce();
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  SignalOnce();
  return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to,
                                                                                  flags);
}

}  // extern "C"
