#!/bin/sh
# Installs what the build needs (Debian 12 packages), then configures and
# builds into build/.  Usage: scripts/setup.sh [test]  -- "test" also
# installs the tools the tests and benchmarks use (tmux, pyte, Xvfb, sox, vim,
# Chromium, bash-completion, lintian, gifsicle).  emscripten builds the web
# player and scdoc the man pages; the rest builds without them.
set -eu
cd "$(dirname "$0")/.."

packages="build-essential cmake pkg-config g++ libgtest-dev libgmock-dev libbenchmark-dev \
libcli11-dev libncurses-dev libsdl2-dev libgif-dev libpng-dev libzip-dev libvterm-dev emscripten libstb-dev scdoc"
if [ "${1:-}" = "test" ]; then
  packages="$packages tmux python3 python3-pyte xvfb xdotool sox clang libclang-rt-14-dev vim chromium bash-completion lintian gifsicle"
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing:$missing"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAV_WERROR="${PAV_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
