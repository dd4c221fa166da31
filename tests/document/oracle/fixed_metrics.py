# Checks exports of DejaVu Sans after whole-font fixed metrics and after
# their undo.
# Usage: fixed_metrics.py <original> <bearings> <bearings-undone> <width> <width-undone>
# bearings: fixed side bearings 50/50; width: fixed advance width 600.
# The bearings are measured on the ink (the curves' own extent), which is
# the point box (glyf xMin, xMax) unless an off-curve point lies beyond the
# curve. Prints "bearings ok" when every glyph with outlines (simple or
# composite; empty glyphs have no bounds) has hmtx lsb = glyf xMin, an ink
# left edge at 50 and an advance of the ink width + 100 (both within the
# rounding of the exported points), and lsb 50 and advance xMax - xMin + 100
# where the ink box is the point box; "width ok" when every advance is 600;
# after each, "undo ok" when every table of the undone export equals the
# original's (head's modified and checkSumAdjustment aside); otherwise what
# differs.
import io
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


def dump(path):
    font = TTFont(path)
    font["head"].modified = 0
    font["head"].checkSumAdjustment = 0
    tables = {}
    for tag in sorted(font.keys()):
        if tag == "GlyphOrder":
            continue
        out = io.StringIO()
        font.saveXML(out, tables=[tag])
        tables[tag] = out.getvalue()
    return tables


def check_undo(original, undone):
    differing = sorted(t for t in set(original) | set(undone) if original.get(t) != undone.get(t))
    print("undo ok" if not differing else "undo differs in " + " ".join(differing))


def main():
    original, bearings, bearings_undone, width, width_undone = sys.argv[1:6]
    base = dump(original)

    font = TTFont(bearings)
    glyf, hmtx, glyphs = font["glyf"], font["hmtx"], font.getGlyphSet()
    wrong = []
    for name in font.getGlyphOrder():
        g = glyf[name]
        if g.numberOfContours == 0 or not hasattr(g, "xMin"):
            continue
        advance, lsb = hmtx[name]
        pen = BoundsPen(glyphs)
        glyphs[name].draw(pen)
        ink_min, _, ink_max, _ = pen.bounds
        ok = lsb == g.xMin and abs(ink_min - 50) <= 1 and abs(advance - (ink_max - ink_min + 100)) <= 1.5
        if abs(ink_min - g.xMin) < 1e-9 and abs(ink_max - g.xMax) < 1e-9:
            ok = ok and lsb == 50 and advance == g.xMax - g.xMin + 100
        if not ok:
            wrong.append((name, advance, lsb, g.xMin, g.xMax, ink_min, ink_max))
    print("bearings ok" if not wrong else "bearings wrong for %d glyphs: %s" % (len(wrong), wrong[:5]))
    check_undo(base, dump(bearings_undone))

    font = TTFont(width)
    hmtx = font["hmtx"]
    wrong = [(n, hmtx[n][0]) for n in font.getGlyphOrder() if hmtx[n][0] != 600]
    print("width ok" if not wrong else "width wrong for %d glyphs: %s" % (len(wrong), wrong[:5]))
    check_undo(base, dump(width_undone))


main()
