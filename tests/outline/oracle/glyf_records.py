#!/usr/bin/python3
"""Dumps glyf records as text lines for the outline tests.

    /usr/bin/python3 glyf_records.py font <font>
        first line: "T <glyf offset> <glyf length>"; second: "L" and the loca
        offsets (relative to glyf, one more than the glyph count); third: "N"
        and the glyph names; then one line per glyph in glyph order (below).
    /usr/bin/python3 glyf_records.py records <font> <records file>
        the records file holds, per glyph, a 32-bit big-endian length and
        that many bytes of a glyf record written by the outline; prints one
        line per record, decoded with fontTools (Glyph(data).expand).
    /usr/bin/python3 glyf_records.py decomposed <font> <count>
        for up to <count> composite glyphs: "name|end points|x,y;...|ink box|
        control box" with fontTools' getCoordinates and the BoundsPen and
        ControlBoundsPen of the drawn glyph (empty boxes where fontTools
        cannot draw the glyph: point-matched components).

Glyph lines: "E" for an empty glyph; "S|box|end points|x,y,on;...|instruction
hex" for a simple glyph; "C|box|glyph,flags,dx,dy,xx,xy,yx,yy;...|instruction
hex" for a composite. Component flags keep only ROUND_XY_TO_GRID,
USE_MY_METRICS, SCALED_COMPONENT_OFFSET and UNSCALED_COMPONENT_OFFSET (the
rest is how a writer chooses to encode); point-matched components print
"m<first>,<second>" in place of the offsets.
"""
import struct
import sys

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph

KEPT_FLAGS = 0x0004 | 0x0200 | 0x0800 | 0x1000


def num(v):
    return "%.6f" % v


def line(g, glyf):
    if g.numberOfContours == 0:
        return "E"
    box = "%d,%d,%d,%d" % (g.xMin, g.yMin, g.xMax, g.yMax)
    instr = g.program.getBytecode().hex() if hasattr(g, "program") else ""
    if g.isComposite():
        comps = []
        for c in g.components:
            xx, xy, yx, yy = 1.0, 0.0, 0.0, 1.0
            if hasattr(c, "transform"):
                (xx, xy), (yx, yy) = c.transform
            where = "%d,%d" % (c.x, c.y) if hasattr(c, "x") and c.x is not None and not hasattr(c, "firstPt") \
                else "m%d,%d" % (c.firstPt, c.secondPt)
            comps.append("%d,%d,%s,%s,%s,%s,%s" % (glyf.getGlyphID(c.glyphName), c.flags & KEPT_FLAGS, where,
                                                   num(xx), num(xy), num(yx), num(yy)))
        return "C|%s|%s|%s" % (box, ";".join(comps), instr)
    coords = g.coordinates
    pts = ";".join("%d,%d,%d" % (x, y, f & 1) for (x, y), f in zip(coords, g.flags))
    return "S|%s|%s|%s|%s" % (box, ",".join(str(e) for e in g.endPtsOfContours), pts, instr)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    font = TTFont(path)
    glyf = font["glyf"]
    if mode == "font":
        entry = font.reader.tables["glyf"]
        print("T %d %d" % (entry.offset, entry.length))
        print("L " + " ".join(str(o) for o in font["loca"].locations))
        print("N " + " ".join(font.getGlyphOrder()))
        for name in font.getGlyphOrder():
            g = glyf[name]
            g.expand(glyf)
            print(line(g, glyf))
    elif mode == "records":
        data = open(sys.argv[3], "rb").read()
        pos = 0
        while pos < len(data):
            (n,) = struct.unpack(">I", data[pos:pos + 4])
            g = Glyph(data[pos + 4:pos + 4 + n])
            pos += 4 + n
            g.expand(glyf)
            print(line(g, glyf) if n else "E")
    elif mode == "decomposed":
        count = int(sys.argv[3])
        gs = font.getGlyphSet()
        for name in font.getGlyphOrder():
            g = glyf[name]
            if not g.isComposite():
                continue
            coords, ends, _ = g.getCoordinates(glyf)
            b, c = BoundsPen(gs), ControlBoundsPen(gs)
            try:
                gs[name].draw(b)
                gs[name].draw(c)
                boxes = (",".join(num(v) for v in b.bounds), ",".join(num(v) for v in c.bounds))
            except AttributeError:  # fontTools' pens cannot draw point-matched components
                boxes = ("", "")
            print("%s|%s|%s|%s|%s" % ((name, ",".join(str(e) for e in ends),
                                       ";".join("%s,%s" % (num(x), num(y)) for x, y in coords)) + boxes))
            count -= 1
            if count == 0:
                break


if __name__ == "__main__":
    main()
