#!/usr/bin/python3
"""Draws every picture of the game into assets/art/ and assets/thumbnails/.

Needs Python 3 with Pillow (Debian: python3-pil) and the Noto fonts
(fonts-noto-core). Everything is drawn at 4x and scaled down, which gives
smooth anti-aliased edges. Deterministic: same input, same pixels.

Usage: gen_art.py [assets_dir]
"""
import json
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

S = 4  # supersampling factor

FONT_DIR = "/usr/share/fonts/truetype/noto"
DEVA_BOLD = os.path.join(FONT_DIR, "NotoSansDevanagari-Bold.ttf")
LATIN_BOLD = os.path.join(FONT_DIR, "NotoSans-Bold.ttf")

# Palette: saffron and orange, deep teal, cream, gold.
CREAM = (255, 248, 234)
CREAM_2 = (251, 234, 206)
SAFFRON = (247, 164, 64)
ORANGE = (242, 112, 36)
DEEP_ORANGE = (200, 74, 20)
TEAL = (19, 124, 128)
DEEP_TEAL = (12, 70, 76)
GOLD = (246, 190, 58)
GOLD_DARK = (184, 122, 24)
GOLD_LIGHT = (255, 228, 140)
WHITE = (255, 255, 255)
INK = (70, 36, 16)


# ---------------------------------------------------------------- basics

def P(v):
    """Final pixels to drawing pixels."""
    return v * S


def canvas(w, h):
    return Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def mask(size):
    return Image.new("L", size, 0)


def mask_pen(size):
    """A blank mask and the pen that draws into it."""
    m = mask(size)
    return m, ImageDraw.Draw(m)


def shape_mask(size, shape, *args, **opts):
    """A mask holding one filled ImageDraw shape, e.g. shape_mask(size, "ellipse", box)."""
    m, d = mask_pen(size)
    getattr(d, shape)(*args, fill=255, **opts)
    return m


def rrect_mask(size, box, r):
    return shape_mask(size, "rounded_rectangle", box, radius=r)


def ellipse_mask(size, box):
    return shape_mask(size, "ellipse", box)


def rect_mask(size, box):
    return shape_mask(size, "rectangle", box)


def polygon_mask(size, pts):
    return shape_mask(size, "polygon", pts)


def paint(base, m, color, alpha=255):
    """Composites a flat colour through mask m onto base."""
    layer = Image.new("RGBA", base.size, color[:3] + (255,))
    a = m if alpha == 255 else m.point(lambda v: v * alpha // 255)
    layer.putalpha(a)
    base.alpha_composite(layer)


def vgrad(size, top, bottom, y0=0, y1=None):
    """A vertical gradient image running from y0 to y1 (clamped outside)."""
    w, h = size
    y1 = h if y1 is None else y1
    col = Image.new("RGBA", (1, h))
    for y in range(h):
        t = min(1.0, max(0.0, (y - y0) / max(1, y1 - y0)))
        col.putpixel((0, y), tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return col.resize((w, h))


def radial(size, center, radius, inner, outer):
    w, h = size
    g = Image.radial_gradient("L").resize((int(radius * 2), int(radius * 2)))
    m = Image.new("L", size, 255)
    m.paste(g, (int(center[0] - radius), int(center[1] - radius)))
    a = Image.new("RGBA", size, inner + (255,))
    b = Image.new("RGBA", size, outer + (255,))
    return Image.composite(b, a, m)


def paint_image(base, img, m):
    layer = img.copy()
    layer.putalpha(ImageChops.multiply(m, img.getchannel("A")))
    base.alpha_composite(layer)


def paint_vgrad(base, m, top, bottom, y0=0, y1=None):
    """Fills shape m with a vertical gradient from y0 to y1."""
    paint_image(base, vgrad(base.size, top, bottom, y0, y1), m)


def shadow(base, m, offset=(0, 3), blur=4, alpha=90, color=(40, 20, 5)):
    """Soft drop shadow of shape m, offset and blur in final pixels."""
    sh = m.filter(ImageFilter.GaussianBlur(blur * S))
    sh = ImageChops.offset(sh, offset[0] * S, offset[1] * S)
    paint(base, sh, color, alpha)


def raised(base, m, top, bottom, y0, y1, offset=(0, 4), blur=4, alpha=90):
    """Shape m standing off the picture: its drop shadow, then its gradient face."""
    shadow(base, m, offset, blur, alpha)
    paint_vgrad(base, m, top, bottom, y0, y1)


def inset(box, d):
    return (box[0] + d, box[1] + d, box[2] - d, box[3] - d)


def ring_mask(size, box, r, width):
    """The rim of a rounded rectangle, width thick, following its corners."""
    return ImageChops.subtract(rrect_mask(size, box, r), rrect_mask(size, inset(box, width), r - width))


def shade(color, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return tuple(int(c * f) for c in color)
    return tuple(int(c + (255 - c) * (f - 1)) for c in color)


def round_line(d, pts, width, fill=255):
    d.line(pts, fill=fill, width=width, joint="curve")
    r = width / 2
    for x, y in (pts[0], pts[-1]):
        d.ellipse((x - r, y - r, x + r, y + r), fill=fill)


def stroke_mask(size, pts, width):
    m, d = mask_pen(size)
    round_line(d, pts, width)
    return m


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def font(path, px):
    return ImageFont.truetype(path, int(px), layout_engine=ImageFont.Layout.RAQM)


def text_mask(size, xy, text, fnt, anchor="mm", stroke=0):
    return shape_mask(size, "text", xy, text, font=fnt, anchor=anchor, stroke_width=stroke, stroke_fill=255)


# ---------------------------------------------------------------- backgrounds

def rosette(d, cx, cy, r, fill):
    """A small mandala of dots and petals."""
    d.ellipse((cx - r * 0.16, cy - r * 0.16, cx + r * 0.16, cy + r * 0.16), fill=fill)
    for k in range(8):
        a = math.radians(k * 45)
        px, py = cx + r * 0.45 * math.cos(a), cy + r * 0.45 * math.sin(a)
        pr = r * 0.16
        d.ellipse((px - pr, py - pr, px + pr, py + pr), fill=fill)
    for k in range(16):
        a = math.radians(k * 22.5 + 11.25)
        px, py = cx + r * 0.85 * math.cos(a), cy + r * 0.85 * math.sin(a)
        pr = r * 0.07
        d.ellipse((px - pr, py - pr, px + pr, py + pr), fill=fill)
    d.ellipse((cx - r * 0.68, cy - r * 0.68, cx + r * 0.68, cy + r * 0.68), outline=fill,
              width=max(1, int(r * 0.04)))


def background(top, bottom, pattern, pattern_alpha, glow):
    w, h = 720, 1280
    img = vgrad((w * S, h * S), top, bottom)
    if glow:
        # radial falloff, squared so it fades out without a visible rim
        spot = ImageChops.invert(Image.radial_gradient("L")).point(lambda v: int(v * v / 255))
        spot = spot.resize((int(w * S * 1.3), int(h * S * 0.7)), Image.BICUBIC)
        g = mask(img.size)
        g.paste(spot, (int(-w * S * 0.15), int(-h * S * 0.2)))
        paint(img, g, glow, 130)
    m, d = mask_pen(img.size)
    step = 180 * S
    for row in range(-1, h * S // step + 2):
        for col in range(-1, w * S // step + 2):
            cx = col * step + (step // 2 if row % 2 else 0)
            cy = row * step * 0.87
            rosette(d, cx, cy, 52 * S, 255)
            # tiny dots between rosettes
            dx, dy = cx + step / 2, cy
            d.ellipse((dx - 5 * S, dy - 5 * S, dx + 5 * S, dy + 5 * S), fill=255)
    paint(img, m, pattern, pattern_alpha)
    # A gentle vignette keeps the edges calm.
    v = Image.new("L", img.size, 0)
    ImageDraw.Draw(v).rectangle((0, 0, img.size[0], img.size[1]), outline=255, width=40 * S)
    v = v.filter(ImageFilter.GaussianBlur(70 * S))
    paint(img, v, shade(bottom, 0.6), 90)
    return finish(img, w, h)


# ---------------------------------------------------------------- panels and buttons

def panel(face_top, face_bottom, border, gloss=45):
    w = h = 256
    img = canvas(w, h)
    box = (10 * S, 8 * S, (w - 10) * S, (h - 14) * S)
    m = rrect_mask(img.size, box, 34 * S)
    raised(img, m, face_top, face_bottom, box[1], box[3], (0, 5), 6, 110)
    paint(img, ring_mask(img.size, box, 34 * S, 3 * S), border)
    # soft top highlight
    hl = rrect_mask(img.size, (box[0] + 6 * S, box[1] + 5 * S, box[2] - 6 * S, box[1] + 60 * S), 28 * S)
    hl = hl.filter(ImageFilter.GaussianBlur(14 * S))
    paint(img, ImageChops.multiply(hl, m), WHITE, gloss)
    return finish(img, w, h)


def button(face, edge):
    w, h = 256, 96
    img = canvas(w, h)
    outer = (6 * S, 5 * S, (w - 6) * S, (h - 8) * S)
    m_outer = rrect_mask(img.size, outer, 34 * S)
    shadow(img, m_outer, (0, 3), 3, 100)
    paint(img, m_outer, edge)
    face_box = (outer[0], outer[1], outer[2], outer[3] - 8 * S)
    m_face = rrect_mask(img.size, face_box, 34 * S)
    paint_vgrad(img, m_face, shade(face, 1.28), face, face_box[1], face_box[3])
    gloss = rrect_mask(img.size, (face_box[0] + 14 * S, face_box[1] + 5 * S,
                                  face_box[2] - 14 * S, face_box[1] + 32 * S), 14 * S)
    gloss = gloss.filter(ImageFilter.GaussianBlur(3 * S))
    paint(img, gloss, WHITE, 70)
    paint(img, ring_mask(img.size, outer, 34 * S, 2 * S), shade(edge, 0.8), 160)
    return finish(img, w, h)


def tile():
    w = h = 128
    img = canvas(w, h)
    outer = (8 * S, 6 * S, 120 * S, 120 * S)
    m_outer = rrect_mask(img.size, outer, 22 * S)
    raised(img, m_outer, (246, 140, 48), (214, 96, 24), outer[1], outer[3], alpha=110)
    face_box = (outer[0], outer[1], outer[2], outer[3] - 10 * S)
    m_face = rrect_mask(img.size, face_box, 22 * S)
    paint_vgrad(img, m_face, (255, 252, 244), CREAM_2, face_box[1], face_box[3])
    hl = rrect_mask(img.size, (face_box[0] + 10 * S, face_box[1] + 6 * S,
                               face_box[2] - 10 * S, face_box[1] + 34 * S), 14 * S)
    paint(img, ImageChops.multiply(hl.filter(ImageFilter.GaussianBlur(4 * S)), m_face), WHITE, 120)
    return finish(img, w, h)


def slot(fill, fill_alpha, rim):
    w = h = 128
    img = canvas(w, h)
    box = (8 * S, 8 * S, 120 * S, 120 * S)
    m = rrect_mask(img.size, box, 22 * S)
    paint(img, m, fill, fill_alpha)
    # inner shadow from the top edge: the slot reads as sunk into the board
    inner = ImageChops.subtract(m, ImageChops.offset(m, 0, 10 * S))
    inner = inner.filter(ImageFilter.GaussianBlur(5 * S))
    paint(img, ImageChops.multiply(inner, m), (0, 0, 0), 210)
    # light rim at the bottom edge
    rim_m = ImageChops.subtract(m, ImageChops.offset(m, 0, -3 * S))
    paint(img, rim_m, rim, 140)
    return finish(img, w, h)


# ---------------------------------------------------------------- coin

def coin(size):
    img = canvas(96, 96)
    c = 48 * S
    r = 42 * S
    body = ellipse_mask(img.size, (c - r, c - r + 2 * S, c + r, c + r + 2 * S))
    shadow(img, body, (0, 2), 3, 100)
    paint(img, body, GOLD_DARK)
    face = ellipse_mask(img.size, (c - r, c - r - 2 * S, c + r, c + r - 2 * S))
    paint_image(img, radial(img.size, (c - 14 * S, c - 18 * S), r * 1.6, GOLD_LIGHT, (226, 150, 30)), face)
    ir = r * 0.74
    ring = ImageChops.subtract(ellipse_mask(img.size, (c - ir, c - ir - 2 * S, c + ir, c + ir - 2 * S)),
                               ellipse_mask(img.size, (c - ir + 4 * S, c - ir + 2 * S, c + ir - 4 * S, c + ir - 6 * S)))
    paint(img, ring, GOLD_DARK, 170)
    # embossed letter: dark below-right, light above-left, gold on top
    fnt = font(DEVA_BOLD, 52 * S)
    mark = text_mask(img.size, (c, c - 4 * S), "अ", fnt)
    paint(img, ImageChops.offset(mark, S * 2, S * 2), GOLD_DARK, 220)
    paint(img, ImageChops.offset(mark, -S, -S), GOLD_LIGHT, 230)
    paint(img, mark, (236, 168, 40))
    # shine
    sh = ellipse_mask(img.size, (c - 30 * S, c - 36 * S, c - 4 * S, c - 20 * S))
    paint(img, sh.filter(ImageFilter.GaussianBlur(3 * S)), WHITE, 120)
    return finish(img, size, size)


# ---------------------------------------------------------------- icons

ICON = 96
ICON_PX = (ICON * S, ICON * S)


def glyph(draw, *args):
    """The icon-sized mask that draw(d, *args) paints its shape into."""
    m, d = mask_pen(ICON_PX)
    draw(d, *args)
    return m


def white_icon(m):
    """White glyph with a soft shadow so it reads on light and dark art."""
    img = canvas(ICON, ICON)
    shadow(img, m, (0, 2), 2, 110, (20, 20, 20))
    paint(img, m, WHITE)
    return finish(img, ICON, ICON)


def white(draw, *args):
    return lambda: white_icon(glyph(draw, *args))


def glyph_back(d):
    round_line(d, [(P(72), P(48)), (P(26), P(48))], P(12))
    round_line(d, [(P(46), P(26)), (P(24), P(48)), (P(46), P(70))], P(12))


def glyph_chevron(d, direction):
    if direction < 0:
        round_line(d, [(P(58), P(22)), (P(34), P(48)), (P(58), P(74))], P(14))
    else:
        round_line(d, [(P(38), P(22)), (P(62), P(48)), (P(38), P(74))], P(14))


def glyph_settings(d):
    c = P(48)
    teeth = []
    for k in range(8):
        a0 = math.radians(k * 45 - 11)
        a1 = math.radians(k * 45 + 11)
        for a, r in ((a0 - 0.12, 28), (a0, 37), (a1, 37), (a1 + 0.12, 28)):
            teeth.append((c + P(r) * math.cos(a), c + P(r) * math.sin(a)))
    d.polygon(teeth, fill=255)
    d.ellipse((c - P(30), c - P(30), c + P(30), c + P(30)), fill=255)
    d.ellipse((c - P(12), c - P(12), c + P(12), c + P(12)), fill=0)


def glyph_close(d):
    round_line(d, [(P(28), P(28)), (P(68), P(68))], P(14))
    round_line(d, [(P(68), P(28)), (P(28), P(68))], P(14))


def glyph_share(d):
    a, b, c = (P(66), P(26)), (P(28), P(48)), (P(66), P(70))
    d.line([a, b, c], fill=255, width=P(7))
    for x, y in (a, b, c):
        d.ellipse((x - P(13), y - P(13), x + P(13), y + P(13)), fill=255)


def glyph_video(d):
    d.rounded_rectangle((P(12), P(26), P(64), P(70)), radius=P(10), fill=255)
    d.polygon([(P(62), P(42)), (P(86), P(28)), (P(86), P(68)), (P(62), P(54))], fill=255)
    d.polygon([(P(30), P(36)), (P(30), P(60)), (P(50), P(48))], fill=0)


def twinkle_points(cx, cy, r, waist):
    """A four-pointed twinkle, its waist a fraction of its reach r."""
    return star_points(cx, cy, r, r * waist, n=4, rot=0)


def glyph_wand(d):
    round_line(d, [(P(20), P(78)), (P(54), P(44))], P(11))
    d.polygon(star_points(P(62), P(34), P(22), P(9), rot=-70), fill=255)
    for cx, cy, r in ((P(26), P(26), 9), (P(80), P(66), 7)):
        d.polygon(twinkle_points(cx, cy, P(r), 0.35), fill=255)


def glyph_trash(d):
    d.rounded_rectangle((P(18), P(22), P(78), P(32)), radius=P(5), fill=255)
    d.rounded_rectangle((P(38), P(14), P(58), P(26)), radius=P(4), fill=255)
    d.polygon([(P(24), P(36)), (P(72), P(36)), (P(67), P(82)), (P(29), P(82))], fill=255)
    for x in (38, 48, 58):
        d.rounded_rectangle((P(x - 2.5), P(44), P(x + 2.5), P(74)), radius=P(2.5), fill=0)


def lens_points(x0, x1, y, up, down, steps, power=1.0):
    """An eye outline from x0 to x1 around the line y: the upper lid bulges up
    by up, the lower one down by down; a power below 1 squares the corners."""
    pts = []
    for k in range(steps + 1):
        t = k / steps
        pts.append((x0 + (x1 - x0) * t, y - up * math.sin(math.pi * t) ** power))
    for k in range(steps + 1):
        t = 1 - k / steps
        pts.append((x0 + (x1 - x0) * t, y + down * math.sin(math.pi * t) ** power))
    return pts


def glyph_eye(d):
    d.polygon(lens_points(P(10), P(86), P(48), P(28), P(28), 60, 0.9), fill=255)
    d.ellipse((P(32), P(32), P(64), P(64)), fill=0)
    d.ellipse((P(39), P(39), P(57), P(57)), fill=255)
    d.ellipse((P(50), P(38), P(56), P(44)), fill=0)


def glyph_speaker(d, on):
    d.rounded_rectangle((P(12), P(36), P(32), P(60)), radius=P(4), fill=255)
    d.polygon([(P(28), P(36)), (P(50), P(18)), (P(50), P(78)), (P(28), P(60))], fill=255)
    if on:
        for r in (14, 26):
            d.arc((P(48) - P(r), P(48) - P(r), P(48) + P(r), P(48) + P(r)), -50, 50,
                  fill=255, width=P(7))
    else:
        round_line(d, [(P(60), P(36)), (P(84), P(60))], P(8))
        round_line(d, [(P(84), P(36)), (P(60), P(60))], P(8))


def glyph_phone(d, on):
    d.rounded_rectangle((P(32), P(12), P(64), P(84)), radius=P(8), fill=255)
    d.rounded_rectangle((P(38), P(22), P(58), P(68)), radius=P(3), fill=0)
    d.ellipse((P(45), P(72), P(51), P(78)), fill=0)
    if on:
        for side in (-1, 1):
            x0 = P(48) + side * P(24)
            zig = [(x0, P(28)), (x0 + side * P(6), P(36)), (x0, P(44)),
                   (x0 + side * P(6), P(52)), (x0, P(60)), (x0 + side * P(6), P(68))]
            d.line(zig, fill=255, width=P(5), joint="curve")
    else:
        d.line([(P(18), P(16)), (P(80), P(82))], fill=0, width=P(16))
        round_line(d, [(P(20), P(18)), (P(78), P(80))], P(7))


def glyph_play(d):
    tri = [(P(32), P(20)), (P(32), P(76)), (P(76), P(48))]
    d.polygon(tri, fill=255)
    d.line(tri + [tri[0]], fill=255, width=P(10), joint="curve")


def glyph_tick(d):
    round_line(d, [(P(28), P(50)), (P(42), P(64)), (P(68), P(34))], P(11))


def badge_icon(color, glyph_mask):
    """A coloured disc with a white glyph (status markers)."""
    img = canvas(ICON, ICON)
    c, r = P(48), P(42)
    disc = ellipse_mask(img.size, (c - r, c - r, c + r, c + r))
    shadow(img, disc, (0, 2), 2, 100)
    paint(img, ImageChops.offset(disc, 0, P(2)), shade(color, 0.7))
    paint_vgrad(img, disc, shade(color, 1.3), color, c - r, c + r)
    ring = ImageChops.subtract(disc, ellipse_mask(img.size, (c - r + P(3), c - r + P(3), c + r - P(3), c + r - P(3))))
    paint(img, ring, WHITE, 110)
    shadow(img, glyph_mask, (0, 1), 1, 90, (20, 20, 20))
    paint(img, glyph_mask, WHITE)
    return finish(img, ICON, ICON)


def icon_solved():
    return badge_icon((46, 170, 90), glyph(glyph_tick))


def icon_open():
    return badge_icon(ORANGE, text_mask(ICON_PX, (P(48), P(50)), "?", font(LATIN_BOLD, P(62))))


def icon_lock():
    img = canvas(ICON, ICON)
    d_sh, d = mask_pen(img.size)
    d.arc((P(28), P(10), P(68), P(56)), 180, 360, fill=255, width=P(9))
    d.line([(P(32.5), P(33)), (P(32.5), P(46))], fill=255, width=P(9))
    d.line([(P(63.5), P(33)), (P(63.5), P(46))], fill=255, width=P(9))
    body = rrect_mask(img.size, (P(18), P(40), P(78), P(86)), P(10))
    shadow(img, ImageChops.lighter(d_sh, body), (0, 2), 2, 110)
    paint_vgrad(img, d_sh, (236, 240, 244), (150, 160, 170), P(10), P(50))
    paint_vgrad(img, body, GOLD_LIGHT, (222, 146, 28), P(40), P(86))
    ring = ImageChops.subtract(body, rrect_mask(img.size, (P(21), P(43), P(75), P(83)), P(8)))
    paint(img, ring, GOLD_DARK, 180)
    kh, k = mask_pen(img.size)
    k.ellipse((P(42), P(52), P(54), P(64)), fill=255)
    k.polygon([(P(45), P(60)), (P(51), P(60)), (P(53), P(76)), (P(43), P(76))], fill=255)
    paint(img, kh, (96, 56, 10))
    return finish(img, ICON, ICON)


# ---------------------------------------------------------------- wheel

WHEEL_COLORS = [
    (240, 84, 56),    # 0  red-orange
    (20, 150, 150),   # 1  teal
    (250, 176, 40),   # 2  marigold
    (150, 70, 170),   # 3  purple
    (250, 120, 30),   # 4  orange
    (40, 160, 90),    # 5  green
    (228, 72, 130),   # 6  rose
    (40, 120, 200),   # 7  blue
]


def sector_pil_angles(k, n):
    """PIL measures degrees clockwise from 3 o'clock. Sector k spans the
    wheel angles [k*s, (k+1)*s] counted counter-clockwise from the top."""
    s = 360.0 / n
    return 270.0 - s * (k + 1), 270.0 - s * k


# The game paints the prize amounts over wheel_blank.png itself, from the downloaded
# configuration; wheel.png keeps the packed amounts painted in for anything else.
WHEEL_SECTORS = 8


def wheel_image(prizes, px=720, numbers=True):
    n = len(prizes)
    img = canvas(px, px)
    size = img.size
    c = px * S / 2
    R = px * S / 2 - P(12)
    rim_w = P(34)
    disc = ellipse_mask(size, (c - R, c - R, c + R, c + R))
    # centred glow instead of an offset shadow: it looks the same at any rotation
    glow = disc.filter(ImageFilter.GaussianBlur(P(6)))
    paint(img, glow, (60, 25, 5), 120)
    # rim
    paint_image(img, radial(size, (c, c), R * 1.05, GOLD_LIGHT, GOLD_DARK), disc)
    # sectors
    r_in = R - rim_w
    box = (c - r_in, c - r_in, c + r_in, c + r_in)
    for k in range(n):
        a0, a1 = sector_pil_angles(k, n)
        sm = shape_mask(size, "pieslice", box, a0, a1)
        col = WHEEL_COLORS[k % len(WHEEL_COLORS)]
        paint_image(img, radial(size, (c, c), r_in * 1.02, shade(col, 1.35), col), sm)
    # inner shading ring for depth
    edge = ImageChops.subtract(ellipse_mask(size, box), ellipse_mask(size, inset(box, P(26))))
    paint(img, edge.filter(ImageFilter.GaussianBlur(P(10))), (0, 0, 0), 60)
    # separators
    lines, d = mask_pen(size)
    for k in range(n):
        a = math.radians(sector_pil_angles(k, n)[0])
        d.line([(c, c), (c + r_in * math.cos(a), c + r_in * math.sin(a))], fill=255, width=P(5))
    paint(img, lines, GOLD_LIGHT)
    # numbers, rotated so each reads upright when its sector is under the pointer
    fnt = font(LATIN_BOLD, P(64))
    for k in range(n if numbers else 0):
        mid = 360.0 / n * (k + 0.5)  # counter-clockwise from the top
        label = str(prizes[k])
        t = Image.new("RGBA", (P(260), P(140)), (0, 0, 0, 0))
        td = ImageDraw.Draw(t)
        td.text((t.size[0] / 2, t.size[1] / 2 + P(4)), label, font=fnt, anchor="mm",
                fill=(90, 30, 0, 160))
        td.text((t.size[0] / 2, t.size[1] / 2), label, font=fnt, anchor="mm", fill=WHITE,
                stroke_width=P(4), stroke_fill=shade(WHEEL_COLORS[k % 8], 0.55))
        t = t.rotate(mid, resample=Image.BICUBIC, expand=True)
        rr = r_in * 0.66
        x = c - rr * math.sin(math.radians(mid))
        y = c - rr * math.cos(math.radians(mid))
        img.alpha_composite(t, (int(x - t.size[0] / 2), int(y - t.size[1] / 2)))
    # rim bulbs
    bulbs, bd = mask_pen(size)
    rb = R - rim_w / 2
    for k in range(n * 3):
        a = math.radians(k * 360.0 / (n * 3))
        x, y = c + rb * math.cos(a), c + rb * math.sin(a)
        bd.ellipse((x - P(8), y - P(8), x + P(8), y + P(8)), fill=255)
    paint(img, bulbs.filter(ImageFilter.GaussianBlur(P(3))), (255, 250, 200), 200)
    paint(img, bulbs, (255, 246, 214))
    # hub
    hr = P(62)
    hub = ellipse_mask(size, (c - hr, c - hr, c + hr, c + hr))
    shadow(img, hub, (0, 3), 5, 120)
    paint_image(img, radial(size, (c - P(16), c - P(20)), hr * 1.7, GOLD_LIGHT, GOLD_DARK), hub)
    inner = ellipse_mask(size, (c - hr * 0.62, c - hr * 0.62, c + hr * 0.62, c + hr * 0.62))
    paint(img, inner, DEEP_ORANGE)
    paint(img, polygon_mask(size, star_points(c, c, hr * 0.5, hr * 0.22)), GOLD_LIGHT)
    return finish(img, px, px)


def wheel_pointer():
    w, h = 96, 128
    img = canvas(w, h)
    size = img.size
    cx = P(48)
    shape, d = mask_pen(size)
    d.ellipse((P(14), P(8), P(82), P(76)), fill=255)
    d.polygon([(P(17), P(52)), (P(79), P(52)), (P(48), P(120))], fill=255)
    raised(img, shape, GOLD_LIGHT, GOLD_DARK, P(8), P(120), alpha=130)
    body, d = mask_pen(size)
    d.ellipse((P(21), P(15), P(75), P(69)), fill=255)
    d.polygon([(P(24), P(54)), (P(72), P(54)), (P(48), P(108))], fill=255)
    paint_vgrad(img, body, (248, 96, 64), (190, 40, 30), P(15), P(108))
    hub = ellipse_mask(size, (cx - P(11), P(31), cx + P(11), P(53)))
    paint(img, hub, GOLD_LIGHT)
    hl = ellipse_mask(size, (P(28), P(19), P(50), P(33)))
    paint(img, hl.filter(ImageFilter.GaussianBlur(P(2))), WHITE, 110)
    return finish(img, w, h)


def icon_wheel():
    small = wheel_image([""] * 8, 360)
    img = Image.new("RGBA", (ICON, ICON), (0, 0, 0, 0))
    img.alpha_composite(small.resize((88, 88), Image.LANCZOS), (4, 4))
    return img


# ---------------------------------------------------------------- cards, confetti, logo

# One per directory position; the directory cycles through them when there are
# more sections than colours.
CARD_COLORS = [
    ((252, 176, 72), (232, 120, 28)),   # saffron
    ((248, 128, 96), (214, 72, 56)),    # coral
    ((246, 200, 80), (218, 150, 36)),   # marigold
    ((238, 112, 150), (196, 64, 110)),  # rose
    ((236, 132, 76), (190, 80, 40)),    # terracotta
    ((124, 196, 96), (60, 142, 60)),    # leaf
    ((196, 120, 220), (136, 64, 170)),  # violet
    ((92, 176, 232), (40, 112, 190)),   # sky
    ((64, 178, 168), (20, 116, 118)),   # teal
    ((150, 164, 96), (102, 118, 52)),   # olive
    ((106, 132, 222), (62, 78, 170)),   # indigo
    ((214, 156, 100), (160, 104, 56)),  # sandalwood
]


def section_card(top, bottom):
    w, h = 300, 360
    img = canvas(w, h)
    box = (P(6), P(4), P(w - 6), P(h - 10))
    m = rrect_mask(img.size, box, P(34))
    shadow(img, m, (0, 4), 4, 110)
    paint(img, ImageChops.offset(m, 0, P(5)), shade(bottom, 0.75))
    paint_vgrad(img, m, top, bottom, box[1], box[3])
    # faint rosettes in two corners
    pm, d = mask_pen(img.size)
    rosette(d, box[2] - P(20), box[1] + P(20), P(110), 255)
    rosette(d, box[0] + P(10), box[3] - P(10), P(80), 255)
    paint(img, ImageChops.multiply(pm, m), WHITE, 40)
    # sheen fading down from the top edge
    fade_m = vgrad(img.size, (70, 70, 70), (0, 0, 0), box[1], box[1] + P(140)).getchannel("R")
    paint(img, ImageChops.multiply(fade_m, m), WHITE)
    paint(img, ring_mask(img.size, box, P(34), P(4)), shade(top, 1.3), 200)
    return finish(img, w, h)


CONFETTI = [SAFFRON, (20, 168, 160), (236, 90, 140), GOLD, (70, 180, 90)]


def confetti(color, k):
    w, h = 24, 36
    img = canvas(w, h)
    m, d = mask_pen(img.size)
    skew = P(3) if k % 2 else -P(3)
    d.polygon([(P(4) + skew, P(4)), (P(20) + skew, P(6)), (P(20) - skew, P(32)), (P(4) - skew, P(30))], fill=255)
    # a light-to-dark sweep reads as a curled strip of paper
    a = math.radians(35 + 40 * k)
    ux, uy = math.cos(a), math.sin(a)
    W, H = img.size
    span = abs(ux) * W + abs(uy) * H
    g = Image.new("L", img.size)
    g.putdata([int(255 * min(1, max(0, ((x - W / 2) * ux + (y - H / 2) * uy) / span + 0.5)))
               for y in range(H) for x in range(W)])
    light = Image.new("RGBA", img.size, shade(color, 1.3) + (255,))
    dark = Image.new("RGBA", img.size, shade(color, 0.75) + (255,))
    paint_image(img, Image.composite(dark, light, g), m)
    return finish(img, w, h)


def logo():
    w, h = 600, 240
    img = canvas(w, h)
    size = img.size
    box = (P(24), P(30), P(w - 24), P(h - 36))
    m = rrect_mask(size, box, P(70))
    shadow(img, m, (0, 6), 7, 130)
    paint(img, ImageChops.offset(m, 0, P(10)), DEEP_ORANGE)
    paint_vgrad(img, m, (252, 178, 70), (236, 104, 32), box[1], box[3])
    paint(img, ring_mask(size, inset(box, P(8)), P(62), P(5)), GOLD_LIGHT, 230)
    # dots along the inner ring
    dots, dd = mask_pen(size)
    for x in range(box[0] + P(90), box[2] - P(80), P(26)):
        for y in (box[1] + P(22), box[3] - P(22)):
            dd.ellipse((x - P(3), y - P(3), x + P(3), y + P(3)), fill=255)
    paint(img, dots, GOLD_LIGHT, 200)
    # little mandalas at both ends
    rm, d = mask_pen(size)
    for cx in (box[0] + P(62), box[2] - P(62)):
        rosette(d, cx, (box[1] + box[3]) / 2, P(34), 255)
    paint(img, rm, CREAM, 220)
    # the title, shaped by raqm (conjunct ksha)
    fnt = font(DEVA_BOLD, P(118))
    cx, cy = P(w / 2), (box[1] + box[3]) / 2 - P(6)
    body = text_mask(size, (cx, cy), "अक्षर", fnt)
    outline = text_mask(size, (cx, cy), "अक्षर", fnt, stroke=P(7))
    paint(img, ImageChops.offset(outline, 0, P(6)), (110, 40, 8), 200)
    paint(img, outline, (120, 44, 10))
    paint_vgrad(img, body, (255, 252, 240), (255, 222, 150), cy - P(60), cy + P(60))
    return finish(img, w, h)


# ---------------------------------------------------------------- thumbnails

THUMB = 256


def thumbnail(top, bottom, scene):
    """A rounded square of sky shading from top to bottom with scene(layer)
    drawn over it, clipped to the rounded corners."""
    img = canvas(THUMB, THUMB)
    clip = rrect_mask(img.size, (0, 0, P(THUMB), P(THUMB)), P(40))
    paint_vgrad(img, clip, top, bottom)
    layer = canvas(THUMB, THUMB)
    scene(layer)
    paint_image(img, layer, clip)
    return finish(img, THUMB, THUMB)


def meadow(layer):
    """The low green hill the village scenes stand on."""
    paint(layer, ellipse_mask(layer.size, (P(-60), P(196), P(316), P(330))), (120, 184, 90))


def twinkles(layer, spots, color, alpha=255):
    """Four-pointed twinkles at (x, y, reach) spots, each painted on its own."""
    for cx, cy, r in spots:
        paint(layer, polygon_mask(layer.size, twinkle_points(P(cx), P(cy), P(r), 0.3)), color, alpha)


def along(x, y, dist, deg):
    """The point dist away from (x, y), deg clockwise from straight up."""
    a = math.radians(deg)
    return x + dist * math.sin(a), y - dist * math.cos(a)


def rotated_rect(cx, cy, w, h, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    pts = []
    for dx, dy in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)):
        pts.append((cx + dx * ca - dy * sa, cy + dx * sa + dy * ca))
    return pts


def thumb_house(layer):
    size = layer.size
    sun = ellipse_mask(size, (P(178), P(26), P(226), P(74)))
    paint(layer, sun.filter(ImageFilter.GaussianBlur(P(8))), GOLD_LIGHT, 200)
    paint(layer, sun, GOLD)
    meadow(layer)
    walls = rrect_mask(size, (P(62), P(116), P(194), P(214)), P(6))
    raised(layer, walls, (255, 226, 170), (246, 196, 120), P(116), P(214))
    paint(layer, rrect_mask(size, (P(156), P(62), P(176), P(104)), P(3)), (160, 70, 40))  # chimney
    roof = polygon_mask(size, [(P(46), P(124)), (P(128), P(58)), (P(210), P(124))])
    roof = roof.filter(ImageFilter.GaussianBlur(P(0.5)))
    raised(layer, roof, (236, 96, 40), (196, 60, 24), P(58), P(124), (0, 3), 3)
    paint(layer, rrect_mask(size, (P(110), P(156), P(146), P(214)), P(8)), DEEP_TEAL)  # door
    paint(layer, ellipse_mask(size, (P(136), P(184), P(142), P(190))), GOLD)
    for x0 in (P(76), P(160)):
        paint(layer, rrect_mask(size, (x0, P(140), x0 + P(24), P(164)), P(4)), (120, 200, 220))
        bars, bd = mask_pen(size)
        bd.line([(x0 + P(12), P(140)), (x0 + P(12), P(164))], fill=255, width=P(3))
        bd.line([(x0, P(152)), (x0 + P(24), P(152))], fill=255, width=P(3))
        paint(layer, bars, WHITE)


def thumb_nature(layer):
    size = layer.size
    c = (P(190), P(62))
    rays, rd = mask_pen(size)
    for k in range(12):
        a = math.radians(k * 30)
        rd.line([(c[0] + P(30) * math.cos(a), c[1] + P(30) * math.sin(a)),
                 (c[0] + P(44) * math.cos(a), c[1] + P(44) * math.sin(a))], fill=255, width=P(5))
    paint(layer, rays, GOLD)
    paint(layer, ellipse_mask(size, (c[0] - P(24), c[1] - P(24), c[0] + P(24), c[1] + P(24))), (250, 176, 40))
    hills, hd = mask_pen(size)
    hd.ellipse((P(-80), P(170), P(170), P(340)), fill=255)
    hd.ellipse((P(100), P(180), P(360), P(340)), fill=255)
    paint(layer, hills, (96, 170, 80))
    trunk = [(P(92), P(212)), (P(100), P(140)), (P(112), P(140)), (P(120), P(212))]
    paint(layer, polygon_mask(size, trunk), (130, 80, 40))
    crown, cd = mask_pen(size)
    for x, y, r in ((106, 110, 40), (76, 128, 28), (136, 128, 28), (90, 86, 26), (124, 88, 26)):
        cd.ellipse((P(x - r), P(y - r), P(x + r), P(y + r)), fill=255)
    raised(layer, crown, (120, 200, 90), (40, 130, 60), P(60), P(160), alpha=80)
    for x, y in ((92, 104), (124, 122), (108, 84)):
        paint(layer, ellipse_mask(size, (P(x - 5), P(y - 5), P(x + 5), P(y + 5))), (236, 84, 56))


def thumb_body(layer):
    size = layer.size
    # a friendly open eye
    pts = lens_points(P(40), P(216), P(110), P(52), P(48), 80)
    white = polygon_mask(size, pts)
    shadow(layer, white, (0, 4), 5, 90)
    paint(layer, white, WHITE)
    iris = ellipse_mask(size, (P(94), P(72), P(162), P(140)))
    paint_image(layer, radial(size, (P(128), P(106)), P(40), (130, 200, 190), (12, 100, 110)),
                ImageChops.multiply(iris, white))
    paint(layer, ImageChops.multiply(ellipse_mask(size, (P(114), P(92), P(142), P(120))), white), (20, 24, 28))
    paint(layer, ellipse_mask(size, (P(134), P(88), P(146), P(100))), WHITE)
    lid, ld = mask_pen(size)
    ld.line(pts[:81], fill=255, width=P(6), joint="curve")
    for k in range(5):
        t = 0.22 + k * 0.14
        x = P(40) + P(176) * t
        y = P(110) - P(52) * math.sin(math.pi * t)
        ld.line([(x, y), (x + P(6) * (t - 0.5) * 4, y - P(16))], fill=255, width=P(5))
    paint(layer, lid, (70, 40, 30))
    # a small heart below: body and mind together
    heart, hd = mask_pen(size)
    hd.ellipse((P(100), P(168), P(130), P(198)), fill=255)
    hd.ellipse((P(126), P(168), P(156), P(198)), fill=255)
    hd.polygon([(P(102), P(188)), (P(154), P(188)), (P(128), P(226))], fill=255)
    raised(layer, heart, (250, 110, 110), (210, 50, 70), P(168), P(226), (0, 3), 3, 80)


def thumb_star(layer):
    size = layer.size
    st = polygon_mask(size, star_points(P(128), P(132), P(92), P(40)))
    st = st.filter(ImageFilter.GaussianBlur(P(1.5))).point(lambda v: 255 if v > 110 else v * 2)
    paint(layer, st.filter(ImageFilter.GaussianBlur(P(12))), GOLD_LIGHT, 150)
    paint_image(layer, radial(size, (P(110), P(100)), P(130), GOLD_LIGHT, (230, 140, 20)), st)
    twinkles(layer, ((48, 56, 14), (206, 60, 10), (212, 200, 12), (50, 204, 9)), CREAM)


def thumb_pot(layer):
    """रसोई: a clay pot on a flame with steam rising."""
    size = layer.size
    steam, sd = mask_pen(size)
    for x0 in (100, 128, 156):
        pts = [(P(x0 + 8 * math.sin(t / 6.0 * math.pi * 2)), P(92 - t * 9)) for t in range(7)]
        round_line(sd, pts, P(7))
    paint(layer, steam.filter(ImageFilter.GaussianBlur(P(1))), WHITE, 200)
    flame, fd = mask_pen(size)
    for cx, h in ((100, 34), (128, 44), (156, 34)):
        fd.polygon([(P(cx - 14), P(230)), (P(cx), P(230 - h)), (P(cx + 14), P(230))], fill=255)
    paint(layer, flame.filter(ImageFilter.GaussianBlur(P(2))), (250, 120, 30))
    body = ellipse_mask(size, (P(52), P(100), P(204), P(214)))
    shadow(layer, body, (0, 4), 5, 90)
    paint_image(layer, radial(size, (P(104), P(136)), P(120), (236, 128, 70), (160, 60, 26)), body)
    paint(layer, ImageChops.multiply(body, rrect_mask(size, (P(40), P(140), P(216), P(152)), P(2))), GOLD)
    paint(layer, rrect_mask(size, (P(84), P(92), P(172), P(110)), P(8)), (150, 56, 24))  # neck
    paint(layer, rrect_mask(size, (P(76), P(84), P(180), P(98)), P(7)), (200, 90, 44))  # rim


def thumb_bird(layer):
    """जानवर-पक्षी: a green parrot on a branch."""
    size = layer.size
    paint(layer, stroke_mask(size, [(P(20), P(206)), (P(130), P(196)), (P(236), P(214))], P(12)), (130, 82, 44))
    tail = [(P(96), P(176)), (P(60), P(244)), (P(84), P(248)), (P(122), P(184))]
    paint(layer, polygon_mask(size, tail), (30, 120, 70))
    body = ellipse_mask(size, (P(78), P(96), P(166), P(204)))
    raised(layer, body, (120, 210, 100), (40, 150, 70), P(96), P(204), alpha=80)
    head = ellipse_mask(size, (P(118), P(58), P(182), P(122)))
    paint_vgrad(layer, head, (130, 220, 110), (70, 176, 80), P(58), P(122))
    paint(layer, ellipse_mask(size, (P(84), P(120), P(140), P(196))), (36, 128, 64))  # wing
    paint(layer, polygon_mask(size, [(P(172), P(78)), (P(200), P(92)), (P(176), P(108))]), (230, 60, 50))
    paint(layer, ellipse_mask(size, (P(150), P(76), P(164), P(90))), WHITE)
    paint(layer, ellipse_mask(size, (P(154), P(79), P(162), P(87))), (20, 24, 28))
    ring = ImageChops.subtract(ellipse_mask(size, (P(126), P(92), P(178), P(126))),
                               ellipse_mask(size, (P(128), P(86), P(180), P(120))))
    paint(layer, ImageChops.multiply(ring, head), (200, 40, 60))
    for x in (112, 132):
        paint(layer, stroke_mask(size, [(P(x), P(198)), (P(x + 4), P(208))], P(5)), (230, 140, 40))


def thumb_diya(layer):
    """त्योहार: a lit diya with sparkles on an evening sky."""
    size = layer.size
    twinkles(layer, ((46, 52, 12), (204, 44, 9), (214, 128, 11), (40, 140, 8), (128, 30, 7)), GOLD_LIGHT, 230)
    flame, fd = mask_pen(size)
    fd.ellipse((P(112), P(104), P(144), P(150)), fill=255)
    fd.polygon([(P(113), P(122)), (P(128), P(66)), (P(143), P(122))], fill=255)
    paint(layer, flame.filter(ImageFilter.GaussianBlur(P(18))), (255, 200, 80), 200)
    paint_vgrad(layer, flame, (255, 250, 200), (250, 150, 30), P(70), P(150))
    paint(layer, ellipse_mask(size, (P(121), P(122), P(135), P(148))), WHITE, 220)
    lamp, ld = mask_pen(size)
    ld.chord((P(54), P(110), P(202), P(222)), 0, 180, fill=255)
    ld.polygon([(P(184), P(166)), (P(222), P(150)), (P(200), P(176))], fill=255)
    raised(layer, lamp, (240, 150, 60), (170, 70, 20), P(160), P(222), alpha=110)
    paint(layer, ImageChops.multiply(lamp, rrect_mask(size, (P(50), P(162), P(226), P(174)), P(4))), GOLD)
    dots, dd = mask_pen(size)
    for x in range(84, 180, 18):
        dd.ellipse((P(x - 4), P(190), P(x + 4), P(198)), fill=255)
    paint(layer, dots, GOLD_LIGHT)


def thumb_ball(layer):
    """खेल-कूद: a cricket ball in front of the stumps."""
    size = layer.size
    paint(layer, rect_mask(size, (0, P(200), P(256), P(256))), (90, 160, 70))  # ground
    stumps, sd = mask_pen(size)
    for x in (150, 176, 202):
        sd.rounded_rectangle((P(x - 6), P(70), P(x + 6), P(212)), radius=P(5), fill=255)
    raised(layer, stumps, (250, 232, 190), (220, 190, 130), P(70), P(212), (2, 3), 3, 80)
    paint(layer, rrect_mask(size, (P(140), P(62), P(212), P(70)), P(3)), (210, 170, 110))  # bails
    ball = ellipse_mask(size, (P(40), P(120), P(132), P(212)))
    shadow(layer, ball, (0, 4), 4, 100)
    paint_image(layer, radial(size, (P(72), P(148)), P(70), (240, 80, 70), (150, 20, 30)), ball)
    seam, sm = mask_pen(size)
    sm.arc((P(20), P(110), P(110), P(230)), -60, 40, fill=255, width=P(4))
    for k in range(-50, 40, 12):
        a = math.radians(k)
        cx, cy = P(65) + P(45) * math.cos(a), P(170) + P(60) * math.sin(a)
        sm.line([(cx - P(5), cy - P(2)), (cx + P(5), cy + P(2))], fill=255, width=P(2))
    paint(layer, ImageChops.multiply(seam, ball), WHITE, 230)
    paint(layer, ellipse_mask(size, (P(58), P(134), P(78), P(150))), WHITE, 120)


def thumb_tools(layer):
    """पेशे: a hammer and a spanner crossed."""
    size = layer.size
    # spanner: a bar with an open jaw at the top
    sp, d = mask_pen(size)
    d.polygon(rotated_rect(P(128), P(132), P(24), P(170), 40), fill=255)
    jx, jy = along(P(128), P(132), P(78), 40)
    d.ellipse((jx - P(28), jy - P(28), jx + P(28), jy + P(28)), fill=255)
    bx, by = along(P(128), P(132), -P(80), 40)
    d.ellipse((bx - P(18), by - P(18), bx + P(18), by + P(18)), fill=255)
    jaw = polygon_mask(size, rotated_rect(*along(jx, jy, P(10), 40), P(20), P(44), 40))
    sp = ImageChops.subtract(sp, jaw)
    sp = ImageChops.subtract(sp, ellipse_mask(size, (bx - P(7), by - P(7), bx + P(7), by + P(7))))
    raised(layer, sp, (220, 226, 232), (130, 140, 150), P(40), P(230))
    # hammer: wooden handle, dark head
    hm = polygon_mask(size, rotated_rect(P(128), P(140), P(20), P(160), -40))
    raised(layer, hm, (220, 150, 80), (160, 90, 40), P(60), P(220))
    hx, hy = along(P(128), P(140), P(74), -40)
    head = polygon_mask(size, rotated_rect(hx, hy, P(84), P(34), -40))
    raised(layer, head, (110, 118, 130), (50, 56, 66), hy - P(40), hy + P(40), (0, 3), 3)


def thumb_houses(layer):
    """शहर-गाँव: town buildings behind a village hut."""
    size = layer.size
    towers = [(24, 96, 70), (70, 60, 112), (120, 110, 150), (150, 40, 198), (200, 86, 236)]
    colors = [(120, 140, 170), (90, 110, 150), (140, 150, 180), (80, 100, 140), (110, 130, 165)]
    for (x0, top, x1), col in zip(towers, colors):
        paint(layer, rect_mask(size, (P(x0), P(top), P(x1), P(210))), col)
        w, wd = mask_pen(size)
        for y in range(top + 10, 196, 18):
            for x in range(x0 + 8, x1 - 8, 14):
                wd.rectangle((P(x), P(y), P(x + 7), P(y + 9)), fill=255)
        paint(layer, w, GOLD_LIGHT, 210)
    meadow(layer)
    hut = rrect_mask(size, (P(40), P(168), P(132), P(226)), P(4))
    shadow(layer, hut, (0, 3), 3, 90)
    paint(layer, hut, (236, 200, 140))
    roof = polygon_mask(size, [(P(26), P(174)), (P(86), P(126)), (P(146), P(174))])
    raised(layer, roof, (220, 170, 70), (170, 120, 40), P(126), P(174), (0, 3), 3)
    paint(layer, rrect_mask(size, (P(74), P(186), P(98), P(226)), P(6)), (130, 70, 40))  # door


def thumb_bus(layer):
    """यात्रा: a bus on the road."""
    size = layer.size
    paint(layer, rect_mask(size, (0, P(196), P(256), P(256))), (90, 96, 104))  # road
    dash, dd = mask_pen(size)
    for x in range(0, 256, 40):
        dd.rectangle((P(x + 6), P(224), P(x + 26), P(230)), fill=255)
    paint(layer, dash, WHITE, 220)
    body = rrect_mask(size, (P(28), P(82), P(228), P(196)), P(18))
    raised(layer, body, (252, 196, 60), (232, 130, 30), P(82), P(196), blur=5, alpha=110)
    paint(layer, ImageChops.multiply(body, rrect_mask(size, (P(20), P(150), P(236), P(160)), P(2))), (200, 60, 40))
    win, wd = mask_pen(size)
    for x in range(40, 170, 38):
        wd.rounded_rectangle((P(x), P(96), P(x + 30), P(136)), radius=P(5), fill=255)
    wd.rounded_rectangle((P(184), P(96), P(216), P(136)), radius=P(5), fill=255)
    paint_vgrad(layer, win, (210, 240, 250), (130, 200, 226), P(96), P(136))
    for cx in (72, 186):
        paint(layer, ellipse_mask(size, (P(cx - 22), P(176), P(cx + 22), P(220))), (40, 40, 46))
        paint(layer, ellipse_mask(size, (P(cx - 10), P(188), P(cx + 10), P(208))), (200, 204, 210))
    paint(layer, ellipse_mask(size, (P(214), P(164), P(226), P(176))), (255, 250, 200))


def thumb_book(layer):
    """पढ़ाई-लिखाई: an open book and a pencil."""
    size = layer.size
    cover = polygon_mask(size, [(P(24), P(92)), (P(128), P(110)), (P(232), P(92)), (P(232), P(206)),
                                (P(128), P(224)), (P(24), P(206))])
    shadow(layer, cover, (0, 4), 5, 110)
    paint(layer, cover, (180, 60, 50))
    pages, pd = mask_pen(size)
    pd.polygon([(P(34), P(82)), (P(124), P(100)), (P(124), P(212)), (P(34), P(194))], fill=255)
    pd.polygon([(P(132), P(100)), (P(222), P(82)), (P(222), P(194)), (P(132), P(212))], fill=255)
    paint_vgrad(layer, pages, (255, 253, 246), (240, 230, 210), P(82), P(212))
    lines, ld = mask_pen(size)
    for k in range(5):
        y = 110 + k * 18
        ld.line([(P(46), P(y)), (P(114), P(y + 14))], fill=255, width=P(3))
        ld.line([(P(142), P(y + 14)), (P(210), P(y))], fill=255, width=P(3))
    paint(layer, lines, (150, 160, 180), 200)
    pencil = polygon_mask(size, rotated_rect(P(168), P(64), P(150), P(18), -28))
    shadow(layer, pencil, (0, 3), 3, 90)
    paint(layer, pencil, (250, 196, 50))
    a = math.radians(-28)
    tx, ty = P(168) - P(75) * math.cos(a), P(64) - P(75) * math.sin(a)
    nx, ny = -math.sin(a), math.cos(a)
    tip = [(tx + nx * P(9), ty + ny * P(9)), (tx - nx * P(9), ty - ny * P(9)),
           (tx - math.cos(a) * P(24), ty - math.sin(a) * P(24))]
    paint(layer, polygon_mask(size, tip), (240, 210, 170))
    ex, ey = P(168) + P(75) * math.cos(a), P(64) + P(75) * math.sin(a)
    paint(layer, polygon_mask(size, rotated_rect(ex, ey, P(18), P(18), -28)), (236, 110, 130))  # eraser


# Section key: sky at the top, sky at the bottom, the scene drawn over it.
# A key without a row here gets the star.
THUMBS = {
    "ghar": ((170, 220, 240), (255, 240, 214), thumb_house),
    "prakriti": ((150, 214, 240), (236, 248, 230), thumb_nature),
    "sharir": ((255, 226, 200), (250, 196, 170), thumb_body),
    "vividh": ((26, 110, 116), (10, 60, 68), thumb_star),
    "rasoi": ((255, 232, 196), (250, 200, 150), thumb_pot),
    "janwar": ((180, 230, 240), (226, 246, 220), thumb_bird),
    "tyohar": ((70, 40, 120), (150, 60, 120), thumb_diya),
    "khel": ((170, 220, 250), (150, 210, 120), thumb_ball),
    "peshe": ((210, 236, 232), (160, 210, 204), thumb_tools),
    "shahar": ((190, 226, 246), (246, 236, 210), thumb_houses),
    "yatra": ((170, 220, 246), (236, 240, 220), thumb_bus),
    "padhai": ((250, 240, 216), (236, 214, 176), thumb_book),
}
STAR = "vividh"


# ---------------------------------------------------------------- main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    art = os.path.join(assets, "art")
    thumbs = os.path.join(assets, "thumbnails")
    os.makedirs(art, exist_ok=True)
    os.makedirs(thumbs, exist_ok=True)

    with open(os.path.join(assets, "RemoteConfig.json"), encoding="utf-8-sig") as f:
        prizes = json.load(f)["dialyRewardCoins"]

    out = {
        "bg_menu.png": lambda: background((250, 178, 84), (230, 96, 40), CREAM, 30, (255, 230, 170)),
        "bg_game.png": lambda: background((22, 110, 116), (10, 58, 66), GOLD, 22, (60, 160, 160)),
        "panel.png": lambda: panel((255, 251, 242), CREAM_2, (236, 206, 160)),
        "panel_dark.png": lambda: panel((24, 100, 106), DEEP_TEAL, (60, 150, 150), gloss=16),
        "button_orange.png": lambda: button((246, 128, 40), (178, 66, 14)),
        "button_green.png": lambda: button((52, 176, 92), (22, 112, 56)),
        "button_teal.png": lambda: button((22, 150, 150), (10, 88, 92)),
        "button_red.png": lambda: button((226, 72, 72), (150, 30, 34)),
        "button_grey.png": lambda: button((160, 166, 176), (100, 106, 116)),
        "tile.png": tile,
        "slot.png": lambda: slot((10, 40, 46), 120, (255, 255, 255)),
        "slot_locked.png": lambda: slot((24, 170, 140), 190, (200, 255, 230)),
        "coin.png": lambda: coin(96),
        "coin_small.png": lambda: coin(48),
        "icon_back.png": white(glyph_back),
        "icon_prev.png": white(glyph_chevron, -1),
        "icon_next.png": white(glyph_chevron, 1),
        "icon_settings.png": white(glyph_settings),
        "icon_close.png": white(glyph_close),
        "icon_share.png": white(glyph_share),
        "icon_video.png": white(glyph_video),
        "icon_hint_solve.png": white(glyph_wand),
        "icon_hint_remove.png": white(glyph_trash),
        "icon_hint_reveal.png": white(glyph_eye),
        "icon_sound_on.png": white(glyph_speaker, True),
        "icon_sound_off.png": white(glyph_speaker, False),
        "icon_vibrate_on.png": white(glyph_phone, True),
        "icon_vibrate_off.png": white(glyph_phone, False),
        "icon_lock.png": icon_lock,
        "icon_play.png": white(glyph_play),
        "icon_solved.png": icon_solved,
        "icon_open.png": icon_open,
        "icon_wheel.png": icon_wheel,
        "wheel.png": lambda: wheel_image(prizes),
        "wheel_blank.png": lambda: wheel_image([""] * WHEEL_SECTORS, numbers=False),
        "wheel_pointer.png": wheel_pointer,
        "logo.png": logo,
    }
    for k, (top, bottom) in enumerate(CARD_COLORS):
        out["section_card_%d.png" % k] = (lambda t=top, b=bottom: section_card(t, b))
    for k, col in enumerate(CONFETTI):
        out["confetti_%d.png" % k] = (lambda c=col, i=k: confetti(c, i))

    for name, make in out.items():
        im = make()
        im.save(os.path.join(art, name), optimize=True)
        print("%-24s %dx%d" % (name, im.size[0], im.size[1]))

    # Every drawn section gets its picture, packed or not yet, so a downloaded
    # catalogue that adds one of them finds it; any other key gets the star.
    with open(os.path.join(assets, "Hindi.json"), encoding="utf-8-sig") as f:
        keys = list(THUMBS) + [k for k in json.load(f) if k not in THUMBS]
    for key in keys:
        thumbnail(*THUMBS.get(key, THUMBS[STAR])).save(os.path.join(thumbs, key + ".png"), optimize=True)
        print("thumbnails/%s.png" % key)


if __name__ == "__main__":
    main()
