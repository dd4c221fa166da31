"""Reference results of the transform-script outline operations.

Usage: transform_ops.py FONT

Every simple glyph (contours, no components) of FONT is taken through this
chain of operations, each about its own reference point found with
fontTools' BoundsPen on the glyph as the previous step left it:

  0 Move (30, -20)
  1 Scale 90 % x 110 % about the ink box's right top, bearings scaled
  2 Scale 150 % x 50 % about the fixed point (100, 200), bearings scaled
  3 Rotate 30 degrees clockwise about the fixed point (100, 200)
  4 Rotate 15 degrees clockwise about the ink box's left bottom
  5 Skew 10 degrees horizontally, 5 vertically about the ink box's middle
  6 Mirror horizontally about the ink box's centre, bearings exchanged
  7 Italic 12 degrees about half the cap height (0.7 em without one)

Scaling sets the side bearings to round(old bearing x sx) (halves to even)
and mirroring exchanges them, moving the outline horizontally to the new
left bearing; the advance follows (never below 0). Contours of a single point hold no ink
and are left out of the boxes. Prints one line per glyph: the name, then for each step the
six numbers (xx, xy, yx, yy, dx, dy) of the affine map from the original
points to the points after that step.
"""

import math
import sys

from fontTools.misc.transform import Transform
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen


def replay(value, pen):
    for op, args in value:
        getattr(pen, op)(*args)
from fontTools.ttLib import TTFont


def about(point, t):
    x, y = point
    return Transform().translate(x, y).transform(t).translate(-x, -y)


def main():
    font = TTFont(sys.argv[1])
    glyph_set = font.getGlyphSet()
    hmtx = font["hmtx"]
    os2 = font["OS/2"]
    # Without a cap height in OS/2 the importer takes 0.7 em.
    cap = getattr(os2, "sCapHeight", 0) or round(font["head"].unitsPerEm * 0.7)
    half_cap = int(cap / 2)
    glyf = font["glyf"] if "glyf" in font else None
    for name in font.getGlyphOrder():
        if glyf is not None:
            g = glyf[name]
            if g.isComposite() or g.numberOfContours <= 0:
                continue
        rec = RecordingPen()
        if glyf is not None:
            # The glyf coordinates as stored (the glyph set would move the
            # glyph to the hmtx lsb where the two disagree).
            glyf[name].draw(rec, glyf)
        else:
            glyph_set[name].draw(rec)
        if not rec.value or any(op == "addComponent" for op, _ in rec.value):
            continue
        advance = hmtx[name][0]
        current = Transform()
        # A contour of one point holds no ink (the editor's ink box leaves
        # it out).
        ink = []
        for i, (op, args) in enumerate(rec.value):
            if op == "moveTo" and i + 1 < len(rec.value) and rec.value[i + 1][0] in ("closePath", "endPath"):
                continue
            if op in ("closePath", "endPath") and i > 0 and rec.value[i - 1][0] == "moveTo":
                continue
            ink.append((op, args))

        def bounds():
            pen = BoundsPen(glyph_set)
            replay(ink, TransformPen(pen, current))
            return pen.bounds

        steps = []

        def apply(t):
            nonlocal current
            current = t.transform(current)
            steps.append(current)

        def box_point(corner):
            x0, y0, x1, y1 = bounds()
            xs = {"L": x0, "M": (x0 + x1) / 2, "R": x1}
            ys = {"B": y0, "M": (y0 + y1) / 2, "T": y1}
            return xs[corner[0]], ys[corner[1]]

        def set_bearings(t, left_of, right_of):
            """Applies t, then sets the bearings (the old ones mapped by
            left_of and right_of) as the editor's InitSB does: the ink moves
            to the new left bearing, the advance follows."""
            nonlocal current, advance
            x0, _, x1, _ = bounds()
            lsb, rsb = round(x0), round(advance - x1)
            current = t.transform(current)
            new_left, new_right = left_of(lsb, rsb), right_of(lsb, rsb)
            x0, _, x1, _ = bounds()
            current = Transform().translate(new_left - x0, 0).transform(current)
            advance = max(0, new_left + (x1 - x0) + new_right)  # an advance is never negative
            steps.append(current)

        apply(Transform().translate(30, -20))
        set_bearings(about(box_point("RT"), Transform().scale(0.9, 1.1)), lambda l, r: round(l * 0.9),
                     lambda l, r: round(r * 0.9))
        set_bearings(about((100, 200), Transform().scale(1.5, 0.5)), lambda l, r: round(l * 1.5),
                     lambda l, r: round(r * 1.5))
        apply(about((100, 200), Transform().rotate(math.radians(-30))))
        apply(about(box_point("LB"), Transform().rotate(math.radians(-15))))
        apply(about(box_point("MM"), Transform().skew(math.radians(10), math.radians(-5))))
        set_bearings(about(box_point("MM"), Transform().scale(-1, 1)), lambda l, r: r, lambda l, r: l)
        apply(about((0, half_cap), Transform().skew(math.radians(12), 0)))
        print(name, " ".join(" ".join(repr(v) for v in t) for t in steps))


if __name__ == "__main__":
    main()
