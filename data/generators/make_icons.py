"""Writes icons/hicolor/: the maker's application icon (apps/ombrevix-qbkmaker.png) and the
icon of a .qbk book in file managers (mimetypes/application-x-qbk.png), at the sizes of the
hicolor theme."""
import os

from PIL import Image, ImageDraw

import draw

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
BASE = 512  # drawn once this large, then scaled down for each size

INK = (0x1F, 0x4E, 0x8C)
ACCENT = (0xE8, 0x5D, 0x75)
PAPER = (0xFB, 0xF8, 0xF0)
EDGE = (0x9A, 0xA6, 0xB8)


def open_book(c, box, spine):
    """Two pages of an open book inside box (x0, y0, x1, y1), with a coloured cover behind."""
    x0, y0, x1, y1 = box
    w = x1 - x0
    mid = (x0 + x1) / 2
    c.rounded_rectangle((x0, y0 + w * 0.06, x1, y1), radius=w * 0.05, fill=spine)
    lift = w * 0.05
    c.polygon([(x0 + w * 0.04, y0 + lift), (mid, y0 + lift * 2), (mid, y1 - w * 0.06),
               (x0 + w * 0.04, y1 - w * 0.09)], fill=PAPER, outline=EDGE)
    c.polygon([(x1 - w * 0.04, y0 + lift), (mid, y0 + lift * 2), (mid, y1 - w * 0.06),
               (x1 - w * 0.04, y1 - w * 0.09)], fill=PAPER, outline=EDGE)
    c.line([(mid, y0 + lift * 2), (mid, y1 - w * 0.06)], fill=EDGE, width=max(2, int(w * 0.012)))
    return mid


def application_icon():
    image = Image.new('RGBA', (BASE, BASE), (0, 0, 0, 0))
    c = ImageDraw.Draw(image)
    c.rounded_rectangle((16, 16, BASE - 16, BASE - 16), radius=96, fill=INK)
    mid = open_book(c, (70, 120, BASE - 70, BASE - 90), ACCENT)
    # Lines of text on the left page, a picture on the right: text books and magazines.
    for i in range(5):
        y = 190 + i * 44
        c.rounded_rectangle((110, y, mid - 30, y + 16), radius=8, fill=(0x8C, 0x9B, 0xB4))
    c.rounded_rectangle((mid + 30, 180, BASE - 110, 330), radius=12, fill=(0x6F, 0xB7, 0xE8))
    c.polygon([(mid + 30, 330), (mid + 90, 250), (mid + 140, 300), (mid + 170, 270),
               (BASE - 110, 330)], fill=(0x3C, 0xB3, 0x71))
    c.ellipse((BASE - 170, 200, BASE - 130, 240), fill=(0xF2, 0x9F, 0x3D))
    # The pen that makes the book.
    c.polygon([(330, 440), (450, 320), (480, 350), (360, 470)], fill=(0xF2, 0x9F, 0x3D))
    c.polygon([(330, 440), (360, 470), (318, 482)], fill=PAPER)
    return image


def book_icon():
    image = Image.new('RGBA', (BASE, BASE), (0, 0, 0, 0))
    c = ImageDraw.Draw(image)
    # A sheet with a folded corner, the open book on it and the letters QBK below.
    c.polygon([(84, 24), (340, 24), (428, 112), (428, 488), (84, 488)], fill=(255, 255, 255),
              outline=EDGE)
    c.polygon([(340, 24), (340, 112), (428, 112)], fill=(0xDD, 0xE3, 0xEC), outline=EDGE)
    open_book(c, (120, 150, 392, 330), INK)
    text = 'QBK'
    face = draw.fitted_font(c, text, 250, 120)
    left, top, right, bottom = c.textbbox((0, 0), text, font=face)
    c.text((256 - (right - left) / 2 - left, 350 - top), text, font=face, fill=ACCENT)
    return image


def make(out_dir):
    icons = {
        os.path.join('apps', 'ombrevix-qbkmaker.png'): application_icon(),
        os.path.join('mimetypes', 'application-x-qbk.png'): book_icon(),
    }
    for size in SIZES:
        folder = os.path.join(out_dir, 'icons', 'hicolor', '%dx%d' % (size, size))
        for name, image in icons.items():
            path = os.path.join(folder, name)
            draw.ensure_dir(os.path.dirname(path))
            small = image.resize((size, size), Image.LANCZOS)
            # The filter's ringing leaves a faint haze around the shape: clear it.
            small.putalpha(small.getchannel('A').point(lambda a: 0 if a < 8 else a))
            small.save(path)
