"""Checks that every composite glyph of a TrueType source is drawn, in an
exported font without components, as its components are drawn there.

    /usr/bin/python3 cff2_composites.py OURS SOURCE [AXIS=VALUE,...]

At the default and at the given normalized location, each composite of
the source's glyf table is drawn from OURS, and so is each of its
components, moved by the component's offset; the two point sets (every
point of every segment, rounded) must match within a unit and not be
empty. Glyphs are
matched by index (the export may rename them). Prints one
line per composite ("Agrave ok") and then "ok" or "failed".
"""
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont


def points(glyphs, name, transform=(1, 0, 0, 1, 0, 0)):
    rec = RecordingPen()
    glyphs[name].draw(TransformPen(rec, transform))
    out = set()
    for op, args in rec.value:
        if op == "addComponent":
            raise ValueError(f"{name} holds a component")
        for p in args:
            out.add((round(p[0]), round(p[1])))
    return out


def near(a, b):
    """Every point of a lies within a unit of a point of b (a composite
    rounded as a whole may round a half the other way than its component
    rounded alone)."""
    return all(any(abs(p[0] - q[0]) <= 1 and abs(p[1] - q[1]) <= 1 for q in b) for p in a)


def main(ours_path, source_path, location=""):
    ours, source = TTFont(ours_path), TTFont(source_path)
    loc = {k: float(v) for k, v in (p.split("=") for p in location.split(",") if p)}
    glyf = source["glyf"]
    # Ours by glyph index: the export may rename glyphs.
    rename = dict(zip(source.getGlyphOrder(), ours.getGlyphOrder()))
    ok = True
    for glyphs in (ours.getGlyphSet(), ours.getGlyphSet(location=loc, normalized=True)):
        for name in source.getGlyphOrder():
            glyph = glyf[name]
            if not glyph.isComposite():
                continue
            expected = set()
            for c in glyph.components:
                x, y = c.getComponentInfo()[1][4:]
                expected |= points(glyphs, rename[c.glyphName], (1, 0, 0, 1, x, y))
            drawn = points(glyphs, rename[name])
            good = bool(drawn) and near(drawn, expected) and near(expected, drawn)
            print(name, "ok" if good else f"differs {sorted(drawn ^ expected)[:4]}")
            ok = ok and good
    print("ok" if ok else "failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
