#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the web player's page without a show: the page's HTML with its
style, the player's glue and the page's script inline, the player's
WebAssembly as base64, and a content security policy that allows exactly
the inline style and script (by their hashes) and the compiling of
WebAssembly.  pavbuild fills in the show's name and package."""
import argparse
import base64
import hashlib


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    ap = argparse.ArgumentParser()
    for name in ("player", "wasm", "html", "css", "script", "out"):
        ap.add_argument("--" + name, required=True)
    a = ap.parse_args()
    read = lambda path: open(path, encoding="utf-8").read()
    style = read(a.css)
    script = read(a.player) + "\n" + read(a.script)
    if "</script" in script.lower() or "</style" in style.lower():
        raise SystemExit("make_page: the inline parts may not close their own element")
    wasm = base64.b64encode(open(a.wasm, "rb").read()).decode()
    policy = ("default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src %s; "
              "img-src 'none'; base-uri 'none'; form-action 'none'" % (digest(script), digest(style)))
    page = read(a.html)
    for key, value in (("%%CSP%%", policy), ("%%STYLE%%", style), ("%%PAVOLIN_PLAYER%%", wasm),
                       ("%%SCRIPT%%", script)):
        if page.count(key) != 1:
            raise SystemExit("make_page: %s must stand once in %s" % (key, a.html))
        page = page.replace(key, value)
    with open(a.out + ".new", "w", encoding="utf-8") as out:
        out.write(page)
    import os
    os.replace(a.out + ".new", a.out)


if __name__ == "__main__":
    main()
