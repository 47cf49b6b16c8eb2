#!/usr/bin/env bash
# Prepares what the page packs: the game's assets with the sounds as OGG Vorbis (under their own
# names: SDL_mixer tells the format from the file's first bytes, so the game loads them as
# before) and the fonts, the Latin face cut down to the Latin letters, punctuation and symbols,
# the symbol faces to their common blocks.
# Only files whose source is newer are redone, so an unchanged tree relinks nothing.
#   web/pack-assets.sh OUT_DIR        writes OUT_DIR/assets and OUT_DIR/fonts
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
fonts=/usr/share/fonts/truetype/noto
mkdir -p "$out/assets" "$out/fonts"

newer() { [ ! -e "$2" ] || [ "$1" -nt "$2" ] || [ "$0" -nt "$2" ]; }  # source target

# Everything but the sounds as is.
(cd "$root/assets" && find . -type f ! -name '*.wav') | while read -r f; do
  if newer "$root/assets/$f" "$out/assets/$f"; then
    mkdir -p "$(dirname "$out/assets/$f")"
    cp "$root/assets/$f" "$out/assets/$f"
  fi
done
# Files gone from the source go from the pack too.
(cd "$out/assets" && find . -type f) | while read -r f; do
  [ -e "$root/assets/$f" ] || rm -f "$out/assets/$f"
done
mkdir -p "$out/assets/sounds"
for w in "$root"/assets/sounds/*.wav; do
  t="$out/assets/sounds/$(basename "$w")"
  if newer "$w" "$t"; then
    oggenc -Q -q 3 -o "$t.ogg" "$w"
    mv "$t.ogg" "$t"
  fi
done

# The symbol faces only for the symbol blocks a text might use (arrows, maths, shapes, signs,
# dingbats): the rest of them (chess, braille, old scripts...) is most of their size.
symbols="U+0020,U+00A0,U+00D7,U+00F7,U+2190-21FF,U+2200-22FF,U+2300-23FF,U+25A0-25FF,U+2600-27BF,U+2B00-2BFF"
latin="U+0020-007E,U+00A0-017F,U+0192,U+02C6-02DD,U+2000-206F,U+20A0-20CF,U+2100-215F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+FEFF,U+FFFD"
for f in NotoSansDevanagari-Regular NotoSansDevanagari-Bold NotoSans-Regular NotoSans-Bold \
         NotoSansSymbols2-Regular NotoSansSymbols-Regular NotoSansSymbols-Bold; do
  src="$fonts/$f.ttf" dst="$out/fonts/$f.ttf"
  [ -e "$src" ] || continue
  newer "$src" "$dst" || continue
  case "$f" in
    NotoSans-*) pyftsubset "$src" --unicodes="$latin" --layout-features='*' --notdef-outline --output-file="$dst.tmp" ;;
    NotoSansSymbols*) pyftsubset "$src" --unicodes="$symbols" --layout-features='*' --notdef-outline --output-file="$dst.tmp" ;;
    *) cp "$src" "$dst.tmp" ;;  # Devanagari whole: a downloaded riddle may use any letter
  esac
  mv "$dst.tmp" "$dst"
done
