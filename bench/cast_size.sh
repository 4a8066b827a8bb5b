#!/bin/sh
# SPDX-License-Identifier: MIT
# The demo's asciicast, and another build's beside it: records the demo
# show headless with its feed, as the README's command does, with this
# build's player and, when given, another build's player (the build before
# a change), and prints both files' bytes and how many times smaller this
# one is.
# Usage: bench/cast_size.sh BUILD_DIR [OTHER_PAVPLY]
set -eu
build=$(cd "$1" && pwd)
other=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build/examples/demo"
record() {
  "$1" --display=headless --keys-file=RECORD.KEYS --record="$2" PAVOLINA.SPT 2>/dev/null >/dev/null
  stat -c %s "$2"
}
size=$(record "$build/pavply" "$work/demo.cast")
if [ -z "$other" ]; then
  echo "asciicast: $size bytes"
  exit 0
fi
before=$(record "$other" "$work/other.cast")
echo "asciicast: $size bytes; the other build's: $before bytes; $(echo "scale=3; $before / $size" | bc) times smaller"
