#!/bin/sh
# SPDX-License-Identifier: MIT
# Measures what pavgrab costs the session it sits in:
#   - throughput: cat of a text file of MB megabytes in a tmux pane of 80x25,
#     with and without pavgrab around it, timed by farm-bench side by side
#     (the ratio pavgrab/plain, pair by pair);
#   - a key: the time from a byte typed into a terminal until its echo comes
#     back, through cat in a pseudo-terminal, with and without pavgrab
#     (median of 300 keys);
#   - idle: the CPU seconds an idle session uses in SECONDS.
# Usage: capture/measure-passthrough.sh BUILD_DIR [MB [SECONDS]]
# One timed run on its own (what farm-bench runs):
#   capture/measure-passthrough.sh --run plain|grab BUILD_DIR FILE
set -eu

# One cat of FILE in a fresh tmux server, until it has been shown whole.
run() {
  how=$1
  build=$(cd "$2" && pwd)
  file=$3
  sock="pgbench-$$"
  conf=$(mktemp)
  printf 'set -g default-terminal tmux-256color\nset -g status off\n' > "$conf"
  if [ "$how" = grab ]; then
    command="$build/pavgrab cat $file"
  else
    command="cat $file"
  fi
  tmux -L "$sock" -f "$conf" new-session -d -s bench -x 80 -y 25 \
    "$command; tmux -L $sock wait-for -S done; sleep 5"
  tmux -L "$sock" wait-for done
  tmux -L "$sock" kill-server
  rm -f "$conf"
}

if [ "${1:-}" = "--run" ]; then
  run "$2" "$3" "$4"
  exit 0
fi

build=$(cd "$1" && pwd)
mb=${2:-100}
seconds=${3:-10}
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/text.txt" "$mb" <<'PY'
import sys
line = b"".join(bytes([32 + (i * 7) % 95]) for i in range(79)) + b"\n"
with open(sys.argv[1], "wb") as f:
    block = line * 10000
    for _ in range(int(sys.argv[2]) * 1000000 // len(block)):
        f.write(block)
PY

echo "== cat of $mb MB in tmux: pavgrab (A) against plain (B)"
farm-bench -n 5 --timeout 1800 --vs "$self --run plain $build $work/text.txt" -- \
  "$self" --run grab "$build" "$work/text.txt"

echo "== a key and an idle session"
python3 - "$build/pavgrab" "$seconds" <<'PY'
import os, pty, select, statistics, sys, time

def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execvp(argv[0], argv)
    return pid, fd

def drain(fd, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], max(0, end - time.monotonic()))
        if r:
            try:
                os.read(fd, 65536)
            except OSError:
                return

def key_ms(argv):
    pid, fd = spawn(argv)
    drain(fd, 1.0)
    times = []
    for i in range(300):
        ch = bytes([97 + i % 26])
        start = time.perf_counter()
        os.write(fd, ch)
        got = b""
        while ch not in got:
            select.select([fd], [], [], 1.0)
            got += os.read(fd, 1024)
        times.append((time.perf_counter() - start) * 1000)
        time.sleep(0.002)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    return statistics.median(times)

grab, seconds = sys.argv[1], float(sys.argv[2])
plain = key_ms(["cat"])
through = key_ms([grab, "cat"])
print(f"key echo: {through:.3f} ms through pavgrab, {plain:.3f} ms without "
      f"(pavgrab adds {through - plain:.3f} ms)")

pid, fd = spawn([grab, "sh", "-c", "sleep 3600"])
drain(fd, 1.0)
def cpu():
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
before = cpu()
drain(fd, seconds)
used = cpu() - before
print(f"idle: {used:.2f} CPU seconds in {seconds:.0f} s ({100 * used / seconds:.2f} %)")
os.kill(pid, 9)
os.waitpid(pid, 0)
PY
