"""Values a font's tables recompute from its glyphs, by fontTools, for the
model's metric calculations (tests/model/fontcontainer_metrics_fonts_test).

usage: recalc_dump.py FONT FACE

Lines:
  box SIDE VALUE GLYPH...     head box side (xMin yMin xMax yMax) and the
                              glyphs reaching it (maxp.recalc)
  maxp FIELD VALUE            the six maxima of maxp.recalc, and
                              maxSizeOfInstructions (longest glyph program)
  usemetrics COUNT            composites whose first component has
                              USE_MY_METRICS, no transformation and the
                              glyph's own advance
  hhea FIELD VALUE            the four values of hhea.recalc
  avg SUM COUNT               advances above 0: their sum and count
  urange BIT SET FULL SHARE   intersectUnicodeRanges: SET 0/1; FULL 1 when
                              every block of the bit is empty or has every
                              assigned code point mapped; SHARE the largest
                              mapped share of one of its blocks (0..1)
  codepage NAME SHARE         the mapped share of a code page's repertoire
                              (bytes decoded by Python's codec, Windows 1252
                              characters left out)
  caret VALUE                 (italic fonts) half the side-bearing difference
                              of "I" drawn slanted back by the italic angle
"""
import math
import sys
import unicodedata

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.O_S_2f_2 import OS2_UNICODE_RANGES, intersectUnicodeRanges

path, face = sys.argv[1], int(sys.argv[2])
font = TTFont(path, fontNumber=face, lazy=False)
order = font.getGlyphOrder()
cmap = {cp: g for cp, g in font.getBestCmap().items()}
gid = {g: i for i, g in enumerate(order)}
mapped = {cp for cp, g in cmap.items() if gid[g] > 0}

if "glyf" in font:
    glyf = font["glyf"]
    font["maxp"].recalc(font)
    head = font["head"]
    sides = {"xMin": [], "yMin": [], "xMax": [], "yMax": []}
    for i, name in enumerate(order):
        g = glyf[name]
        if g.numberOfContours == 0:
            continue
        g.recalcBounds(glyf)
        for side in sides:
            if getattr(g, side) == getattr(head, side):
                sides[side].append(i)
    for side, glyphs in sides.items():
        print("box", side, getattr(head, side), *glyphs)
    maxp = font["maxp"]
    for field in ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours",
                  "maxComponentElements", "maxComponentDepth"):
        print("maxp", field, getattr(maxp, field))
    longest = 0
    for name in order:
        g = glyf[name]
        if hasattr(g, "program"):
            longest = max(longest, len(g.program.getBytecode()))
    print("maxp maxSizeOfInstructions", longest)
    lending = 0
    for name in order:
        g = glyf[name]
        if g.isComposite():
            c = g.components[0]
            if (c.flags & 0x200 and c.x == 0 and c.y == 0 and not hasattr(c, "transform")
                    and font["hmtx"][c.glyphName][0] == font["hmtx"][name][0]):
                lending += 1
    print("usemetrics", lending)
    hhea = font["hhea"]
    hhea.recalc(font)
    for field in ("advanceWidthMax", "minLeftSideBearing", "minRightSideBearing", "xMaxExtent"):
        print("hhea", field, getattr(hhea, field))

advances = [aw for aw, _ in font["hmtx"].metrics.values() if aw > 0]
print("avg", sum(advances), len(advances))

bits = intersectUnicodeRanges(cmap.keys())
for bit, blocks in enumerate(OS2_UNICODE_RANGES):
    full, share = 1, 0.0
    for _, (first, last) in blocks:
        assigned = [cp for cp in range(first, last + 1)
                    if unicodedata.category(chr(cp)) not in ("Cn", "Cs")]
        hit = [cp for cp in assigned if cp in mapped]
        if hit and len(hit) != len(assigned):
            full = 0
        share = max(share, sum(1 for cp in range(first, last + 1) if cp in mapped) / (last - first + 1))
    print("urange", bit, int(bit in bits), full, "%.6f" % share)

LATIN1 = set(range(0x00, 0x80)) | set(range(0xA0, 0x100)) | {
    0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014,
    0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039,
    0x203A, 0x20AC, 0x2122}


def accepted(cp):
    return 0x20 <= cp <= 0x7E or 0xA0 <= cp <= 0xD7FF or 0xF900 <= cp <= 0x10FFFF


def repertoire(codec, double):
    chars = set()
    for b in range(256):
        try:
            chars.update(bytes([b]).decode(codec))
        except UnicodeDecodeError:
            if double:
                for t in range(256):
                    try:
                        chars.update(bytes([b, t]).decode(codec))
                    except UnicodeDecodeError:
                        pass
    return {ord(c) for c in chars if len(c) == 1} - LATIN1


CODECS = [("MSWC%d" % n, "cp%d" % n, False) for n in (1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874)]
CODECS += [("MSWC%d" % n, "cp%d" % n, True) for n in (932, 936, 949, 950)]
CODECS += [("MCROMAN", "mac_roman", False), ("OEM", "cp437", False)]
CODECS += [("MSWC%d" % n, "cp%d" % n, False)
           for n in (437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 864, 865, 866, 869)]
for name, codec, double in CODECS:
    rep = {cp for cp in repertoire(codec, double) if accepted(cp)}
    print("codepage", name, "%.6f" % (len(rep & mapped) / len(rep) if rep else 0), len(rep))

angle = font["post"].italicAngle
if angle and 0x49 in cmap:
    glyphs = font.getGlyphSet()
    name = cmap[0x49]
    pen = BoundsPen(glyphs)
    glyphs[name].draw(TransformPen(pen, (1, 0, math.tan(math.radians(angle)), 1, 0, 0)))
    xmin, _, xmax, _ = pen.bounds
    lsb, rsb = xmin, glyphs[name].width - xmax
    print("caret", round((lsb - rsb) / 2))
