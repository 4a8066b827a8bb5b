#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs and builds only what the demo show needs (scripts/setup.sh
# demo), then plays it (extra arguments go to the player).  In a terminal
# it plays there, driven by the keys; without one it plays headless by
# itself, driven by the recorded feed, whose last snap: leaves the show's
# last screen in demo-end.scr.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh demo
cd build/examples/demo
again="build/pavply build/examples/demo/PAVOLINA.SPT"
if [ -t 0 ] && [ -t 1 ]; then
  status=0
  "$root/build/pavply" "$@" PAVOLINA.SPT || status=$?
  echo "To play it again: $again  (in a window: add --display=window)"
  exit $status
fi
echo "No terminal here: playing the demo headless with its recorded feed."
status=0
"$root/build/pavply" --display=headless --keys-file=RECORD.KEYS "$@" PAVOLINA.SPT || status=$?
echo "The demo ended with status $status; its last screen is in build/examples/demo/demo-end.scr."
echo "To play it again in a terminal: $again"
exit $status
