#!/usr/bin/env python3
"""Writes the small Windows cursor files the cursor tests load (tests/fixtures/cursors).

Each cursor is one 32 x 32 monochrome image: the 6-byte file header, one 16-byte directory entry with the hot
spot, a 40-byte bitmap header, a two-colour palette, the colour (XOR) mask and the transparency (AND) mask, rows
bottom-up, 326 bytes in all. A third file is a valid cursor with one byte appended, which the loader must refuse
because a cursor file of this kind is always 2 more than a multiple of 4 bytes long.

Usage: tools/make_test_cursors.py [output folder]   (default: tests/fixtures/cursors beside this script's parent)
"""

import os
import struct
import sys

SIZE = 32


def cursor(hot_x, hot_y, ink):
    """The bytes of a cursor file whose ink pixels are those for which ink(x, y) is true (y from the top)."""
    row_bytes = SIZE // 8
    xor_mask = bytearray()
    and_mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmap rows are stored bottom-up
        # Ink is black (colour 0) and opaque; every other pixel is transparent (its AND bit set).
        and_row = 0
        for x in range(SIZE):
            if not ink(x, y):
                and_row |= 1 << (SIZE - 1 - x)
        xor_mask += bytes(row_bytes)
        and_mask += and_row.to_bytes(row_bytes, "big")
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, len(xor_mask) + len(and_mask), 0, 0, 2, 0)
    image = info + palette + bytes(xor_mask) + bytes(and_mask)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBhhII", SIZE, SIZE, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    return header + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "fixtures", "cursors")
    os.makedirs(out, exist_ok=True)
    cross = cursor(15, 16, lambda x, y: x == 15 or y == 16)
    corner = cursor(3, 5, lambda x, y: x < 12 and y < 12 and x + y < 14)
    files = {
        "cross.cur": cross,
        "corner.cur": corner,
        "cross-bad-length.cur": cross + b"\0",
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
