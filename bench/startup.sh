#!/bin/sh
# SPDX-License-Identifier: MIT
# Start-up of a whole tiny run: the player on a show that stops at once,
# headless, against `true`, side by side in pairs (farm-bench, A B A B ...);
# the goal is within 2 ms of `true`.  Then the shared libraries each kind
# of run loads (the dynamic loader's own account): SDL only with a window
# or a sound, libzip only with a package.  Then, where strace is
# installed, the terminal's start against a headless one: the time from
# the player's exec to the show's first wait, on a pseudo-terminal.
# Usage: bench/startup.sh BUILD_DIR [RUNS [PAVPLY]]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-21}
pavply=${3:-$build/pavply}
command -v farm-bench >/dev/null || { echo "farm-bench is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'STOP\r\n' > "$work/STOP.SPT"
printf 'SOUND 1\r\nSTOP\r\n' > "$work/SOUND.SPT"
cd "$work"
"$build/pavbuild" STOP.SPT STOP.SCX >/dev/null

# Each timed run starts the command 20 times from one shell, so that the
# difference is read to a tenth of a millisecond; the shell's own share is
# the same on both sides.
times=20
truebin=/usr/bin/true  # the program, not the shell's builtin
[ -x "$truebin" ] || truebin=/bin/true
loop() { echo "i=0; while [ \$i -lt $times ]; do $1 || exit 1; i=\$((i + 1)); done"; }
echo "== a tiny headless run (A) against true (B): $runs pairs of $times starts each"
farm-bench -n "$runs" --vs "sh -c '$(loop "$truebin")'" -- sh -c "$(loop "$pavply --display=headless --no-title STOP.SPT")" \
  > bench.txt 2>&1 || { cat bench.txt; exit 1; }
grep -E "^(A|B) wall|^A/B wall" bench.txt
awk -v n="$times" '$1 == "A" && $2 == "wall" { a = $5 } $1 == "B" && $2 == "wall" { b = $5 }
     END { printf "a start: %.2f ms, true: %.2f ms, difference %.2f ms (medians; goal: at most 2 ms)\n",
                  a * 1000 / n, b * 1000 / n, (a - b) * 1000 / n }' bench.txt

# The libraries a command loads, counted, and which of SDL and libzip.
libraries() {
  LD_DEBUG=files "$@" 2>&1 >/dev/null | awk '
    /file=/ && /\[0\];/ { name = $0; sub(/.*file=/, "", name); sub(/ .*/, "", name); seen[name] = 1 }
    END { n = 0; sdl = "no"; zip = "no"
          for (f in seen) { n++; if (f ~ /libSDL2/) sdl = "yes"; if (f ~ /libzip/) zip = "yes" }
          printf "%d libraries, SDL %s, libzip %s\n", n, sdl, zip }'
}
echo "== shared libraries loaded"
echo "a script, headless:  $(libraries "$pavply" --display=headless --no-title STOP.SPT)"
echo "a package, headless: $(libraries "$pavply" --display=headless --no-title STOP.SCX)"
echo "a window wanted where none can be shown: $(libraries env -u DISPLAY -u WAYLAND_DISPLAY "$pavply" --display=window --no-title STOP.SPT)"

command -v strace >/dev/null || { echo "(strace is not installed: the terminal's start is not measured)"; exit 0; }
measure() {
  for i in $(seq 11); do
    TERM=${TERM:-xterm-256color} strace -f --seccomp-bpf -ttt -e trace=execve,ppoll,clock_nanosleep -o trace \
      script -qec "stty rows 30 cols 100; exec $pavply $* --no-title STOP.SPT" /dev/null >/dev/null 2>&1
    awk -v p="$pavply" '
      index($0, "execve(\"" p "\"") { start = $2; pid = $1 }
      start && $1 == pid && !done && (/ppoll\(.*tv_nsec=[1-9]/ || /clock_nanosleep/) {
        printf "%.1f\n", ($2 - start) * 1000; done = 1
      }' trace
  done | sort -n | awk '{a[NR] = $1} END {printf "%s ms (median of %d, %s to %s)\n", a[int((NR + 1) / 2)], NR, a[1], a[NR]}'
}
echo "== exec to the first wait (goal: the terminal within 20 ms of headless)"
echo "terminal: $(measure --display=terminal)"
echo "headless: $(measure --display=headless --clock=real)"
