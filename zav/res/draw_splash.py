#!/usr/bin/python3
"""Draws the splash picture ZAV.png (500 x 300): a night sky over a dark horizon with the program's name.
The splash window writes the version at (21, height - 63) and the progress line at (12, height - 34)
in RGB(107, 134, 166), so the lower band stays dark and plain.

The file is committed; run this again only to change the art:  python3 draw_splash.py
"""
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 500, 300

# The name in block letters, 5 x 7 cells each.
LETTERS = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
}


def png(path, rows):
    """rows: top row first, each a list of (r, g, b)."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel) for pixel in row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sky():
    top, low = (4, 6, 18), (20, 30, 58)
    rows = [[mix(top, low, y / (HEIGHT - 1))] * WIDTH for y in range(HEIGHT)]
    rows = [list(row) for row in rows]
    stars = random.Random(1859)
    for _ in range(420):
        x, y = stars.randrange(WIDTH), stars.randrange(HEIGHT - 90)
        level = stars.choice((90, 130, 170, 230))
        rows[y][x] = (level, level, min(255, level + 20))
        if level == 230 and 0 < x < WIDTH - 1:
            rows[y][x - 1] = rows[y][x + 1] = (110, 110, 130)
    return rows


def horizon(rows):
    ground = (2, 3, 8)
    for x in range(WIDTH):
        ridge = HEIGHT - 78 + round(10 * abs(((x * 7) % 160) - 80) / 80) - (x % 37) // 12
        for y in range(ridge, HEIGHT):
            rows[y][x] = ground


def name(rows, text, left, top, cell):
    colour, shade = (196, 40, 40), (90, 16, 16)
    for index, letter in enumerate(text):
        for r, line in enumerate(LETTERS[letter]):
            for c, mark in enumerate(line):
                if mark != "#":
                    continue
                x0, y0 = left + (index * 6 + c) * cell, top + r * cell
                for y in range(y0, y0 + cell):
                    for x in range(x0, x0 + cell):
                        rows[y][x] = shade if y == y0 + cell - 1 or x == x0 + cell - 1 else colour


def main():
    rows = sky()
    horizon(rows)
    cell = 12
    width = (len("ZAV") * 6 - 1) * cell
    name(rows, "ZAV", (WIDTH - width) // 2, 48, cell)
    png(os.path.join(HERE, "ZAV.png"), rows)


if __name__ == "__main__":
    main()
