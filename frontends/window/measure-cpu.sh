#!/bin/sh
# Measures the CPU the window frontend uses: a still screen (blinking text,
# the blinking cursor, the mouse pointer) and a show of effects running in a
# loop, each for SECONDS after a two-second start, on a virtual X display.
# Usage: frontends/window/measure-cpu.sh BUILD_DIR [SECONDS [SCREEN]]
# (SCREEN as WxH, default 1280x1024: the window takes the largest scale
# that fits it).
set -eu
build=$(cd "$1" && pwd)
seconds=${2:-10}
screen=${3:-1280x1024}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
display=:$(head -n1 "$work/display")
cd "$work"
python3 - <<'PY'
import struct
for name, ch, attr in (("A.SCR", 0xB1, 0x1E), ("B.SCR", 0x41, 0x4F)):
    cells = bytes([ch, attr]) * 2000
    open(name, "wb").write(bytes([0xFD]) + struct.pack("<HHH", 0xB800, 0, 4000) + cells)
PY
printf 'COLOR 14,1\r\nCLS\r\nAT 5,10\r\nPRINT "A still screen"\r\nCOLOR 30,1\r\nAT 7,10\r\nPRINT "blinking"\r\nWAIT\r\n' > STILL.SPT
printf 'LOAD A.SCR 20\r\nLOAD B.SCR 21\r\nLOAD A.SCR 2\r\nLOAD B.SCR 14\r\nLOAD A.SCR 25\r\nLOOP\r\n' > EFFECTS.SPT
measure() {
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/pavply" --display=window --no-title "$1" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  a=$(awk '{print $14 + $15}' /proc/$pid/stat)
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' /proc/$pid/stat)
  kill $pid
  wait $pid 2>/dev/null || true
  hz=$(getconf CLK_TCK)
  echo "$1: $(echo "scale=2; ($b - $a) * 100 / $hz / $seconds" | bc)% of one core"
}
measure STILL.SPT
measure EFFECTS.SPT
