"""FontForge's union of the overlapping composites of a TrueType font.

Usage: remove_overlap.py FONT
For every composite glyph whose decomposed contours overlap (FontForge's
removeOverlap gives fewer contours), prints its name, the number of
contours after removeOverlap and the absolute area they enclose.
"""

import sys

import fontforge


def contour_area(contour):
    """Signed area of a quadratic contour (implied on-curve points between
    two off-curve points)."""
    points = [(p.x, p.y, p.on_curve) for p in contour]
    n = len(points)
    if n < 2:
        return 0.0
    start = next((i for i, p in enumerate(points) if p[2]), None)
    if start is None:
        a, b = points[0], points[1]
        points.insert(0, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True))
        start, n = 0, n + 1
    seq = points[start:] + points[:start] + [points[start]]
    area = 0.0
    cur = seq[0]
    i = 1
    while i < len(seq):
        p = seq[i]
        if p[2]:
            area += cur[0] * p[1] - p[0] * cur[1]
            cur = p
            i += 1
            continue
        nxt = seq[i + 1] if i + 1 < len(seq) else seq[0]
        end = nxt if nxt[2] else ((p[0] + nxt[0]) / 2, (p[1] + nxt[1]) / 2, True)
        c01 = cur[0] * p[1] - p[0] * cur[1]
        c12 = p[0] * end[1] - end[0] * p[1]
        c02 = cur[0] * end[1] - end[0] * cur[1]
        area += (2 * c01 + 2 * c12 + c02) / 3
        cur = end
        i += 2 if nxt[2] else 1
    return area / 2


def main():
    font = fontforge.open(sys.argv[1])
    for glyph in font.glyphs():
        if not glyph.references or glyph.foreground.isEmpty() and not glyph.references:
            continue
        glyph.unlinkRef()
        layer = glyph.foreground
        before = len(layer)
        layer.removeOverlap()
        if len(layer) >= before:
            continue
        area = abs(sum(contour_area(c) for c in layer))
        print(glyph.glyphname, len(layer), repr(area))
    font.close()


if __name__ == "__main__":
    main()
