#!/usr/bin/env python3
"""Makes the shipped Flash movies: the three book-type menus, the sample movie and the movies
the player's tests play.

    make_movies.py menu OUT_FOLDER      main_r_GB.swf, main_r_Big.swf, main_r_En.swf, each with
                                        the native stand-in's NAME.layer/ folder beside it
    make_movies.py sample OUT_FILE      a few seconds of animation
    make_movies.py tests OUT_FOLDER     small movies with known colours and script commands
"""
import hashlib
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import swf  # noqa: E402

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

STAGE_W, STAGE_H = 906, 570
SETTLED_COMMAND = ("menu", "settled")  # raised by the menu's last frame
FPS = 24

# Commands of the buttons, in the order the menu shows them, with their captions.
MENU_BUTTONS = [
    # command, accent colour, icon
    ("1", (0x2E, 0x86, 0xDE), "text"),
    ("2", (0xE8, 0x5D, 0x75), "magazine"),
    ("3", (0xF2, 0x9F, 0x3D), "flash"),
    ("5", (0x3C, 0xB3, 0x71), "pictures"),
    ("4", (0x8E, 0x6C, 0xD8), "help"),
]
CAPTIONS = {
    "GB": {"1": "文本书", "2": "杂志", "3": "Flash 书", "4": "帮助", "5": "画册",
           "title": "请选择要制作的电子书类型", "hint": "单击一种类型，开始制作"},
    "Big": {"1": "文本書", "2": "雜誌", "3": "Flash 書", "4": "說明", "5": "畫冊",
            "title": "請選擇要製作的電子書類型", "hint": "按一下一種類型，開始製作"},
    "En": {"1": "Text book", "2": "Magazine", "3": "Flash book", "4": "Help", "5": "Picture book",
           "title": "Choose the kind of book to make", "hint": "Click a kind to start"},
}

CARD_W, CARD_H = 146, 196
CARD_GAP = 24
PAD = 14  # room for the shadow and the lift around a card picture
CARD_TOP = 214
SS = 3  # supersampling of the drawn pictures


def font(size, text):
    latin = all(ord(c) < 0x2E80 for c in text)
    path = LATIN_BOLD if latin else CJK_FONT
    return ImageFont.truetype(path, size)


def card_left(index):
    total = len(MENU_BUTTONS) * CARD_W + (len(MENU_BUTTONS) - 1) * CARD_GAP
    return (STAGE_W - total) // 2 + index * (CARD_W + CARD_GAP)


def menu_button_centres():
    """Centre of each button on the stage, by command."""
    return {cmd: (card_left(i) + CARD_W // 2, CARD_TOP + CARD_H // 2)
            for i, (cmd, _, _) in enumerate(MENU_BUTTONS)}


def draw_icon(d, kind, cx, cy, s, colour):
    """An icon of about 2s across, white on the accent disc."""
    w = (255, 255, 255, 255)
    soft = (255, 255, 255, 150)
    if kind == "text":
        d.polygon([(cx - s, cy - s * 0.6), (cx - 0.06 * s, cy - s * 0.45), (cx - 0.06 * s, cy + s * 0.75),
                   (cx - s, cy + s * 0.6)], fill=w)
        d.polygon([(cx + s, cy - s * 0.6), (cx + 0.06 * s, cy - s * 0.45), (cx + 0.06 * s, cy + s * 0.75),
                   (cx + s, cy + s * 0.6)], fill=w)
        for k in range(4):
            y = cy - s * 0.3 + k * s * 0.22
            d.line([(cx - s * 0.82, y), (cx - s * 0.24, y + s * 0.05)], fill=colour, width=max(1, int(s * 0.07)))
            d.line([(cx + s * 0.24, y + s * 0.05), (cx + s * 0.82, y)], fill=colour, width=max(1, int(s * 0.07)))
    elif kind == "magazine":
        d.rounded_rectangle([cx - s * 0.75, cy - s, cx + s * 0.75, cy + s], radius=s * 0.12, fill=w)
        d.rectangle([cx - s * 0.58, cy - s * 0.82, cx + s * 0.58, cy - s * 0.05], fill=colour)
        d.ellipse([cx + s * 0.1, cy - s * 0.7, cx + s * 0.4, cy - s * 0.4], fill=soft)
        for k in range(3):
            y = cy + s * 0.15 + k * s * 0.24
            d.line([(cx - s * 0.58, y), (cx + s * (0.58 if k < 2 else 0.1), y)], fill=colour,
                   width=max(1, int(s * 0.09)))
    elif kind == "flash":
        d.rounded_rectangle([cx - s, cy - s * 0.72, cx + s, cy + s * 0.72], radius=s * 0.18, fill=w)
        d.polygon([(cx - s * 0.28, cy - s * 0.4), (cx + s * 0.45, cy), (cx - s * 0.28, cy + s * 0.4)], fill=colour)
        for k in range(5):
            x = cx - s * 0.8 + k * s * 0.4
            d.rectangle([x - s * 0.06, cy - s * 0.66, x + s * 0.06, cy - s * 0.56], fill=colour)
            d.rectangle([x - s * 0.06, cy + s * 0.56, x + s * 0.06, cy + s * 0.66], fill=colour)
    elif kind == "pictures":
        d.rounded_rectangle([cx - s, cy - s * 0.75, cx + s, cy + s * 0.75], radius=s * 0.12, fill=w)
        d.ellipse([cx + s * 0.3, cy - s * 0.55, cx + s * 0.7, cy - s * 0.15], fill=colour)
        d.polygon([(cx - s * 0.85, cy + s * 0.6), (cx - s * 0.3, cy - s * 0.15), (cx + s * 0.15, cy + s * 0.6)],
                  fill=colour)
        d.polygon([(cx - s * 0.1, cy + s * 0.6), (cx + s * 0.35, cy + s * 0.1), (cx + s * 0.85, cy + s * 0.6)],
                  fill=colour)
    else:  # help
        f = ImageFont.truetype(LATIN_BOLD, int(s * 1.7))
        d.text((cx, cy + s * 0.05), "?", font=f, fill=w, anchor="mm")


def card_picture(index, caption, state, size):
    """One look of a button: 0 normal, 1 pointer over, 2 pressed. Size CARD + 2 PAD; the
    caption in size points."""
    _, accent, icon = MENU_BUTTONS[index]
    W, H = (CARD_W + 2 * PAD) * SS, (CARD_H + 2 * PAD) * SS
    lift = {0: 0, 1: -5, 2: 2}[state] * SS
    shadow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    sd = ImageDraw.Draw(shadow)
    blur_off = {0: 5, 1: 10, 2: 2}[state] * SS
    sd.rounded_rectangle([PAD * SS, PAD * SS + lift + blur_off, (PAD + CARD_W) * SS, (PAD + CARD_H) * SS + lift + blur_off],
                         radius=18 * SS, fill=(0, 0, 0, {0: 90, 1: 120, 2: 70}[state]))
    shadow = shadow.filter(ImageFilter.GaussianBlur({0: 6, 1: 9, 2: 3}[state] * SS))
    img = shadow
    d = ImageDraw.Draw(img)
    x0, y0 = PAD * SS, PAD * SS + lift
    x1, y1 = x0 + CARD_W * SS, y0 + CARD_H * SS
    face = {0: (250, 251, 253, 255), 1: (255, 255, 255, 255), 2: (234, 238, 244, 255)}[state]
    d.rounded_rectangle([x0, y0, x1, y1], radius=18 * SS, fill=face)
    if state == 1:
        d.rounded_rectangle([x0, y0, x1, y1], radius=18 * SS, outline=accent + (255,), width=3 * SS)
    # accent band along the bottom edge
    band = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    bd = ImageDraw.Draw(band)
    bd.rounded_rectangle([x0, y1 - 12 * SS, x1, y1], radius=18 * SS, fill=accent + (255,))
    bd.rectangle([x0, y1 - 12 * SS, x1, y1 - 6 * SS], fill=accent + (255,))
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).rounded_rectangle([x0, y0, x1, y1], radius=18 * SS, fill=255)
    img.paste(band, (0, 0), Image.composite(band, Image.new("RGBA", (W, H)), mask).split()[3])
    # icon disc
    cx, cy, r = (x0 + x1) / 2, y0 + 74 * SS, 46 * SS
    disc = tuple(int(c * (0.85 if state == 2 else 1.0)) for c in accent)
    if state == 1:
        d.ellipse([cx - r - 6 * SS, cy - r - 6 * SS, cx + r + 6 * SS, cy + r + 6 * SS], fill=accent + (50,))
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=disc + (255,))
    draw_icon(d, icon, cx, cy, 24 * SS, disc + (255,))
    # caption
    f = font(size * SS, caption)
    d.text((cx, y0 + 154 * SS), caption, font=f, fill=(0x22, 0x2B, 0x38, 255), anchor="mm")
    return img.resize((W // SS, H // SS), Image.LANCZOS)


def text_picture(text, size, colour, shadow=True):
    f = font(size * SS, text)
    box = f.getbbox(text)
    w, h = box[2] - box[0] + 12 * SS, box[3] - box[1] + 14 * SS
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if shadow:
        sh = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        ImageDraw.Draw(sh).text((6 * SS - box[0], 8 * SS - box[1]), text, font=f, fill=(0, 0, 0, 110))
        img = sh.filter(ImageFilter.GaussianBlur(3 * SS))
    ImageDraw.Draw(img).text((6 * SS - box[0], 6 * SS - box[1]), text, font=f, fill=colour)
    return img.resize((w // SS, h // SS), Image.LANCZOS)


class Ids:
    def __init__(self):
        self.next = 1

    def __call__(self):
        value = self.next
        self.next += 1
        return value


def picture_shape(ids, tags, image):
    """A bitmap and a shape showing it with its top-left corner at (0, 0)."""
    bitmap = ids()
    tags.append(swf.define_bits_lossless2(bitmap, image))
    shape = ids()
    w, h = image.size
    tags.append(swf.define_shape(shape, [(swf.bitmap_fill(bitmap, 0, 0), swf.polygon([(0, 0), (w, 0), (w, h), (0, h)]))]))
    return shape, image.size


def ease_out(t):
    t = min(max(t, 0.0), 1.0)
    return 1 - (1 - t) ** 3


def backdrop_pictures():
    """The menu's backdrop behind the title and the cards, the same in every language: a deep
    blue gradient with three soft glows and the floor line under the cards."""
    # the gradient runs from the top-left corner towards (0.35 W, H)
    dx, dy = STAGE_W * 0.35, STAGE_H
    length2 = dx * dx + dy * dy
    stops = [(0, (0x1B, 0x3A, 0x63)), (140, (0x14, 0x2B, 0x4B)), (255, (0x0C, 0x16, 0x29))]

    def colour_at(ratio):
        for (r0, c0), (r1, c1) in zip(stops, stops[1:]):
            if ratio <= r1:
                t = (ratio - r0) / (r1 - r0)
                return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))
        return stops[-1][1]

    table = [colour_at(k / 4) for k in range(1021)]
    pixels = [table[min(1020, int((x * dx + y * dy) / length2 * 1020))]
              for y in range(STAGE_H) for x in range(STAGE_W)]
    back = Image.new("RGB", (STAGE_W, STAGE_H))
    back.putdata(pixels)
    back = back.convert("RGBA")
    # the floor line: white fading in and out along its length
    line = Image.new("RGBA", (STAGE_W - 160, 2))
    line.putdata([(255, 255, 255, int(round(70 * (1 - abs(x - (line.width - 1) / 2) / ((line.width - 1) / 2)))))
                  for _ in range(2) for x in range(line.width)])
    back.alpha_composite(line, (80, CARD_TOP + CARD_H + 40))
    for gx, gy, gr, colour in [(150, 90, 260, (0x4F, 0x9D, 0xFF, 70)), (780, 480, 300, (0x8E, 0x6C, 0xD8, 60)),
                               (720, 40, 180, (0x3C, 0xB3, 0x71, 40))]:
        # Pillow's radial gradient reads 0 at the centre and 128 * sqrt(2) at the middle of an edge
        distance = Image.radial_gradient("L").resize((2 * gr, 2 * gr), Image.BILINEAR)
        edge = 128 * math.sqrt(2)
        glow = Image.new("RGBA", (2 * gr, 2 * gr), colour[:3] + (0,))
        glow.putalpha(distance.point(lambda v, a=colour[3]: int(round(a * max(0.0, edge - v) / edge))))
        back.alpha_composite(as_stored(glow), (gx - gr, gy - gr))
    return back


def as_stored(image):
    """The picture as the movie holds it: premultiplied 8-bit colour, as a movie bitmap stores it."""
    image = image.convert("RGBA")
    out = Image.new("RGBA", image.size)
    out.putdata([(r * a // 255 * 255 // a, g * a // 255 * 255 // a, b * a // 255 * 255 // a, a) if a else (0, 0, 0, 0)
                 for r, g, b, a in image.getdata()])
    return out


def menu_movie(language, backdrop):
    """The menu movie of a language, and what its native stand-in needs: the settled picture
    under the cards and each card's place, command and three looks."""
    captions = CAPTIONS[language]
    back = backdrop
    ids = Ids()
    tags = [swf.background((0x10, 0x1E, 0x33))]
    back_shape, _ = picture_shape(ids, tags, back)
    title_picture = text_picture(captions["title"], 32, (255, 255, 255, 255))
    hint_picture = text_picture(captions["hint"], 16, (0xB8, 0xC7, 0xDC, 255), shadow=False)
    title, title_size = picture_shape(ids, tags, title_picture)
    hint, hint_size = picture_shape(ids, tags, hint_picture)
    title_x = (STAGE_W - title_size[0]) // 2
    hint_at = ((STAGE_W - hint_size[0]) // 2, 470)
    # buttons
    hit = ids()
    tags.append(swf.define_shape(hit, [(swf.solid((0, 0, 0, 255)), swf.rounded_rect(PAD, PAD, CARD_W, CARD_H, 18))]))
    buttons = []
    cards = []
    # one caption size on every card: a long caption makes all of them smaller
    caption_size = 20 if all(len(captions[cmd]) < 10 for cmd, _, _ in MENU_BUTTONS) else 17
    for i, (cmd, _, _) in enumerate(MENU_BUTTONS):
        pictures = [card_picture(i, captions[cmd], s, caption_size) for s in range(3)]
        looks = [picture_shape(ids, tags, picture)[0] for picture in pictures]
        button = ids()
        identity = swf.matrix()
        tags.append(swf.define_button2(button, [
            (1, looks[0], 1, identity), (2, looks[1], 1, identity), (4, looks[2], 1, identity), (8, hit, 2, identity)],
            swf.action_fscommand("qbk", cmd)))
        buttons.append(button)
        cards.append((cmd, pictures))

    # entrance: the title drops in, cards rise one after another; every piece ends on a whole
    # pixel, so the settled frame is the pictures drawn one over another
    frames = 30
    depth_back, depth_title, depth_hint, depth_card = 1, 11, 12, 20
    for f in range(frames):
        if f == 0:
            tags.append(swf.place(depth_back, back_shape, swf.matrix()))
        tt = ease_out(f / 12)
        tags.append(swf.place(depth_title, title if f == 0 else None, swf.matrix(title_x, 92 - 30 * (1 - tt)),
                              swf.cxform_alpha(tt), move=f > 0))
        ht = ease_out((f - 20) / 8)
        tags.append(swf.place(depth_hint, hint if f == 0 else None, swf.matrix(*hint_at),
                              swf.cxform_alpha(ht), move=f > 0))
        for i, button in enumerate(buttons):
            ct = ease_out((f - 4 - 3 * i) / 10)
            x = card_left(i) - PAD
            y = CARD_TOP - PAD + 60 * (1 - ct)
            tags.append(swf.place(depth_card + i, button if f == 0 else None, swf.matrix(x, y),
                                  swf.cxform_alpha(ct), move=f > 0))
        if f == frames - 1:
            # the native stand-in gives way on this command (any command but "qbk" is ignored)
            tags.append(swf.do_action(swf.action_fscommand(*SETTLED_COMMAND), swf.ACTION_STOP))
        tags.append(swf.show_frame())
    movie = swf.movie(STAGE_W, STAGE_H, FPS, frames, tags)

    settled = as_stored(back)
    settled.alpha_composite(as_stored(title_picture), (title_x, 92))
    settled.alpha_composite(as_stored(hint_picture), hint_at)
    layer = {"settled": settled.convert("RGB"), "cards": []}
    for i, (cmd, pictures) in enumerate(cards):
        layer["cards"].append({
            "command": "qbk", "arguments": cmd,
            "picture": [card_left(i) - PAD, CARD_TOP - PAD, CARD_W + 2 * PAD, CARD_H + 2 * PAD],
            "hit": [card_left(i), CARD_TOP, CARD_W, CARD_H], "radius": 18,
            "looks": [as_stored(picture) for picture in pictures]})
    return movie, layer


def write_layer(movie_path, movie, layer):
    """Beside NAME.swf, the folder NAME.layer/: layer.json (the movie's SHA-256, stage, the
    command of the settled frame, each card's command, picture and hit rectangles in stage
    pixels and its looks) and the pictures it names."""
    folder = os.path.splitext(movie_path)[0] + ".layer"
    os.makedirs(folder, exist_ok=True)
    layer["settled"].save(os.path.join(folder, "settled.png"))
    cards = []
    for card in layer["cards"]:
        looks = {}
        for state, picture in zip(("normal", "over", "pressed"), card["looks"]):
            name = "card%s-%s.png" % (card["arguments"], state)
            picture.save(os.path.join(folder, name))
            looks[state] = name
        cards.append({key: card[key] for key in ("command", "arguments", "picture", "hit", "radius")} | looks)
    description = {
        "movie": os.path.basename(movie_path),
        "sha256": hashlib.sha256(movie).hexdigest(),
        "stage": [STAGE_W, STAGE_H],
        "settled": "settled.png",
        "settledCommand": list(SETTLED_COMMAND),
        "cards": cards,
    }
    with open(os.path.join(folder, "layer.json"), "w", encoding="utf-8") as f:
        json.dump(description, f, indent=1, ensure_ascii=False)
        f.write("\n")


def sample_movie():
    """Four seconds: a ball bouncing over a sky, a turning star, a title fading in."""
    W, H, frames = 320, 240, 96
    ids = Ids()
    tags = [swf.background((0x87, 0xCE, 0xEB))]
    sky = ids()
    tags.append(swf.define_shape(sky, [(swf.linear_gradient(0, 0, 0, H, [(0, (0x3A, 0x7B, 0xD5)), (255, (0xA8, 0xE0, 0xFF))]),
                                        swf.polygon([(0, 0), (W, 0), (W, H), (0, H)]))]))
    ground = ids()
    tags.append(swf.define_shape(ground, [(swf.solid((0x4C, 0xAF, 0x50)), swf.polygon([(0, 200), (W, 200), (W, H), (0, H)]))]))
    ball = ids()
    tags.append(swf.define_shape(ball, [(swf.radial_gradient(-6, -6, 22, [(0, (0xFF, 0xE0, 0x82)), (255, (0xE6, 0x4A, 0x19))]),
                                         swf.circle(0, 0, 18))]))
    star = ids()
    pts = []
    for k in range(10):
        r = 26 if k % 2 == 0 else 11
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((r * math.cos(a), r * math.sin(a)))
    tags.append(swf.define_shape(star, [(swf.solid((0xFF, 0xD5, 0x4F)), swf.polygon(pts))]))
    title, size = picture_shape(ids, tags, text_picture("QBK sample movie", 20, (255, 255, 255, 255)))
    for f in range(frames):
        if f == 0:
            tags.append(swf.place(1, sky, swf.matrix()))
            tags.append(swf.place(2, ground, swf.matrix()))
        t = f / frames
        x = 30 + (W - 60) * (0.5 - 0.5 * math.cos(2 * math.pi * t))
        bounce = abs(math.sin(4 * math.pi * t))
        y = 182 - 120 * bounce
        squash = 1.0 if bounce > 0.15 else 0.8 + bounce
        tags.append(swf.place(3, ball if f == 0 else None, swf.matrix(x, y, 2 - squash, squash), move=f > 0))
        angle = 2 * math.pi * t
        c, s = math.cos(angle), math.sin(angle)
        tags.append(swf.place(4, star if f == 0 else None, swf.matrix(270, 45, c, c, s, -s), move=f > 0))
        tags.append(swf.place(5, title if f == 0 else None, swf.matrix((W - size[0]) / 2, 8),
                              swf.cxform_alpha(min(1.0, f / 24)), move=f > 0))
        tags.append(swf.show_frame())
    return swf.movie(W, H, FPS, frames, tags)


def test_movies():
    """Movies the player's tests know the insides of."""
    movies = {}
    # fscommand from the first frame, two commands in order
    movies["fscommand.swf"] = swf.movie(100, 100, 12, 1, [
        swf.background((0xFF, 0xFF, 0xFF)),
        swf.do_action(swf.action_fscommand("hello", "world"), swf.action_fscommand("second", "2 words"), swf.ACTION_STOP),
        swf.show_frame()])
    # a blue background, a red right half
    shape = swf.define_shape(1, [(swf.solid((0xE0, 0x20, 0x20)), swf.polygon([(100, 0), (200, 0), (200, 100), (100, 100)]))])
    movies["colours.swf"] = swf.movie(200, 100, 12, 1, [
        swf.background((0x20, 0x40, 0x80)), shape, swf.place(1, 1, swf.matrix()),
        swf.do_action(swf.ACTION_STOP), swf.show_frame()])
    # asks for web addresses, then says it is done
    movies["weburl.swf"] = swf.movie(100, 100, 12, 1, [
        swf.background((0xFF, 0xFF, 0xFF)),
        swf.do_action(swf.action_get_url("http://127.0.0.1:47613/blank", "_blank"),
                      swf.action_get_url("http://127.0.0.1:47613/self", "_self"),
                      swf.action_get_url("http://127.0.0.1:47613/level", "_level1"),
                      swf.action_fscommand("done", ""), swf.ACTION_STOP),
        swf.show_frame()])
    return movies


def main(argv):
    if len(argv) != 3 or argv[1] not in ("menu", "sample", "tests"):
        sys.stderr.write(__doc__)
        return 2
    what, out = argv[1], argv[2]
    if what == "menu":
        os.makedirs(out, exist_ok=True)
        backdrop = backdrop_pictures()
        for language in ("GB", "Big", "En"):
            path = os.path.join(out, "main_r_%s.swf" % language)
            movie, layer = menu_movie(language, backdrop)
            with open(path, "wb") as f:
                f.write(movie)
            write_layer(path, movie, layer)
    elif what == "sample":
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        with open(out, "wb") as f:
            f.write(sample_movie())
    else:
        os.makedirs(out, exist_ok=True)
        for name, data in test_movies().items():
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
