"""Drawing helpers shared by the picture generators: fonts, supersampled canvases, icons."""
import math
import os
import shutil

from PIL import Image, ImageDraw, ImageFont

SCALE = 4  # everything is drawn this many times larger, then reduced for smooth edges

FONT_CJK = '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc'
FONT_LATIN = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
FONT_LATIN_BOLD = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'
FONT_LATIN_CONDENSED = '/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf'
FONT_SERIF_BOLD = '/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf'

_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def caption_font(text, size, bold=True):
    """The font for a caption: a CJK face when the text holds Chinese, else DejaVu."""
    if any(ord(c) > 0x2e80 for c in text):
        return font(FONT_CJK, size)
    return font(FONT_LATIN_CONDENSED if bold else FONT_LATIN, size)


def fitted_font(draw, text, max_width, size, min_size=8, bold=True):
    """The largest font not above size whose text fits max_width (all in canvas pixels)."""
    while True:
        f = caption_font(text, size, bold)
        if draw.textlength(text, font=f) <= max_width or size <= min_size:
            return f
        size -= 1


class Canvas:
    """An RGBA picture drawn SCALE times larger; reduce() gives the final size."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.image = Image.new('RGBA', (width * SCALE, height * SCALE), background)
        self.draw = ImageDraw.Draw(self.image)

    def s(self, value):
        return value * SCALE

    def box(self, x0, y0, x1, y1):
        return [x0 * SCALE, y0 * SCALE, x1 * SCALE - 1, y1 * SCALE - 1]

    def rounded(self, x0, y0, x1, y1, radius, fill=None, outline=None, width=1):
        self.draw.rounded_rectangle(self.box(x0, y0, x1, y1), radius * SCALE, fill=fill,
                                    outline=outline, width=max(1, int(width * SCALE)))

    def text_center(self, text, cx, cy, size, colour, bold=True, max_width=None):
        f = caption_font(text, size * SCALE, bold)
        if max_width is not None:
            f = fitted_font(self.draw, text, max_width * SCALE, size * SCALE, 7 * SCALE, bold)
        self.draw.text((cx * SCALE, cy * SCALE), text, font=f, fill=colour, anchor='mm')

    def text_left(self, text, x, cy, size, colour, bold=True, max_width=None):
        f = caption_font(text, size * SCALE, bold)
        if max_width is not None:
            f = fitted_font(self.draw, text, max_width * SCALE, size * SCALE, 7 * SCALE, bold)
        self.draw.text((x * SCALE, cy * SCALE), text, font=f, fill=colour, anchor='lm')

    def text_width(self, text, size, bold=True):
        return self.draw.textlength(text, font=caption_font(text, size * SCALE, bold)) / SCALE

    def reduce(self):
        return self.image.resize((self.width, self.height), Image.LANCZOS)


def vertical_gradient(width, height, top, bottom):
    """An RGB picture fading from colour top to colour bottom."""
    ramp = Image.linear_gradient('L').resize((width, height))
    a = Image.new('RGB', (width, height), top)
    b = Image.new('RGB', (width, height), bottom)
    return Image.composite(b, a, ramp)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def save_bmp(image, path):
    image.convert('RGB').save(path, 'BMP')


def save_jpeg(image, path, quality=90):
    image.convert('RGB').save(path, 'JPEG', quality=quality, optimize=True)


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)


def fresh_dir(path):
    """An empty folder at path: files of an earlier run that the table no longer names go."""
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    os.makedirs(path)


# ---------------------------------------------------------------------------------------------
# Icons: draw(name, canvas, cx, cy, size, colour), in final-size units around a centre point.

def _pts(c, pts):
    return [(x * SCALE, y * SCALE) for x, y in pts]


def _line(c, pts, colour, w):
    c.draw.line(_pts(c, pts), fill=colour, width=max(1, int(w * SCALE)), joint='curve')
    r = w * SCALE / 2
    for x, y in (pts[0], pts[-1]):
        c.draw.ellipse([x * SCALE - r, y * SCALE - r, x * SCALE + r, y * SCALE + r], fill=colour)


def _poly(c, pts, colour):
    c.draw.polygon(_pts(c, pts), fill=colour)


def _ellipse(c, x0, y0, x1, y1, fill=None, outline=None, w=1.5):
    c.draw.ellipse([x0 * SCALE, y0 * SCALE, x1 * SCALE, y1 * SCALE], fill=fill, outline=outline,
                   width=max(1, int(w * SCALE)))


def _rect(c, x0, y0, x1, y1, fill=None, outline=None, w=1.5, r=0):
    c.draw.rounded_rectangle([x0 * SCALE, y0 * SCALE, x1 * SCALE, y1 * SCALE], r * SCALE, fill=fill,
                             outline=outline, width=max(1, int(w * SCALE)))


def _arc(c, x0, y0, x1, y1, start, end, colour, w):
    c.draw.arc([x0 * SCALE, y0 * SCALE, x1 * SCALE, y1 * SCALE], start, end, fill=colour,
               width=max(1, int(w * SCALE)))


def _letter(c, text, cx, cy, size, colour, path):
    c.draw.text((cx * SCALE, cy * SCALE), text, font=font(path, int(size * SCALE)), fill=colour,
                anchor='mm')


def icon(name, c, cx, cy, size, colour, back=(255, 255, 255)):
    """Draws icon name centred at (cx, cy), fitting a square of the given size."""
    h = size / 2.0
    w = max(1.4, size / 9.0)  # stroke width
    x0, y0, x1, y1 = cx - h, cy - h, cx + h, cy + h
    if name == 'close':
        _line(c, [(x0 + w, y0 + w), (x1 - w, y1 - w)], colour, w)
        _line(c, [(x1 - w, y0 + w), (x0 + w, y1 - w)], colour, w)
    elif name == 'minimize':
        _line(c, [(x0 + w, cy + h * 0.45), (x1 - w, cy + h * 0.45)], colour, w)
    elif name in ('left', 'right'):
        d = -1 if name == 'left' else 1
        _line(c, [(cx - d * h * 0.35, y0 + h * 0.3), (cx + d * h * 0.3, cy), (cx - d * h * 0.35, y1 - h * 0.3)],
              colour, w * 1.1)
    elif name in ('up', 'down'):
        d = -1 if name == 'up' else 1
        _line(c, [(cx - h * 0.3, cy - d * h * 0.15), (cx, cy + d * h * 0.2), (cx + h * 0.3, cy - d * h * 0.15)],
              colour, w * 1.1)
    elif name in ('plus', 'minus'):
        _line(c, [(x0 + h * 0.25, cy), (x1 - h * 0.25, cy)], colour, w * 1.1)
        if name == 'plus':
            _line(c, [(cx, y0 + h * 0.25), (cx, y1 - h * 0.25)], colour, w * 1.1)
    elif name == 'trash':
        _rect(c, cx - h * 0.55, cy - h * 0.45, cx + h * 0.55, y1 - h * 0.1, outline=colour, w=w, r=h * 0.12)
        _line(c, [(x0 + h * 0.15, cy - h * 0.6), (x1 - h * 0.15, cy - h * 0.6)], colour, w)
        _line(c, [(cx - h * 0.22, cy - h * 0.85), (cx + h * 0.22, cy - h * 0.85)], colour, w)
        for dx in (-0.22, 0.22):
            _line(c, [(cx + dx * h, cy - h * 0.2), (cx + dx * h, cy + h * 0.6)], colour, w * 0.7)
    elif name == 'play':
        _poly(c, [(cx - h * 0.4, cy - h * 0.6), (cx + h * 0.6, cy), (cx - h * 0.4, cy + h * 0.6)], colour)
    elif name == 'stop':
        _rect(c, cx - h * 0.5, cy - h * 0.5, cx + h * 0.5, cy + h * 0.5, fill=colour, r=h * 0.1)
    elif name == 'pause':
        _rect(c, cx - h * 0.5, cy - h * 0.55, cx - h * 0.12, cy + h * 0.55, fill=colour, r=h * 0.08)
        _rect(c, cx + h * 0.12, cy - h * 0.55, cx + h * 0.5, cy + h * 0.55, fill=colour, r=h * 0.08)
    elif name == 'record':
        _ellipse(c, cx - h * 0.6, cy - h * 0.6, cx + h * 0.6, cy + h * 0.6, fill=(220, 60, 56))
    elif name == 'insert':
        _rect(c, x0 + h * 0.15, y0 + h * 0.15, x1 - h * 0.15, y1 - h * 0.15, outline=colour, w=w, r=h * 0.2)
        _line(c, [(cx, cy - h * 0.45), (cx, cy + h * 0.35)], colour, w)
        _line(c, [(cx - h * 0.35, cy), (cx, cy + h * 0.38), (cx + h * 0.35, cy)], colour, w)
    elif name == 'eye':
        c.draw.chord([(x0 + h * 0.05) * SCALE, (cy - h * 0.9) * SCALE, (x1 - h * 0.05) * SCALE,
                      (cy + h * 0.9) * SCALE], 0, 360, outline=colour, width=int(w * SCALE))
        _ellipse(c, x0 + h * 0.05, cy - h * 0.55, x1 - h * 0.05, cy + h * 0.55, outline=colour, w=w)
        _ellipse(c, cx - h * 0.28, cy - h * 0.28, cx + h * 0.28, cy + h * 0.28, fill=colour)
    elif name == 'folder':
        _poly(c, [(x0 + h * 0.1, y0 + h * 0.35), (cx - h * 0.2, y0 + h * 0.35), (cx, y0 + h * 0.55),
                  (x1 - h * 0.1, y0 + h * 0.55), (x1 - h * 0.1, y1 - h * 0.3), (x0 + h * 0.1, y1 - h * 0.3)], colour)
    elif name == 'home':
        _poly(c, [(cx, y0 + h * 0.15), (x1 - h * 0.1, cy), (x0 + h * 0.1, cy)], colour)
        _rect(c, cx - h * 0.6, cy - h * 0.05, cx + h * 0.6, y1 - h * 0.15, fill=colour)
        _rect(c, cx - h * 0.18, cy + h * 0.3, cx + h * 0.18, y1 - h * 0.15, fill=back)
    elif name == 'palette':
        _ellipse(c, x0 + h * 0.1, y0 + h * 0.15, x1 - h * 0.1, y1 - h * 0.15, fill=colour)
        for (dx, dy), col in zip(((-0.4, -0.2), (0.0, -0.45), (0.4, -0.2), (0.3, 0.3)),
                                 ((255, 120, 110), (255, 214, 90), (120, 210, 140), (120, 180, 255))):
            _ellipse(c, cx + dx * h - h * 0.15, cy + dy * h - h * 0.15, cx + dx * h + h * 0.15,
                     cy + dy * h + h * 0.15, fill=col)
        _ellipse(c, cx - h * 0.45, cy + h * 0.15, cx - h * 0.1, cy + h * 0.5, fill=back)
    elif name == 'font':
        _letter(c, 'A', cx - h * 0.15, cy, size * 0.95, colour, FONT_SERIF_BOLD)
        _letter(c, 'a', cx + h * 0.55, cy + h * 0.25, size * 0.55, colour, FONT_SERIF_BOLD)
    elif name in ('pictures', 'picture'):
        if name == 'pictures':
            _rect(c, x0 + h * 0.35, y0 + h * 0.05, x1, y1 - h * 0.45, outline=colour, w=w * 0.8, r=h * 0.1)
            x1p, y0p = x1 - h * 0.3, y0 + h * 0.4
        else:
            x1p, y0p = x1 - h * 0.05, y0 + h * 0.25
        _rect(c, x0 + h * 0.05, y0p, x1p, y1 - h * 0.1, fill=back, outline=colour, w=w, r=h * 0.12)
        _poly(c, [(x0 + h * 0.2, y1 - h * 0.25), (cx - h * 0.3, cy), (cx + h * 0.1, y1 - h * 0.35),
                  (cx + h * 0.35, cy + h * 0.2), (x1p - h * 0.15, y1 - h * 0.25)], colour)
        _ellipse(c, x1p - h * 0.5, y0p + h * 0.15, x1p - h * 0.2, y0p + h * 0.45, fill=colour)
    elif name == 'pen':
        _line(c, [(x0 + h * 0.3, y1 - h * 0.3), (x1 - h * 0.3, y0 + h * 0.3)], colour, w * 2.2)
        _poly(c, [(x0 + h * 0.05, y1 - h * 0.05), (x0 + h * 0.15, y1 - h * 0.5), (x0 + h * 0.5, y1 - h * 0.15)], colour)
    elif name == 'book':
        _poly(c, [(x0 + h * 0.05, y0 + h * 0.3), (cx, y0 + h * 0.45), (cx, y1 - h * 0.1), (x0 + h * 0.05, y1 - h * 0.25)], colour)
        _poly(c, [(x1 - h * 0.05, y0 + h * 0.3), (cx + h * 0.08, y0 + h * 0.45), (cx + h * 0.08, y1 - h * 0.1),
                  (x1 - h * 0.05, y1 - h * 0.25)], colour)
    elif name == 'power':
        _arc(c, x0 + h * 0.2, y0 + h * 0.25, x1 - h * 0.2, y1 - h * 0.15, 300, 240, colour, w)
        _line(c, [(cx, y0 + h * 0.05), (cx, cy)], colour, w)
    elif name in ('page_plus', 'page_minus'):
        # A page with a large sign on a disc at its lower right: green to add, red to take away,
        # so the two buttons side by side cannot be taken for each other.
        _rect(c, cx - h * 0.95, y0 + h * 0.05, cx + h * 0.15, y1 - h * 0.05, outline=colour, w=w * 0.8, r=h * 0.1)
        sign = (46, 158, 79) if name == 'page_plus' else (200, 60, 60)
        sx, sy, sr = cx + h * 0.35, cy + h * 0.3, h * 0.65
        _ellipse(c, sx - sr, sy - sr, sx + sr, sy + sr, fill=sign)
        _line(c, [(sx - sr * 0.55, sy), (sx + sr * 0.55, sy)], back, w * 1.1)
        if name == 'page_plus':
            _line(c, [(sx, sy - sr * 0.55), (sx, sy + sr * 0.55)], back, w * 1.1)
    elif name in ('undo', 'redo'):
        d = 1 if name == 'undo' else -1
        _arc(c, cx - h * 0.6, cy - h * 0.45, cx + h * 0.6, cy + h * 0.75, 180 if d == 1 else 270,
             360 if d == 1 else 450, colour, w)
        tip_x = cx - d * h * 0.6
        _poly(c, [(tip_x - h * 0.35, cy + h * 0.1), (tip_x + h * 0.35, cy + h * 0.1), (tip_x, cy + h * 0.5)], colour)
    elif name in ('rotate_left', 'rotate_right'):
        _arc(c, x0 + h * 0.2, y0 + h * 0.2, x1 - h * 0.2, y1 - h * 0.2, 200, 480, colour, w)
        if name == 'rotate_right':
            _poly(c, [(cx + h * 0.05, y0), (cx + h * 0.55, y0 + h * 0.22), (cx + h * 0.05, y0 + h * 0.5)], colour)
        else:
            _poly(c, [(cx - h * 0.05, y0), (cx - h * 0.55, y0 + h * 0.22), (cx - h * 0.05, y0 + h * 0.5)], colour)
    elif name == 'bold':
        _letter(c, 'B', cx, cy, size * 0.95, colour, FONT_LATIN_BOLD)
    elif name == 'italic':
        _letter(c, 'I', cx, cy, size * 0.95, colour, '/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf')
    elif name == 'underline':
        _letter(c, 'U', cx, cy - h * 0.15, size * 0.8, colour, FONT_LATIN_BOLD)
        _line(c, [(cx - h * 0.5, y1 - h * 0.2), (cx + h * 0.5, y1 - h * 0.2)], colour, w * 0.8)
    elif name.startswith('align_'):
        lens = {'align_left': [(0, 1), (0, 0.6), (0, 0.85), (0, 0.5)],
                'align_center': [(0, 1), (0.2, 0.6), (0.08, 0.84), (0.25, 0.5)],
                'align_right': [(0, 1), (0.4, 0.6), (0.15, 0.85), (0.5, 0.5)]}[name]
        for i, (start, length) in enumerate(lens):
            y = y0 + h * 0.3 + i * h * 0.47
            xa = x0 + h * 0.1 + start * h * 1.8
            _line(c, [(xa, y), (xa + length * h * 1.8, y)], colour, w * 0.8)
    elif name == 'film':
        _rect(c, x0 + h * 0.05, y0 + h * 0.2, x1 - h * 0.05, y1 - h * 0.2, fill=colour, r=h * 0.1)
        for i in range(4):
            xx = x0 + h * 0.25 + i * h * 0.45
            _rect(c, xx, y0 + h * 0.3, xx + h * 0.2, y0 + h * 0.45, fill=back)
            _rect(c, xx, y1 - h * 0.45, xx + h * 0.2, y1 - h * 0.3, fill=back)
        _poly(c, [(cx - h * 0.15, cy - h * 0.2), (cx + h * 0.25, cy), (cx - h * 0.15, cy + h * 0.2)], back)
    elif name in ('layer_up', 'layer_down', 'layer_top', 'layer_bottom', 'layers'):
        top_fill = name in ('layer_up', 'layer_top', 'layers')
        for i, yy in enumerate((cy + h * 0.35, cy - h * 0.05)):
            pts = [(cx, yy - h * 0.35), (x1 - h * 0.05, yy), (cx, yy + h * 0.35), (x0 + h * 0.05, yy)]
            filled = (i == 1) == top_fill
            if filled:
                _poly(c, pts, colour)
            else:
                c.draw.polygon(_pts(c, pts), outline=colour, fill=back, width=max(1, int(w * 0.8 * SCALE)))
        if name in ('layer_top', 'layer_bottom'):
            y = y0 + h * 0.1 if name == 'layer_top' else y1 - h * 0.05
            _line(c, [(cx - h * 0.5, y), (cx + h * 0.5, y)], colour, w * 0.8)
    elif name == 'magic':
        _line(c, [(x0 + h * 0.2, y1 - h * 0.2), (cx + h * 0.2, cy - h * 0.2)], colour, w * 1.4)
        for (sx, sy, r) in ((cx + h * 0.45, cy - h * 0.5, 0.35), (cx - h * 0.35, cy - h * 0.55, 0.2),
                            (cx + h * 0.6, cy + h * 0.3, 0.2)):
            star(c, sx, sy, r * h, r * h * 0.4, 4, colour)
    elif name == 'video':
        _rect(c, x0 + h * 0.05, cy - h * 0.5, cx + h * 0.35, cy + h * 0.5, fill=colour, r=h * 0.15)
        _poly(c, [(cx + h * 0.4, cy - h * 0.05), (x1 - h * 0.05, cy - h * 0.4), (x1 - h * 0.05, cy + h * 0.4),
                  (cx + h * 0.4, cy + h * 0.05)], colour)
    elif name in ('camera', 'camera_burst'):
        _rect(c, x0 + h * 0.05, cy - h * 0.45, x1 - h * 0.05, cy + h * 0.6, fill=colour, r=h * 0.15)
        _rect(c, cx - h * 0.35, cy - h * 0.7, cx + h * 0.2, cy - h * 0.35, fill=colour, r=h * 0.05)
        _ellipse(c, cx - h * 0.35, cy - h * 0.25, cx + h * 0.35, cy + h * 0.45, fill=back)
        _ellipse(c, cx - h * 0.18, cy - h * 0.08, cx + h * 0.18, cy + h * 0.28, fill=colour)
        if name == 'camera_burst':
            _letter(c, '5', x1 - h * 0.2, y0 + h * 0.15, size * 0.45, (220, 60, 56), FONT_LATIN_BOLD)
    elif name == 'import':
        _line(c, [(cx, y0 + h * 0.1), (cx, cy + h * 0.3)], colour, w)
        _line(c, [(cx - h * 0.4, cy - h * 0.05), (cx, cy + h * 0.35), (cx + h * 0.4, cy - h * 0.05)], colour, w)
        _line(c, [(x0 + h * 0.1, cy + h * 0.45), (x0 + h * 0.1, y1 - h * 0.1), (x1 - h * 0.1, y1 - h * 0.1),
                  (x1 - h * 0.1, cy + h * 0.45)], colour, w * 0.8)
    elif name == 'upload':
        _line(c, [(cx, cy + h * 0.35), (cx, y0 + h * 0.1)], colour, w)
        _line(c, [(cx - h * 0.4, y0 + h * 0.5), (cx, y0 + h * 0.1), (cx + h * 0.4, y0 + h * 0.5)], colour, w)
        _line(c, [(x0 + h * 0.1, cy + h * 0.45), (x0 + h * 0.1, y1 - h * 0.1), (x1 - h * 0.1, y1 - h * 0.1),
                  (x1 - h * 0.1, cy + h * 0.45)], colour, w * 0.8)
    elif name == 'save':
        _rect(c, x0 + h * 0.1, y0 + h * 0.1, x1 - h * 0.1, y1 - h * 0.1, fill=colour, r=h * 0.12)
        _rect(c, cx - h * 0.45, y0 + h * 0.1, cx + h * 0.4, cy - h * 0.15, fill=back)
        _rect(c, cx - h * 0.5, cy + h * 0.15, cx + h * 0.5, y1 - h * 0.25, fill=back, r=h * 0.05)
    elif name == 'gear':
        for i in range(8):
            a = i * math.pi / 4
            _line(c, [(cx + math.cos(a) * h * 0.45, cy + math.sin(a) * h * 0.45),
                      (cx + math.cos(a) * h * 0.8, cy + math.sin(a) * h * 0.8)], colour, w * 1.3)
        _ellipse(c, cx - h * 0.6, cy - h * 0.6, cx + h * 0.6, cy + h * 0.6, fill=colour)
        _ellipse(c, cx - h * 0.25, cy - h * 0.25, cx + h * 0.25, cy + h * 0.25, fill=back)
    elif name == 'text':
        _letter(c, 'T', cx, cy + h * 0.05, size * 0.95, colour, FONT_SERIF_BOLD)
    elif name == 'note':
        _ellipse(c, x0 + h * 0.1, cy + h * 0.2, cx - h * 0.05, y1 - h * 0.05, fill=colour)
        _ellipse(c, cx + h * 0.3, cy + h * 0.05, x1 - h * 0.0, y1 - h * 0.2, fill=colour)
        _line(c, [(cx - h * 0.1, y1 - h * 0.45), (cx - h * 0.1, y0 + h * 0.25), (x1 - h * 0.1, y0 + h * 0.05),
                  (x1 - h * 0.1, cy + h * 0.3)], colour, w)
    elif name == 'seal':
        _rect(c, cx - h * 0.25, y0 + h * 0.05, cx + h * 0.25, cy - h * 0.1, fill=colour, r=h * 0.2)
        _rect(c, cx - h * 0.1, cy - h * 0.2, cx + h * 0.1, cy + h * 0.25, fill=colour)
        _rect(c, x0 + h * 0.15, cy + h * 0.2, x1 - h * 0.15, cy + h * 0.55, fill=colour, r=h * 0.1)
        _line(c, [(x0 + h * 0.15, y1 - h * 0.1), (x1 - h * 0.15, y1 - h * 0.1)], (255, 140, 120), w)
    else:
        raise KeyError('no icon ' + name)


def star(c, cx, cy, r_out, r_in, points, colour, angle=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(angle + i * 180.0 / points)
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    _poly(c, pts, colour)
