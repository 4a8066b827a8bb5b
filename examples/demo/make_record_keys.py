#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes RECORD.KEYS, the input feed that plays the demo show by itself for
a recording, from the times at which the show waits.

The show waits at every WAIT, at the menu's INPUT and at the closing CRAWL.
This script plays it headless with the first k answers given at once
(k = 0, 1, 2, ...): each run ends at the next waiting point (exit status 3),
and the asciicast it records ends at the moment that point began to wait.
The feed then answers each point a chosen pause after it began waiting:
a right mouse button at a WAIT (a button is held until the show reads it,
so an answer that comes early costs only its pause), the key 1 at the menu
and Space at the crawl, and takes a snapshot of the show's last screen
(demo-end.scr) just before that Space ends the show.

Run it again whenever the show changes:
  examples/demo/make_record_keys.py build/pavply build/examples/demo > examples/demo/RECORD.KEYS
"""
import json
import os
import subprocess
import sys
import tempfile

TICKS_PER_SECOND = 1193182 / 65536

# The answers in order, with the pause (seconds) the screen is shown first.
# The sections' WAITs: title, 29 effects, two of text, big letters,
# library, sounds; INPUT after the title, CRAWL at the end.
CLICK = "mouse:right"
LAST_SCREEN = "demo-end.scr"
CRAWL_TEXT = "Thank you"
ANSWERS = ([(CLICK, 3.0), ("1", 2.5)] + [(CLICK, 1.8)] * 29 +
           [(CLICK, 6.0), (CLICK, 5.0), (CLICK, 4.0), (CLICK, 4.5), (CLICK, 3.0), ("Space", 8.0)])


def waiting_time(player, folder, answers):
    """Seconds into the show at which it waits for the answer after these."""
    with tempfile.TemporaryDirectory() as tmp:
        cast = os.path.join(tmp, "run.cast")
        feed = ["--keys=" + " ".join(answers)] if answers else []
        run = subprocess.run([player, "--display=headless", "--max-ticks=20000"] + feed +
                             ["--record=" + cast, "PAVOLINA.SPT"],
                             cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(cast, encoding="utf-8") as f:
            events = [json.loads(line) for line in f.read().splitlines()[1:]]
        if run.returncode == 3:  # a WAIT or INPUT found no answer
            return events[-1][0]
        if run.returncode == 4:  # the crawl runs until a key: it waits from its first frame
            for t, _, data in events:
                if CRAWL_TEXT in data:
                    return t
        sys.exit("the show did not wait after %d answers (status %d)" % (len(answers), run.returncode))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    player, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    tokens, due, shown = [], 0, 0.0  # due in tenths of a tick; shown: pauses so far
    for k, (answer, pause) in enumerate(ANSWERS):
        waits = waiting_time(player, folder, [a for a, _ in ANSWERS[:k]])
        at = round((waits + shown + pause) * TICKS_PER_SECOND * 10)
        if k == len(ANSWERS) - 1:
            # The show's last screen, as the crawl shows it when the last
            # answer ends the show (which then clears the screen).
            tokens.append("+%d.%d snap:%s" % ((at - due) // 10, (at - due) % 10, LAST_SCREEN))
            tokens.append("+0 " + answer)
            due, shown = at, shown + pause
            continue
        tokens.append("+%d.%d %s" % ((at - due) // 10, (at - due) % 10, answer))
        due, shown = at, shown + pause
    lines, line = [], ""
    for t in tokens:
        if len(line) + len(t) > 72:
            lines.append(line.rstrip())
            line = ""
        line += t + " "
    lines.append(line.rstrip())
    print("\n".join(lines))


if __name__ == "__main__":
    main()
