#!/bin/sh
# SPDX-License-Identifier: MIT
# The CPU the window frontend uses, on a virtual X display: a still screen
# (blinking text, the blinking cursor) and each of the 29 effects playing
# in a loop between two full screens of text, SECONDS each after a second
# to settle.  The goal: under 1% of a core for any effect, 0% for a still
# screen.  CPU time is the process's own, every thread summed, from
# /proc/PID/task/*/schedstat (nanoseconds); the X server's work is not
# counted.  The window takes the largest scale that fits SCREEN (WxH,
# default 1280x1024).
# Usage: bench/window_cpu.sh BUILD_DIR [SECONDS [SCREEN [PAVPLY]]]
set -eu
build=$(cd "$1" && pwd)
seconds=${2:-4}
screen=${3:-1280x1024}
pavply=${4:-$build/pavply}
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
measure() {  # SCRIPT LABEL
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$pavply" --display=window --no-title "$1" >/dev/null 2>&1 &
  pid=$!
  sleep 1
  a=$(cpu $pid)
  sleep "$seconds"
  b=$(cpu $pid)
  kill $pid
  wait $pid 2>/dev/null || true
  echo "$2 $(echo "$a $b $seconds" | awk '{printf "%.2f", ($2 - $1) / 1e7 / $3}')"
}
measure STILL.SPT "still screen:" | sed 's/$/% of one core/'
for n in $(seq 1 29); do
  printf 'LOAD A.SCR %d\r\nLOAD B.SCR %d\r\nLOOP\r\n' "$n" "$n" > "E$n.SPT"
  measure "E$n.SPT" "effect $n:"
done | tee "$work/effects" | sed 's/$/% of one core/'
sort -k3 -n "$work/effects" | tail -n1 | awk '{print "most:", $2, $3 "% of one core"}'
