#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the web player's two forms from the player (emscripten's glue and
its WebAssembly) and the page's parts.

The page without a show (--out): the page's HTML with its style, the glue
and the page's scripts inline, the WebAssembly deflated (the browser's
DecompressionStream inflates it) as base64, and a content security policy
that allows exactly the inline style and script (by their hashes) and the
compiling of WebAssembly.  pavbuild fills in the show's name and package.

The embeddable player (--module-out DIR): pavolin-player.js, a JavaScript
module of the glue, the scripts and the element's style, and
pavolin-player.wasm beside it, as they are: nothing inlined."""
import argparse
import base64
import hashlib
import json
import os
import shutil
import zlib


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def deflated(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return packer.compress(data) + packer.flush()


def replace_once(page, key, value, where):
    if page.count(key) != 1:
        raise SystemExit("make_page: %s must stand once in %s" % (key, where))
    return page.replace(key, value)


def write(path, text):
    with open(path + ".new", "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(path + ".new", path)


def main():
    ap = argparse.ArgumentParser()
    for name in ("player", "wasm", "html", "out", "module-out"):
        ap.add_argument("--" + name, required=True)
    ap.add_argument("--css", nargs="+", required=True, help="the player's style, then the page's")
    ap.add_argument("--script", nargs="+", required=True, help="the shared scripts, then page.js, then element.js")
    a = ap.parse_args()
    read = lambda path: open(path, encoding="utf-8").read()
    glue, shared = read(a.player), [read(p) for p in a.script[:-2]]
    page_script, element_script = read(a.script[-2]), read(a.script[-1])
    wasm = open(a.wasm, "rb").read()

    style = "".join(read(p) for p in a.css)
    script = "\n".join([glue] + shared + [page_script])
    if "</script" in script.lower() or "</style" in style.lower():
        raise SystemExit("make_page: the inline parts may not close their own element")
    policy = ("default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src %s; "
              "img-src 'none'; base-uri 'none'; form-action 'none'" % (digest(script), digest(style)))
    page = read(a.html)
    for key, value in (("%%CSP%%", policy), ("%%STYLE%%", style), ("%%SCRIPT%%", script),
                       ("%%PAVOLIN_PLAYER%%", base64.b64encode(deflated(wasm)).decode())):
        page = replace_once(page, key, value, a.html)
    write(a.out, page)

    os.makedirs(a.module_out, exist_ok=True)
    module = "\n".join([glue] + shared + ["var pavolinStyle = %s;" % json.dumps(read(a.css[0])), element_script])
    write(os.path.join(a.module_out, "pavolin-player.js"), module)
    shutil.copyfile(a.wasm, os.path.join(a.module_out, "pavolin-player.wasm.new"))
    os.replace(os.path.join(a.module_out, "pavolin-player.wasm.new"), os.path.join(a.module_out, "pavolin-player.wasm"))


if __name__ == "__main__":
    main()
