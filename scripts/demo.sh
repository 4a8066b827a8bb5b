#!/bin/sh
# Sets everything up and plays the bundled demo show: in the terminal when
# there is one, else headless (extra arguments go to the player).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
if [ -d build/examples/demo ]; then cd build/examples/demo; else cd examples/demo; fi
exec "$root/build/pavply" "$@" PAVOLINA.SPT
