#!/bin/sh
# SPDX-License-Identifier: MIT
# The demo's GIF against what gifsicle (Debian's package) makes of it:
# records the demo show headless with its feed, as the README's command
# does, then optimizes the GIF with gifsicle -O3 and prints both sizes,
# their ratio (the goal: at most 1.01, gifsicle's at most 1% smaller) and
# how many times faster than the show the recording was made (wall clock,
# start-up included; BM_RecordDemo/Gif in pav_bench, without it, has the
# goal: 500).
# Usage: bench/gif_size.sh BUILD_DIR [PAVPLY]   (PAVPLY: another build's
# player to record with, for a comparison; default BUILD_DIR/pavply)
set -eu
build=$(cd "$1" && pwd)
pavply=${2:-$build/pavply}
command -v gifsicle >/dev/null || { echo "gifsicle is not installed (apt-get install gifsicle)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build/examples/demo"
"$pavply" --display=headless --keys-file=RECORD.KEYS --record="$work/demo.gif" PAVOLINA.SPT 2>"$work/said" >/dev/null
# "recorded FILE: 176.9 s of the show in 0.46 s (385x), 2434 frames"
tail -n 1 "$work/said"
gifsicle -O3 "$work/demo.gif" -o "$work/optimized.gif"
size=$(stat -c %s "$work/demo.gif")
optimized=$(stat -c %s "$work/optimized.gif")
echo "GIF: $size bytes; gifsicle -O3: $optimized bytes; ratio $(echo "scale=3; $size / $optimized" | bc)"
