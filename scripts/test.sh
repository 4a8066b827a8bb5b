#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets everything up (scripts/setup.sh test) and runs every test, then
# prints a summary instead of every test's line: the counts, each failed
# test with its output, each skipped test with its reason in one line, and
# where the whole log is (build/test.log, with build/test.xml).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
echo "Running the tests..."
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 --output-junit "$PWD/build/test.xml" \
  >build/test.log 2>&1 || status=$?
python3 scripts/test_summary.py build/test.xml build/test.log || status=1
exit $status
