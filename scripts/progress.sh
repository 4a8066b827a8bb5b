#!/bin/sh
# SPDX-License-Identifier: MIT
# Shows a build's output as one line of progress: reads the build's lines,
# adds them all to LOG, and prints "Building: NN%" (rewritten in place on
# a terminal, once at the end otherwise).  Fails when the build said it
# failed (make's "Error", ninja's "FAILED").
set -eu
log=$1
if [ -t 1 ]; then tty=1; else tty=0; fi
awk -v logfile="$log" -v tty="$tty" '
  { print >> logfile; fflush(logfile) }
  /Error [0-9]|^FAILED:|error:/ { failed = 1 }
  match($0, /^\[ *[0-9]+%\]/) {
    percent = substr($0, RSTART + 1, RLENGTH - 3) + 0
    if (tty) printf "\rBuilding: %3d%%", percent
  }
  END {
    if (tty) printf "\r"
    printf "Building: %s\n", failed ? "failed" : "done"
    exit failed
  }'
