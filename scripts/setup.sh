#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what the build needs (Debian 12 packages), then configures and
# builds into build/.  Usage: scripts/setup.sh [test]  -- "test" also
# installs the tools the tests and benchmarks use (tmux, GNU screen, pyte,
# Xvfb, sox, vim, Chromium, bash-completion, lintian, gifsicle, strace,
# ansilove, whose pictures of art files the converter's are compared with,
# and ffmpeg, which reads the videos back) and, with npm, axe-core (into
# build/npm/) for the web pages' accessibility audit.
# emscripten builds the web player and scdoc the man pages; the rest builds
# without them.  What it installs it says in one line; apt's own output is shown
# only when the installation fails.
set -eu
cd "$(dirname "$0")/.."

packages="build-essential cmake pkg-config g++ libgtest-dev libgmock-dev libbenchmark-dev \
libcli11-dev libncurses-dev libsdl2-dev libgif-dev libpng-dev libzip-dev libvterm-dev emscripten libstb-dev scdoc \
libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev"
if [ "${1:-}" = "test" ]; then
  packages="$packages tmux screen python3 python3-pyte xvfb xdotool sox clang libclang-rt-14-dev vim chromium bash-completion lintian gifsicle strace ansilove ffmpeg"
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  log=$(mktemp)
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing; } \
      >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "setup.sh: could not install:$missing" >&2
    exit 1
  fi
  rm -f "$log"
  echo "Installed:$missing"
fi

if [ "${1:-}" = "test" ] && [ ! -f build/npm/node_modules/axe-core/axe.min.js ] && command -v npm >/dev/null; then
  log=$(mktemp)
  if npm install --prefix build/npm --no-audit --no-fund axe-core@4 >"$log" 2>&1; then
    echo "Installed from npm: axe-core"
  else
    cat "$log" >&2
    echo "setup.sh: could not install axe-core from npm: the accessibility audit is left out" >&2
  fi
  rm -f "$log"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAV_WERROR="${PAV_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
