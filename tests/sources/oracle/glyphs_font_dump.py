#!/usr/bin/python3
"""Dumps what glyphsLib.GSFont reads from a .glyphs file, in the line form
the import tests write for our import:

    axis TAG NAME
    master ID coords C1,C2 ascender A descender D xheight X capheight C
    glyph NAME unicodes U1,U2
    width GLYPH MASTERID W
    contour GLYPH MASTERID open|closed P1 P2 ...   (points "x,y" on, "(x,y)" off)
    component GLYPH MASTERID REF a,b,c,d,tx,ty
    anchor GLYPH MASTERID NAME X,Y

Closed contours start at their smallest rotation (compared as text), so
that readers that choose another start point compare equal. Master layers
only; numbers are rounded to 4 decimals.

    glyphs_font_dump.py FILE.glyphs
"""

import sys

import glyphsLib


def num(value):
    value = round(float(value), 4)
    if value == 0:
        value = 0.0
    text = ("%.4f" % value).rstrip("0").rstrip(".")
    return text


def contour_text(points, closed):
    if closed and points:
        rotations = [points[i:] + points[:i] for i in range(len(points))]
        points = min(rotations, key=lambda r: " ".join(r))
    return ("closed " if closed else "open ") + " ".join(points)


def main():
    font = glyphsLib.GSFont(sys.argv[1])
    out = []
    # A format-2 file states its axes in an "Axes" parameter; without one,
    # the implied Weight and Width axes count only for several masters.
    implied = font.format_version == 2 and font.customParameters["Axes"] is None
    stated = not implied or len(set((m.weightValue, m.widthValue) for m in font.masters)) > 1
    for axis in font.axes if stated else []:
        out.append("axis %s %s" % (axis.axisTag, axis.name))
    masters = {}
    for master in font.masters:
        masters[master.id] = master
        # glyphsLib gives a format-2 master a weight and a width value even
        # when the "Axes" parameter names fewer axes; the file's axes count.
        coords = ",".join(num(v) for v in master.axes[:len(font.axes)]) if stated else ""
        out.append("master %s coords %s ascender %s descender %s xheight %s capheight %s" % (
            master.id, coords, num(master.ascender), num(master.descender), num(master.xHeight),
            num(master.capHeight)))
    for glyph in font.glyphs:
        unicodes = ",".join("%04X" % int(u, 16) for u in glyph.unicodes)
        out.append("glyph %s unicodes %s" % (glyph.name, unicodes))
        for layer in glyph.layers:
            if layer.layerId not in masters:
                continue
            mid = layer.layerId
            out.append("width %s %s %s" % (glyph.name, mid, num(layer.width)))
            for path in layer.paths:
                points = []
                for node in path.nodes:
                    p = "%s,%s" % (num(node.position.x), num(node.position.y))
                    points.append("(%s)" % p if node.type == "offcurve" else p)
                out.append("contour %s %s %s" % (glyph.name, mid, contour_text(points, path.closed)))
            for component in layer.components:
                t = ",".join(num(v) for v in component.transform)
                out.append("component %s %s %s %s" % (glyph.name, mid, component.name, t))
            for anchor in layer.anchors:
                out.append("anchor %s %s %s %s,%s" % (glyph.name, mid, anchor.name, num(round(anchor.position.x)),
                                                      num(round(anchor.position.y))))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
