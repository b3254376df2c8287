"""A small PNG writer for the pictures the content scripts draw themselves
(water ripples, the cursor, ground patterns), so they need no imaging library."""
import os
import struct
import zlib


def encode(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes; y = 0 is the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def write(full_path, width, height, pixel):
    os.makedirs(os.path.dirname(full_path), exist_ok=True)
    with open(full_path, "wb") as f:
        f.write(encode(width, height, pixel))
