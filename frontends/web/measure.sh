#!/bin/sh
# SPDX-License-Identifier: MIT
# The demo's page: its size, and the time from the start of loading it from
# file:// to its first frame in headless Chromium (the page's own
# performance clock), over N loads with the median.
# Usage: frontends/web/measure.sh BUILD_DIR [N]
set -eu
build=$(cd "$1" && pwd)
n=${2:-9}
page="$build/examples/demo/PAVOLINA.html"
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "page: $(wc -c < "$page") bytes ($page)"
i=0
while [ "$i" -lt "$n" ]; do
  python3 "$here/browser.py" "file://$page" "$out" sleep:1500 "status:$i.json"
  i=$((i + 1))
done
python3 - "$out" "$n" <<'PY'
import json, os, statistics, sys
times = [json.load(open(os.path.join(sys.argv[1], "%d.json" % i)))["firstFrameMs"] for i in range(int(sys.argv[2]))]
print("first frame (ms):", " ".join("%.1f" % t for t in times))
print("median: %.1f ms" % statistics.median(times))
PY
