#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets everything up and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
