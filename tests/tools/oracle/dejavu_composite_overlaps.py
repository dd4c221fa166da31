#!/usr/bin/python3
"""The composite glyphs of DejaVu Sans Bold whose decomposed contours overlap,
with FontForge's overlap removal of each as the reference (python3-fontforge).

Prints JSON: {"glyphs": [{"name", "contours": [[x, y, on, ...], ...],
"area", "contourCount"}]}: the contours are the decomposed outline as
fontTools reads it (dejavu_glyph_contours.py composite); area (fontTools'
AreaPen on FontForge's result, absolute) and contourCount are FontForge's
after removeOverlap(). A composite counts as overlapping when removeOverlap()
changes its area by more than one unit^2.
"""
import json
import subprocess
import sys
import os

import fontforge
from fontTools.pens.areaPen import AreaPen

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def area_of(glyph):
    pen = AreaPen()
    glyph.draw(pen)
    return abs(pen.value)


def main():
    out = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "dejavu_glyph_contours.py"), FONT, "composite"],
                         check=True, capture_output=True, text=True).stdout
    decomposed = {g["name"]: g["contours"] for g in json.loads(out)["glyphs"]}
    font = fontforge.open(FONT)
    result = []
    for name in sorted(decomposed):
        if name not in font:
            continue
        g = font[name]
        g.unlinkRef()
        before = area_of(g)
        g.removeOverlap()
        after = area_of(g)
        if abs(after - before) <= 1:
            continue
        result.append({"name": name, "contours": decomposed[name], "area": after,
                       "contourCount": len(g.foreground)})
    json.dump({"glyphs": result}, sys.stdout)


if __name__ == "__main__":
    main()
