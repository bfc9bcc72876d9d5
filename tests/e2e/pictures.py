"""RGB pictures for the end-to-end checks: read PPM screenshots and BMP assets, write PNGs."""

import struct
import zlib


class Picture:
    """A width x height RGB picture, rows top to bottom, three bytes a pixel."""

    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError(f"{width}x{height} picture needs {width * height * 3} bytes, got {len(rgb)}")
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def row_slice(self, y, x0, x1):
        """The bytes of pixels x0..x1-1 of row y."""
        start = (y * self.width + x0) * 3
        return self.rgb[start:start + (x1 - x0) * 3]

    def pixels_in(self, box):
        """(x, y, (r, g, b)) for every pixel of box = (x0, y0, x1, y1), ends exclusive."""
        x0, y0, x1, y1 = box
        for y in range(y0, y1):
            row = self.row_slice(y, x0, x1)
            for i in range(x1 - x0):
                yield x0 + i, y, tuple(row[i * 3:i * 3 + 3])


def inside(box, x, y):
    x0, y0, x1, y1 = box
    return x0 <= x < x1 and y0 <= y < y1


def parse_ppm(data):
    """Decodes a binary (P6) PPM as ImageMagick writes it, 8 or 16 bits a sample."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":  # a comment runs to the end of its line
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1  # the single blank after the maximum value
    magic, width, height, maximum = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maximum not in (255, 65535):
        raise ValueError(f"unexpected PPM header {fields!r}")
    if maximum == 65535:  # 16-bit samples, most significant byte first: keep that byte
        return Picture(width, height, data[pos:pos + width * height * 6][0::2])
    return Picture(width, height, data[pos:pos + width * height * 3])


def parse_bmp(data):
    """Decodes an uncompressed 24- or 32-bit BMP, or an 8/4/1-bit one with a palette."""
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height, _planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if compression not in (0, 3):
        raise ValueError(f"compressed BMP (method {compression}) is not handled here")
    bottom_up = height > 0
    height = abs(height)
    palette = []
    if bits <= 8:
        colours = struct.unpack_from("<I", data, 46)[0] or (1 << bits)
        start = 14 + header_size
        palette = [bytes((data[start + 4 * i + 2], data[start + 4 * i + 1], data[start + 4 * i]))
                   for i in range(colours)]
    stride = (width * bits + 31) // 32 * 4
    rgb = bytearray()
    for y in range(height):
        row_start = offset + (height - 1 - y if bottom_up else y) * stride
        row = data[row_start:row_start + stride]
        if bits == 24:
            for x in range(width):
                rgb += bytes((row[3 * x + 2], row[3 * x + 1], row[3 * x]))
        elif bits == 32:
            for x in range(width):
                rgb += bytes((row[4 * x + 2], row[4 * x + 1], row[4 * x]))
        elif bits in (8, 4, 1):
            per_byte = 8 // bits
            mask = (1 << bits) - 1
            for x in range(width):
                byte = row[x // per_byte]
                shift = 8 - bits * (x % per_byte + 1)
                rgb += palette[(byte >> shift) & mask]
        else:
            raise ValueError(f"{bits}-bit BMP is not handled here")
    return Picture(width, height, rgb)


def encode_png(picture):
    """A plain 8-bit RGB PNG of the picture, for saving screenshots of failed checks."""
    raw = bytearray()
    for y in range(picture.height):
        raw.append(0)  # no filter
        raw += picture.row_slice(y, 0, picture.width)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 6))
            + chunk(b"IEND", b""))
