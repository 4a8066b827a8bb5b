#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives a web player's page in headless Chromium through the DevTools
protocol (over a pipe: no port, no other package), for the browser tests
and the time-to-first-frame measurement.

  browser.py [OPTION...] URL OUTDIR STEP...

--virtual-time runs the page on Chromium's virtual clock: its timers fire
exactly when they are due, however busy the machine is, and time passes
only while the page sleeps (a test of its timing then depends on nothing
but the page).  --viewport=WxH gives the page a viewport of that size;
--touch makes it a phone's (touch events, a coarse pointer).  --serve=DIR
serves DIR over HTTP on 127.0.0.1 (a free port) for as long as the steps
run; "{server}" in the URL stands for its address.

Steps, in order:
  wait:N       until the page waits for a key for the N-th time (or ends)
  until:EXPR   until the JavaScript expression is true
  key:CODE     a key press and release (a KeyboardEvent code: Space, PageDown, Digit1, ...)
  tap:FX,FY    a touch at that fraction of the screen's width and height
  swipe:DIR    a swipe to the left or right across the screen
  drag:R,C,R,C a mouse drag from one cell (row, column from 0) to another
  shot:FILE    a screenshot of the screen (the canvas as the page shows it) as OUTDIR/FILE (PNG)
  canvas:FILE  the canvas's own pixels as OUTDIR/FILE (PNG)
  status:FILE  the page's own record (window.pavolin) as OUTDIR/FILE (JSON)
  eval:FILE:EXPR  the value of the expression (a promise's, awaited) as OUTDIR/FILE (JSON)
  script:PATH  run the JavaScript file in the page (outside its content security policy)
  console:FILE the console's warnings and errors so far as OUTDIR/FILE (JSON)
  viewport:WxH the viewport's size from now on (as a window resized, or a phone turned)
  sleep:MS     let the page run

Exit status 0 when every step was done, 1 with a message otherwise."""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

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
        self.console = []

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
            self.note(reply)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    # The console's warnings and errors, from the page's scripts and from
    # the browser itself (an oscillator's frequency out of range, say).
    def note(self, event):
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("warning", "error", "assert"):
            args = params.get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif method == "Log.entryAdded" and params["entry"].get("level") in ("warning", "error"):
            self.console.append(params["entry"].get("text", ""))
        elif method == "Runtime.exceptionThrown":
            self.console.append(params["exceptionDetails"].get("exception", {}).get("description", "exception"))

    def viewport(self, width, height, touch=False):
        self.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1,
                                                         "mobile": touch})

    def open(self, url, virtual_time=False, viewport=None, touch=False):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Log.enable")
        if viewport:
            self.viewport(viewport[0], viewport[1], touch)
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            self.call("Emulation.setEmitTouchEventsForMouse", {"enabled": True, "configuration": "mobile"})
        if virtual_time:
            # When the page has nothing to do, the clock jumps to its next timer.
            self.call("Emulation.setVirtualTimePolicy", {"policy": "advance"})
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result.get("result", {}).get("value")

    def until(self, expression):
        # Until the page has loaded, what the expression looks at may not be
        # there yet: an exception is "not yet", and said if it lasts.
        deadline = time.time() + TIMEOUT
        failure = ""
        while time.time() < deadline:
            try:
                if self.evaluate("!!(%s)" % expression):
                    return
            except RuntimeError as e:
                failure = " (%s)" % e
            time.sleep(0.05)
        raise RuntimeError("still not true: %s%s" % (expression, failure))

    def screen_box(self):
        return self.evaluate("(function(){var r=document.querySelector('.pav-screen').getBoundingClientRect();"
                             "return [r.left,r.top,r.width,r.height];})()")

    def touch(self, points):
        for kind, x, y in points:
            touch_points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
            self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touch_points})

    def tap(self, fx, fy):
        box = self.screen_box()
        x, y = box[0] + fx * box[2], box[1] + fy * box[3]
        self.touch([("touchStart", x, y), ("touchEnd", x, y)])

    def swipe(self, direction):
        box = self.screen_box()
        y = box[1] + box[3] / 2
        xs = [box[0] + box[2] * f for f in (0.8, 0.6, 0.4, 0.2)]
        if direction == "right":
            xs.reverse()
        self.touch([("touchStart", xs[0], y)] + [("touchMove", x, y) for x in xs[1:]] + [("touchEnd", xs[-1], y)])

    # The middle of a cell, in the page's coordinates.
    def cell_point(self, row, col):
        box, p = self.screen_box(), self.evaluate("window.pavolin.picture")
        w, h = self.evaluate("[document.querySelector('.pav-screen').width,"
                             "document.querySelector('.pav-screen').height]")
        return (box[0] + (p["x"] + (col + 0.5) * p["w"] / 80) * box[2] / w,
                box[1] + (p["y"] + (row + 0.5) * p["h"] / 25) * box[3] / h)

    def drag(self, r0, c0, r1, c1):
        (x0, y0), (x1, y1) = self.cell_point(r0, c0), self.cell_point(r1, c1)
        mouse = lambda kind, x, y, buttons: self.call("Input.dispatchMouseEvent", {
            "type": kind, "x": x, "y": y, "button": "left", "buttons": buttons, "clickCount": 1})
        mouse("mouseMoved", x0, y0, 0)
        mouse("mousePressed", x0, y0, 1)
        for k in range(1, 5):
            mouse("mouseMoved", x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4, 1)
        mouse("mouseReleased", x1, y1, 0)

    def canvas(self, path):
        data = self.evaluate("document.querySelector('.pav-screen').toDataURL('image/png')")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data.split(",", 1)[1]))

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
        box = self.screen_box()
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


class Quiet(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    server = ThreadingHTTPServer(("127.0.0.1", 0), lambda *a: Quiet(*a, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    args = sys.argv[1:]
    options = {}
    while args and args[0].startswith("--"):
        name, _, value = args.pop(0)[2:].partition("=")
        options[name] = value
    if len(args) < 2:
        sys.exit(__doc__)
    url, outdir, steps = args[0], args[1], args[2:]
    server = serve(options["serve"]) if "serve" in options else None
    if server:
        url = url.replace("{server}", "http://127.0.0.1:%d" % server.server_address[1])
    viewport = tuple(int(n) for n in options["viewport"].split("x")) if "viewport" in options else None
    browser = Browser()
    try:
        browser.open(url, "virtual-time" in options, viewport, "touch" in options)
        for step in steps:
            what, _, arg = step.partition(":")
            if what == "wait":
                browser.wait_for_key_wait(int(arg))
            elif what == "until":
                browser.until(arg)
            elif what == "key":
                browser.key(arg)
            elif what == "tap":
                browser.tap(*(float(n) for n in arg.split(",")))
            elif what == "drag":
                browser.drag(*(int(n) for n in arg.split(",")))
            elif what == "swipe":
                browser.swipe(arg)
            elif what == "shot":
                browser.shot(os.path.join(outdir, arg))
            elif what == "canvas":
                browser.canvas(os.path.join(outdir, arg))
            elif what == "status":
                with open(os.path.join(outdir, arg), "w") as f:
                    f.write(browser.status() or "null")
            elif what == "eval":
                name, _, expression = arg.partition(":")
                with open(os.path.join(outdir, name), "w", encoding="utf-8") as f:
                    json.dump(browser.evaluate(expression), f, ensure_ascii=False)
            elif what == "script":
                with open(arg, encoding="utf-8") as f:
                    browser.evaluate(f.read() + "\n;0")
            elif what == "console":
                with open(os.path.join(outdir, arg), "w") as f:
                    json.dump(browser.console, f)
            elif what == "viewport":
                width, height = (int(n) for n in arg.split("x"))
                browser.viewport(width, height, "touch" in options)
            elif what == "sleep":
                time.sleep(float(arg) / 1000)
            else:
                raise RuntimeError("unknown step " + step)
    except Exception as e:
        print("browser.py: %s" % e, file=sys.stderr)
        return 1
    finally:
        browser.close()
        if server:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
