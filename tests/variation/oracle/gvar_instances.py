"""Instances of a variable TrueType font made by fontTools' instancer.

gvar_instances.py FONT STEP W,S [W,S ...]

For each location (user values of the first two axes, wght and slnt):
  L <w> <s> <normalised w> <normalised s>
then for every STEP-th glyph in glyph order:
  P <index> <advance width> <x,y;x,y;...: the points of a simple glyph, the
    component offsets of a composite one, - for an empty glyph>
The instancer rounds the coordinates to integers.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools.varLib.models import normalizeLocation


def main():
    path, step = sys.argv[1], int(sys.argv[2])
    base = TTFont(path)
    axes = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in base["fvar"].axes}
    tags = [a.axisTag for a in base["fvar"].axes]
    order = base.getGlyphOrder()
    for loc in sys.argv[3:]:
        w, s = (float(v) for v in loc.split(","))
        user = {tags[0]: w, tags[1]: s}
        norm = normalizeLocation(user, axes)
        print("L %r %r %r %r" % (w, s, norm[tags[0]], norm[tags[1]]))
        inst = instancer.instantiateVariableFont(TTFont(path), user)
        glyf, hmtx = inst["glyf"], inst["hmtx"]
        for index in range(0, len(order), step):
            name = order[index]
            g = glyf[name]
            if g.isComposite():
                pts = ";".join("%d,%d" % (c.x, c.y) for c in g.components)
            elif g.numberOfContours > 0:
                coords = g.getCoordinates(glyf)[0]
                pts = ";".join("%d,%d" % (x, y) for x, y in coords)
            else:
                pts = "-"
            print("P %d %d %s" % (index, hmtx.metrics[name][0], pts))


if __name__ == "__main__":
    main()
