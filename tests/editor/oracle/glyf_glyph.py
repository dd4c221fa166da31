"""One glyph's glyf record as ttx writes it.

Usage: glyf_glyph.py FONT GLYPH_NAME
Prints the <TTGlyph> element that `ttx -t glyf` writes for the glyph
(contours, points with their on-curve flags, components and the
instructions), so a glyph can be compared with a committed dump.
"""

import io
import sys

from fontTools.misc.xmlWriter import XMLWriter
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    glyf = font["glyf"]
    name = sys.argv[2]
    out = io.BytesIO()
    writer = XMLWriter(out, newlinestr="\n")
    glyph = glyf[name]
    glyph.expand(glyf)
    bounds = []
    if glyph.numberOfContours:
        glyph.recalcBounds(glyf)
        bounds = [("xMin", glyph.xMin), ("yMin", glyph.yMin), ("xMax", glyph.xMax), ("yMax", glyph.yMax)]
    writer.begintag("TTGlyph", [("name", name)] + bounds)
    writer.newline()
    glyph.toXML(writer, font)
    writer.endtag("TTGlyph")
    writer.newline()
    writer.close()
    sys.stdout.write(out.getvalue().decode("utf-8"))


if __name__ == "__main__":
    main()
