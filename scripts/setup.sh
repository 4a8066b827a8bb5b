#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what a build needs (Debian 12 packages), then configures and
# builds into build/.  Usage: scripts/setup.sh [demo|test]
#   demo  only what the demo show needs: its player, its tune player and
#         the tools that make its screens, library and package (no tests,
#         web player, man pages or icons, and none of their packages);
#   test  everything, and the tools the tests, the benchmarks and the
#         Debian package use (tmux, GNU screen, pyte, Xvfb, sox, vim,
#         Chromium, bash-completion, lintian, gifsicle, strace, debhelper,
#         desktop-file-utils, xdg-utils, gio, figlet, boxes; ansilove, whose
#         pictures of art files the converter's are compared with; ffmpeg,
#         which reads the videos back), and with npm axe-core (into
#         build/npm/) for the web pages' accessibility audit;
#   (none) everything: emscripten builds the web player, scdoc the man
#         pages, rsvg-convert the icons and FFmpeg's libraries the video
#         recorder; the rest builds without them.
# What it installs it says in one line, and the build is one line of
# progress; apt's and the compiler's output is shown only on a failure
# (the build's whole log stays in build/build.log).
set -eu
cd "$(dirname "$0")/.."
mode=${1:-all}

packages="build-essential cmake pkg-config libcli11-dev libncurses-dev libsdl2-dev libgif-dev libpng-dev libzip-dev"
options="-DPAV_TESTS=OFF -DPAV_BENCH=OFF -DPAV_WEB=OFF"
targets="--target pavply pavtun1 demo demo_package"
if [ "$mode" != demo ]; then
  packages="$packages libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev emscripten libstb-dev scdoc librsvg2-bin \
libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev"
  options="-DPAV_TESTS=ON -DPAV_BENCH=ON -DPAV_WEB=ON"
  targets=""
fi
if [ "$mode" = test ]; then
  packages="$packages tmux screen python3 python3-pyte xvfb xdotool sox clang libclang-rt-14-dev vim chromium \
bash-completion lintian gifsicle strace ansilove ffmpeg debhelper desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin \
figlet boxes"
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing with apt-get:$missing"
  log=$(mktemp)
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing; } \
      >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "setup.sh: could not install:$missing" >&2
    exit 1
  fi
  rm -f "$log"
fi

if [ "$mode" = test ] && [ ! -f build/npm/node_modules/axe-core/axe.min.js ] && command -v npm >/dev/null; then
  log=$(mktemp)
  if npm install --prefix build/npm --no-audit --no-fund axe-core@4 >"$log" 2>&1; then
    echo "Installed from npm: axe-core"
  else
    cat "$log" >&2
    echo "setup.sh: could not install axe-core from npm: the accessibility audit is left out" >&2
  fi
  rm -f "$log"
fi

mkdir -p build
log=build/build.log
# shellcheck disable=SC2086  # the options and targets are lists of words
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAV_WERROR="${PAV_WERROR:-OFF}" $options >"$log" 2>&1 ||
   ! cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" $targets 2>&1 | scripts/progress.sh "$log"; then
  grep -E -B2 -A8 "error|Error|FAILED" "$log" | tail -n 40 >&2 || tail -n 40 "$log" >&2
  echo "setup.sh: the build failed; its whole log is $log" >&2
  exit 1
fi
