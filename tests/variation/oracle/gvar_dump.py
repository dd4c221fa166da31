"""Glyph variations of a variable TrueType font as fontTools sees them.

gvar_dump.py FONT [BLOB]

For every glyph in glyph order:
  G <index> <s|c|e> <component count> <advance width> <points per contour, comma-separated or -> <x,y;x,y;... or ->
                                  (the points of a simple glyph, the component
                                  offsets of a composite one)
then per tuple variation header of the glyph:
  H <start> <peak> <end>          each a comma-separated tuple in axis order
  D <dx,dy;dx,dy;...>             one delta per point (components for a
                                  composite glyph) and the four phantom points,
                                  untouched points completed by iup_delta on the
                                  default coordinates and rounded half to even.

Without BLOB the variations come from the font's gvar table. With BLOB they
are decoded from a file a test wrote: a big-endian uint32 shared-tuple count,
the shared tuples as F2Dot14 values (axis count each), then per glyph a uint32
length and that many bytes of GlyphVariationData.
"""
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import _g_v_a_r
from fontTools.varLib.iup import iup_delta


def fmt_tuple(t):
    return ",".join(repr(float(v)) for v in t)


def main():
    font = TTFont(sys.argv[1])
    axis_tags = [a.axisTag for a in font["fvar"].axes]
    glyf = font["glyf"]
    order = font.getGlyphOrder()
    blob_vars = None
    if len(sys.argv) > 2:
        data = open(sys.argv[2], "rb").read()
        (count,) = struct.unpack(">I", data[:4])
        pos = 4
        shared = []
        for _ in range(count):
            vals = struct.unpack(">%dh" % len(axis_tags), data[pos:pos + 2 * len(axis_tags)])
            pos += 2 * len(axis_tags)
            shared.append({tag: v / 16384.0 for tag, v in zip(axis_tags, vals)})
        blob_vars = []
        for _ in order:
            (length,) = struct.unpack(">I", data[pos:pos + 4])
            pos += 4
            blob_vars.append(data[pos:pos + length])
            pos += length
    gvar = font["gvar"]
    for index, name in enumerate(order):
        g = glyf[name]
        coords, controls = glyf._getCoordinatesAndControls(name, font["hmtx"].metrics, None)
        ends = list(controls[1])
        if g.isComposite():
            kind, comps, contours = "c", len(g.components), "-"
            points = ";".join("%d,%d" % (c.x, c.y) for c in g.components)
        elif g.numberOfContours > 0:
            kind, comps = "s", 0
            counts, start = [], 0
            for e in g.endPtsOfContours:
                counts.append(e - start + 1)
                start = e + 1
            contours = ",".join(str(c) for c in counts)
            points = ";".join("%d,%d" % (x, y) for x, y in coords[:-4])
        else:
            kind, comps, contours, points = "e", 0, "-", "-"
        advance = font["hmtx"].metrics[name][0]
        print("G %d %s %d %d %s %s" % (index, kind, comps, advance, contours, points))
        point_count = len(coords)
        if blob_vars is None:
            variations = gvar.variations.get(name, [])
        elif blob_vars[index]:
            variations = _g_v_a_r.decompileGlyph_(point_count, shared, axis_tags, blob_vars[index])
        else:
            variations = []
        for var in variations:
            start = [var.axes.get(t, (0, 0, 0))[0] for t in axis_tags]
            peak = [var.axes.get(t, (0, 0, 0))[1] for t in axis_tags]
            end = [var.axes.get(t, (0, 0, 0))[2] for t in axis_tags]
            print("H %s %s %s" % (fmt_tuple(start), fmt_tuple(peak), fmt_tuple(end)))
            deltas = var.coordinates
            if kind == "c" or None not in deltas:
                full = [d if d is not None else (0, 0) for d in deltas]
            else:
                full = iup_delta(deltas, coords, ends)
            print("D " + ";".join("%d,%d" % (round(x), round(y)) for x, y in full))


if __name__ == "__main__":
    main()
