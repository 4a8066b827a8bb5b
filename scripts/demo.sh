#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets everything up and plays the bundled demo show (extra arguments go to
# the player).  In a terminal it plays there, driven by the keys; without
# one it plays headless by itself, driven by the recorded feed, whose last
# snap: leaves the show's last screen in demo-end.scr.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
cd build/examples/demo
if [ -t 0 ] && [ -t 1 ]; then
  exec "$root/build/pavply" "$@" PAVOLINA.SPT
fi
echo "No terminal here: playing the demo headless with its recorded feed."
status=0
"$root/build/pavply" --display=headless --keys-file=RECORD.KEYS "$@" PAVOLINA.SPT || status=$?
echo "The demo ended with status $status; its last screen is in build/examples/demo/demo-end.scr."
exit $status
