#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that the Debian package is reproducible, as Debian's reprotest
# does in its cheap variations: it builds the package a second time, in
# another directory (a longer path), with another umask, time zone,
# locale and number of jobs, and compares the two .deb files byte for
# byte.  The first build is scripts/package.sh's in build-deb/ (made here
# when missing); the second goes to build-deb-again/.  When they differ it
# names the files that differ (with diffoscope's report when that is
# installed) and fails.
set -eu
cd "$(dirname "$0")/.."
first=build-deb
second=build-deb-again/a/longer/path
[ -n "$(ls "$first"/pavolin_*.deb 2>/dev/null)" ] || scripts/package.sh "$first" >/dev/null
rm -rf build-deb-again
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
(umask 0002 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 \
   CMAKE_BUILD_PARALLEL_LEVEL=$(( jobs > 1 ? jobs - 1 : 2 )) scripts/package.sh "$second" >/dev/null)
status=0
for deb in "$first"/pavolin_*.deb; do
  name=$(basename "$deb")
  if cmp -s "$deb" "$second/$name"; then
    echo "reproducible: $name"
    continue
  fi
  status=1
  echo "NOT reproducible: $name differs between $first and $second" >&2
  if command -v diffoscope >/dev/null 2>&1; then
    diffoscope "$deb" "$second/$name" >&2 || true
  else
    tmp=$(mktemp -d)
    dpkg-deb -R "$deb" "$tmp/1" && dpkg-deb -R "$second/$name" "$tmp/2"
    diff -r -q "$tmp/1" "$tmp/2" >&2 || true
    rm -rf "$tmp"
  fi
done
exit $status
