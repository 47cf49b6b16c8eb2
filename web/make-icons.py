#!/usr/bin/python3
"""Draws the page's icons (web/icons/) from the game's logo. Run by hand after the logo changes;
needs Pillow (Debian: python3-pil)."""
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
logo = Image.open(os.path.join(HERE, "..", "assets", "art", "logo.png")).convert("RGBA")
for size in (192, 512):
    icon = Image.new("RGBA", (size, size), (255, 248, 234, 255))
    w = int(size * 0.74)  # inside the round safe zone of a maskable icon
    h = round(logo.height * w / logo.width)
    icon.alpha_composite(logo.resize((w, h), Image.LANCZOS), ((size - w) // 2, (size - h) // 2))
    icon.convert("RGB").save(os.path.join(HERE, "icons", f"icon-{size}.png"), optimize=True)
