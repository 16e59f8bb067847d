"""A small writer of uncompressed SWF movies (ActionScript 2 era tags only).

Coordinates given to this module are pixels; the writer turns them into twips.
"""
import math
import struct
import zlib

TWIPS = 20


class Bits:
    """Big-endian bit packer for the SWF bit fields."""

    def __init__(self):
        self.data = bytearray()
        self.acc = 0
        self.count = 0

    def ub(self, value, n):
        for i in range(n - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.data.append(self.acc)
                self.acc = 0
                self.count = 0

    def sb(self, value, n):
        self.ub(value & ((1 << n) - 1), n)

    def align(self):
        if self.count:
            self.data.append(self.acc << (8 - self.count))
            self.acc = 0
            self.count = 0

    def bytes(self):
        self.align()
        return bytes(self.data)


def sbits(*values):
    """Bits needed to hold every value as a signed field."""
    n = 1
    for v in values:
        v = int(v)
        need = (v.bit_length() if v >= 0 else (~v).bit_length()) + 1
        n = max(n, need)
    return n


def rect(x0, x1, y0, y1):
    vals = [int(round(v * TWIPS)) for v in (x0, x1, y0, y1)]
    n = sbits(*vals)
    b = Bits()
    b.ub(n, 5)
    for v in vals:
        b.sb(v, n)
    return b.bytes()


def _fixed_pair(b, pair):
    """An optional pair of 16.16 fixed-point fields behind its presence bit."""
    if pair is None:
        b.ub(0, 1)
        return
    f0, f1 = int(round(pair[0] * 65536)), int(round(pair[1] * 65536))
    n = sbits(f0, f1)
    b.ub(1, 1)
    b.ub(n, 5)
    b.sb(f0, n)
    b.sb(f1, n)


def matrix(tx=0.0, ty=0.0, sx=None, sy=None, r0=None, r1=None, twips_scale=False):
    """A MATRIX; translation in pixels. twips_scale multiplies the scale by 20 (bitmap fills)."""
    b = Bits()
    scale = None
    if sx is not None or twips_scale:
        factor = TWIPS if twips_scale else 1
        scale = ((1.0 if sx is None else sx) * factor, (1.0 if sy is None else sy) * factor)
    _fixed_pair(b, scale)
    _fixed_pair(b, None if r0 is None else (r0, r1))
    t = [int(round(tx * TWIPS)), int(round(ty * TWIPS))]
    n = sbits(*t) if any(t) else 0
    b.ub(n, 5)
    if n:
        b.sb(t[0], n)
        b.sb(t[1], n)
    return b.bytes()


def cxform_alpha(alpha=1.0, add=(0, 0, 0)):
    """CXFORMWITHALPHA scaling alpha and adding to red, green, blue."""
    mult = [256, 256, 256, int(round(alpha * 256))]
    adds = [int(add[0]), int(add[1]), int(add[2]), 0]
    n = sbits(*(mult + adds))
    b = Bits()
    b.ub(1, 1)  # has add terms
    b.ub(1, 1)  # has mult terms
    b.ub(n, 4)
    for v in mult + adds:
        b.sb(v, n)
    return b.bytes()


def string(text):
    return text.encode("utf-8") + b"\0"


def tag(code, body=b""):
    if len(body) < 0x3F and code not in (20, 36):
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


# ---- actions -------------------------------------------------------------

def action_get_url(url, target):
    body = string(url) + string(target)
    return struct.pack("<BH", 0x83, len(body)) + body


def action_fscommand(command, args):
    return action_get_url("FSCommand:" + command, args)


ACTION_STOP = b"\x07"
ACTION_PLAY = b"\x06"


def do_action(*actions):
    return tag(12, b"".join(actions) + b"\0")


# ---- shapes --------------------------------------------------------------

def solid(rgba):
    r, g, b, a = rgba if len(rgba) == 4 else (*rgba, 255)
    return bytes([0x00, r, g, b, a])


def linear_gradient(x0, y0, x1, y1, stops):
    """A linear gradient running from (x0, y0) to (x1, y1) in pixels; stops: (ratio 0-255, rgba)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) * TWIPS
    scale = length / 32768.0
    cos, sin = dx * TWIPS / length, dy * TWIPS / length
    mid_x, mid_y = (x0 + x1) / 2, (y0 + y1) / 2
    m = matrix(mid_x, mid_y, scale * cos, scale * cos, scale * sin, -scale * sin)
    body = bytes([0x10]) + m + bytes([len(stops)])
    for ratio, rgba in stops:
        r, g, b, a = rgba if len(rgba) == 4 else (*rgba, 255)
        body += bytes([ratio, r, g, b, a])
    return body


def radial_gradient(cx, cy, radius, stops):
    scale = radius * 2 * TWIPS / 32768.0
    m = matrix(cx, cy, scale, scale)
    body = bytes([0x12]) + m + bytes([len(stops)])
    for ratio, rgba in stops:
        r, g, b, a = rgba if len(rgba) == 4 else (*rgba, 255)
        body += bytes([ratio, r, g, b, a])
    return body


def bitmap_fill(bitmap_id, x, y):
    """A clipped, smoothed bitmap fill with its top-left corner at (x, y)."""
    return bytes([0x41]) + struct.pack("<H", bitmap_id) + matrix(x, y, twips_scale=True)


class Path:
    """Outline of one filled figure: moves, lines and quadratic curves, in pixels."""

    def __init__(self):
        self.ops = []

    def move(self, x, y):
        self.ops.append(("m", x, y))
        return self

    def line(self, x, y):
        self.ops.append(("l", x, y))
        return self

    def curve(self, cx, cy, x, y):
        self.ops.append(("c", cx, cy, x, y))
        return self


def rounded_rect(x, y, w, h, r):
    p = Path()
    p.move(x + r, y).line(x + w - r, y).curve(x + w, y, x + w, y + r)
    p.line(x + w, y + h - r).curve(x + w, y + h, x + w - r, y + h)
    p.line(x + r, y + h).curve(x, y + h, x, y + h - r)
    p.line(x, y + r).curve(x, y, x + r, y)
    return p


def circle(cx, cy, r):
    """Eight quadratic arcs; each control point lies where the tangents at its ends meet."""
    p = Path()
    pts = []
    for i in range(8):
        a0 = i * math.pi / 4
        a1 = (i + 1) * math.pi / 4
        am = (a0 + a1) / 2
        cr = r / math.cos(math.pi / 8)
        pts.append((cx + cr * math.cos(am), cy + cr * math.sin(am), cx + r * math.cos(a1), cy + r * math.sin(a1)))
    p.move(cx + r, cy)
    for c in pts:
        p.curve(*c)
    return p


def polygon(points):
    p = Path()
    p.move(*points[0])
    for pt in points[1:]:
        p.line(*pt)
    p.line(*points[0])
    return p


def define_shape(shape_id, figures, bounds=None):
    """DefineShape3 (RGBA). figures: list of (fill style bytes, Path)."""
    xs, ys = [], []
    for _, path in figures:
        for op in path.ops:
            xs += op[1::2]
            ys += op[2::2]
    if bounds is None:
        bounds = (min(xs), max(xs), min(ys), max(ys))
    fills = b"".join(f for f, _ in figures)
    n_fill = len(figures)
    body = struct.pack("<H", shape_id) + rect(*bounds)
    body += bytes([n_fill]) + fills + bytes([0])  # fill styles, no line styles
    fill_bits = max(1, n_fill.bit_length())
    b = Bits()
    b.ub(fill_bits, 4)
    b.ub(0, 4)
    px, py = 0, 0
    for index, (_, path) in enumerate(figures):
        for op in path.ops:
            if op[0] == "m":
                x, y = int(round(op[1] * TWIPS)), int(round(op[2] * TWIPS))
                n = sbits(x, y)
                b.ub(0, 1)  # style change
                b.ub(0, 1)  # new styles
                b.ub(0, 1)  # line style
                b.ub(1, 1)  # fill style 1
                b.ub(0, 1)  # fill style 0
                b.ub(1, 1)  # move to
                b.ub(n, 5)
                b.sb(x, n)
                b.sb(y, n)
                b.ub(index + 1, fill_bits)
                px, py = x, y
            elif op[0] == "l":
                x, y = int(round(op[1] * TWIPS)), int(round(op[2] * TWIPS))
                dx, dy = x - px, y - py
                n = max(2, sbits(dx, dy))
                b.ub(1, 1)
                b.ub(1, 1)
                b.ub(n - 2, 4)
                b.ub(1, 1)  # general line
                b.sb(dx, n)
                b.sb(dy, n)
                px, py = x, y
            else:
                cx, cy = int(round(op[1] * TWIPS)), int(round(op[2] * TWIPS))
                x, y = int(round(op[3] * TWIPS)), int(round(op[4] * TWIPS))
                d = [cx - px, cy - py, x - cx, y - cy]
                n = max(2, sbits(*d))
                b.ub(1, 1)
                b.ub(0, 1)
                b.ub(n - 2, 4)
                for v in d:
                    b.sb(v, n)
                px, py = x, y
    b.ub(0, 6)  # end of shape
    return tag(32, body + b.bytes())


def define_bits_lossless2(bitmap_id, image):
    """DefineBitsLossless2 from a Pillow RGBA image (premultiplied ARGB rows)."""
    image = image.convert("RGBA")
    w, h = image.size
    raw = bytearray()
    for r, g, b, a in image.getdata():
        raw += bytes([a, r * a // 255, g * a // 255, b * a // 255])
    body = struct.pack("<HBHH", bitmap_id, 5, w, h) + zlib.compress(bytes(raw), 9)
    return tag(36, body)


# ---- display list --------------------------------------------------------

def place(depth, character=None, mtx=None, cx=None, move=False, name=None):
    flags = 0
    body = b""
    if move:
        flags |= 0x01
    if character is not None:
        flags |= 0x02
        body += struct.pack("<H", character)
    if mtx is not None:
        flags |= 0x04
        body += mtx
    if cx is not None:
        flags |= 0x08
        body += cx
    if name is not None:
        flags |= 0x20
        body += string(name)
    return tag(26, bytes([flags]) + struct.pack("<H", depth) + body)


def remove(depth):
    return tag(28, struct.pack("<H", depth))


def show_frame():
    return tag(1)


def background(rgb):
    return tag(9, bytes(rgb[:3]))


def define_button2(button_id, states, actions_on_release):
    """states: list of (state flags, character id, depth, matrix bytes); flags 1 up, 2 over,
    4 down, 8 hit test. actions_on_release: action bytes run when the button is released."""
    records = b""
    for flags, character, depth, mtx in states:
        records += bytes([flags]) + struct.pack("<HH", character, depth) + mtx + cxform_alpha()
    records += b"\0"
    cond = struct.pack("<H", 0) + bytes([0x08, 0x00]) + actions_on_release + b"\0"
    body = struct.pack("<HBH", button_id, 0, 2 + len(records)) + records + cond
    return tag(34, body)


def movie(width, height, frame_rate, frames, tags, version=8):
    body = rect(0, width, 0, height) + struct.pack("<HH", int(frame_rate * 256), frames)
    content = body
    if version >= 8:
        content += tag(69, struct.pack("<I", 0))
    content += b"".join(tags) + tag(0)
    return b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(content)) + content
