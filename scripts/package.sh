#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Debian source and binary packages from debian/ with
# dpkg-buildpackage, in a directory of its own (default build-deb/, or the
# directory given): the checkout's files (those git knows or does not ignore, as they are
# now) are copied into DIR/pavolin-VERSION, built there, and the packages
# land in DIR: pavolin_VERSION.dsc and .tar.xz, pavolin_VERSION_ARCH.deb.
# The .deb's name is printed last.  CI checks both with lintian (.ci/run)
# and builds again to compare (scripts/reproducible.sh); docs/install.md
# says what the package holds.  PAV_WERROR=ON makes warnings errors;
# CMAKE_BUILD_PARALLEL_LEVEL limits the jobs.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
# What the build needs; scripts/setup.sh installs it (and builds build/).
for tool in cmake scdoc dpkg-buildpackage dh rsvg-convert; do
  command -v "$tool" >/dev/null 2>&1 || { scripts/setup.sh; break; }
done
version=$(dpkg-parsechangelog -S Version)
rm -rf "$dir"
mkdir -p "$dir/pavolin-$version"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf - | tar -xf - -C "$dir/pavolin-$version"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$dir/pavolin-$version"
fi
log="$dir/build.log"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if ! (cd "$dir/pavolin-$version" &&
      DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "package.sh: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi
ls "$dir"/pavolin_*.deb
