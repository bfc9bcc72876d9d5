#!/usr/bin/env python3
"""Builds the game's embedded 16-pixel font from the Shinonome gothic bold PCFs.

Writes third_party/shinonome/shinonome_font.cpp, which implements
src/platform/drawing/font.h. Standard library only: the PCF tables are read directly.

    python3 tools/font/make_font.py [--fonts /usr/share/fonts/X11/misc] [--out FILE]

Sources (Debian package xfonts-shinonome):
  shnm8x16ab.pcf.gz  ISO 8859-1 half-width: 0x20-0x7E, so 0x5C is a backslash
  shnm8x16rb.pcf.gz  JIS X 0201 half-width: 0xA1-0xDF katakana
  shnmk16b.pcf.gz    JIS X 0208 full-width
"""

import argparse
import gzip
import os
import struct
import sys

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_COMPRESSED_METRICS = 0x100
PCF_BYTE_MSB = 1 << 2
PCF_BIT_MSB = 1 << 3

CELL_HEIGHT = 16


class PcfFont:
    """The parts of a PCF font needed to rasterise fixed cells."""

    def __init__(self, data):
        if data[:4] != b"\x01fcp":
            raise ValueError("not a PCF file")
        (count,) = struct.unpack_from("<i", data, 4)
        self.data = data
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
            self.tables[kind] = (fmt, offset)
        self.properties = self._read_properties()
        self.ascent = self._read_font_ascent()
        self.metrics = self._read_metrics()
        self.bitmaps = self._read_bitmaps()
        self.encoding = self._read_encodings()

    def _table(self, kind):
        fmt, offset = self.tables[kind]
        (fmt_in_table,) = struct.unpack_from("<i", self.data, offset)
        assert fmt_in_table == fmt
        endian = ">" if fmt & PCF_BYTE_MSB else "<"
        return fmt, offset + 4, endian

    def _read_properties(self):
        fmt, pos, e = self._table(PCF_PROPERTIES)
        (n,) = struct.unpack_from(e + "i", self.data, pos)
        pos += 4
        entries = []
        for _ in range(n):
            name, is_string, value = struct.unpack_from(e + "ibi", self.data, pos)
            entries.append((name, is_string, value))
            pos += 9
        pos += (4 - n % 4) % 4 if n % 4 else 0
        (string_size,) = struct.unpack_from(e + "i", self.data, pos)
        strings = self.data[pos + 4 : pos + 4 + string_size]

        def text(at):
            return strings[at : strings.index(b"\0", at)].decode("latin-1")

        return {text(name): (text(value) if is_string else value) for name, is_string, value in entries}

    def _read_font_ascent(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        fmt, pos, e = self._table(kind)
        # Eight flag bytes, then fontAscent.
        (ascent,) = struct.unpack_from(e + "i", self.data, pos + 8)
        return ascent

    def _read_metrics(self):
        fmt, pos, e = self._table(PCF_METRICS)
        metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            (n,) = struct.unpack_from(e + "h", self.data, pos)
            pos += 2
            for _ in range(n):
                lsb, rsb, width, ascent, descent = (b - 0x80 for b in self.data[pos : pos + 5])
                metrics.append((lsb, rsb, width, ascent, descent))
                pos += 5
        else:
            (n,) = struct.unpack_from(e + "i", self.data, pos)
            pos += 4
            for _ in range(n):
                lsb, rsb, width, ascent, descent, _attr = struct.unpack_from(e + "hhhhhH", self.data, pos)
                metrics.append((lsb, rsb, width, ascent, descent))
                pos += 12
        return metrics

    def _read_bitmaps(self):
        fmt, pos, e = self._table(PCF_BITMAPS)
        (n,) = struct.unpack_from(e + "i", self.data, pos)
        pos += 4
        offsets = struct.unpack_from(e + "%di" % n, self.data, pos)
        pos += 4 * n
        sizes = struct.unpack_from(e + "4i", self.data, pos)
        pos += 16
        pad = 1 << (fmt & 3)
        unit = 1 << ((fmt >> 4) & 3)
        blob = self.data[pos : pos + sizes[fmt & 3]]
        bit_msb = bool(fmt & PCF_BIT_MSB)
        byte_msb = bool(fmt & PCF_BYTE_MSB)

        glyphs = []
        for index in range(n):
            lsb, rsb, _w, ascent, descent = self.metrics[index]
            width, height = rsb - lsb, ascent + descent
            stride = ((width + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for row in range(height):
                raw = bytearray(blob[offsets[index] + row * stride : offsets[index] + (row + 1) * stride])
                # Bytes stored in the opposite order to the bits are swapped within each scan unit.
                if bit_msb != byte_msb and unit > 1:
                    for start in range(0, len(raw), unit):
                        raw[start : start + unit] = raw[start : start + unit][::-1]
                if not bit_msb:
                    raw = bytearray(int("{:08b}".format(b)[::-1], 2) for b in raw)
                bits = int.from_bytes(raw, "big")
                rows.append([(bits >> (len(raw) * 8 - 1 - col)) & 1 for col in range(width)])
            glyphs.append(rows)
        return glyphs

    def _read_encodings(self):
        fmt, pos, e = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, _default = struct.unpack_from(e + "5h", self.data, pos)
        pos += 10
        span2 = max2 - min2 + 1
        count = span2 * (max1 - min1 + 1)
        indices = struct.unpack_from(e + "%dH" % count, self.data, pos)
        encoding = {}
        for i, glyph in enumerate(indices):
            if glyph != 0xFFFF:
                encoding[((min1 + i // span2) << 8) | (min2 + i % span2)] = glyph
        return encoding

    def charset(self):
        return "%s-%s" % (self.properties.get("CHARSET_REGISTRY"), self.properties.get("CHARSET_ENCODING"))

    def cell(self, code, cell_width):
        """The glyph for `code` as CELL_HEIGHT rows of cell_width pixels, or None if absent."""
        glyph = self.encoding.get(code)
        if glyph is None:
            return None
        lsb, _rsb, _w, ascent, _descent = self.metrics[glyph]
        rows = [[0] * cell_width for _ in range(CELL_HEIGHT)]
        top = self.ascent - ascent
        for r, bits in enumerate(self.bitmaps[glyph]):
            for c, bit in enumerate(bits):
                x, y = lsb + c, top + r
                if bit:
                    if not (0 <= x < cell_width and 0 <= y < CELL_HEIGHT):
                        raise ValueError("glyph %#x leaves its cell" % code)
                    rows[y][x] = 1
        return rows


def load(path):
    with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
        return PcfFont(f.read())


def pack_rows(rows):
    """Each row as big-endian bytes, leftmost pixel in the top bit."""
    out = bytearray()
    for row in rows:
        value = 0
        for bit in row:
            value = (value << 1) | bit
        out += value.to_bytes(len(row) // 8, "big")
    return out


def emit_array(name, data, per_line):
    lines = ["const unsigned char %s[%d] = {" % (name, len(data))]
    for start in range(0, len(data), per_line):
        lines.append("    " + ",".join("0x%02x" % b for b in data[start : start + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default="/usr/share/fonts/X11/misc")
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--out", default=os.path.join(root, "third_party", "shinonome", "shinonome_font.cpp"))
    args = parser.parse_args()

    ascii_font = load(os.path.join(args.fonts, "shnm8x16ab.pcf.gz"))
    kana_font = load(os.path.join(args.fonts, "shnm8x16rb.pcf.gz"))
    kanji_font = load(os.path.join(args.fonts, "shnmk16b.pcf.gz"))
    for font, expected in ((ascii_font, "ISO8859-1"), (kana_font, "JISX0201.1976-0"), (kanji_font, "JISX0208.1983-0")):
        if font.charset() != expected:
            sys.exit("unexpected charset %s (wanted %s)" % (font.charset(), expected))

    half = bytearray(256 * CELL_HEIGHT)
    half_present = bytearray(256 // 8)
    half_sources = [(code, ascii_font) for code in range(0x20, 0x7F)] + [(code, kana_font) for code in range(0xA1, 0xE0)]
    for code, font in half_sources:
        rows = font.cell(code, 8)
        if rows is None:
            continue
        half[code * CELL_HEIGHT : (code + 1) * CELL_HEIGHT] = pack_rows(rows)
        half_present[code // 8] |= 0x80 >> (code % 8)

    full = bytearray(94 * 94 * 32)
    full_present = bytearray((94 * 94 + 7) // 8)
    for row in range(94):
        for cell in range(94):
            rows = kanji_font.cell(((row + 0x21) << 8) | (cell + 0x21), 16)
            if rows is None:
                continue
            index = row * 94 + cell
            full[index * 32 : (index + 1) * 32] = pack_rows(rows)
            full_present[index // 8] |= 0x80 >> (index % 8)

    source = """\
// GENERATED by tools/font/make_font.py from the Shinonome 16-dot gothic bold
// fonts (public domain, see LICENSE here); do not edit. To regenerate:
//   python3 tools/font/make_font.py
// Half-width glyphs are indexed by byte code (0x20-0x7E from shnm8x16ab,
// 0xA1-0xDF from shnm8x16rb), full-width by JIS X 0208 row and cell (shnmk16b).
// Each glyph row is big-endian bytes, leftmost pixel in the top bit.
#include "platform/drawing/font.h"

namespace {

%s

%s

%s

%s

bool IsPresent(const unsigned char* bitmap, int index) {
  return (bitmap[index / 8] & (0x80 >> (index %% 8))) != 0;
}

}  // namespace

const unsigned char* HalfWidthGlyph(unsigned char code) {
  return IsPresent(kHalfWidthPresent, code) ? kHalfWidthGlyphs + code * kHalfWidthGlyphBytes : nullptr;
}

const unsigned char* FullWidthGlyph(int jis_row, int jis_cell) {
  if (jis_row < 1 || jis_row > 94 || jis_cell < 1 || jis_cell > 94) return nullptr;
  const int index = (jis_row - 1) * 94 + (jis_cell - 1);
  return IsPresent(kFullWidthPresent, index) ? kFullWidthGlyphs + index * kFullWidthGlyphBytes : nullptr;
}
""" % (
        emit_array("kHalfWidthPresent", half_present, 32),
        emit_array("kHalfWidthGlyphs", half, 32),
        emit_array("kFullWidthPresent", full_present, 32),
        emit_array("kFullWidthGlyphs", full, 32),
    )
    with open(args.out, "w", newline="\n") as f:
        f.write(source)
    print("wrote %s: %d half-width, %d full-width glyphs" % (
        args.out, sum(bin(b).count("1") for b in half_present), sum(bin(b).count("1") for b in full_present)))


if __name__ == "__main__":
    main()
