#!/usr/bin/python3
"""Writes the glyph names of DejaVu Sans and Noto Sans (Debian packages
fonts-dejavu-core and fonts-noto-core), one per line in glyph order, to
tests/model/data/glyph_names_dejavu_noto.txt. Run it again when the fonts
change; the file is committed."""
import os
import sys

from fontTools.ttLib import TTFont

FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
]

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "glyph_names_dejavu_noto.txt")
with open(out, "w", encoding="utf-8", newline="\n") as f:
    for path in FONTS:
        f.write("# " + os.path.basename(path) + "\n")
        for name in TTFont(path, lazy=True).getGlyphOrder():
            f.write(name + "\n")
print(out, file=sys.stderr)
