#!/bin/sh
# SPDX-License-Identifier: MIT
# The CPU the window frontend uses, on a virtual X display: a still screen
# (blinking text, the blinking cursor) and each of the 29 effects playing
# in a loop between two full screens of text, SECONDS each after a second
# to settle.  The goal: under 1% of a core for any effect, 0% for a still
# screen.  CPU time is the process's own, every thread summed, from
# /proc/PID/task/*/schedstat (nanoseconds); the X server's work is not
# counted.  The window takes the largest scale that fits SCREEN (WxH,
# default 1280x1024).  With OTHER (another build's player) each line has
# a second figure, OTHER's, measured right after the first on the same
# display, so that the two are side by side on a shared machine.
# Usage: bench/window_cpu.sh BUILD_DIR [SECONDS [SCREEN [PAVPLY [OTHER]]]]
set -eu
build=$(cd "$1" && pwd)
seconds=${2:-4}
screen=${3:-1280x1024}
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }  # (the runs are in a folder of their own)
pavply=$(absolute "${4:-$build/pavply}")
other=${5:+$(absolute "$5")}
work=$(mktemp -d)
xvfb=
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
display=:$(head -n1 "$work/display")
cd "$work"
python3 - <<'PY'
import struct
def screen(name, attrs, text):
    cells = bytearray()
    for i in range(2000):
        cells += bytes([ord(text[i % len(text)]), attrs[(i // 80) % len(attrs)]])
    open(name, "wb").write(bytes([0xFD]) + struct.pack("<HHH", 0xB800, 0, 4000) + bytes(cells))
screen("A.SCR", [0x1E, 0x1F, 0x17], "The quick brown fox jumps over the lazy dog. ")
screen("B.SCR", [0x4F, 0x2E, 0x70], "Pack my box with five dozen liquor jugs! 0123456789 ")
PY
printf 'COLOR 14,1\r\nCLS\r\nAT 5,10\r\nPRINT "A still screen"\r\nCOLOR 30,1\r\nAT 7,10\r\nPRINT "blinking"\r\nWAIT\r\n' > STILL.SPT
cpu() {  # nanoseconds on the CPU, every thread of the process
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'
}
percent() {  # PLAYER SCRIPT: the player's % of one core, playing SCRIPT
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$1" --display=window --no-title "$2" >/dev/null 2>&1 &
  pid=$!
  sleep 1
  a=$(cpu $pid)
  sleep "$seconds"
  b=$(cpu $pid)
  kill $pid
  wait $pid 2>/dev/null || true
  echo "$a $b $seconds" | awk '{printf "%.2f", ($2 - $1) / 1e7 / $3}'
}
measure() {  # SCRIPT LABEL
  line="$2 $(percent "$pavply" "$1")"
  if [ -n "$other" ]; then line="$line $(percent "$other" "$1")"; fi
  echo "$line"
}
measure STILL.SPT "still screen:" | sed 's/$/ % of one core/'
for n in $(seq 1 29); do
  printf 'LOAD A.SCR %d\r\nLOAD B.SCR %d\r\nLOOP\r\n' "$n" "$n" > "E$n.SPT"
  measure "E$n.SPT" "effect $n:"
done | tee "$work/effects" | sed 's/$/ % of one core/'
sort -k3 -n "$work/effects" | tail -n1 | awk '{print "most:", $2, $3 "% of one core"}'
sort -k3 -n "$work/effects" | awk '{v[NR] = $3} END {print "median:", v[int((NR + 1) / 2)] "% of one core"}'
awk '$3 >= 1 {n++} END {print n + 0, "of", NR, "effects at 1% or more"}' "$work/effects"
if [ -n "$other" ]; then
  sort -k4 -n "$work/effects" | tail -n1 | awk '{print "OTHER most:", $2, $4 "% of one core"}'
  sort -k4 -n "$work/effects" | awk '{v[NR] = $4} END {print "OTHER median:", v[int((NR + 1) / 2)] "% of one core"}'
  awk '$4 >= 1 {n++} END {print "OTHER:", n + 0, "of", NR, "effects at 1% or more"}' "$work/effects"
fi
