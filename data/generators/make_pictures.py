"""Writes QBKResource/: spread backgrounds, covers, default covers, seals and text-box frames."""
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

import draw
from draw import mix
import table

SPREAD = (880, 630)
PAGE = (440, 630)
SS = 2  # supersampling of the large pictures


def rng(name):
    return random.Random(name)  # every picture draws the same way on every build


# --------------------------------------------------------------------------------- spreads

def noise(size, seed, strength, blur):
    r = random.Random(seed)
    small = Image.new('L', (size[0] // 4, size[1] // 4))
    small.putdata([128 + int(r.gauss(0, strength)) for _ in range(small.width * small.height)])
    return small.resize(size, Image.BICUBIC).filter(ImageFilter.GaussianBlur(blur))


def textured(size, paper, seed, strength=10):
    base = Image.new('RGB', size, paper)
    n = noise(size, seed, strength, 1.2)
    dark = Image.new('RGB', size, mix(paper, (0, 0, 0), 0.08))
    light = Image.new('RGB', size, mix(paper, (255, 255, 255), 0.5))
    grain = Image.composite(light, dark, n)
    return Image.blend(base, grain, 0.35)


def leaf_shape(d, cx, cy, length, angle, colour, vein=None):
    pts = []
    for i in range(21):
        t = i / 20.0
        w = math.sin(t * math.pi) * length * 0.28
        pts.append((t * length, -w))
    for i in range(20, -1, -1):
        t = i / 20.0
        w = math.sin(t * math.pi) * length * 0.28
        pts.append((t * length, w))
    a = math.radians(angle)
    rot = [(cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)) for x, y in pts]
    d.polygon(rot, fill=colour)
    if vein:
        d.line([rot[0], (cx + length * 0.95 * math.cos(a), cy + length * 0.95 * math.sin(a))], fill=vein,
               width=max(1, int(length / 30)))


def petal(d, cx, cy, size, angle, colour):
    leaf_shape(d, cx, cy, size, angle, colour)


def band(d, w, h, profile, colour, step=10):
    """Fills the picture below the line y = profile(x), sampled every step pixels."""
    d.polygon([(0, h)] + [(x, profile(x)) for x in range(0, int(w) + step, step)] + [(w, h)], fill=colour)


def spread_pattern(style, paper, ink, name):
    w, h = SPREAD[0] * SS, SPREAD[1] * SS
    r = rng(name)
    if style == 'kraft':
        img = textured((w, h), paper, name, 30)
    elif style in ('paper', 'clouds'):
        img = textured((w, h), paper, name, 14)
    else:
        img = Image.new('RGB', (w, h), paper)
    layer = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    soft = ink + (90,)
    if style == 'lines':
        for page_x in (0, w // 2):
            for y in range(int(95 * SS), h - 50 * SS, 26 * SS):
                d.line([(page_x + 40 * SS, y), (page_x + w // 2 - 40 * SS, y)], fill=ink + (120,), width=SS)
            d.line([(page_x + 60 * SS, 30 * SS), (page_x + 60 * SS, h - 30 * SS)], fill=(236, 140, 150, 140), width=SS)
    elif style == 'dots':
        for x in range(20 * SS, w, 20 * SS):
            for y in range(20 * SS, h, 20 * SS):
                d.ellipse([x - 1.4 * SS, y - 1.4 * SS, x + 1.4 * SS, y + 1.4 * SS], fill=ink + (200,))
    elif style == 'grid':
        for x in range(0, w, 12 * SS):
            d.line([(x, 0), (x, h)], fill=ink + (70 if (x // (12 * SS)) % 5 else 150,), width=1)
        for y in range(0, h, 12 * SS):
            d.line([(0, y), (w, y)], fill=ink + (70 if (y // (12 * SS)) % 5 else 150,), width=1)
    elif style == 'petals':
        for _ in range(46):
            edge = r.random()
            x = r.choice([r.uniform(0, 120), r.uniform(w / SS - 120, w / SS), r.uniform(0, w / SS)]) * SS
            y = (r.uniform(0, 110) if edge < 0.5 else r.uniform(h / SS - 110, h / SS)) * SS
            petal(d, x, y, r.uniform(14, 26) * SS, r.uniform(0, 360), ink + (r.randint(90, 170),))
    elif style == 'leaves':
        for cx, cy, base in ((0, 0, 20), (w, 0, 110), (0, h, 290), (w, h, 200)):
            for i in range(9):
                a = base + r.uniform(-35, 35)
                leaf_shape(d, cx + r.uniform(-20, 20) * SS, cy + r.uniform(-20, 20) * SS, r.uniform(70, 140) * SS, a,
                           mix(ink, paper, r.uniform(0, 0.45)) + (200,), vein=paper + (160,))
    elif style == 'waves':
        for i in range(6):
            y0 = h - (30 + i * 26) * SS
            band(d, w, h, lambda x: y0 + math.sin(x / (70.0 * SS) + i * 1.3) * 10 * SS, ink + (40 + i * 6,), step=8)
    elif style == 'stars':
        for _ in range(90):
            x, y = r.uniform(0, w), r.uniform(0, h)
            if 70 * SS < y < h - 70 * SS and r.random() < 0.8:
                continue
            s = r.uniform(2, 6) * SS
            pts = []
            for k in range(10):
                rr = s if k % 2 == 0 else s * 0.4
                a = math.radians(-90 + k * 36)
                pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
            d.polygon(pts, fill=ink + (r.randint(140, 230),))
        d.ellipse([w - 150 * SS, 28 * SS, w - 96 * SS, 82 * SS], fill=ink + (220,))
        d.ellipse([w - 138 * SS, 20 * SS, w - 84 * SS, 74 * SS], fill=paper + (255,))
    elif style == 'wash':
        for _ in range(14):
            x = r.choice([r.uniform(-60, 160), r.uniform(w / SS - 160, w / SS + 60)]) * SS
            y = r.uniform(-60, h / SS + 60) * SS
            rad = r.uniform(60, 150) * SS
            col = mix(ink, (240, 170, 190), r.random()) + (60,)
            d.ellipse([x - rad, y - rad * 0.8, x + rad, y + rad * 0.8], fill=col)
        layer = layer.filter(ImageFilter.GaussianBlur(28 * SS))
        d = ImageDraw.Draw(layer)
    elif style == 'clouds':
        def cloud(cx, cy, s):
            for dx, dy, rr in ((0, 0, 1.0), (-1.2, 0.35, 0.7), (1.2, 0.35, 0.7)):
                x, y, rad = cx + dx * s, cy + dy * s, rr * s
                d.arc([x - rad, y - rad, x + rad, y + rad], 180, 360, fill=ink + (170,), width=3 * SS)
                d.arc([x - rad * 0.5, y - rad * 0.5, x + rad * 0.5, y + rad * 0.5], 180, 450, fill=ink + (170,),
                      width=2 * SS)
            d.line([(cx - 2.0 * s, cy + 0.35 * s), (cx + 2.0 * s, cy + 0.35 * s)], fill=ink + (170,), width=3 * SS)
        for cx, cy in ((70, 50), (w / SS - 90, 60), (90, h / SS - 50), (w / SS - 70, h / SS - 60)):
            cloud(cx * SS, cy * SS, 18 * SS)
        d.rectangle([14 * SS, 14 * SS, w - 14 * SS, h - 14 * SS], outline=ink + (120,), width=2 * SS)
    elif style == 'autumn':
        for _ in range(26):
            x = r.uniform(0, w)
            y = r.choice([r.uniform(0, 90), r.uniform(h / SS - 90, h / SS)]) * SS
            s = r.uniform(10, 20) * SS
            col = mix(ink, (200, 60, 40), r.random()) + (r.randint(140, 210),)
            pts = []
            for k in range(10):
                rr = s if k % 2 == 0 else s * 0.45
                a = math.radians(r.uniform(0, 30) - 90 + k * 36)
                pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
            d.polygon(pts, fill=col)
    elif style == 'bokeh':
        for _ in range(30):
            x = r.uniform(0, w)
            y = r.choice([r.uniform(-30, 120), r.uniform(h / SS - 120, h / SS + 30)]) * SS
            rad = r.uniform(14, 46) * SS
            d.ellipse([x - rad, y - rad, x + rad, y + rad], fill=mix(ink, (255, 255, 255), r.uniform(0, 0.5)) + (70,))
        layer = layer.filter(ImageFilter.GaussianBlur(3 * SS))
        d = ImageDraw.Draw(layer)
    elif style == 'bamboo':
        for x0 in (18, 40, w / SS - 34, w / SS - 58):
            x = x0 * SS
            y = h
            while y > 0:
                seg = r.uniform(90, 130) * SS
                d.rounded_rectangle([x - 6 * SS, y - seg, x + 6 * SS, y], 5 * SS, fill=ink + (150,))
                d.line([(x - 7 * SS, y - seg), (x + 7 * SS, y - seg)], fill=mix(ink, (0, 0, 0), 0.3) + (170,),
                       width=2 * SS)
                if r.random() < 0.6:
                    side = 1 if x < w / 2 else -1
                    leaf_shape(d, x, y - seg, r.uniform(40, 60) * SS, (20 if side > 0 else 160) + r.uniform(-20, 20),
                               ink + (160,))
                y -= seg
    elif style == 'paper':
        for cx, cy, a in ((0, 0, 45), (w, 0, 135), (0, h, 315), (w, h, 225)):
            for k in range(3):
                rr = (40 + k * 16) * SS
                d.arc([cx - rr, cy - rr, cx + rr, cy + rr], 0, 360, fill=soft, width=SS)
    img = img.convert('RGBA')
    img.alpha_composite(layer)
    img = img.convert('RGB')
    return spine(img)


def spine(img):
    """Shades the middle of the spread and the outer edges, so it reads as an open book."""
    w, h = img.size
    shade = Image.new('L', (w, 1))
    values = []
    for x in range(w):
        dist = abs(x - w / 2) / (w / 2)
        v = 0.0
        if dist < 0.05:
            v += (1 - dist / 0.05) ** 2 * 0.12
        edge = min(x, w - 1 - x) / w
        if edge < 0.012:
            v += (1 - edge / 0.012) * 0.08
        values.append(int(v * 255))
    shade.putdata(values)
    shade = shade.resize((w, h))
    dark = Image.new('RGB', (w, h), (60, 50, 40))
    return Image.composite(dark, img, shade)


def make_spreads(out):
    d = os.path.join(out, 'background')
    draw.fresh_dir(d)
    for name, style, paper, ink in table.SPREADS:
        img = spread_pattern(style, paper, ink, name).resize(SPREAD, Image.LANCZOS)
        draw.save_jpeg(img, os.path.join(d, name + '.jpg'), 88)


# ---------------------------------------------------------------------------------- covers

def cover_picture(style, colours, name):
    w, h = PAGE[0] * SS, PAGE[1] * SS
    a, b, c = colours
    r = rng(name)
    img = draw.vertical_gradient(w, h, a, b).convert('RGBA')
    layer = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    if style == 'sunrise':
        d.ellipse([w * 0.25, h * 0.45, w * 0.75, h * 0.45 + w * 0.5], fill=(255, 236, 170, 230))
        for i, col in enumerate((mix(b, c, 0.4), mix(b, c, 0.7), c)):
            y0 = h * (0.62 + i * 0.1)
            band(d, w, h, lambda x: y0 + math.sin(x / (w * 0.18) + i * 2) * h * 0.03, col + (255,))
    elif style == 'mountains':
        for i in range(4):
            col = mix(a, c, 0.3 + i * 0.22)
            y0 = h * (0.45 + i * 0.12)
            band(d, w, h, lambda x: y0 - r.uniform(0, h * 0.12), col + (255,), step=70 * SS)
        d.ellipse([w * 0.66, h * 0.12, w * 0.82, h * 0.12 + w * 0.16], fill=(255, 255, 255, 200))
    elif style == 'ocean':
        for i in range(7):
            y0 = h * (0.5 + i * 0.07)
            col = mix(b, c, i / 6.0)
            band(d, w, h, lambda x: y0 + math.sin(x / (w * 0.12) + i) * h * 0.015, col + (230,))
        for _ in range(3):
            x, y = r.uniform(w * 0.2, w * 0.8), r.uniform(h * 0.12, h * 0.35)
            s = r.uniform(8, 14) * SS
            d.arc([x - s, y - s / 2, x, y + s / 2], 200, 340, fill=(255, 255, 255, 220), width=2 * SS)
            d.arc([x, y - s / 2, x + s, y + s / 2], 200, 340, fill=(255, 255, 255, 220), width=2 * SS)
    elif style == 'geometry':
        img = Image.new('RGBA', (w, h), a + (255,))
        d.ellipse([-w * 0.3, h * 0.55, w * 0.7, h * 0.55 + w], fill=b + (255,))
        d.polygon([(w, h * 0.2), (w, h * 0.75), (w * 0.45, h * 0.75)], fill=c + (255,))
        d.ellipse([w * 0.62, h * 0.08, w * 0.9, h * 0.08 + w * 0.28], fill=(255, 200, 88, 255))
        for i in range(6):
            d.line([(w * 0.08, h * (0.45 + i * 0.025)), (w * 0.38, h * (0.45 + i * 0.025))], fill=c + (255,), width=2 * SS)
    elif style == 'forest':
        for row in range(3):
            col = mix(b, c, row * 0.45)
            base = h * (0.62 + row * 0.13)
            x = -20 * SS
            while x < w + 20 * SS:
                th = r.uniform(90, 170) * SS
                tw = th * 0.42
                d.polygon([(x, base - th), (x + tw / 2, base), (x - tw / 2, base)], fill=col + (255,))
                x += r.uniform(30, 55) * SS
            d.rectangle([0, base - 2, w, h], fill=col + (255,))
    elif style == 'city':
        for _ in range(60):
            x, y = r.uniform(0, w), r.uniform(0, h * 0.5)
            s = r.uniform(1, 2.5) * SS
            d.ellipse([x - s, y - s, x + s, y + s], fill=(255, 255, 255, r.randint(120, 230)))
        d.ellipse([w * 0.7, h * 0.1, w * 0.85, h * 0.1 + w * 0.15], fill=c + (240,))
        x = 0
        while x < w:
            bw = r.uniform(40, 80) * SS
            bh = r.uniform(0.2, 0.45) * h
            d.rectangle([x, h - bh, x + bw - 4 * SS, h], fill=mix(a, (0, 0, 0), 0.4) + (255,))
            for wy in range(int(h - bh + 10 * SS), h - 8 * SS, 14 * SS):
                for wx in range(int(x + 6 * SS), int(x + bw - 12 * SS), 12 * SS):
                    if r.random() < 0.45:
                        d.rectangle([wx, wy, wx + 5 * SS, wy + 7 * SS], fill=c + (230,))
            x += bw
    elif style == 'blossom':
        d.line([(w, h * 0.05), (w * 0.55, h * 0.2), (w * 0.2, h * 0.18)], fill=c + (255,), width=7 * SS, joint='curve')
        d.line([(w * 0.55, h * 0.2), (w * 0.4, h * 0.35)], fill=c + (255,), width=4 * SS)
        for _ in range(26):
            x, y = r.uniform(w * 0.15, w), r.uniform(h * 0.02, h * 0.4)
            s = r.uniform(8, 15) * SS
            for k in range(5):
                ang = k * 72 + r.uniform(0, 20)
                px, py = x + math.cos(math.radians(ang)) * s * 0.6, y + math.sin(math.radians(ang)) * s * 0.6
                d.ellipse([px - s * 0.55, py - s * 0.55, px + s * 0.55, py + s * 0.55], fill=b + (230,))
            d.ellipse([x - s * 0.25, y - s * 0.25, x + s * 0.25, y + s * 0.25], fill=(255, 230, 150, 255))
        for _ in range(18):
            petal(d, r.uniform(0, w), r.uniform(h * 0.4, h), r.uniform(8, 14) * SS, r.uniform(0, 360), b + (160,))
    elif style == 'stripes':
        img = Image.new('RGBA', (w, h), a + (255,))
        for i in range(-10, 20):
            x0 = i * 60 * SS
            col = b if i % 2 else c
            d.polygon([(x0, h), (x0 + 30 * SS, h), (x0 + 30 * SS + h * 0.5, h * 0.5), (x0 + h * 0.5, h * 0.5)],
                      fill=col + (255,))
        d.rectangle([0, h * 0.5 - 6 * SS, w, h * 0.5], fill=c + (255,))
    elif style == 'ink':
        img = textured((w, h), a, name, 10).convert('RGBA')
        for i in range(3):
            col = mix(a, b, 0.35 + i * 0.25)
            y0 = h * (0.5 + i * 0.12)
            band(d, w, h, lambda x: y0 - abs(math.sin(x / (w * 0.3) + i * 1.7)) * h * 0.15 - r.uniform(0, 8) * SS,
                 col + (200,), step=12 * SS)
        layer = layer.filter(ImageFilter.GaussianBlur(2 * SS))
        d = ImageDraw.Draw(layer)
        d.rounded_rectangle([w * 0.78, h * 0.08, w * 0.9, h * 0.08 + w * 0.12], 3 * SS, fill=c + (230,))
    elif style == 'desert':
        d.ellipse([w * 0.55, h * 0.15, w * 0.8, h * 0.15 + w * 0.25], fill=(255, 244, 200, 240))
        for i in range(4):
            col = mix(b, c, i / 3.0)
            y0 = h * (0.55 + i * 0.1)
            band(d, w, h, lambda x: y0 + math.sin(x / (w * 0.22) + i * 2.1) * h * 0.04, col + (255,))
    img.alpha_composite(layer)
    # A faint light band where the author's title usually goes.
    title_line = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(title_line).rectangle([0, h * 0.06, w, h * 0.06 + 3 * SS], fill=(255, 255, 255, 90))
    img.alpha_composite(title_line)
    return img.convert('RGB').resize(PAGE, Image.LANCZOS)


def make_covers(out):
    d = os.path.join(out, 'Cover')
    draw.fresh_dir(d)
    for name, style, colours in table.COVERS:
        draw.save_jpeg(cover_picture(style, colours, name), os.path.join(d, name + '.jpg'), 90)
    d = os.path.join(out, 'DefualtCover')
    draw.fresh_dir(d)
    draw.save_jpeg(default_cover(front=True), os.path.join(d, 'cover.jpg'), 92)
    draw.save_jpeg(default_cover(front=False), os.path.join(d, 'Backcover.jpg'), 92)


def default_cover(front):
    """The cover and back cover every new book starts with: deep blue with a gold frame."""
    w, h = PAGE[0] * SS, PAGE[1] * SS
    T = table.THEME
    img = draw.vertical_gradient(w, h, mix(T['title_bottom'], (255, 255, 255), 0.1), T['title_top']).convert('RGBA')
    layer = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    gold = T['accent'] + (255,)
    m = 26 * SS
    d.rectangle([m, m, w - m, h - m], outline=gold, width=2 * SS)
    d.rectangle([m + 8 * SS, m + 8 * SS, w - m - 8 * SS, h - m - 8 * SS], outline=T['accent'] + (140,), width=SS)
    for cx, cy in ((m, m), (w - m, m), (m, h - m), (w - m, h - m)):
        d.ellipse([cx - 7 * SS, cy - 7 * SS, cx + 7 * SS, cy + 7 * SS], fill=gold)
    if front:
        cx, cy = w / 2, h * 0.62
        for k in range(3):
            rr = (70 + k * 16) * SS
            d.ellipse([cx - rr, cy - rr, cx + rr, cy + rr], outline=T['accent'] + (200 - k * 60,), width=SS * 2)
        # an open book
        d.polygon([(cx - 50 * SS, cy - 22 * SS), (cx - 2 * SS, cy - 10 * SS), (cx - 2 * SS, cy + 34 * SS),
                   (cx - 50 * SS, cy + 22 * SS)], fill=gold)
        d.polygon([(cx + 50 * SS, cy - 22 * SS), (cx + 2 * SS, cy - 10 * SS), (cx + 2 * SS, cy + 34 * SS),
                   (cx + 50 * SS, cy + 22 * SS)], fill=gold)
        d.line([(w * 0.3, h * 0.3), (w * 0.7, h * 0.3)], fill=gold, width=SS)
        d.line([(w * 0.36, h * 0.3 + 10 * SS), (w * 0.64, h * 0.3 + 10 * SS)], fill=T['accent'] + (140,), width=SS)
    else:
        cx, cy = w / 2, h * 0.8
        d.polygon([(cx - 20 * SS, cy - 9 * SS), (cx - 1 * SS, cy - 4 * SS), (cx - 1 * SS, cy + 14 * SS),
                   (cx - 20 * SS, cy + 9 * SS)], fill=gold)
        d.polygon([(cx + 20 * SS, cy - 9 * SS), (cx + 1 * SS, cy - 4 * SS), (cx + 1 * SS, cy + 14 * SS),
                   (cx + 20 * SS, cy + 9 * SS)], fill=gold)
    img.alpha_composite(layer)
    return img.convert('RGB').resize(PAGE, Image.LANCZOS)


# ----------------------------------------------------------------------------------- seals

SEAL = 120
SEAL_SS = 3


def seal_canvas():
    img = Image.new('RGBA', (SEAL * SEAL_SS, SEAL * SEAL_SS), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def S(v):
    return v * SEAL_SS


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(n * 2):
        rr = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180.0 / n)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return pts


def heart_pts(cx, cy, s):
    pts = []
    for i in range(72):
        t = i / 72.0 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((cx + x * s, cy + y * s))
    return pts


OUTLINE = (60, 50, 70, 255)


def seal_frames(kind, name):
    """The frames of one seal (one frame when it is still) and the frame delay in milliseconds."""
    frames = []
    count = 1
    animated = kind in ('star', 'balloons', 'cat', 'fish', 'butterfly', 'flower', 'word:NEW', 'word:生日快乐',
                        'frame_lights')
    if animated:
        count = 8 if kind not in ('cat',) else 6
    for f in range(count):
        t = f / float(count)
        img, d = seal_canvas()
        draw_seal(kind, d, img, t, f)
        frames.append(img.resize((SEAL, SEAL), Image.LANCZOS))
    return frames, (120 if kind != 'cat' else 250)


def draw_seal(kind, d, img, t, f):
    c = S(60)
    if kind == 'bow':
        col = (236, 72, 110, 255)
        d.polygon([(c, c), (S(18), S(34)), (S(14), S(84)), (c, c)], fill=col, outline=OUTLINE)
        d.polygon([(c, c), (S(102), S(34)), (S(106), S(84)), (c, c)], fill=col, outline=OUTLINE)
        d.polygon([(c - S(8), c + S(6)), (S(36), S(108)), (S(50), S(104)), (c, c + S(10))], fill=col)
        d.polygon([(c + S(8), c + S(6)), (S(84), S(108)), (S(70), S(104)), (c, c + S(10))], fill=col)
        d.ellipse([c - S(12), c - S(12), c + S(12), c + S(12)], fill=(250, 110, 140, 255), outline=OUTLINE, width=S(1))
    elif kind == 'crown':
        gold = (255, 200, 60, 255)
        d.polygon([(S(14), S(88)), (S(10), S(36)), (S(36), S(60)), (c, S(20)), (S(84), S(60)), (S(110), S(36)),
                   (S(106), S(88))], fill=gold, outline=(170, 120, 20, 255), width=S(2))
        d.rectangle([S(14), S(88), S(106), S(102)], fill=(230, 170, 40, 255), outline=(170, 120, 20, 255), width=S(2))
        for x, col in ((S(34), (220, 50, 60)), (c, (60, 120, 220)), (S(86), (40, 170, 100))):
            d.ellipse([x - S(6), S(89), x + S(6), S(101)], fill=col + (255,))
        for x, y in ((S(10), S(36)), (c, S(20)), (S(110), S(36))):
            d.ellipse([x - S(6), y - S(6), x + S(6), y + S(6)], fill=(255, 236, 150, 255))
    elif kind == 'heart':
        d.polygon(heart_pts(c, c + S(4), S(3.2)), fill=(230, 60, 90, 255), outline=OUTLINE)
        d.polygon(heart_pts(c - S(12), c - S(8), S(0.8)), fill=(255, 170, 190, 255))
    elif kind == 'glasses':
        for x in (S(34), S(86)):
            d.ellipse([x - S(24), S(40), x + S(24), S(80)], fill=(40, 40, 60, 235), outline=(20, 20, 30, 255), width=S(3))
            d.line([(x - S(12), S(50)), (x - S(2), S(46))], fill=(255, 255, 255, 200), width=S(3))
        d.arc([S(52), S(44), S(68), S(60)], 200, 340, fill=(20, 20, 30, 255), width=S(3))
    elif kind == 'star':
        scale = 1.0 + 0.12 * math.sin(t * 2 * math.pi)
        d.polygon(star_pts(c, c, S(46) * scale, S(20) * scale, rot=-90 + t * 72), fill=(255, 206, 60, 255),
                  outline=(210, 140, 20, 255))
        for k in range(4):
            a = t * 2 * math.pi + k * math.pi / 2
            sx, sy = c + math.cos(a) * S(52), c + math.sin(a) * S(52)
            d.polygon(star_pts(sx, sy, S(7), S(2.5), n=4), fill=(255, 250, 210, 255))
    elif kind == 'balloons':
        for i, (x, col) in enumerate(((S(36), (236, 80, 90)), (c, (70, 150, 230)), (S(84), (250, 190, 60)))):
            y = S(40) + math.sin(t * 2 * math.pi + i * 2) * S(5)
            d.line([(x, y + S(26)), (c, S(114))], fill=(120, 120, 130, 255), width=S(1))
            d.ellipse([x - S(17), y - S(22), x + S(17), y + S(24)], fill=col + (255,), outline=OUTLINE, width=S(1))
            d.ellipse([x - S(9), y - S(14), x - S(3), y - S(6)], fill=(255, 255, 255, 180))
    elif kind == 'gift':
        d.rectangle([S(18), S(50), S(102), S(106)], fill=(80, 160, 220, 255), outline=OUTLINE, width=S(2))
        d.rectangle([S(12), S(38), S(108), S(54)], fill=(100, 180, 240, 255), outline=OUTLINE, width=S(2))
        d.rectangle([S(52), S(38), S(68), S(106)], fill=(240, 80, 100, 255))
        d.ellipse([S(34), S(18), S(60), S(40)], outline=(240, 80, 100, 255), width=S(5))
        d.ellipse([S(60), S(18), S(86), S(40)], outline=(240, 80, 100, 255), width=S(5))
    elif kind == 'cat':
        body = (250, 170, 80, 255)
        d.polygon([(S(22), S(46)), (S(28), S(12)), (S(50), S(34))], fill=body, outline=OUTLINE)
        d.polygon([(S(98), S(46)), (S(92), S(12)), (S(70), S(34))], fill=body, outline=OUTLINE)
        d.ellipse([S(14), S(26), S(106), S(108)], fill=body, outline=OUTLINE, width=S(2))
        blink = f == 3
        for x in (S(42), S(78)):
            if blink:
                d.arc([x - S(8), S(56), x + S(8), S(68)], 20, 160, fill=OUTLINE, width=S(2))
            else:
                d.ellipse([x - S(7), S(54), x + S(7), S(70)], fill=(50, 60, 40, 255))
                d.ellipse([x - S(3), S(56), x + S(1), S(61)], fill=(255, 255, 255, 255))
        d.polygon([(c - S(5), S(76)), (c + S(5), S(76)), (c, S(82))], fill=(240, 110, 120, 255))
        d.arc([c - S(10), S(78), c, S(90)], 0, 180, fill=OUTLINE, width=S(1))
        d.arc([c, S(78), c + S(10), S(90)], 0, 180, fill=OUTLINE, width=S(1))
        for side in (-1, 1):
            for k in (-1, 1):
                d.line([(c + side * S(16), S(80) + k * S(3)), (c + side * S(44), S(76) + k * S(6))], fill=OUTLINE, width=S(1))
    elif kind == 'dog':
        body = (200, 150, 110, 255)
        d.ellipse([S(20), S(22), S(100), S(106)], fill=body, outline=OUTLINE, width=S(2))
        d.ellipse([S(6), S(24), S(36), S(80)], fill=(140, 90, 60, 255), outline=OUTLINE, width=S(2))
        d.ellipse([S(84), S(24), S(114), S(80)], fill=(140, 90, 60, 255), outline=OUTLINE, width=S(2))
        d.ellipse([S(38), S(66), S(82), S(102)], fill=(245, 225, 200, 255))
        for x in (S(44), S(76)):
            d.ellipse([x - S(6), S(50), x + S(6), S(62)], fill=(40, 30, 30, 255))
        d.ellipse([c - S(9), S(70), c + S(9), S(82)], fill=(40, 30, 30, 255))
        d.arc([c - S(10), S(80), c + S(10), S(96)], 20, 160, fill=OUTLINE, width=S(2))
    elif kind == 'fish':
        dx = math.sin(t * 2 * math.pi) * S(8)
        wag = math.sin(t * 4 * math.pi) * S(8)
        col = (255, 140, 40, 255)
        d.polygon([(S(86) + dx, c), (S(112) + dx, c - S(20) + wag), (S(112) + dx, c + S(20) + wag)], fill=col, outline=OUTLINE)
        d.ellipse([S(18) + dx, S(36), S(92) + dx, S(84)], fill=col, outline=OUTLINE, width=S(2))
        d.ellipse([S(32) + dx, S(50), S(42) + dx, S(60)], fill=(255, 255, 255, 255))
        d.ellipse([S(35) + dx, S(53), S(40) + dx, S(58)], fill=(30, 30, 30, 255))
        for k in range(3):
            yy = S(20) - ((t * 3 + k) % 3) * S(6)
            d.ellipse([S(14) - S(3) + k * S(4), yy - S(3) + S(10), S(14) + S(3) + k * S(4), yy + S(3) + S(10)],
                      outline=(120, 190, 240, 255), width=S(1))
    elif kind == 'bird':
        col = (90, 170, 230, 255)
        d.ellipse([S(22), S(36), S(96), S(98)], fill=col, outline=OUTLINE, width=S(2))
        d.polygon([(S(40), S(60)), (S(70), S(54)), (S(60), S(84))], fill=(60, 130, 200, 255))
        d.polygon([(S(94), S(58)), (S(114), S(64)), (S(94), S(70))], fill=(250, 180, 50, 255))
        d.ellipse([S(74), S(50), S(84), S(60)], fill=(30, 30, 30, 255))
        d.line([(S(50), S(98)), (S(46), S(110))], fill=(250, 160, 40, 255), width=S(3))
        d.line([(S(66), S(98)), (S(70), S(110))], fill=(250, 160, 40, 255), width=S(3))
    elif kind == 'rabbit':
        col = (245, 245, 250, 255)
        d.ellipse([S(32), S(4), S(52), S(56)], fill=col, outline=OUTLINE, width=S(2))
        d.ellipse([S(68), S(4), S(88), S(56)], fill=col, outline=OUTLINE, width=S(2))
        d.ellipse([S(37), S(12), S(47), S(46)], fill=(250, 180, 190, 255))
        d.ellipse([S(73), S(12), S(83), S(46)], fill=(250, 180, 190, 255))
        d.ellipse([S(20), S(40), S(100), S(110)], fill=col, outline=OUTLINE, width=S(2))
        for x in (S(44), S(76)):
            d.ellipse([x - S(5), S(64), x + S(5), S(76)], fill=(60, 40, 50, 255))
        d.ellipse([c - S(5), S(80), c + S(5), S(87)], fill=(240, 130, 150, 255))
        d.ellipse([S(26), S(82), S(40), S(92)], fill=(255, 190, 200, 200))
        d.ellipse([S(80), S(82), S(94), S(92)], fill=(255, 190, 200, 200))
    elif kind == 'paw':
        col = (120, 80, 60, 255)
        d.ellipse([S(32), S(54), S(88), S(104)], fill=col)
        for x, y in ((S(24), S(42)), (S(44), S(22)), (S(76), S(22)), (S(96), S(42))):
            d.ellipse([x - S(11), y - S(13), x + S(11), y + S(13)], fill=col)
    elif kind == 'butterfly':
        flap = abs(math.cos(t * 2 * math.pi)) * 0.7 + 0.3
        for side in (-1, 1):
            wx = lambda v: c + side * v * flap
            d.ellipse(sorted([wx(S(6)), wx(S(52))]) and [min(wx(S(6)), wx(S(52))), S(16), max(wx(S(6)), wx(S(52))), S(62)],
                      fill=(160, 100, 230, 255), outline=OUTLINE)
            d.ellipse([min(wx(S(6)), wx(S(40))), S(56), max(wx(S(6)), wx(S(40))), S(94)], fill=(240, 120, 200, 255),
                      outline=OUTLINE)
        d.ellipse([c - S(5), S(28), c + S(5), S(96)], fill=(60, 40, 60, 255))
        d.line([(c, S(30)), (c - S(12), S(14))], fill=(60, 40, 60, 255), width=S(2))
        d.line([(c, S(30)), (c + S(12), S(14))], fill=(60, 40, 60, 255), width=S(2))
    elif kind == 'flower':
        rot = t * 72
        for k in range(5):
            a = math.radians(rot + k * 72)
            px, py = c + math.cos(a) * S(26), c + math.sin(a) * S(26)
            d.ellipse([px - S(22), py - S(22), px + S(22), py + S(22)], fill=(250, 120, 160, 255), outline=OUTLINE)
        d.ellipse([c - S(16), c - S(16), c + S(16), c + S(16)], fill=(255, 210, 70, 255), outline=OUTLINE)
    elif kind == 'tulip':
        d.line([(c, S(60)), (c, S(116))], fill=(60, 150, 70, 255), width=S(5))
        leaf_shape(d, c, S(110), S(44), -60, (70, 170, 80, 255))
        d.polygon([(S(36), S(24)), (S(48), S(38)), (c, S(16)), (S(72), S(38)), (S(84), S(24)), (S(84), S(50)),
                   (c, S(72)), (S(36), S(50))], fill=(230, 50, 80, 255), outline=OUTLINE)
        d.ellipse([S(36), S(32), S(84), S(74)], fill=(230, 50, 80, 255))
    elif kind == 'clover':
        d.line([(c, c), (S(72), S(116))], fill=(50, 140, 60, 255), width=S(5))
        for a in (0, 90, 180, 270):
            px, py = c + math.cos(math.radians(a - 45)) * S(22), c + math.sin(math.radians(a - 45)) * S(22)
            d.polygon(heart_pts(px, py, S(1.6)), fill=(70, 170, 80, 255), outline=(40, 110, 50, 255))
    elif kind == 'sunflower':
        for k in range(16):
            a = math.radians(k * 22.5)
            px, py = c + math.cos(a) * S(34), c + math.sin(a) * S(34)
            leaf_shape(d, c + math.cos(a) * S(20), c + math.sin(a) * S(20), S(36), k * 22.5, (255, 200, 40, 255))
        d.ellipse([c - S(24), c - S(24), c + S(24), c + S(24)], fill=(120, 70, 30, 255), outline=OUTLINE)
        for k in range(12):
            a = math.radians(k * 30)
            px, py = c + math.cos(a) * S(14), c + math.sin(a) * S(14)
            d.ellipse([px - S(2), py - S(2), px + S(2), py + S(2)], fill=(80, 40, 20, 255))
    elif kind == 'leaf':
        leaf_shape(d, S(14), S(106), S(128), -45, (110, 190, 80, 255), vein=(60, 130, 50, 255))
    elif kind == 'cactus':
        g = (70, 160, 90, 255)
        d.rounded_rectangle([S(48), S(14), S(72), S(96)], S(12), fill=g, outline=OUTLINE, width=S(2))
        d.rounded_rectangle([S(22), S(40), S(40), S(72)], S(9), fill=g, outline=OUTLINE, width=S(2))
        d.rectangle([S(30), S(62), S(50), S(72)], fill=g)
        d.rounded_rectangle([S(80), S(30), S(98), S(62)], S(9), fill=g, outline=OUTLINE, width=S(2))
        d.rectangle([S(70), S(52), S(90), S(62)], fill=g)
        d.polygon([(S(34), S(94)), (S(86), S(94)), (S(80), S(116)), (S(40), S(116))], fill=(210, 110, 70, 255),
                  outline=OUTLINE)
        d.ellipse([S(54), S(6), S(66), S(18)], fill=(250, 110, 150, 255))
    elif kind == 'tree':
        d.rectangle([S(54), S(70), S(66), S(112)], fill=(130, 90, 60, 255))
        for x, y, rr in ((c, S(40), S(30)), (S(38), S(58), S(22)), (S(82), S(58), S(22))):
            d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=(80, 170, 90, 255))
        for x, y in ((S(46), S(36)), (S(74), S(46)), (S(58), S(62))):
            d.ellipse([x - S(5), y - S(5), x + S(5), y + S(5)], fill=(230, 70, 70, 255))
    elif kind.startswith('word:'):
        word = kind[5:]
        cjk = any(ord(ch) > 0x2e80 for ch in word)
        palette = {'LOVE': (230, 60, 100), 'Happy!': (250, 150, 40), 'NEW': (230, 50, 50), 'Thanks': (60, 150, 220),
                   '生日快乐': (240, 90, 140)}
        col = palette.get(word, (60, 150, 220))
        path = draw.FONT_CJK if cjk else draw.FONT_LATIN_BOLD
        size = S(40)
        while True:
            fnt = ImageFont.truetype(path, size)
            box = d.textbbox((0, 0), word, font=fnt, stroke_width=S(4))
            if box[2] - box[0] <= S(112) or size < S(10):
                break
            size -= S(2)
        if word == 'NEW':
            pulse = 1.0 + 0.15 * math.sin(t * 2 * math.pi)
            d.polygon(star_pts(c, c, S(56) * pulse, S(42) * pulse, n=12), fill=(255, 220, 60, 255))
        if word == '生日快乐':
            for k in range(6):
                a = t * 2 * math.pi + k * math.pi / 3
                x, y = c + math.cos(a) * S(50), c + math.sin(a) * S(22)
                d.polygon(star_pts(x, y, S(6), S(2.5)), fill=((255, 200, 60), (120, 200, 255), (250, 120, 170))[k % 3] + (255,))
        d.text((c, c), word, font=fnt, fill=col + (255,), anchor='mm', stroke_width=S(4), stroke_fill=(255, 255, 255, 255))
        if word == 'LOVE':
            d.polygon(heart_pts(S(102), S(30), S(0.9)), fill=(240, 90, 120, 255))
    elif kind.startswith('seal:'):
        # A square red name seal with one character cut in white.
        red = (200, 36, 40, 255)
        d.rounded_rectangle([S(12), S(12), S(108), S(108)], S(10), fill=red)
        d.rounded_rectangle([S(18), S(18), S(102), S(102)], S(6), outline=(255, 240, 230, 255), width=S(3))
        fnt = ImageFont.truetype(draw.FONT_CJK, S(64))
        d.text((c, c), kind[5:], font=fnt, fill=(255, 240, 230, 255), anchor='mm')
    elif kind.startswith('frame_'):
        draw_frame(kind[6:], d, t, f)
    else:
        raise KeyError(kind)


def draw_frame(shape, d, t, f):
    wood = (176, 120, 70, 255)
    gold = (230, 180, 60, 255)
    c = S(60)
    if shape == 'round':
        d.ellipse([S(4), S(4), S(116), S(116)], outline=gold, width=S(12))
        d.ellipse([S(10), S(10), S(110), S(110)], outline=(255, 230, 140, 255), width=S(2))
    elif shape == 'square':
        d.rectangle([S(4), S(4), S(116), S(116)], outline=wood, width=S(14))
        d.rectangle([S(16), S(16), S(104), S(104)], outline=(120, 80, 40, 255), width=S(2))
        for x, y in ((S(10), S(10)), (S(110), S(10)), (S(10), S(110)), (S(110), S(110))):
            d.ellipse([x - S(7), y - S(7), x + S(7), y + S(7)], fill=gold)
    elif shape == 'heart':
        d.line(heart_pts(c, S(62), S(3.4)) + [heart_pts(c, S(62), S(3.4))[0]], fill=(236, 80, 120, 255), width=S(12),
               joint='curve')
    elif shape == 'photo':
        d.rectangle([S(6), S(4), S(114), S(116)], fill=(252, 252, 248, 255), outline=(200, 200, 200, 255), width=S(1))
        d.rectangle([S(14), S(12), S(106), S(90)], fill=(0, 0, 0, 0))
        d.rectangle([S(46), S(0), S(74), S(10)], fill=(240, 220, 140, 200))
    elif shape == 'oval':
        d.ellipse([S(12), S(4), S(108), S(116)], outline=(90, 160, 90, 255), width=S(8))
        for k in range(10):
            a = math.radians(100 + k * 16)
            x, y = c + math.cos(a) * S(50), c + math.sin(a) * S(58)
            leaf_shape(d, x, y, S(16), math.degrees(a) + 90, (110, 190, 90, 255))
        d.ellipse([S(50), S(100), S(70), S(118)], fill=(240, 100, 120, 255))
    elif shape == 'lights':
        d.rounded_rectangle([S(8), S(8), S(112), S(112)], S(14), outline=(70, 110, 200, 255), width=S(8))
        n = 16
        for k in range(n):
            u = k / float(n)
            per = 4 * S(96)
            p = u * per
            if p < S(96):
                x, y = S(12) + p, S(8)
            elif p < 2 * S(96):
                x, y = S(108), S(12) + p - S(96)
            elif p < 3 * S(96):
                x, y = S(108) - (p - 2 * S(96)), S(112)
            else:
                x, y = S(8), S(108) - (p - 3 * S(96))
            on = (k + f) % 3 == 0
            col = (255, 230, 90, 255) if on else (255, 255, 255, 255)
            rr = S(5) if on else S(3)
            d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=col)


def to_gif_frame(rgba):
    """A palette frame whose index 255 is transparent; half-covered edge pixels become opaque."""
    alpha = rgba.getchannel('A')
    mask = alpha.point(lambda a: 255 if a >= 110 else 0)
    solid = Image.new('RGB', rgba.size, (255, 255, 255))
    solid.paste(rgba.convert('RGB'), (0, 0), rgba)
    pal = solid.quantize(colors=255, method=Image.MEDIANCUT, dither=Image.NONE)
    palette = pal.getpalette()[:255 * 3]
    palette += [255, 0, 255]
    pal.putpalette(palette)
    transparent = Image.new('P', rgba.size, 255)
    transparent.paste(pal, (0, 0), mask)
    transparent.putpalette(palette)
    transparent.info['transparency'] = 255
    return transparent


def save_gif(frames, path, delay):
    gif_frames = [to_gif_frame(frame) for frame in frames]
    if len(gif_frames) == 1:
        gif_frames[0].save(path, 'GIF', transparency=255)
    else:
        gif_frames[0].save(path, 'GIF', save_all=True, append_images=gif_frames[1:], duration=delay, loop=0,
                           transparency=255, disposal=2, optimize=False)


def make_seals(out):
    for folder, seals in table.SEALS.items():
        d = os.path.join(out, 'Seal', str(folder))
        draw.fresh_dir(d)
        for name, kind, animated in seals:
            frames, delay = seal_frames(kind, name)
            assert (len(frames) > 1) == animated, name
            save_gif(frames, os.path.join(d, name + '.gif'), delay)


# ------------------------------------------------------------------------- text-box frames

FRAME_KEY = (0x24, 0x21, 0x1D)       # the editor swaps this colour for the frame colour
BACKGROUND_KEY = (0xDD, 0xDD, 0xDC)  # and this one for the background colour
BOX = (200, 160)


def input_box(shape):
    """A frame picture in exactly the two key colours on a transparent ground."""
    w, h = BOX
    k = 3
    outer = Image.new('L', (w * k, h * k), 0)
    od = ImageDraw.Draw(outer)
    inner = Image.new('L', (w * k, h * k), 0)
    idr = ImageDraw.Draw(inner)

    def both(fn, inset):
        fn(od, 0)
        fn(idr, inset * k)

    if shape == 'rounded':
        both(lambda dd, i: dd.rounded_rectangle([4 * k + i, 4 * k + i, (w - 4) * k - i, (h - 4) * k - i], 22 * k - i, fill=255), 6)
    elif shape == 'speech':
        def f(dd, i):
            dd.rounded_rectangle([4 * k + i, 4 * k + i, (w - 4) * k - i, (h - 40) * k - i], 26 * k - i, fill=255)
            dd.polygon([(40 * k + i, (h - 44) * k - i), (30 * k + i * 0.3, (h - 6) * k - i * 1.6), (80 * k - i, (h - 44) * k - i)], fill=255)
        both(f, 6)
    elif shape == 'cloud':
        def f(dd, i):
            for cx, cy, r in ((60, 60, 42), (104, 48, 46), (146, 64, 40), (52, 104, 38), (100, 108, 44), (150, 104, 40)):
                dd.ellipse([(cx - r) * k + i, (cy - r) * k + i, (cx + r) * k - i, (cy + r) * k - i], fill=255)
        both(f, 6)
    elif shape == 'scroll':
        # A sheet between two rolls that run its whole width: nothing sits alone on a corner,
        # where the editor draws its handles.
        def f(dd, i):
            dd.rectangle([18 * k + i, 20 * k + i, (w - 18) * k - i, (h - 20) * k - i], fill=255)
            for top in (10, h - 34):
                dd.rounded_rectangle([10 * k + i * 0.5, top * k + i * 0.5, (w - 10) * k - i * 0.5, (top + 24) * k - i * 0.5],
                                     12 * k - i * 0.5, fill=255)
        both(f, 6)
        for top in (10, h - 34):
            # the curl of each roll
            idr.line([(22 * k, (top + 12) * k), ((w - 22) * k, (top + 12) * k)], fill=0, width=2 * k)
    elif shape == 'tag':
        def f(dd, i):
            dd.polygon([(4 * k + i * 1.8, h / 2 * k), (40 * k + i, 8 * k + i), ((w - 6) * k - i, 8 * k + i),
                        ((w - 6) * k - i, (h - 8) * k - i), (40 * k + i, (h - 8) * k - i)], fill=255)
        both(f, 6)
        od.ellipse([24 * k, (h / 2 - 7) * k, 38 * k, (h / 2 + 7) * k], fill=255)
        idr.ellipse([24 * k, (h / 2 - 7) * k, 38 * k, (h / 2 + 7) * k], fill=0)
    elif shape == 'note':
        def f(dd, i):
            dd.polygon([(10 * k + i, 10 * k + i), ((w - 10) * k - i, 10 * k + i), ((w - 10) * k - i, (h - 36) * k - i),
                        ((w - 36) * k - i, (h - 10) * k - i), (10 * k + i, (h - 10) * k - i)], fill=255)
        both(f, 6)
        for y in range(40, h - 20, 22):
            idr.line([(16 * k, y * k), ((w - 20) * k, y * k)], fill=0, width=2 * k)
        idr.rectangle([10 * k, 10 * k, (w - 10) * k, 26 * k], fill=0)
    elif shape == 'heart':
        def f(dd, i):
            dd.polygon([(x * k, y * k) for x, y in heart_pts(w / 2, h / 2 + 6, 5.6 - (i / k) * 2 / 32.0)], fill=255)
        both(f, 7)
    elif shape == 'ribbon':
        def f(dd, i):
            dd.polygon([(4 * k + i * 1.5, 30 * k + i), (30 * k, 30 * k + i), (30 * k, 20 * k + i), ((w - 30) * k, 20 * k + i),
                        ((w - 30) * k, 30 * k + i), ((w - 4) * k - i * 1.5, 30 * k + i), ((w - 20) * k - i, h / 2 * k),
                        ((w - 4) * k - i * 1.5, (h - 30) * k - i), ((w - 30) * k, (h - 30) * k - i),
                        ((w - 30) * k, (h - 20) * k - i), (30 * k, (h - 20) * k - i), (30 * k, (h - 30) * k - i),
                        (4 * k + i * 1.5, (h - 30) * k - i), (20 * k + i, h / 2 * k)], fill=255)
        both(f, 6)
    outer = outer.resize(BOX, Image.LANCZOS).point(lambda v: 255 if v >= 128 else 0)
    inner = inner.resize(BOX, Image.LANCZOS).point(lambda v: 255 if v >= 128 else 0)
    img = Image.new('P', BOX, 2)
    img.putpalette(list(FRAME_KEY) + list(BACKGROUND_KEY) + [255, 0, 255] + [0] * (253 * 3))
    img.paste(0, (0, 0), outer)
    img.paste(1, (0, 0), inner)
    img.info['transparency'] = 2
    return img


def make_input_boxes(out):
    d = os.path.join(out, 'InputBox')
    draw.fresh_dir(d)
    lines = ['; Text-box frames: picture file and the text area in percent of the picture.']
    for n, (file_name, shape, (left, top, width, height)) in enumerate(table.INPUT_BOXES, 1):
        input_box(shape).save(os.path.join(d, file_name), 'GIF', transparency=2)
        lines += ['[InputBox%d]' % n, 'file=' + file_name, 'Left=%d' % left, 'Top=%d' % top,
                  'Width=%d' % width, 'Height=%d' % height, '']
    with open(os.path.join(d, 'inputbox.ini'), 'wb') as out_file:
        out_file.write('\r\n'.join(lines).encode('ascii'))


def make(out_dir, parts=('spreads', 'covers', 'seals', 'boxes')):
    res = os.path.join(out_dir, 'QBKResource')
    if 'spreads' in parts:
        make_spreads(res)
    if 'covers' in parts:
        make_covers(res)
    if 'seals' in parts:
        make_seals(res)
    if 'boxes' in parts:
        make_input_boxes(res)


if __name__ == '__main__':
    import sys
    make(sys.argv[1], tuple(sys.argv[2:]) or ('spreads', 'covers', 'seals', 'boxes'))
