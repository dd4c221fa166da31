#!/usr/bin/python3
"""Dumps the default layer of a UFO as ufoLib2 reads it.

    dump_ufo.py IN.ufo

First one line "file NAME FILE" per glyph in the order of the layer's
contents.plist, then per glyph in that order:
    glyph NAME aw=ADVANCE
      unicode XXXX                    (in file order)
      contour closed|open: x,y,on|off ...
      component BASE xx,xy,yx,yy,dx,dy
      anchor NAME x,y                 (sorted by name, then position)
Coordinates are rounded to integers, halves to even; a contour is open when
its first point is a move. Numbers of components print as %g.

    dump_ufo.py --kerning IN.ufo

Prints instead the kerning groups ("group NAME: GLYPH ...", members in
file order) and the kerning pairs ("kern FIRST SECOND VALUE", the value
rounded as above), each sorted by name.
"""

import plistlib
import sys

import ufoLib2


def g(value):
    return "%g" % value


def kerning_main(path):
    font = ufoLib2.Font.open(path, lazy=False)
    for name in sorted(n for n in font.groups if n.startswith(("public.kern1.", "public.kern2."))):
        print("group %s:%s" % (name, "".join(" " + m for m in font.groups[name])))
    for (first, second), value in sorted(font.kerning.items()):
        print("kern %s %s %d" % (first, second, round(value)))


def main():
    if sys.argv[1] == "--kerning":
        kerning_main(sys.argv[2])
        return
    path = sys.argv[1]
    font = ufoLib2.Font.open(path, lazy=False)
    with open(path + "/glyphs/contents.plist", "rb") as f:
        contents = plistlib.load(f)
    for name, file in contents.items():
        print("file", name, file)
    layer = font.layers.defaultLayer
    for name in contents:
        glyph = layer[name]
        print("glyph %s aw=%d" % (name, round(glyph.width)))
        for code in glyph.unicodes:
            print("  unicode %04X" % code)
        for contour in glyph.contours:
            closed = not (contour.points and contour.points[0].type == "move")
            points = " ".join(
                "%d,%d,%s" % (round(p.x), round(p.y), "off" if p.type is None else "on") for p in contour.points
            )
            print("  contour %s: %s" % ("closed" if closed else "open", points))
        for component in glyph.components:
            t = component.transformation
            print("  component %s %s" % (component.baseGlyph, ",".join(g(v) for v in t)))
        for anchor in sorted(glyph.anchors, key=lambda a: (a.name, a.x, a.y)):
            print("  anchor %s %d,%d" % (anchor.name, round(anchor.x), round(anchor.y)))


if __name__ == "__main__":
    main()
