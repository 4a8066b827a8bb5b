#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How long a save takes to reach the screen with pavply --watch.

Plays a show with --watch in a tmux pane of its own, then saves the script
again and again (a new file renamed over the old one, as many editors
save) and times each save until the pane shows the new text, polling the
pane every 2 ms.  Prints the median, the quartiles and the worst of the
runs, in milliseconds.

    bench/reload_latency.py [BUILD_DIR] [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket, *args], capture_output=True, text=True).stdout


def script(text):
    return ("COLOR 15,1\r\nCLS\r\nAT 1,1\r\nPRINT \"%s\"\r\nWAIT\r\n" % text).encode()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    player = os.path.join(build, "pavply")
    if not shutil.which("tmux") or not os.access(player, os.X_OK):
        sys.exit("needs tmux and a built pavply in " + build)
    folder = tempfile.mkdtemp(prefix="pavreload-")
    socket = os.path.basename(folder)
    path = os.path.join(folder, "SHOW.SPT")
    with open(path, "wb") as f:
        f.write(script("save 0"))
    command = "cd %s && env LANG=C.UTF-8 %s --no-title --watch SHOW.SPT" % (folder, player)
    tmux(socket, "-f", "/dev/null", "new-session", "-d", "-s", "show", "-x", "80", "-y", "26", command)
    times = []
    try:
        wait_for(socket, "save 0")
        for n in range(1, runs + 1):
            text = "save %d" % n
            with open(path + ".new", "wb") as f:
                f.write(script(text))
            start = time.monotonic()
            os.rename(path + ".new", path)
            if not wait_for(socket, text):
                sys.exit("the save %d did not show" % n)
            times.append((time.monotonic() - start) * 1000)
            time.sleep(0.05)
    finally:
        tmux(socket, "kill-server")
        shutil.rmtree(folder, ignore_errors=True)
    quartiles = statistics.quantiles(times, n=4)
    print("save to screen, %d saves: median %.0f ms, quartiles %.0f-%.0f ms, worst %.0f ms"
          % (len(times), statistics.median(times), quartiles[0], quartiles[2], max(times)))


def wait_for(socket, text, seconds=5):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if text in tmux(socket, "capture-pane", "-t", "show", "-p"):
            return True
        time.sleep(0.002)
    return False


if __name__ == "__main__":
    main()
