#!/usr/bin/python3
"""Draws the page's icons (web/icons/): the game's name, अक्षर, in the logo's colours, large
enough to read on a 48-pixel launcher; a maskable one with the word inside the round safe zone;
and the manifest's screenshots (web/screenshots/) from the phone pictures in docs/. Run by hand
after either changes; needs Pillow with raqm (Debian: python3-pil, libraqm0) and the Noto
Devanagari font."""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
FONT = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"
ORANGE, CREAM = (242, 112, 36), (255, 248, 234)
WORD = "अक्षर"


def icon(size, width, rounded):
    """The word centred, `width` of the icon wide; rounded corners or full bleed (maskable)."""
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    if rounded:
        d.rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 5, fill=ORANGE)
    else:
        d.rectangle((0, 0, size, size), fill=ORANGE)
    pt = size
    while True:
        font = ImageFont.truetype(FONT, pt, layout_engine=ImageFont.Layout.RAQM)
        l, t, r, b = d.textbbox((0, 0), WORD, font=font, language="hi")
        if r - l <= width * size:
            break
        pt -= 2
    d.text(((size - (r - l)) / 2 - l, (size - (b - t)) / 2 - t), WORD, font=font, fill=CREAM, language="hi")
    return im


os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
for size in (192, 512):
    icon(size, 0.86, True).save(os.path.join(HERE, "icons", f"icon-{size}.png"), optimize=True)
# Launchers cut a maskable icon to a circle or a squircle: the word stays inside the middle 80 %.
icon(512, 0.62, False).convert("RGB").save(os.path.join(HERE, "icons", "icon-maskable-512.png"), optimize=True)

os.makedirs(os.path.join(HERE, "screenshots"), exist_ok=True)
for name in ("start", "riddle"):
    src = os.path.join(ROOT, "docs", f"web-{name}.png")
    if os.path.exists(src):
        shot = Image.open(src).convert("RGB")
        shot = shot.resize((shot.width // 2, shot.height // 2), Image.LANCZOS)
        shot.save(os.path.join(HERE, "screenshots", f"{name}.jpg"), quality=80, optimize=True)
