"""Builds a font whose kerning is all glyph pairs (fontTools fontBuilder and feaLib).

Usage: flat_kern_fixture.py OUTPUT

Left glyphs L0 to L23 (U+0041 on) fall into four groups of six by right
side bearing (50, 60, 70, 80), right glyphs R0 to R19 (U+0061 on) into four
groups of five by left side bearing (20, 30, 40, 50). Every left glyph is
kerned against every right glyph by -(10 + 5 g + 7 h) for groups g and h:
one PairPos format 1 subtable that class conversion can turn entirely into
class pairs. Writes OUTPUT (a TrueType font) and prints its path.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(x0, x1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, 0))
    pen.lineTo((x0, 500))
    pen.lineTo((x1, 500))
    pen.lineTo((x1, 0))
    pen.closePath()
    return pen.glyph()


def build(path):
    lefts = [f"L{i}" for i in range(24)]
    rights = [f"R{j}" for j in range(20)]
    glyphs = [".notdef"] + lefts + rights
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    cmap = {0x41 + i: name for i, name in enumerate(lefts)}
    cmap.update({0x61 + j: name for j, name in enumerate(rights)})
    fb.setupCharacterMap(cmap)
    outlines = {".notdef": box(50, 550)}
    metrics = {".notdef": (600, 50)}
    for i, name in enumerate(lefts):
        outlines[name] = box(50, 600 - 50 - 10 * (i // 6))
        metrics[name] = (600, 50)
    for j, name in enumerate(rights):
        lsb = 20 + 10 * (j // 5)
        outlines[name] = box(lsb, 550)
        metrics[name] = (600, lsb)
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Flat Kern", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fea = ["feature kern {"]
    for i, left in enumerate(lefts):
        for j, right in enumerate(rights):
            fea.append(f"  pos {left} {right} {-(10 + 5 * (i // 6) + 7 * (j // 5))};")
    fea.append("} kern;")
    addOpenTypeFeaturesFromString(fb.font, "\n".join(fea))
    fb.save(path)
    print(path)


if __name__ == "__main__":
    build(sys.argv[1])
