#!/usr/bin/env python3
"""Writes the sample pictures under data/samples/ that the example scripts (data/scripts/) put
into books: covers, a background, three pictures and a text-box frame.

Run once when the pictures change; the files are kept in the tree. They are 8-bit BMP files
with run-length compression (BI_RLE8), which keeps drawn shapes down to a few kilobytes.
"""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'samples')


def write_rle8_bmp(path, width, height, pixel):
    """pixel(x, y) gives (r, g, b), y counted from the top; at most 256 colours."""
    palette = {}
    rows = []
    for y in reversed(range(height)):
        row = []
        for x in range(width):
            colour = pixel(x, y)
            if colour not in palette:
                if len(palette) == 256:
                    raise ValueError('more than 256 colours in ' + path)
                palette[colour] = len(palette)
            row.append(palette[colour])
        rows.append(row)
    data = bytearray()
    for row in rows:
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 255 and row[x + run] == row[x]:
                run += 1
            data += bytes((run, row[x]))
            x += run
        data += b'\x00\x00'  # end of line
    data += b'\x00\x01'  # end of bitmap
    colours = bytearray()
    for (r, g, b), _ in sorted(palette.items(), key=lambda item: item[1]):
        colours += bytes((b, g, r, 0))
    offset = 14 + 40 + len(colours)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 1, len(data), 2835, 2835,
                       len(palette), 0)
    with open(os.path.join(OUT, path), 'wb') as out:
        out.write(header + info + colours + data)


def blend(a, b, t, steps=48):
    """a to b at t in 0..1, in a limited number of steps so rows repeat colours."""
    t = round(max(0.0, min(1.0, t)) * steps) / steps
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def inside_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def cover(x, y):
    if inside_circle(x, y, 120, 70, 26):
        return (246, 196, 64)
    if 176 <= y < 196 and 12 <= x < 164:
        return (250, 248, 240)
    return blend((20, 40, 110), (30, 150, 150), y / 251)


def back_cover(x, y):
    if (x + y) // 12 % 6 == 0:
        return (60, 170, 170)
    return blend((30, 150, 150), (20, 40, 110), y / 251)


def background(x, y):
    if y % 12 == 11:
        return (226, 216, 190)
    return blend((252, 248, 236), (240, 230, 206), y / 157, 24)


def landscape(x, y):
    if inside_circle(x, y, 150, 36, 16):
        return (250, 210, 80)
    hill = 100 + 18 * math.sin(x / 23.0) + 8 * math.sin(x / 7.0)
    if y >= hill:
        return blend((70, 150, 60), (30, 90, 40), (y - 90) / 60, 16)
    return blend((120, 180, 240), (220, 235, 250), y / 110)


def rings(x, y):
    d = math.hypot(x - 100, y - 75)
    palette = [(200, 60, 60), (240, 150, 60), (250, 220, 90), (90, 170, 90), (70, 120, 200),
               (130, 80, 170)]
    return palette[int(d // 12) % len(palette)]


def diamonds(x, y):
    if (abs(x - 75) + abs(y - 75)) < 60:
        return (240, 240, 240) if ((x // 15) + (y // 15)) % 2 else (200, 40, 90)
    return (40, 40, 60)


def frame(x, y):
    """The two key colours text boxes recolour: 0x24211D frame, 0xDDDDDC background."""
    border = 5
    if x < border or y < border or x >= 160 - border or y >= 100 - border:
        return (0x24, 0x21, 0x1D)
    return (0xDD, 0xDD, 0xDC)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    write_rle8_bmp('cover.bmp', 176, 252, cover)
    write_rle8_bmp('backcover.bmp', 176, 252, back_cover)
    write_rle8_bmp('background.bmp', 220, 158, background)
    write_rle8_bmp('picture1.bmp', 200, 150, landscape)
    write_rle8_bmp('picture2.bmp', 200, 150, rings)
    write_rle8_bmp('picture3.bmp', 150, 150, diamonds)
    write_rle8_bmp('frame.bmp', 160, 100, frame)
