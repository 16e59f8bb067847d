"""Writes the skin folders Img_Button_<lang>/ and Img_Back_<lang>/ of the three languages."""
import os

from PIL import Image, ImageDraw, ImageFilter

import draw
from draw import Canvas, mix
import table

T = table.THEME
HINTS = {row[0]: row for row in table.ALL_KEYS}


def surface_colour(surface):
    return {'title': mix(T['title_top'], T['title_bottom'], 0.5), 'band': T['band'],
            'panel': T['panel'], 'toolbar': T['toolbar']}[surface]


def caption_of(name, column):
    if name in table.CAPTIONS:
        return table.CAPTIONS[name][column - 1]
    return HINTS[name][column]


def step_caption_size(c, column, room):
    size = 12
    captions = [caption_of(name, column) for name, spec in table.BUTTONS.items() if spec[2] == 'step']
    while size > 9 and any(c.text_width(caption, size) > room for caption in captions):
        size -= 1
    return size


def button_picture(name, state, column):
    """One button picture; state is 'off', 'on' or 'down'."""
    width, height, style, icon_name, surface = table.BUTTONS[name]
    back = surface_colour(surface)
    if surface == 'title':
        c = Canvas(width, height, T['title_top'] + (255,))
        c.image.paste(draw.vertical_gradient(c.s(width), c.s(draw.SCALE * 0 + height),
                                             T['title_top'], T['title_bottom']), (0, 0))
    else:
        c = Canvas(width, height, back + (255,))
    press = 1 if state == 'down' else 0
    caption = caption_of(name, column)

    if style in ('title', 'title_close'):
        if state != 'off':
            fill = (T['danger'] if style == 'title_close' else (255, 255, 255, 60))
            if state == 'down':
                fill = mix(T['danger'], (0, 0, 0), 0.2) if style == 'title_close' else (255, 255, 255, 90)
            overlay = Canvas(width, height)
            overlay.rounded(1, 2, width - 1, height - 2, 3, fill=fill)
            c.image.alpha_composite(overlay.image)
        draw.icon(icon_name, c, width / 2, height / 2 + press, 9, T['white'])
        return c.reduce()

    if style in ('step', 'steptype'):
        # Chevron-shaped step: the current step ("on") is filled with the theme colour.
        active = state != 'off'
        fill = {'off': T['white'], 'on': T['primary'], 'down': T['primary_down']}[state]
        fg = T['white'] if active else T['text']
        ink = T['white'] if active else T['primary']
        notch = 0 if style == 'steptype' else 10
        tip = 10 if style == 'step' else 0
        pts = [(1, 2), (width - 1 - tip, 2), (width - 1, height / 2), (width - 1 - tip, height - 2),
               (1, height - 2), (1 + notch, height / 2)]
        if style == 'steptype':
            c.rounded(1, 2, width - 1, height - 2, 5, fill=fill, outline=T['line'] if not active else fill)
        else:
            c.draw.polygon([(x * draw.SCALE, y * draw.SCALE) for x, y in pts], fill=fill,
                           outline=T['line'] if not active else fill, width=draw.SCALE)
        icon_x = 1 + notch + 11
        draw.icon(icon_name, c, icon_x, height / 2 + press, 14, ink, fill)
        text_x0 = icon_x + 9
        text_x1 = width - tip - 4
        # Every step of a language in one size: the largest at which its longest caption fits.
        size = step_caption_size(c, column, text_x1 - text_x0) if style == 'step' else 12
        c.text_center(caption, (text_x0 + text_x1) / 2, height / 2 + press, size, fg,
                      max_width=text_x1 - text_x0)
        return c.reduce()

    if style in ('primary', 'secondary', 'section', 'tab', 'tool', 'small'):
        radius = 5 if style != 'tab' else 4
        if style == 'primary':
            fill = {'off': T['primary'], 'on': T['primary_hover'], 'down': T['primary_down']}[state]
            fg = T['white']
            outline = fill
        elif style == 'tab':
            fill = {'off': mix(T['band'], T['white'], 0.3), 'on': T['white'], 'down': T['primary']}[state]
            fg = T['white'] if state == 'down' else (T['primary'] if state == 'on' else T['text'])
            outline = T['line'] if state != 'down' else fill
        else:
            fill = {'off': T['white'], 'on': mix(T['white'], T['primary'], 0.12),
                    'down': mix(T['white'], T['primary'], 0.25)}[state]
            fg = T['primary'] if style != 'tool' else T['text']
            outline = T['primary'] if state != 'off' else T['line']
        if state != 'down' and height >= 26:
            shadow = Canvas(width, height)
            shadow.rounded(1, 2, width - 1, height, radius, fill=(20, 40, 70, 50))
            blurred = shadow.image.filter(ImageFilter.GaussianBlur(draw.SCALE))
            c.image.alpha_composite(blurred)
        c.rounded(1, 1 + press, width - 1, height - 1, radius, fill=fill, outline=outline)
        if style == 'section':
            c.rounded(1, 1 + press, 5, height - 1, 2, fill=T['accent'])
        ink = fg if style != 'tool' else T['primary']
        size = min(height - 12, 16)
        if icon_name:
            text_w = c.text_width(caption, 12 if height >= 28 else 11)
            room = width - 12 - size - 6
            group = size + 6 + min(text_w, room)
            gx = (width - group) / 2 if style not in ('tool', 'section') else (12 if style == 'tool' else 14)
            draw.icon(icon_name, c, gx + size / 2, height / 2 + press, size, ink, fill)
            c.text_left(caption, gx + size + 6, height / 2 + press, 12 if height >= 28 else 11, fg,
                        max_width=width - (gx + size + 6) - 5)
        else:
            c.text_center(caption, width / 2, height / 2 + press, 12 if height >= 26 else 11, fg,
                          max_width=width - 8)
        return c.reduce()

    if style in ('icon', 'round', 'float'):
        if style == 'float':
            fill = {'off': back, 'on': mix(back, T['white'], 0.2), 'down': T['primary']}[state]
            ink = T['white'] if state != 'off' else mix(T['white'], back, 0.15)
            c.rounded(1, 1, width - 1, height - 1, 4, fill=fill)
        elif style == 'round':
            fill = {'off': T['white'], 'on': T['primary'], 'down': T['primary_down']}[state]
            ink = T['primary'] if state == 'off' else T['white']
            c.draw.ellipse(c.box(1, 1, width - 1, height - 1), fill=fill,
                           outline=T['line'] if state == 'off' else fill, width=draw.SCALE)
        else:
            fill = {'off': T['white'], 'on': mix(T['white'], T['primary'], 0.14),
                    'down': mix(T['white'], T['primary'], 0.28)}[state]
            ink = T['primary']
            c.rounded(1, 1 + press, width - 1, height - 1, 4, fill=fill,
                      outline=T['primary'] if state != 'off' else T['line'])
        size = min(width, height) - (10 if style != 'float' else 8)
        draw.icon(icon_name, c, width / 2, height / 2 + press * 0.5, size, ink, fill)
        return c.reduce()
    raise ValueError(style)


def heading(width, height, text, icon_name=None):
    """A panel heading: white card top with an accent bar and the words."""
    c = Canvas(width, height, T['panel'] + (255,))
    grad = draw.vertical_gradient(c.s(width), c.s(height), mix(T['white'], T['band'], 0.2), T['band'])
    c.image.paste(grad, (0, 0))
    c.rounded(0, 0, 4, height, 1, fill=T['primary'])
    c.draw.line([(0, c.s(height) - draw.SCALE), (c.s(width), c.s(height) - draw.SCALE)], fill=T['line'],
                width=draw.SCALE)
    size = 13 if height >= 30 else 12
    c.text_left(text, 12, height / 2, size, T['text'], max_width=width - 18)
    return c.reduce()


def back_picture(name, column):
    width, height, kind = table.BACKS[name]
    title = table.PANEL_TITLES.get(name, ('', '', ''))[column - 1]
    if kind == 'main':
        img = Image.new('RGB', (width, height), T['page'])
        img.paste(draw.vertical_gradient(width, table.TITLE_HEIGHT, T['title_top'], T['title_bottom']), (0, 0))
        y0, y1 = table.STEP_BAND
        img.paste(draw.vertical_gradient(width, y1 - y0, mix(T['band'], T['white'], 0.4), T['band']), (0, y0))
        page = draw.vertical_gradient(width, table.BOTTOM_BAND[0] - y1, T['page'], mix(T['page'], T['band'], 0.6))
        img.paste(page, (0, y1))
        b0, b1 = table.BOTTOM_BAND
        img.paste(draw.vertical_gradient(width, b1 - b0, T['band'], mix(T['band'], T['line'], 0.5)), (0, b0))
        d = ImageDraw.Draw(img)
        d.line([(0, y1), (width, y1)], fill=T['line'])
        d.line([(0, b0), (width, b0)], fill=T['line'])
        d.line([(0, table.TITLE_HEIGHT), (width, table.TITLE_HEIGHT)], fill=T['accent'])
        d.rectangle([0, 0, width - 1, height - 1], outline=T['title_top'])
        return img
    if kind == 'logo':
        c = Canvas(width, height)
        c.image.paste(draw.vertical_gradient(c.s(width), c.s(height), T['title_top'], T['title_bottom']), (0, 0))
        c.rounded(6, 4, 24, 22, 4, fill=T['accent'])
        draw.icon('book', c, 15, 13, 13, T['title_top'])
        c.text_left('QBK', 30, 13, 14, T['white'])
        c.text_left('Maker', 30 + c.text_width('QBK', 14) + 4, 13, 14, T['accent'], bold=False)
        c.text_left('6.0', 30 + c.text_width('QBK Maker', 14) + 12, 14, 9, mix(T['white'], T['title_top'], 0.3))
        return c.reduce()
    if kind == 'heading':
        return heading(width, height, title)
    if kind in ('card', 'frame', 'hint'):
        c = Canvas(width, height, T['panel'] + (255,))
        c.rounded(0, 0, width, height, 6, fill=T['white'], outline=T['line'])
        if kind == 'hint':
            c.rounded(0, 0, width, height, 6, fill=mix(T['white'], T['accent'], 0.18), outline=T['accent'])
            draw.icon('layers', c, 16, height / 2, 16, T['primary'], mix(T['white'], T['accent'], 0.18))
            words = title
            lines = wrap(c, words, width - 38, 11)
            for i, line in enumerate(lines):
                c.text_left(line, 30, height / 2 + (i - (len(lines) - 1) / 2) * 15, 11, T['text'], bold=False)
            return c.reduce()
        head = 30 if height > 100 else 28
        c.rounded(0, 0, width, head, 6, fill=mix(T['white'], T['band'], 0.6), outline=T['line'])
        c.draw.rectangle(c.box(1, head - 7, width - 1, head), fill=mix(T['white'], T['band'], 0.6))
        c.draw.line([(0, c.s(head)), (c.s(width), c.s(head))], fill=T['line'], width=draw.SCALE)
        c.rounded(0, 0, 4, head, 1, fill=T['primary'])
        c.text_left(title, 12, head / 2, 13, T['text'], max_width=width - 20)
        if kind == 'frame':
            # An empty preview area with a faint picture sign in the middle.
            draw.icon('picture', c, width / 2, head + (height - head) / 2, 40, mix(T['white'], T['line'], 0.7))
        return c.reduce()
    if kind == 'label':
        c = Canvas(width, height, T['panel'] + (255,))
        c.rounded(0, 1, width, height - 1, 4, fill=T['primary'])
        c.text_center(title, width / 2, height / 2, 11, T['white'], max_width=width - 6)
        return c.reduce()
    if kind == 'toolbar':
        c = Canvas(width, height, T['panel'] + (255,))
        c.rounded(0, 0, width, height, 6, fill=T['toolbar'])
        for i in range(3):
            for j in range(2):
                draw._ellipse(c, 7 + j * 5 - 1.2, 10 + i * 6 - 1.2, 7 + j * 5 + 1.2, 10 + i * 6 + 1.2,
                              fill=mix(T['toolbar'], T['white'], 0.45))
        return c.reduce()
    if kind == 'arrow':
        c = Canvas(width, height, T['band'] + (255,))
        draw.icon('right', c, width / 2, height / 2, 12, T['muted'])
        return c.reduce()
    if kind == 'dialog':
        img = Image.new('RGB', (width, height), T['panel'])
        img.paste(draw.vertical_gradient(width, table.TITLE_HEIGHT, T['title_top'], T['title_bottom']), (0, 0))
        c = Canvas(width, table.TITLE_HEIGHT)
        c.image.paste(draw.vertical_gradient(c.s(width), c.s(table.TITLE_HEIGHT), T['title_top'], T['title_bottom']))
        draw.icon('gear', c, 14, 13, 12, T['accent'], T['title_top'])
        c.text_left(title, 26, 13, 12, T['white'])
        img.paste(c.reduce().convert('RGB'), (0, 0))
        d = ImageDraw.Draw(img)
        d.line([(0, table.TITLE_HEIGHT), (width, table.TITLE_HEIGHT)], fill=T['accent'])
        # the tab row and the page card
        d.rectangle([0, table.TITLE_HEIGHT + 1, width, table.TITLE_HEIGHT + 40], fill=T['band'])
        d.rounded_rectangle([12, table.TITLE_HEIGHT + 44, width - 13, height - 52], 6, fill=T['white'],
                            outline=T['line'])
        d.line([(0, height - 44), (width, height - 44)], fill=T['line'])
        d.rectangle([0, 0, width - 1, height - 1], outline=T['title_top'])
        return img
    raise ValueError(kind)


def wrap(c, text, width, size):
    """Splits text into lines that fit width (words for Latin text, characters for Chinese)."""
    cjk = any(ord(ch) > 0x2e80 for ch in text)
    units = list(text) if cjk else text.split(' ')
    lines, current = [], ''
    for unit in units:
        trial = current + unit if cjk or not current else current + ' ' + unit
        if c.text_width(trial, size, bold=False) <= width or not current:
            current = trial
        else:
            lines.append(current)
            current = unit
    if current:
        lines.append(current)
    return lines


def write_back(path, image):
    name = os.path.basename(path)
    if name.lower().endswith('.jpg'):
        draw.save_jpeg(image, path, 92)
    else:
        draw.save_bmp(image, path)  # ".bmp" and the two names without an extension


def make_language(out_dir, suffix, column):
    button_dir = os.path.join(out_dir, 'Img_Button_' + suffix)
    back_dir = os.path.join(out_dir, 'Img_Back_' + suffix)
    draw.fresh_dir(button_dir)
    draw.fresh_dir(back_dir)
    for name in table.BUTTONS:
        for state in ('off', 'on', 'down'):
            draw.save_bmp(button_picture(name, state, column),
                          os.path.join(button_dir, '%s_%s.bmp' % (name, state)))
    for name in table.BACKS:
        write_back(os.path.join(back_dir, name), back_picture(name, column))


def make(out_dir):
    for suffix, _, column in table.LANGUAGES:
        make_language(out_dir, suffix, column)


if __name__ == '__main__':
    import sys
    make(sys.argv[1])
