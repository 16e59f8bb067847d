#!/usr/bin/env python3
"""Writes the control module's bitmaps 1 (toolbox picture), 203 (spine shade ramp) and 207
(handle button).

Run once when the pictures change; the BMP files are kept in the tree beside this script.
"""
import math
import struct


def write_bmp(path, width, height, pixel):
    """24-bit bottom-up BMP; pixel(x, y) gives (r, g, b) with y counted from the top."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        data += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as out:
        out.write(header + info + data)


def spine_level(column):
    """White to column 14, darkening to 0xAD at 87, 0x99 at 88..90, lightening from 154 at 91
    back to white at 161 and on to 175."""
    if column <= 14:
        return 255
    if column <= 87:
        return 255 - round((column - 14) * (255 - 0xAD) / (87 - 14))
    if column <= 90:
        return 0x99
    if column <= 161:
        return 154 + round((column - 91) * (255 - 154) / (161 - 91))
    return 255


def handle_pixel(x, y):
    """A round grey button, lit from the top left, on magenta (drawn transparent)."""
    cx = cy = 12.0
    distance = math.hypot(x - cx, y - cy)
    if distance > 11.5:
        return (255, 0, 255)
    if distance > 10.5:
        return (0x80, 0x80, 0x80)  # rim
    light = ((cx - x) + (cy - y)) / 21.0  # -1 bottom right .. 1 top left
    level = int(0xC8 + 0x30 * light)
    return (level, level, level)


def toolbox_pixel(x, y):
    """An open book on light grey: two white pages with ruled lines and a dark spine."""
    background = (0xC0, 0xC0, 0xC0)
    if y < 2 or y > 12 or x < 1 or x > 14:
        return background
    if y == 12 or x == 1 or x == 14:
        return (0x40, 0x40, 0x80)  # cover edge
    if x in (7, 8):
        return (0x40, 0x40, 0x80)  # spine
    if y in (5, 7, 9) and x not in (2, 6, 9, 13):
        return (0x80, 0x80, 0x80)  # lines of text
    return (0xFF, 0xFF, 0xFF)


if __name__ == '__main__':
    write_bmp('bitmap1.bmp', 16, 15, toolbox_pixel)
    write_bmp('bitmap203.bmp', 176, 2, lambda x, y: (spine_level(x),) * 3)
    write_bmp('bitmap207.bmp', 25, 25, handle_pixel)
