#!/usr/bin/env python3
"""Draws Quenlith's program icon, MAINICON: 32 x 32 pixels in the 16 standard colours.

A page with two tabs on top, the front one selected, and lines of text on the page: the
program's window in small. Writes src/res/Quenlith.ico (or the path given) as an ICO file
with one 4-bit image and its transparency mask. Only the standard library is used.

    python3 scripts/make-icon.py [OUTPUT.ico]
"""
import struct
import sys
from pathlib import Path

SIZE = 32

# The 16 colours of the standard Windows palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, TEAL, SILVER, GRAY, BLUE, NAVY, WHITE = 0, 6, 7, 8, 12, 4, 15
CLEAR = None  # transparent


class Canvas:
    def __init__(self):
        self.pixels = [[CLEAR] * SIZE for _ in range(SIZE)]

    def fill(self, left, top, right, bottom, colour):
        """Fills the rectangle, both corners included."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.pixels[y][x] = colour

    def frame(self, left, top, right, bottom, colour, open_bottom=False):
        self.fill(left, top, right, top, colour)
        self.fill(left, top, left, bottom, colour)
        self.fill(right, top, right, bottom, colour)
        if not open_bottom:
            self.fill(left, bottom, right, bottom, colour)


def draw():
    c = Canvas()
    # The second tab, behind.
    c.fill(16, 3, 26, 8, SILVER)
    c.frame(16, 3, 26, 8, BLACK, open_bottom=True)
    c.fill(19, 5, 23, 5, GRAY)
    # The page, with its shadow.
    c.fill(2, 31, 31, 31, GRAY)
    c.fill(31, 9, 31, 31, GRAY)
    c.fill(1, 8, 30, 30, WHITE)
    c.frame(1, 8, 30, 30, BLACK)
    # The first tab, selected: open towards the page.
    c.fill(2, 2, 15, 8, WHITE)
    c.frame(2, 2, 15, 8, BLACK, open_bottom=True)
    c.fill(3, 8, 14, 8, WHITE)
    c.fill(5, 5, 12, 5, NAVY)
    # Lines of text.
    for y, length, colour in [(12, 22, NAVY), (15, 18, BLUE), (18, 23, NAVY),
                              (21, 15, BLUE), (24, 20, TEAL), (27, 12, NAVY)]:
        c.fill(5, y, 5 + length - 1, y, colour)
    return c.pixels


def ico(pixels):
    """One 4-bit image: header, palette, colour rows and mask rows, both bottom-up."""
    colour_rows = b""
    mask_rows = b""
    for row in reversed(pixels):
        nibbles = [0 if p is CLEAR else p for p in row]
        colour_rows += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, SIZE, 2))
        bits = 0
        for x, p in enumerate(row):
            if p is CLEAR:
                bits |= 1 << (SIZE - 1 - x)
        mask_rows += struct.pack(">I", bits)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0,
                         len(colour_rows) + len(mask_rows), 0, 0, 16, 0)
    image = header + palette + colour_rows + mask_rows
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    default = Path(__file__).resolve().parent.parent / "src" / "res" / "Quenlith.ico"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.write_bytes(ico(draw()))
    print(out)


if __name__ == "__main__":
    main()
