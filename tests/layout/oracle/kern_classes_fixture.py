"""Builds a font with large class kerning (fontTools fontBuilder and feaLib).

Usage: kern_classes_fixture.py OUTPUT [FIRST SECOND EXCEPTIONS]

FIRST first classes of two glyphs each (f<i>a, f<i>b), SECOND second
classes of one glyph each (s<j>), 300 x 300 by default: every class pair
kerned by ((7 i + 13 j) mod 97) - 48 (never 0), before them EXCEPTIONS
glyph pairs (200 by default, seeded) kerned by 100 + their number. The class
subtable is far past 64 KB, so feaLib splits it. Every glyph has a code
point from U+4E00 on (firsts, then seconds) and an advance of 600, so text
can be shaped. Writes OUTPUT (a TrueType font) and prints its path.
"""
import random
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def build(path, first_count=300, second_count=300, exception_count=200):
    firsts = [[f"f{i}a", f"f{i}b"] for i in range(first_count)]
    seconds = [f"s{j}" for j in range(second_count)]
    glyphs = [".notdef"] + [g for pair in firsts for g in pair] + seconds
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap({0x4E00 + k: name for k, name in enumerate(glyphs[1:])})
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 500))
    pen.lineTo((550, 500))
    pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({name: box for name in glyphs})
    fb.setupHorizontalMetrics({name: (600, 50) for name in glyphs})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kern Classes", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()

    fea = []
    for i, pair in enumerate(firsts):
        fea.append(f"@F{i} = [{' '.join(pair)}];")
    for j, name in enumerate(seconds):
        fea.append(f"@S{j} = [{name}];")
    fea.append("feature kern {")
    rng = random.Random(50)
    done = set()
    for e in range(exception_count):
        g1 = firsts[rng.randrange(first_count)][rng.randrange(2)]
        g2 = seconds[rng.randrange(second_count)]
        if (g1, g2) in done:
            continue
        done.add((g1, g2))
        fea.append(f"  pos {g1} {g2} {100 + e};")
    for i in range(first_count):
        for j in range(second_count):
            value = (i * 7 + j * 13) % 97 - 48
            fea.append(f"  pos @F{i} @S{j} {value or 1};")
    fea.append("} kern;")
    addOpenTypeFeaturesFromString(fb.font, "\n".join(fea))
    fb.save(path)
    print(path)


if __name__ == "__main__":
    counts = [int(a) for a in sys.argv[2:5]]
    build(sys.argv[1], *counts)
