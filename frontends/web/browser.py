#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives a web player's page in headless Chromium through the DevTools
protocol (over a pipe: no port, no other package), for the browser tests
and the time-to-first-frame measurement.

  browser.py [--virtual-time] URL OUTDIR STEP...

--virtual-time runs the page on Chromium's virtual clock: its timers fire
exactly when they are due, however busy the machine is, and time passes
only while the page sleeps (a test of its timing then depends on nothing
but the page).

Steps, in order:
  wait:N       until the page waits for a key for the N-th time (or ends)
  key:CODE     a key press and release (a KeyboardEvent code: Space, PageDown, Digit1, ...)
  shot:FILE    a screenshot of the canvas as OUTDIR/FILE (PNG)
  status:FILE  the page's own record (window.pavolin) as OUTDIR/FILE (JSON)
  sleep:MS     let the page run

Exit status 0 when every step was done, 1 with a message otherwise."""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 60  # seconds for a wait: generous, the machine may be busy

KEYS = {
    "Space": (" ", 32, " "), "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, ""),
    "PageDown": ("PageDown", 34, ""), "PageUp": ("PageUp", 33, ""), "Home": ("Home", 36, ""),
    "ArrowDown": ("ArrowDown", 40, ""), "ArrowUp": ("ArrowUp", 38, ""),
}
for d in range(10):
    KEYS["Digit%d" % d] = (str(d), 48 + d, str(d))


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="pav-chromium-")
        to_chrome, self.out = os.pipe()
        self.inp, from_chrome = os.pipe()

        def pipes():
            a, b = os.dup(to_chrome), os.dup(from_chrome)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = ["chromium", "--headless", "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                "--force-device-scale-factor=1", "--window-size=1200,900", "--no-first-run",
                "--autoplay-policy=no-user-gesture-required", "--disable-gpu", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen(args, preexec_fn=pipes, close_fds=False, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome)
        os.close(from_chrome)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.out, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.inp, 1 << 20)
                if not chunk:
                    raise RuntimeError("Chromium went away")
                self.buffer += chunk
            text, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(text)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def open(self, url, virtual_time=False):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        if virtual_time:
            # When the page has nothing to do, the clock jumps to its next timer.
            self.call("Emulation.setVirtualTimePolicy", {"policy": "advance"})
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def status(self):
        return self.evaluate("window.pavolin ? JSON.stringify(window.pavolin) : null")

    def wait_for_key_wait(self, n):
        deadline = time.time() + TIMEOUT
        while time.time() < deadline:
            text = self.status()
            if text:
                s = json.loads(text)
                if s["state"] == "ended" or (s["state"] == "waiting" and s["inputWaits"] >= n):
                    return
            time.sleep(0.05)
        raise RuntimeError("the page did not wait for a key a %d. time: %s" % (n, self.status()))

    def key(self, code):
        key, keycode, text = KEYS[code]
        down = {"type": "keyDown", "code": code, "key": key, "windowsVirtualKeyCode": keycode}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "code": code, "key": key,
                                             "windowsVirtualKeyCode": keycode})

    def shot(self, path):
        box = self.evaluate("(function(){var r=document.getElementById('screen').getBoundingClientRect();"
                            "return [r.left,r.top,r.width,r.height];})()")
        clip = {"x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}
        data = self.call("Page.captureScreenshot", {"format": "png", "clip": clip})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", session=False)
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def main():
    args = sys.argv[1:]
    virtual_time = bool(args) and args[0] == "--virtual-time"
    if virtual_time:
        args = args[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    url, outdir, steps = args[0], args[1], args[2:]
    browser = Browser()
    try:
        browser.open(url, virtual_time)
        for step in steps:
            what, _, arg = step.partition(":")
            if what == "wait":
                browser.wait_for_key_wait(int(arg))
            elif what == "key":
                browser.key(arg)
            elif what == "shot":
                browser.shot(os.path.join(outdir, arg))
            elif what == "status":
                with open(os.path.join(outdir, arg), "w") as f:
                    f.write(browser.status() or "null")
            elif what == "sleep":
                time.sleep(float(arg) / 1000)
            else:
                raise RuntimeError("unknown step " + step)
    except Exception as e:
        print("browser.py: %s" % e, file=sys.stderr)
        return 1
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
