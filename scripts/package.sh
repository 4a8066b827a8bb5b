#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Debian package, pavolin_VERSION_ARCH.deb, with CPack: a build of
# its own (default build-deb/, or the directory given) with Debian's build
# and hardening flags and without the tests and benchmarks, then the
# package in that directory, whose name it prints last.  CI checks it with
# lintian (.ci/run); docs/install.md says what it holds.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
# What the build needs; scripts/setup.sh installs it (and builds build/).
for tool in cmake scdoc dpkg-buildflags dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 || { scripts/setup.sh; break; }
done
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Installed under /usr, the modules' directory is the multiarch one
# (/usr/lib/<multiarch>/pavolin), where the programs look for them.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DPAV_TESTS=OFF -DPAV_BENCH=OFF -DPAV_WERROR="${PAV_WERROR:-OFF}" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$dir"/pavolin_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/pavolin_*.deb
