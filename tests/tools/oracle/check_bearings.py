"""Checks the side bearings of an exported font.

Usage: check_bearings.py FONT BEARING
Every simple glyph with ink must have its ink (fontTools' BoundsPen, curve
extremes rather than control points) BEARING units from the origin and from
the advance, within one unit for the rounding of exported points, and the
hmtx lsb must equal the glyf xMin. (A composite follows its components,
which may have been moved after it.) Prints "ok", or the first glyphs that
differ.
"""

import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    bearing = int(sys.argv[2])
    glyf, hmtx = font["glyf"], font["hmtx"]
    wrong = []
    for name in font.getGlyphOrder():
        g = glyf[name]
        if g.numberOfContours <= 0:
            continue
        pen = BoundsPen(None)
        g.draw(pen, glyf)
        if pen.bounds is None:
            continue
        x0, _, x1, _ = pen.bounds
        g.recalcBounds(glyf)
        advance, lsb = hmtx[name]
        if lsb != g.xMin or abs(x0 - bearing) > 1 or abs(advance - x1 - bearing) > 1:
            wrong.append(f"{name} lsb {lsb} xMin {g.xMin} ink {x0}..{x1} advance {advance}")
    print("ok" if not wrong else "\n".join(wrong[:10]))


if __name__ == "__main__":
    main()
