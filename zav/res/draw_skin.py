#!/usr/bin/python3
"""Draws the skinned elements of skin 0 ("Red") into skin/: the two cursors, the edit caret and the
bitmaps of the list header and the scroll bar. Red on black, for eyes adapted to the dark.

The files are committed; run this again only to change the art:  python3 draw_skin.py
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "skin")


def bmp24(path, rows):
    """rows: top row first, each a list of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        pixels += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def bmp4(path, rows, palette):
    """A 16-colour bitmap; rows hold palette indexes."""
    height, width = len(rows), len(rows[0])
    stride = ((width + 1) // 2 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        padded = row + [0] * (len(row) % 2)
        line = bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2))
        pixels += line + b"\0" * (stride - len(line))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette + [(0, 0, 0)] * (16 - len(palette)))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as out:
        out.write(header + info + colours + pixels)


def cursor(path, shape, hotspot, fill, edge):
    """A 32 x 32 colour cursor. shape: text rows, '#' edge, '.' fill, anything else transparent."""
    size = 32
    grid = [row.ljust(size) for row in shape] + [" " * size] * (size - len(shape))
    xor = b""
    for row in reversed(grid):
        for ch in row:
            if ch == "#":
                xor += bytes((edge[2], edge[1], edge[0], 255))
            elif ch == ".":
                xor += bytes((fill[2], fill[1], fill[0], 255))
            else:
                xor += b"\0\0\0\0"
    mask = b""
    for row in reversed(grid):
        bits = 0
        for ch in row:
            bits = (bits << 1) | (0 if ch in "#." else 1)
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + image)


ARROW = [
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##",
]

IBEAM = [
    "###   ###",
    "   # #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "    #",
    "   # #",
    "###   ###",
]


def shade(top, bottom, steps):
    """A vertical blend from top to bottom colour over `steps` rows."""
    out = []
    for i in range(steps):
        t = i / max(steps - 1, 1)
        out.append(tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return out


def main():
    os.makedirs(HERE, exist_ok=True)
    red, dark, black = (200, 0, 0), (60, 0, 0), (0, 0, 0)
    cursor(os.path.join(HERE, "dialog.cur"), ARROW, (0, 0), fill=(90, 0, 0), edge=(220, 0, 0))
    cursor(os.path.join(HERE, "listedit.cur"), IBEAM, (4, 8), fill=(220, 0, 0), edge=(220, 0, 0))
    bmp4(os.path.join(HERE, "caret.bmp"), [[1] * 4 for _ in range(15)], [(0, 0, 0), (220, 0, 0)])

    # List header: a strip lit from above, a first-column left edge and a column separator.
    strip = shade((150, 0, 0), (40, 0, 0), 26)
    bmp24(os.path.join(HERE, "header_strip.bmp"), [[c] for c in strip])
    bmp24(os.path.join(HERE, "header_left.bmp"), [[(220, 0, 0), c] for c in strip])
    bmp24(os.path.join(HERE, "header_separator.bmp"), [[(20, 0, 0), (200, 0, 0)] for _ in strip])

    # Scroll bar, 12 pixels wide: channel, caps, arrows and thumb.
    channel_row = [black] + [(30, 0, 0)] * 10 + [black]
    bmp24(os.path.join(HERE, "scroll_channel.bmp"), [channel_row])

    def cap(rows_top_first):
        return [[(red if ch == "#" else dark if ch == "." else black) for ch in row] for row in rows_top_first]

    top_cap = [
        "  ########  ",
        " #........# ",
        "#..........#",
        "#..........#",
        "#..........#",
        "#..........#",
        "#..........#",
        "#..........#",
        "#..........#",
        "#..........#",
        "#..........#",
    ]
    bmp24(os.path.join(HERE, "scroll_top.bmp"), cap(top_cap))
    bmp24(os.path.join(HERE, "scroll_bottom.bmp"), cap(list(reversed(top_cap))))

    def arrow(up):
        rows = []
        for y in range(26):
            row = []
            for x in range(12):
                border = x in (0, 11) or y in (0, 25)
                # A triangle of height 5 centred in the button.
                k = (y - 10) if up else (15 - y)
                inside_triangle = 0 <= k < 5 and abs(x * 2 - 11) <= 2 * k + 1
                row.append(red if border or inside_triangle else dark)
            rows.append(row)
        return rows

    bmp24(os.path.join(HERE, "scroll_up.bmp"), arrow(True))
    bmp24(os.path.join(HERE, "scroll_down.bmp"), arrow(False))
    thumb = []
    for y in range(26):
        row = []
        for x in range(12):
            border = x in (1, 10) or y in (0, 25)
            grip = x in range(3, 9) and y in (10, 13, 16)
            row.append(red if border or grip else (100, 0, 0) if 1 < x < 10 else black)
        thumb.append(row)
    bmp24(os.path.join(HERE, "scroll_thumb.bmp"), thumb)


if __name__ == "__main__":
    main()
