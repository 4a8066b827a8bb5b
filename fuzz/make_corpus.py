#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of every fuzz target into DIR/<target>/.

Every seed is made here from readable text and small rules, so no binary
of unknown origin is ever committed.  Usage: make_corpus.py DIR
"""
import io
import os
import struct
import sys
import zipfile


def screen_file(cells, segment=0xB800, length=None):
    body = b"".join(struct.pack("<BB", ch, attr) for ch, attr in cells)
    if length is None:
        length = len(body)
    return struct.pack("<BHHH", 0xFD, segment, 0, length) + body


def pattern(attr, count=2000):
    return [(ord("A") + i % 26, attr) for i in range(count)]


def pack_window(top, left, bottom, right, cells):
    out = bytes([top, left, bottom, right])
    i = 0
    while i < len(cells):
        run = 1
        while i + run < len(cells) and cells[i + run] == cells[i] and run < 256:
            run += 1
        ch, attr = cells[i]
        if run > 1 or ch == 7:
            out += bytes([7, run - 1])
        out += bytes([ch, attr])
        i += run
    return out


def library(entries):
    """entries: (name, (top, left, bottom, right), cells)."""
    n = len(entries)
    words = [n, 26, 0, 0, 0, 0, 0]
    packed = []
    p = 7 * (n + 1)
    for name, (t, l, b, r), cells in entries:
        data = pack_window(t, l, b, r, cells)
        if len(data) % 2:
            data += b"\0"
        nb = name.encode().ljust(8, b"\0")
        words += [p, len(data), 25 << 8] + list(struct.unpack("<4H", nb))
        packed.append(data)
        p += len(data) // 2
    body = struct.pack("<%dH" % len(words), *words) + b"".join(packed)
    return struct.pack("<BHHH", 0xFD, 0xB800, 0, len(body)) + body


def controls(*values):
    return bytes(values)


def screen_seeds():
    full = screen_file(pattern(0x1E))
    seeds = {
        "full": full,
        "mono": full[:7] + bytes(x for c in pattern(0x70) for x in c),
        "short": full[:500],
        "header_only": full[:7],
        "tiny": full[:3],
        "empty": b"",
        "long_field": screen_file(pattern(0x2F, 4000), length=8000),
        "lying_length": screen_file(pattern(0x2F, 100), length=65535),
        "zero_length": screen_file(pattern(0x2F, 10), length=0),
    }
    # The controls (effect, adapter) are read from the end of the input.
    out = {}
    for name, data in seeds.items():
        for effect in range(0, 34, 3):
            out["%s_e%d" % (name, effect)] = data + controls(effect % 2, effect)
    return out


def library_seeds():
    lib = library([
        ("TITLE", (1, 1, 25, 80), pattern(0x1F)),
        ("BOX", (5, 20, 10, 60), [(0xB0, 0x4E)] * (6 * 41)),
        ("SEVEN", (2, 2, 3, 9), [(7, 0x07)] * 16),
    ])
    bad = {
        "good": lib,
        "no_signature": lib[:9] + b"\x19\x00" + lib[11:],
        "cut": lib[:60],
        "cut_cells": lib[:len(lib) // 2],
        "huge_count": lib[:7] + b"\xff\xff" + lib[9:],
        "bad_pointer": lib[:7 + 14] + b"\xff\x7f" + lib[7 + 16:],
        "inverted": library([("INV", (20, 60, 5, 10), [(65, 7)] * 10)]),
        "wide": library([("WIDE", (1, 70, 2, 90), [(66, 7)] * 42)]),
        "tall": library([("TALL", (20, 1, 40, 2), [(67, 7)] * 42)]),
        "tiny": lib[:12],
        "empty": b"",
    }
    # Controls in front: flags (mono, SHOW lines less one), then per SHOW
    # line the effect + 2 and a choice (0-3 entry 1-4, 4 a name that
    # follows with its length first, 6 SHOW alone).
    out = {}
    for name, data in bad.items():
        for effect in range(-2, 32):
            mono = 1 if effect % 5 == 0 else 0
            shows = [bytes([effect + 2, effect % 3]),
                     bytes([(effect + 7) % 34, 4, 5]) + b"TITLE",
                     bytes([effect + 2, 6])]
            out["%s_e%d" % (name, effect)] = bytes([mono | (2 << 1)]) + b"".join(shows) + data
    return out


SCRIPTS = {
    "title": ["LOAD A.SCR 5", "WAIT", "CLR 3", "STOP"],
    "effects": ["LOAD A.SCR %d" % e for e in range(0, 31)],
    "library": ["OPEN LIB", "SHOW TITLE 14", "SHOW BOX 21", "SHOW", "SHOW NONE 3", "OPEN LIB.LBR"],
    "badfiles": ["LOAD SHORT.SCR 2", "LOAD LONG.SCR 18", "LOAD EMPTY.SCR 14", "LOAD NONE.SCR 1"],
    "text": ["COLOR 14,1", "AT 5,10", 'PRINT "Hello"', "BOX 02,02,10,40,2", "PAINT 03,03,05,30",
             "BORDER 4", 'CRAWL "moving text"', 'TYPE "typed"', "CLS"],
    "bigfont": ["BAT 3,4", "BCHR 219", "BWID 2", "BCOL 12", 'BPRNT "BIG LETTERS"',
                'BPRNT "A MESSAGE THAT IS FAR TOO LONG FOR THE SCREEN"'],
    "waits": [":START", "INPUT", "IF A GOTO :ONE", "IF B GOTO :TWO", ":ONE", "PAUSE", "DELAY 18",
              "RETURN :START", ":TWO", "WAIT", "MOUSE ON", "MOUSE OFF", "LOOP"],
    "sounds": ["SOUND 1", "SOUND 7", "SHAKE 5", "RUN PAVTUN1", "DELAY 99"],
    "edges": ["AT 99,99", 'PRINT "off the screen"', "COLOR 300", "BOX 25,80,1,1,9", "PAINT 00,00,99,99",
              "DELAY", "SHAKE 99", "CLR 99999999", "AT -5,-5", 'TYPE "x"', "PRINT", 'PRINT "',
              "BWID 999", 'BPRNT "W"', "LOAD  A.SCR 3", "LOAD A.SCR"],
    "loop": ["CLS", "LOOP"],
}

FEEDS = {
    "title": "Enter",
    "waits": "A +2 Enter mouse:5,5 mouse:left B NPage PPage Home Escape",
    "loop": "+5 Escape",
}


def script_seeds():
    out = {}
    for name, lines in SCRIPTS.items():
        text = "\r\n".join(lines) + "\r\n"
        out[name] = text.encode()
        if name in FEEDS:
            out[name + "_feed"] = text.encode() + b"\0" + FEEDS[name].encode()
    out["lf_only"] = b"LOAD A.SCR 1\nWAIT\nSTOP"
    out["long_line"] = b'PRINT "' + b"x" * 600 + b'"\r\n'
    return out


def feed_seeds():
    return {
        "keys": b"Enter Escape Tab BTab BSpace Space Up Down Left Right Home End PPage NPage IC DC",
        "fkeys": b"F1 F12 C-F9 M-F1 S-Right C-M-S-Up KP0 KP9 KP.",
        "text": b'hello "two words" M-s C-a',
        "mouse": b"mouse:1,1 mouse:25,80 mouse:left mouse:right mouse:middle mouse:left-down mouse:left-up",
        "timed": b"+1 a +2.5 b +0 c +100 Enter",
        "snap": b"snap:X.SCR a",
        "odd": b"mouse:99999,-1 +1e9 x +-3 y mouse: \"",
    }


def sauce(width, height, data_type=1, file_type=1, flags=0):
    rec = b"SAUCE00" + b"Seed".ljust(35) + b"fuzz".ljust(20) + b"".ljust(20) + b"20260101"
    rec += struct.pack("<IBBHHHHBB", 0, data_type, file_type, width, height, 0, 0, 0, flags)
    return b"\x1a" + rec + b"\0" * 22


def xbin(width, height, cells, compressed=False, palette=False, font_height=16):
    flags = (1 if palette else 0) | (4 if compressed else 0)
    out = b"XBIN\x1a" + struct.pack("<HHBB", width, height, font_height, flags)
    if palette:
        out += bytes(range(48))
    if compressed:
        i = 0
        while i < len(cells):
            run = min(64, len(cells) - i)
            out += bytes([0xC0 | (run - 1)]) + bytes(cells[i])
            i += run
    else:
        out += b"".join(bytes(c) for c in cells)
    return out


def artworx(pairs):
    """An Artworx file: version 1, the EGA palette's 64 entries, a font, the pairs."""
    palette = bytes((i * 5 + k) % 64 for i in range(64) for k in range(3))
    return b"\x01" + palette + bytes(range(256)) * 16 + pairs


def icedraw(width, data):
    """An iCE Draw file: header, the image data as given, font and palette."""
    right = width - 1
    header = b"\x041.4" + bytes([0, 0, 0, 0, right & 255, right >> 8, 24, 0])
    return header + data + bytes(4096) + bytes((i * 7) % 64 for i in range(48))


def tundra():
    """TundraDraw: moves, colour commands and plain characters."""
    out = b"\x18TUNDRA24" + b"plain"
    out += b"\x06A" + bytes([0, 255, 16, 32, 0, 1, 2, 3]) + b"\x02B" + bytes([0, 9, 9, 9])
    out += b"\x04C" + bytes([0, 200, 100, 50]) + b"\x01" + bytes([0, 0, 0, 3, 0, 0, 0, 79]) + b"wrap"
    return out


def conv_seeds():
    ansi = (b"\x1b[0;1;33;44mHello\x1b[0m \x1b[5;31mblink\x1b[2J\x1b[10;20Hthere\x1b[s\x1b[3A"
            b"\x1b[u\x1b[38;5;208m256\x1b[48;2;10;200;30mtrue\x1b[K\r\nline two\tTab\x01\x02\x1a")
    utf8 = "caf\u00e9 \u2500\u2502\u250c \x1b[32mgreen\x1b[0m \u4e2d\n".encode()
    binary = bytes(x for i in range(160 * 3) for x in (65 + i % 26, i % 256))
    screen = screen_file(pattern(0x1E))
    files = {
        "ans": (0, ansi),
        "ans_sauce": (0, ansi + sauce(80, 25)),
        "ans_wide": (0, ansi + sauce(160, 50, flags=1)),
        "utf8": (1, utf8),
        "bin": (2, binary),
        "bin_sauce": (2, binary + sauce(0, 0, 5, 40)),
        "xb": (3, xbin(80, 2, [(66, 0x1F)] * 160)),
        "xb_packed": (3, xbin(40, 3, [(67, 0x2E)] * 120, compressed=True, palette=True)),
        "xb_lying": (3, xbin(1000, 60000, [(68, 7)] * 10, compressed=True)),
        "scr": (4, screen),
        "scr_short": (4, screen[:99]),
        "adf": (5, artworx(binary)),
        "adf_short": (5, artworx(b"")[:300]),
        "idf": (6, icedraw(80, binary[:200] + bytes([1, 0, 30, 0, 42, 0x1E]) + binary[200:260])),
        "idf_run_cut": (6, icedraw(80, bytes([1, 0, 30]))),
        "pcb": (7, b"@X1FHello @X4eworld\r\n@CLS@@POS:10@here @USER@ @XZZ\x1b[1;31mR" + sauce(80, 25)),
        "tnd": (8, tundra()),
        "tnd_cut": (8, tundra()[:-3]),
        "asc": (9, b"plain \x1b[31m text\tTab\r\n\xc9\xcd\xbb\x1a" + sauce(40, 25)),
    }
    out = {}
    for name, (kind, data) in files.items():
        for width in (0, 80, 7):
            out["%s_w%d" % (name, width)] = bytes([kind, width, 0 if width else 3, width & 1]) + data
    return out


TUNES = {
    "one": ["mfl16t155", "o2mnb4p8msbbmnb4p8msbbb8g#8", "e8g#8b8g#8b8o3e8o2b8g#8e8g#8",
            "b8g#8b8o3e8o2mnb4p8msbbmnb4", "p8msbbmnb4p8msbbmnb4p8msbb", "b8bbb8b8b8bbb8b8b8bb",
            "b8b8b8bbb8b8mlb2b2b8p8p4p4"],
    "three": ["mfl16t155", "o1b8o2e8o1b8o2g#8e8b8", "g#8o3e8o2b8o3e8o2b8o3g#8e8b8g#8o4e4",
              "p8eee8e8e8e8e4p8p16", "ee4p8p16o2ee2"],
    "edges": ["t31 t999 l0 l65 l64 o7 o6 o0 c-c+b#b+ p0 p p64 c64 c99 c0", "T32L1O0C1", "ML a MS b MN c MF",
              "t 155 l 16 \x01\x7f b", "o6b+ o0c- o0c"],
}


def tune_seeds():
    return {name: "\n".join(lines).encode() for name, lines in TUNES.items()}


def zip_bytes(members, method=zipfile.ZIP_DEFLATED):
    """members: (name, bytes); the archive made by python's zipfile."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in members:
            z.writestr(name, data)
    return out.getvalue()


def package_seeds():
    """Archives end with the mode byte 0 (taken as they are), built ones
    with 1 (the rest chooses names and bytes for the packager's writer)."""
    manifest = ("PAVOLIN.MF", b"pavolin-package: 1\nscript: SHOW.SPT\nrun: PAVTUN1\n")
    script = ("SHOW.SPT", b"LOAD TITLE.SCR 1\r\nOPEN DEMO\r\nSHOW LOGO 5\r\nRUN PAVTUN1\r\n")
    title = ("TITLE.SCR", screen_file(pattern(0x1E)))
    demo = ("DEMO.LBR", library([("LOGO", (3, 6, 9, 75), pattern(0x4F, 7 * 70))]))
    good = zip_bytes([manifest, script, title, demo])
    bad_crc = bytearray(zip_bytes([manifest, script, title], zipfile.ZIP_STORED))
    bad_crc[bad_crc.find(b"TITLE.SCR") + 9 + 100] ^= 0xFF
    archives = {
        "good": good,
        "stored": zip_bytes([manifest, script, title, demo], zipfile.ZIP_STORED),
        "subdir": zip_bytes([("PAVOLIN.MF", b"pavolin-package: 1\nscript: S/SHOW.SPT\n"),
                             ("S/SHOW.SPT", script[1]), ("S/", b"")]),
        "no_manifest": zip_bytes([script, title]),
        "dot_dot": zip_bytes([manifest, script, ("../TITLE.SCR", title[1])]),
        "bad_crc": bytes(bad_crc),
        "empty_zip": zip_bytes([]),
    }
    seeds = {name: data + b"\0" for name, data in archives.items()}
    seeds["built"] = b"SHOW.SPT" + b"\x05" * 40 + b"LOAD TITLE.SCR 1\r\n" * 20 + b"\x01"
    seeds["built_damaged"] = bytes(range(256)) * 4 + b"\x01"
    return seeds


# The editor target's key bytes (see fuzz/editor_fuzz.cpp): below 0x20 a key
# of this list by its place, 0x20 more with Shift held, 0x40 to 0x4A Shift
# with the keypad's 0 to 9 and point, 0x5E a cut and paste of the block last
# marked, 0x5F a redraw call, anything from 0x60 on typed.
EDITOR_KEYS = ["Up", "Down", "Left", "Right", "C-Left", "C-Right", "Home", "End", "C-Home", "C-End",
               "PgUp", "PgDn", "C-PgUp", "C-PgDn", "Ins", "Del", "S-Tab", "F1", "F2", "M-F1", "M-s",
               "BSpace", "Enter", "Tab", "Esc", "C-y", "C-n", "C-p", "C-a", "Space", ".", ","]


def editor_keys(*items):
    out = b""
    for item in items:
        if item == "redraw":
            out += bytes([0x5F])
        elif item == "cut+paste":
            out += bytes([0x5E])
        elif item.startswith("S-KP"):
            out += bytes([0x40 + "0123456789.".index(item[4:])])
        elif item.startswith("S+") and item[2:] in EDITOR_KEYS:
            out += bytes([0x20 + EDITOR_KEYS.index(item[2:])])
        elif item in EDITOR_KEYS:
            out += bytes([EDITOR_KEYS.index(item)])
        else:
            out += item.encode("latin-1")
    return out


def editor_seeds():
    # header: script (0 empty, 1 short lines, 2 long lines, 3 all 1500), mode and tab width, start
    return {
        "typing": bytes([0, 1 | 8, 0]) + editor_keys("hello", "Space", "world", ".", "Enter", "Tab", "x"),
        "joins": bytes([1, 9, 1]) + editor_keys("Down", "Home", "BSpace", "BSpace", "End", "Del", "Del"),
        "paging": bytes([3, 8, 2]) + editor_keys(*(["PgDn"] * 8 + ["C-PgDn", "PgUp", "C-PgUp", "redraw"])),
        "words": bytes([1, 8, 3]) + editor_keys("C-Right", "C-Right", "C-Left", "C-Left", "C-End", "C-Home"),
        "full": bytes([3, 1, 200]) + editor_keys("C-n", "Enter", "C-y", "C-y", "C-n", "C-n"),
        "long": bytes([2, 8, 0x3F]) + editor_keys("End", "Right", "Right", "Tab", "Home", "Left", "z"),
        "literal": bytes([1, 8, 0]) + editor_keys("C-p", "C-y", "C-p", "Enter", "Esc", "F2", "Ins", "S-Tab"),
        "twins": bytes([1, 8, 9]) + editor_keys(*(["Down"] * 6 + ["Right"] * 6 + ["Up"] * 5 + ["Left"] * 5)),
        "column": bytes([1, 8, 0]) + editor_keys("S+Right", "S+Right", "S+Down", "S+Down", "cut+paste", "Down",
                                                 "S-KP6", "S-KP2", "Del", "S-KP0", "Up", "S-KP0"),
        "sentence": bytes([1, 9, 0]) + editor_keys("S+Down", "S+Down", "S+End", "cut+paste", "S+Up", "S+End",
                                                   "x", "S+Home", "S+PgDn", "S-KP.", "S-KP0"),
        "help": bytes([1, 8, 0]) + editor_keys("S+Right", "F1", "Down", "PgUp", "Up", "Esc", "S+Down", "F1", "y"),
        "ctrl-y": bytes([1, 8, 4]) + editor_keys("C-y", "Down", "S-KP0", "S-KP0", "C-p", "C-y", "Up", "S-KP0"),
    }


def model_output(rows, cols, piece, flags, *parts):
    return bytes([rows - 1, cols - 1, piece - 1, flags]) + b"".join(
        p.encode("utf-8") if isinstance(p, str) else p for p in parts)


def model_seeds():
    esc = "\x1b"
    return {
        "zero-width": model_output(25, 80, 256, 0, "\u200b", esc, "[b", "a", esc, "[3b"),
        "editor": model_output(25, 80, 7, 0, esc, "[?1049h", esc, "[?1h", esc, "=", esc, "[?1000;1002;1006h",
                               esc, "[2;24r", esc, "[?6h", esc, "[1;1H", esc, "[1;33;44m\u256d\u2500", esc,
                               "[10b\u256e", esc, "[0m", esc, "[4h", "x", esc, "[4l", esc, "[?1049l"),
        "tmux": model_output(10, 40, 3, 1, "AB", esc, "[31;44m", esc, "[?5;3h", "C", esc, "[?5l"),
        "strings": model_output(5, 20, 2, 0, esc, "]0;title", esc, "[b", esc, "Pq", esc, "x", esc, "_apc",
                                esc, "\\", "\x07", esc, "^pm", esc, "X", "\u200b", esc, "[?25l"),
        "resize": model_output(30, 100, 64, 2, "".join("line %d\r\n" % i for i in range(40)), esc, "[5;20r"),
        "charsets": model_output(25, 80, 1, 0, esc, "(0lqkxyz`~", esc, ")0\x0eq\x0f", esc, "7", esc, "(B",
                                 esc, "8", "q", esc, "c"),
        "hidden": model_output(25, 80, 5, 0, esc, "[8;31mhidden", esc, "[28m", esc, "[38;5;8mshown", esc,
                               "[38:2::1:2:3;8mx", esc, "[m"),
        "combining": model_output(25, 80, 1, 0, "e\u0301A\u030an\u0303o\u0303\u4e2d\u0301", esc, "[2b"),
        "overlong": model_output(25, 80, 100, 0, esc, "[" + "1;" * 400 + "b", "\x18", esc, "[", "\r", "5b"),
    }


def main():
    root = sys.argv[1]
    for target, seeds in (("screenfile", screen_seeds()), ("library", library_seeds()),
                          ("script", script_seeds()), ("feed", feed_seeds()), ("conv", conv_seeds()),
                          ("tune", tune_seeds()), ("package", package_seeds()),
                          ("page_zip", package_seeds()),
                          ("editor", editor_seeds()), ("model", model_seeds())):
        d = os.path.join(root, target)
        os.makedirs(d, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
