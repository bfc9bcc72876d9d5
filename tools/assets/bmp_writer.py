"""Writes an RGB picture as a 24-bit, bottom-up Windows BMP, as the game loads it."""

import struct


def encode_bmp(width, height, pixels):
    """Returns the bytes of a BMP file for `pixels`, a row-major list of (r, g, b)."""
    row_bytes = width * 3
    padding = (4 - row_bytes % 4) % 4
    image_size = (row_bytes + padding) * height
    file_header_size = 14
    info_header_size = 40
    data_offset = file_header_size + info_header_size
    file_header = struct.pack("<2sIHHI", b"BM", data_offset + image_size, 0, 0, data_offset)
    # 2835 pixels per metre is 72 dpi; the game ignores it but viewers like a value.
    info_header = struct.pack("<IiiHHIIiiII", info_header_size, width, height, 1, 24, 0,
                              image_size, 2835, 2835, 0, 0)
    body = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up: the last row comes first
        row = pixels[y * width:(y + 1) * width]
        for r, g, b in row:
            body += bytes((b, g, r))
        body += b"\0" * padding
    return file_header + info_header + bytes(body)


def decode_bmp_header(data):
    """Returns (width, height, bits per pixel, compression) of BMP bytes; used by the checks."""
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    _size, width, height, _planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    return width, height, bits, compression
