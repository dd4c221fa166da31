#!/usr/bin/python3
"""Dumps the outlines of the glyphs a .glyphs fixture holds as fontTools
draws them from the font the fixture was made from, in the contour and
component line form of glyphs_font_dump.py, for the fixture's one master.

    glyphs_ttf_dump.py FILE.glyphs FONT.ttf
"""

import sys

import openstep_plist
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.ttLib import TTFont

sys.path.insert(0, __import__("os").path.dirname(__file__))
from glyphs_font_dump import contour_text, num  # noqa: E402


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        root = openstep_plist.load(f, use_numbers=False)
    master = root["fontMaster"][0]["id"]
    font = TTFont(sys.argv[2])
    glyph_set = font.getGlyphSet()
    out = []
    for entry in root["glyphs"]:
        name = entry["glyphname"]
        if name not in glyph_set:
            continue
        pen = RecordingPointPen()
        glyph_set[name].drawPoints(pen)
        points = None
        for operator, args, kwargs in pen.value:
            if operator == "beginPath":
                points = []
            elif operator == "addPoint":
                (x, y), segment_type = args[0], args[1]
                p = "%s,%s" % (num(x), num(y))
                points.append("(%s)" % p if segment_type is None else p)
            elif operator == "endPath":
                out.append("contour %s %s %s" % (name, master, contour_text(points, True)))
            elif operator == "addComponent":
                base, t = args[0], args[1]
                out.append("component %s %s %s %s" % (name, master, base, ",".join(num(v) for v in t)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
