#!/bin/sh
# SPDX-License-Identifier: MIT
# The demo's page: its size, and the time from the start of loading it from
# file:// to its first frame in headless Chromium (the page's own
# performance clock) against the same for a blank canvas page (a canvas
# of the screen's size filled once as the page loads), loaded in turns,
# N times each, with the medians and their ratio.  A second build's page
# (another branch's, say) is loaded in the same turns, for a comparison
# on the same machine at the same time.
# Usage: frontends/web/measure.sh BUILD_DIR [N [OTHER_BUILD_DIR]]
set -eu
n=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pages="$(cd "$1" && pwd)/examples/demo/PAVOLINA.html"
[ $# -ge 3 ] && pages="$pages $(cd "$3" && pwd)/examples/demo/PAVOLINA.html"
cat > "$out/blank.html" <<'HTML'
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>blank</title></head>
<body style="margin:0;background:#000"><canvas id="c" width="738" height="554"></canvas>
<script>
var c = document.getElementById('c'), g = c.getContext('2d', { alpha: false });
g.putImageData(g.createImageData(c.width, c.height), 0, 0);
window.pavolin = { firstFrameMs: performance.now() };
</script></body></html>
HTML
i=0
while [ "$i" -lt "$n" ]; do
  k=0
  for page in "$out/blank.html" $pages; do
    python3 "$here/browser.py" "file://$page" "$out" "until:window.pavolin&&window.pavolin.firstFrameMs>0" \
      "status:$k-$i.json"
    k=$((k + 1))
  done
  i=$((i + 1))
done
python3 - "$out" "$n" "$out/blank.html" $pages <<'PY'
import json, os, statistics, sys
out, n, pages = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
def times(k):
    return [json.load(open(os.path.join(out, "%d-%d.json" % (k, i))))["firstFrameMs"] for i in range(n)]
blank = statistics.median(times(0))
print("a blank canvas page: first frame median %.1f ms (%s)" % (blank, " ".join("%.1f" % t for t in times(0))))
for k, page in enumerate(pages[1:], 1):
    t = times(k)
    print("%s: %d bytes, first frame median %.1f ms, %.2fx the blank page's (%s)"
          % (page, os.path.getsize(page), statistics.median(t), statistics.median(t) / blank,
             " ".join("%.1f" % x for x in t)))
PY
