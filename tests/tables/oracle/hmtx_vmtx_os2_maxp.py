"""Values of the hmtx, vmtx, OS/2 and maxp tables of a font, as fontTools
reads them, one "name value" line each.

    hmtx_vmtx_os2_maxp.py FONT INDEX TAG [SAVED [LONG_COUNT]]

FONT is a font file or collection, INDEX the face number. Without SAVED the
table of the font is printed; with SAVED the bytes in that file are
decompiled as table TAG of the font (for hmtx and vmtx with LONG_COUNT long
records written into hhea or vhea first) and printed the same way.

hmtx and vmtx print "<glyph> <advance> <bearing>" per glyph; the glyph order
is made up of index names, so the outlines are never parsed.
"""
import sys

from fontTools.ttLib import TTFont, newTable

OS2_FIELDS = [
    "version", "xAvgCharWidth", "usWeightClass", "usWidthClass", "fsType",
    "ySubscriptXSize", "ySubscriptYSize", "ySubscriptXOffset", "ySubscriptYOffset",
    "ySuperscriptXSize", "ySuperscriptYSize", "ySuperscriptXOffset", "ySuperscriptYOffset",
    "yStrikeoutSize", "yStrikeoutPosition", "sFamilyClass", "panose",
    "ulUnicodeRange1", "ulUnicodeRange2", "ulUnicodeRange3", "ulUnicodeRange4",
    "achVendID", "fsSelection", "usFirstCharIndex", "usLastCharIndex",
    "sTypoAscender", "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent",
    "ulCodePageRange1", "ulCodePageRange2",
    "sxHeight", "sCapHeight", "usDefaultChar", "usBreakChar", "usMaxContext",
    "usLowerOpticalPointSize", "usUpperOpticalPointSize",
]
PANOSE_FIELDS = ["bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
                 "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight"]
MAXP_FIELDS = [
    "tableVersion", "numGlyphs", "maxPoints", "maxContours", "maxCompositePoints",
    "maxCompositeContours", "maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
    "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
    "maxComponentElements", "maxComponentDepth",
]


def print_fields(table, fields):
    for name in fields:
        if not hasattr(table, name):
            continue
        value = getattr(table, name)
        if name == "panose":
            value = " ".join(str(getattr(value, f)) for f in PANOSE_FIELDS)
        elif name == "achVendID":
            value = value.encode("latin-1").ljust(4, b" ").hex()
        elif name.endswith("OpticalPointSize"):
            value = round(value * 20)  # fontTools gives points, the file stores twips
        print(name, value)


def main():
    path, index, tag = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    font = TTFont(path, fontNumber=index, lazy=True)
    font.setGlyphOrder(["g%d" % i for i in range(font["maxp"].numGlyphs)])
    if len(sys.argv) > 4:
        with open(sys.argv[4], "rb") as f:
            data = f.read()
        if len(sys.argv) > 5:
            header = "hhea" if tag == "hmtx" else "vhea"
            attr = "numberOfHMetrics" if tag == "hmtx" else "numberOfVMetrics"
            setattr(font[header], attr, int(sys.argv[5]))
        table = newTable(tag)
        table.decompile(data, font)
    else:
        table = font[tag]
    if tag in ("hmtx", "vmtx"):
        for i, name in enumerate(font.getGlyphOrder()):
            advance, bearing = table.metrics[name]
            print(i, advance, bearing)
    elif tag == "OS/2":
        print_fields(table, OS2_FIELDS)
    elif tag == "maxp":
        print_fields(table, MAXP_FIELDS)
    else:
        sys.exit("unknown tag " + tag)


main()
