#!/bin/sh
# SPDX-License-Identifier: MIT
# Peak memory (the kernel's maximum resident set, /usr/bin/time) of the
# demo played headless with its recorded feed, against its floor: an empty
# program linked with the same shared libraries, and `true`.  Medians of
# RUNS; the goal is the demo at most 8 MiB.
# Usage: bench/memory.sh BUILD_DIR [RUNS [PAVPLY]]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-11}
pavply=${3:-$build/pavply}
demo=$build/examples/demo
[ -x /usr/bin/time ] || { echo "GNU time is not installed (apt-get install time)" >&2; exit 1; }
[ -f "$demo/PAVOLINA.SPT" ] || { echo "the demo is not built in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The median of RUNS peaks of a command, in KiB.
peak() {
  for i in $(seq "$runs"); do
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/peak"
  done | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}
show() { awk -v k="$2" -v what="$1" 'BEGIN {printf "%-44s %6d KiB (%.1f MiB)\n", what, k, k / 1024}'; }

libs=$(readelf -d "$pavply" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/-l:\1/p' | tr '\n' ' ')
echo 'int main() { return 0; }' > "$work/empty.cpp"
# shellcheck disable=SC2086
${CXX:-c++} -O2 -o "$work/empty" "$work/empty.cpp" -Wl,--no-as-needed $libs

cd "$demo"
show "the demo, headless (goal: at most 8 MiB)" "$(peak "$pavply" --display=headless --keys-file=RECORD.KEYS PAVOLINA.SPT)"
show "an empty program with the same libraries" "$(peak "$work/empty")"
show "true" "$(peak true)"
echo "the player's libraries: $(echo "$libs" | sed 's/-l://g')"
