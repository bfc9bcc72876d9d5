"""Packs PNG icons into one Windows .ico file, the game's icon inside pellatine.exe.

Each size goes in as the PNG it already is (Windows has read PNG icon entries since
Vista); an entry 256 pixels wide is written as 0, as the format asks.
"""

import struct


def _png_size(png):
    width, height = struct.unpack(">II", png[16:24])
    return width, height


def encode_ico(pngs):
    """The .ico file holding each PNG (bytes) in `pngs`, smallest first."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    entries, images = b"", b""
    offset = len(header) + 16 * len(pngs)
    for png in pngs:
        width, height = _png_size(png)
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset + len(images))
        images += png
    return header + entries + images
