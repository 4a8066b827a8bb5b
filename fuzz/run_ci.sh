#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) in build-fuzz and runs every target for a fixed
# time on its seed corpus, all at once.  A crash, a sanitizer report, a
# leak, a hang (an input taking over 10 s; over 2 s for the screen model,
# which must never spin) or more than 2 GB of memory fails the run; the
# input that did it is left in build-fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds="${PAV_FUZZ_SECONDS:-45}"
# Absolute paths, whatever directory the targets are started in.
build="$(pwd)/build-fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -DPAV_FUZZ=ON -DPAV_TESTS=OFF -DPAV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
python3 fuzz/make_corpus.py "$build/corpus"
mkdir -p "$build/findings" "$build/logs"

pids=""
targets=""
for program in "$build"/fuzz/*_fuzz; do
  target=$(basename "$program" _fuzz)
  dict=""
  [ -f "fuzz/$target.dict" ] && dict="-dict=$(pwd)/fuzz/$target.dict"
  mkdir -p "$build/corpus/$target"
  timeout=10
  [ "$target" = model ] && timeout=2
  "$program" $dict -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="$timeout" \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
    "$build/corpus/$target" >"$build/logs/$target.log" 2>&1 &
  pids="$pids $!"
  targets="$targets $target"
done

status=0
set -- $targets
for pid in $pids; do
  if wait "$pid"; then
    echo "fuzz $1: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$1.log" | grep -o '[0-9]*$') runs, no findings"
  else
    echo "fuzz $1: FINDING (log in $build/logs/$1.log)"
    tail -n 40 "$build/logs/$1.log"
    status=1
  fi
  shift
done
exit $status
