"""Masters of Inter's variable font and fontTools' interpolation checks.

  inter_masters.py FONT [PER_KIND]

Makes four static masters with fontTools' instancer (wght 100, 400 and 900
at slnt 0; wght 400 at slnt -10) and prints one JSON document:

  masters:   names and, per master, every glyph as its own contours
             ([x, y, on-curve] lists) or components ([glyph, xx, xy, yx, yy,
             dx, dy]) as the glyf table stores them;
  problems:  per glyph, the problem types fontTools.varLib.interpolatable
             reports over the four unmodified masters;
  mutations: for PER_KIND seeded glyphs (default 40) of each kind, a
             structural change of the 900 master (a contour dropped, an
             on-curve point between two lines dropped, an on-curve point
             made off-curve), its contours, and the problem types fontTools
             reports for the 400 master against the changed one.
"""
import json
import random
import sys

from fontTools.pens.pointPen import PointToSegmentPen
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools.varLib import interpolatable

LOCATIONS = [("wght100", {"wght": 100, "slnt": 0}), ("wght400", {"wght": 400, "slnt": 0}),
             ("wght900", {"wght": 900, "slnt": 0}), ("wght400slnt-10", {"wght": 400, "slnt": -10})]


def glyph_record(font, name):
    glyf = font["glyf"]
    g = glyf[name]
    if g.isComposite():
        comps = []
        for c in g.components:
            if hasattr(c, "transform"):
                (xx, xy), (yx, yy) = c.transform
            else:
                xx, xy, yx, yy = 1.0, 0.0, 0.0, 1.0
            comps.append([c.glyphName, float(xx), float(xy), float(yx), float(yy), float(c.x), float(c.y)])
        return {"k": comps}
    coords, ends, flags = g.getCoordinates(glyf)
    out, start = [], 0
    for end in ends:
        out.append([[float(x), float(y), bool(flags[i] & 1)] for i, (x, y) in enumerate(coords[start:end + 1], start)])
        start = end + 1
    return {"c": out}


class PointsGlyph:
    """A quadratic glyph drawn from contour point lists."""

    def __init__(self, contours):
        self.contours = contours

    def draw(self, pen, **kwargs):
        ppen = PointToSegmentPen(pen)
        for contour in self.contours:
            ppen.beginPath()
            n = len(contour)
            for i, (x, y, on) in enumerate(contour):
                if not on:
                    seg = None
                else:
                    seg = "line" if contour[(i - 1) % n][2] else "qcurve"
                ppen.addPoint((x, y), segmentType=seg)
            ppen.endPath()


class GlyphSetWith(dict):
    pass


def problem_types(glyphsets, name):
    try:
        found = interpolatable.test(glyphsets, glyphs=[name], names=[str(i) for i in range(len(glyphsets))])
    except Exception as e:  # a crash of the checker counts as a problem of its own
        return ["error: %s" % e]
    return sorted({p["type"] for p in found.get(name, [])})


def mutate(kind, contours, rng):
    if kind == "drop_contour":
        if len(contours) < 2:
            return None
        k = rng.randrange(len(contours))
        return contours[:k] + contours[k + 1:]
    candidates = []
    for ci, c in enumerate(contours):
        n = len(c)
        for pi, p in enumerate(c):
            if not p[2] or n < 4:
                continue
            if kind == "drop_on_between_lines" and not (c[pi - 1][2] and c[(pi + 1) % n][2]):
                continue
            candidates.append((ci, pi))
    if not candidates:
        return None
    ci, pi = rng.choice(candidates)
    out = [list(map(list, c)) for c in contours]
    if kind == "drop_on_between_lines":
        del out[ci][pi]
    else:
        out[ci][pi][2] = False
    return out


def main():
    path = sys.argv[1]
    per_kind = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    var = TTFont(path)
    fonts = [instancer.instantiateVariableFont(var, loc, inplace=False) for _, loc in LOCATIONS]
    order = fonts[0].getGlyphOrder()
    masters = [{n: glyph_record(f, n) for n in order} for f in fonts]
    glyphsets = [f.getGlyphSet() for f in fonts]
    problems = {}
    found = interpolatable.test(glyphsets, names=[n for n, _ in LOCATIONS])
    for name, items in found.items():
        problems[name] = sorted({p["type"] for p in items})

    rng = random.Random(40)
    simple = [n for n in order if "c" in masters[2][n] and masters[2][n]["c"]]
    mutations = []
    for kind in ("drop_contour", "drop_on_between_lines", "on_made_off"):
        names = list(simple)
        rng.shuffle(names)
        made = 0
        for name in names:
            if made == per_kind:
                break
            changed = mutate(kind, masters[2][name]["c"], rng)
            if changed is None:
                continue
            mutated = GlyphSetWith(glyphsets[2])
            mutated[name] = PointsGlyph(changed)
            mutations.append({"kind": kind, "n": name, "c": changed,
                              "types": problem_types([glyphsets[1], mutated], name)})
            made += 1
    json.dump({"masters": [n for n, _ in LOCATIONS], "glyphs": order, "data": masters, "problems": problems,
               "mutations": mutations}, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()
