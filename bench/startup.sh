#!/bin/sh
# SPDX-License-Identifier: MIT
# Start-up of the terminal frontend against a headless start: the time
# from the player's exec to the show's first wait (the first sleep of the
# real-time loop or of the headless real clock), so that the wait of the
# show itself is left out; the goal is the terminal within 20 ms of
# headless on a machine without a sound device.  The player runs on a
# pseudo-terminal of 30 x 100 (script(1)) with a show that stops at once;
# strace notes the times of the calls that matter.  Medians of RUNS.
# Usage: bench/startup.sh BUILD_DIR [RUNS [PAVPLY]]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-11}
pavply=${3:-$build/pavply}
command -v strace >/dev/null || { echo "strace is not installed (apt-get install strace)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'STOP\r\n' > "$work/STOP.SPT"
cd "$work"
measure() {
  for i in $(seq "$runs"); do
    TERM=${TERM:-xterm-256color} strace -f --seccomp-bpf -ttt -e trace=execve,ppoll,clock_nanosleep -o trace \
      script -qec "stty rows 30 cols 100; exec $pavply $* --no-title STOP.SPT" /dev/null >/dev/null 2>&1
    awk -v p="$pavply" '
      index($0, "execve(\"" p "\"") { start = $2; pid = $1 }
      start && $1 == pid && !done && (/ppoll\(.*tv_nsec=[1-9]/ || /clock_nanosleep/) {
        printf "%.1f\n", ($2 - start) * 1000; done = 1
      }' trace
  done | sort -n | awk '{a[NR] = $1} END {printf "%s ms (median of %d, %s to %s)\n", a[int((NR + 1) / 2)], NR, a[1], a[NR]}'
}
echo "terminal: $(measure --display=terminal)"
echo "headless: $(measure --display=headless --clock=real)"
