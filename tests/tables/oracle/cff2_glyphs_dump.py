"""The outlines of a CFF2 font at each master, drawn by fontTools.

cff2_glyphs_dump.py FONT [TUPLE ...]

Without tuples, the distinct start, peak and end tuples of the CFF2 variation
store are taken (the default one too). First the glyph names:
  N <glyph> <name>
then, for each normalised location:
  L <n1,n2,...>
  P <glyph> <advance> <contours>
contours: "|"-separated, each "x,y,o;x,y,c;..." with o for on-curve and c for
control points: the start, then per segment its control points and end; a
closing point that repeats the start is dropped. "-" for no contours.
"""
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def tuples_of(font):
    tags = [a.axisTag for a in font["fvar"].axes] if "fvar" in font else []
    found = {tuple(0.0 for _ in tags)}
    top = font["CFF2"].cff.topDictIndex[0]
    store = getattr(top, "VarStore", None)
    if store is not None:
        for r in store.otVarStore.VarRegionList.Region:
            for k in range(3):
                found.add(tuple(round([a.StartCoord, a.PeakCoord, a.EndCoord][k] * 16384) / 16384
                                for a in r.VarRegionAxis))
    return tags, sorted(found)


def fmt(v):
    v = round(v, 4)
    return "%.4f" % (0.0 if v == 0 else v)


def contours(recording):
    out, current = [], None
    for op, args in recording.value:
        if op == "moveTo":
            current = [(args[0], "o")]
        elif op == "lineTo":
            current.append((args[0], "o"))
        elif op == "curveTo":
            current += [(args[0], "c"), (args[1], "c"), (args[2], "o")]
        elif op in ("closePath", "endPath"):
            if len(current) > 1 and current[-1][1] == "o" and current[-1][0] == current[0][0]:
                current.pop()
            out.append(current)
            current = None
    return "|".join(";".join("%s,%s,%s" % (fmt(p[0]), fmt(p[1]), k) for p, k in c) for c in out) or "-"


def main():
    path = sys.argv[1]
    font = TTFont(path)
    tags, tuples = tuples_of(font)
    if len(sys.argv) > 2:
        tuples = [tuple(float(v) for v in t.split(",")) for t in sys.argv[2:]]
    order = font.getGlyphOrder()
    for index, name in enumerate(order):
        print("N %d %s" % (index, name))
    for t in tuples:
        print("L %s" % ",".join(fmt(v) for v in t))
        glyphset = font.getGlyphSet(location=dict(zip(tags, t)), normalized=True) if tags else font.getGlyphSet()
        for index, name in enumerate(order):
            pen = RecordingPen()
            glyph = glyphset[name]
            glyph.draw(pen)
            print("P %d %s %s" % (index, fmt(glyph.width), contours(pen)))


if __name__ == "__main__":
    main()
