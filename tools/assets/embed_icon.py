#!/usr/bin/env python3
"""Turns the game's 64-pixel icon PNG into the C++ pixels of the window's own icon,
src/platform/window/window_icon_pixels.cpp: `embed_icon.py` writes it, `embed_icon.py
--check` says whether the committed file is what it would write (a test runs that).
The PNG stays the one source of the icon: the desktop entry's and the window's are
the same picture. The file is committed so that building the game needs no Python.

Reads the 8-bit RGBA, non-interlaced PNGs that make_assets.py writes, with any of
the five row filters, and refuses anything else.
"""

import os
import struct
import sys
import zlib


def read_rgba_png(data):
    """(width, height, rows of bytes r, g, b, a)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, header, packed = 8, None, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
        elif kind == b"IEND":
            break
    if header is None or header[2:] != (8, 6, 0, 0, 0):
        raise ValueError(f"not an 8-bit RGBA non-interlaced PNG: {header}")
    width, height = header[0], header[1]
    raw = zlib.decompress(packed)
    stride, rows, previous = width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown row filter {kind}")
        rows.append(bytes(line))
        previous = line
    return width, height, rows


REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICON = os.path.join(REPO_ROOT, "packaging", "icons", "pellatine-64.png")
OUT = os.path.join(REPO_ROOT, "src", "platform", "window", "window_icon_pixels.cpp")


def icon_source(png_path):
    with open(png_path, "rb") as png:
        width, height, rows = read_rgba_png(png.read())
    words = []
    for row in rows:
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            words.append(f"0x{a:02x}{r:02x}{g:02x}{b:02x}u")
    lines = [", ".join(words[i:i + 6]) for i in range(0, len(words), 6)]
    return ("// The game's icon for its window, made by tools/assets/embed_icon.py from\n"
            "// packaging/icons/pellatine-64.png; not edited by hand.\n"
            '#include "platform/window/window_icon_pixels.h"\n\n'
            f"extern const int kWindowIconSize = {width};\n"
            "// clang-format off\n"
            f"extern const std::uint32_t kWindowIconPixels[{width * height}] = {{\n"
            + ",\n".join("    " + line for line in lines) + "\n};\n// clang-format on\n")


def main(argv):
    if argv[1:] not in ([], ["--check"]):
        sys.exit("usage: embed_icon.py [--check]")
    source = icon_source(ICON)
    if argv[1:] == ["--check"]:
        with open(OUT) as committed:
            if committed.read() != source:
                sys.exit(f"{OUT} is not what embed_icon.py makes of {ICON}: run tools/assets/embed_icon.py")
        print("the window's icon pixels match pellatine-64.png")
        return
    with open(OUT, "w") as out:
        out.write(source)


if __name__ == "__main__":
    main(sys.argv)
