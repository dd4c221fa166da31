"""Builds the run-layout test font (fontTools fontBuilder and feaLib).

Usage: run_layout_fixture.py OUTPUT

Box letters of 500 units (ink 50 ... 450, 0 ... 700): a to z, the Hebrew
letters U+05D0 ... U+05EA, the Arabic letters U+0627 ... U+063A, the digits
0 to 9 and the Arabic-Indic digits U+0660 ... U+0669; a comma of 200, a
space of 250, and three marks without advance (U+0301, U+05B7, U+064E; ink
-100 ... 100, 0 ... 100) attached by 'mark' at (250, 700) on every letter
and digit. No glyph for U+25CC. Ascent 800, descent 200, 1000 units per em.
Writes OUTPUT (a TrueType font) and prints its path.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def build(path):
    bases = {}
    for c in range(ord("a"), ord("z") + 1):
        bases[chr(c)] = c
    for c in range(0x05D0, 0x05EB):
        bases[f"uni{c:04X}"] = c
    for c in range(0x0627, 0x063B):
        bases[f"uni{c:04X}"] = c
    for k, name in enumerate(["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]):
        bases[name] = 0x30 + k
    for c in range(0x0660, 0x066A):
        bases[f"uni{c:04X}"] = c
    marks = {"acutecomb": 0x0301, "uni05B7": 0x05B7, "uni064E": 0x064E}
    glyphs = [".notdef", "space", "comma"] + list(bases) + list(marks)
    cmap = {0x20: "space", 0x2C: "comma"}
    cmap.update({c: n for n, c in bases.items()})
    cmap.update({c: n for n, c in marks.items()})

    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap(cmap)
    outlines = {".notdef": box(50, 0, 450, 700), "space": TTGlyphPen(None).glyph(), "comma": box(50, -100, 150, 100)}
    metrics = {".notdef": (500, 50), "space": (250, 0), "comma": (200, 50)}
    for name in bases:
        outlines[name] = box(50, 0, 450, 700)
        metrics[name] = (500, 50)
    for name in marks:
        outlines[name] = box(-100, 0, 100, 100)
        metrics[name] = (0, -100)
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Run Layout", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()

    base_list = " ".join(list(bases))
    mark_list = " ".join(marks)
    fea = f"""
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem hebr dflt;
languagesystem arab dflt;
@BASES = [{base_list}];
@MARKS = [{mark_list}];
table GDEF {{ GlyphClassDef @BASES, , @MARKS, ; }} GDEF;
markClass @MARKS <anchor 0 0> @TOP;
feature mark {{ pos base @BASES <anchor 250 700> mark @TOP; }} mark;
"""
    addOpenTypeFeaturesFromString(fb.font, fea)
    fb.save(path)
    print(path)


if __name__ == "__main__":
    build(sys.argv[1])
