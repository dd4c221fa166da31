"""The reference side of the feature-file table-block tests.

Usage: fea_tables.py build GLYPHSET.ttf FEATURES.fea OUT.ttf
       fea_tables.py dump FONT GLYPH...
       fea_tables.py vendor FONT
       fea_tables.py blocks FONT
       fea_tables.py metrics FONT TEXT LOCATION...

build compiles FEATURES with fontTools' feature-file builder into a copy of
GLYPHSET and writes OUT ("built", or "error MESSAGE" with status 1).
dump prints the fields table blocks set, one a line:
  head fontRevision            as the 32-bit 16.16 value in hex
  OS/2 fsType usWeightClass usWidthClass sFamilyClass panose
       ulUnicodeRange1-4 ulCodePageRange1-2 achVendID
  name ID PLATFORM ENCODING LANGUAGE TEXT   (Windows records of IDs 0, 7-25)
  class GLYPH N                 GDEF glyph class of each GLYPH given (0: none)
  caret GLYPH X...              GDEF ligature carets
  axis TAG ORDERING NAME        STAT design axes
  value FORMAT FLAGS ...        STAT axis values (axes by tag) and names
  elided NAME                   STAT elided fallback name
  hhea|OS/2|vhea FIELD VALUE    the metric fields (vhea when the font has one)
(achVendID without its padding). vendor prints the OS/2 vendor as stored.
blocks writes head, name and OS/2 table blocks with FONT's own values of
the fields dump prints (the Windows English names of IDs 0 and 7 to 14;
code-page ranges as bit numbers, which is how this compiler reads them), the
OS/2 metric fields and an hhea block. metrics prints the metric lines of a
variable font instanced at each LOCATION ("wght=900") and TEXT shaped
there with positions, each line led by its location (the reference
compiler here reads no variable metrics: its parser wants a plain number).

Fields the exporter computes itself, or writes only for some fonts, are
compared in the model by the test instead: fields_in_model lists them.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont

fields_in_model = [
    # vhea is written only beside vertical metrics (vmtx), which the glyph
    # set has none of; the reference compiler adds a vhea table all the same.
    "vhea caretOffset", "vhea ascent", "vhea descent", "vhea lineGap",
]


def name_text(font, name_id):
    if name_id is None or "name" not in font:
        return "-"
    record = font["name"].getName(name_id, 3, 1, 0x409)
    return record.toUnicode() if record else "-"


def vendor_text(font):
    vendor = font["OS/2"].achVendID
    return vendor if isinstance(vendor, str) else vendor.decode("latin-1")


def dump(path, glyphs):
    font = TTFont(path)
    head = font["head"]
    print("head fontRevision %08x" % (round(head.fontRevision * 65536) & 0xFFFFFFFF))
    os2 = font["OS/2"]
    p = os2.panose
    panose = [p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bContrast, p.bStrokeVariation,
              p.bArmStyle, p.bLetterForm, p.bMidline, p.bXHeight]
    print("OS/2 fsType %d" % os2.fsType)
    print("OS/2 usWeightClass %d" % os2.usWeightClass)
    print("OS/2 usWidthClass %d" % os2.usWidthClass)
    print("OS/2 sFamilyClass %d" % os2.sFamilyClass)
    print("OS/2 panose " + " ".join(str(v) for v in panose))
    for i in range(1, 5):
        print("OS/2 ulUnicodeRange%d %08x" % (i, getattr(os2, "ulUnicodeRange%d" % i)))
    for i in range(1, 3):
        print("OS/2 ulCodePageRange%d %08x" % (i, getattr(os2, "ulCodePageRange%d" % i)))
    print("OS/2 achVendID '%s'" % vendor_text(font).rstrip("\0 "))
    for line in metric_lines(font):
        print(line)
    if "name" in font:
        for r in sorted(font["name"].names, key=lambda r: (r.nameID, r.platformID, r.platEncID, r.langID)):
            if r.platformID == 3 and (r.nameID == 0 or 7 <= r.nameID <= 25):
                print("name %d %d %d 0x%x %s" % (r.nameID, r.platformID, r.platEncID, r.langID, r.toUnicode()))
    if "GDEF" in font:
        gdef = font["GDEF"].table
        classes = gdef.GlyphClassDef.classDefs if gdef.GlyphClassDef else {}
        for glyph in glyphs:
            print("class %s %d" % (glyph, classes.get(glyph, 0)))
        if gdef.LigCaretList:
            for glyph, lig in zip(gdef.LigCaretList.Coverage.glyphs, gdef.LigCaretList.LigGlyph):
                print("caret %s %s" % (glyph, " ".join(str(c.Coordinate) for c in lig.CaretValue)))
    if "STAT" in font:
        stat = font["STAT"].table
        tags = [a.AxisTag for a in stat.DesignAxisRecord.Axis] if stat.DesignAxisRecord else []
        for a in stat.DesignAxisRecord.Axis if stat.DesignAxisRecord else []:
            print("axis %s %d %s" % (a.AxisTag, a.AxisOrdering, name_text(font, a.AxisNameID)))
        values = stat.AxisValueArray.AxisValue if stat.AxisValueArray else []
        lines = []
        for v in values:
            if v.Format == 4:
                pairs = " ".join("%s=%g" % (tags[r.AxisIndex], r.Value) for r in v.AxisValueRecord)
            else:
                pairs = "%s=%g" % (tags[v.AxisIndex], v.NominalValue if v.Format == 2 else v.Value)
            extra = ""
            if v.Format == 2:
                extra = " [%g %g]" % (v.RangeMinValue, v.RangeMaxValue)
            if v.Format == 3:
                extra = " linked %g" % v.LinkedValue
            lines.append("value %d %d %s%s %s" % (v.Format, v.Flags, pairs, extra, name_text(font, v.ValueNameID)))
        for line in sorted(lines):
            print(line)
        print("elided %s" % name_text(font, getattr(stat, "ElidedFallbackNameID", None)))


# The metric fields of the table blocks: (table, field, keyword).
METRICS = [
    ("hhea", "caretOffset", "CaretOffset"), ("hhea", "ascent", "Ascender"), ("hhea", "descent", "Descender"),
    ("hhea", "lineGap", "LineGap"),
    ("OS/2", "sTypoAscender", "TypoAscender"), ("OS/2", "sTypoDescender", "TypoDescender"),
    ("OS/2", "sTypoLineGap", "TypoLineGap"), ("OS/2", "usWinAscent", "winAscent"),
    ("OS/2", "usWinDescent", "winDescent"), ("OS/2", "sxHeight", "XHeight"), ("OS/2", "sCapHeight", "CapHeight"),
    ("OS/2", "ySubscriptXSize", "SubscriptXSize"), ("OS/2", "ySubscriptXOffset", "SubscriptXOffset"),
    ("OS/2", "ySubscriptYSize", "SubscriptYSize"), ("OS/2", "ySubscriptYOffset", "SubscriptYOffset"),
    ("OS/2", "ySuperscriptXSize", "SuperscriptXSize"), ("OS/2", "ySuperscriptXOffset", "SuperscriptXOffset"),
    ("OS/2", "ySuperscriptYSize", "SuperscriptYSize"), ("OS/2", "ySuperscriptYOffset", "SuperscriptYOffset"),
    ("OS/2", "yStrikeoutSize", "StrikeoutSize"), ("OS/2", "yStrikeoutPosition", "StrikeoutPosition"),
    ("vhea", "caretOffset", "CaretOffset"), ("vhea", "ascent", "VertTypoAscender"),
    ("vhea", "descent", "VertTypoDescender"), ("vhea", "lineGap", "VertTypoLineGap"),
]


def metric_lines(font):
    """The metric fields, "TABLE FIELD VALUE" (vhea only when present)."""
    return ["%s %s %d" % (table, field, getattr(font[table], field))
            for table, field, _ in METRICS if table in font]


def metrics(path, text, locations):
    """The metric fields of a variable font at each location ("wght=900"),
    through fontTools' instancer (the font's MVAR applied), and TEXT shaped
    there by hb-shape with positions."""
    import subprocess
    from fontTools.varLib.instancer import instantiateVariableFont
    for location in locations:
        axes = {tag: float(value) for tag, value in (pair.split("=") for pair in location.split(","))}
        font = instantiateVariableFont(TTFont(path), axes)
        for line in metric_lines(font):
            print(location, line)
        shaped = subprocess.run(["hb-shape", "--variations=" + location, path, text], capture_output=True, text=True,
                                check=True).stdout.strip()
        print(location, "shape", text + ":", shaped)


def bits(words, width=32):
    return " ".join(str(i * width + b) for i, w in enumerate(words) for b in range(width) if w >> b & 1)


def quoted(text):
    return '"%s"' % "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else "\\%04x" % ord(c) for c in text)


def blocks(path):
    font = TTFont(path)
    print("table head {\n  FontRevision %.5f;\n} head;" % font["head"].fontRevision)
    print("table name {")
    for r in font["name"].names:
        if r.platformID == 3 and r.langID == 0x409 and (r.nameID == 0 or 7 <= r.nameID <= 14):
            print("  nameid %d %s;" % (r.nameID, quoted(r.toUnicode())))
    print("} name;")
    os2 = font["OS/2"]
    p = os2.panose
    print("table OS/2 {")
    print("  FSType %d;" % os2.fsType)
    print("  Panose %d %d %d %d %d %d %d %d %d %d;" % (
        p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bContrast, p.bStrokeVariation, p.bArmStyle,
        p.bLetterForm, p.bMidline, p.bXHeight))
    print("  UnicodeRange %s;" % bits([getattr(os2, "ulUnicodeRange%d" % i) for i in range(1, 5)]))
    print("  CodePageRange %s;" % bits([os2.ulCodePageRange1, os2.ulCodePageRange2]))
    print("  WeightClass %d;\n  WidthClass %d;\n  FamilyClass %d;" % (os2.usWeightClass, os2.usWidthClass,
                                                                      os2.sFamilyClass))
    print('  Vendor "%s";' % vendor_text(font).rstrip("\0 "))
    for table, field, keyword in METRICS:
        if table == "OS/2":
            print("  %s %d;" % (keyword, getattr(os2, field)))
    print("} OS/2;")
    print("table hhea {")
    for table, field, keyword in METRICS:
        if table == "hhea":
            print("  %s %d;" % (keyword, getattr(font["hhea"], field)))
    print("} hhea;")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "blocks":
        blocks(sys.argv[2])
        return 0
    if len(sys.argv) == 5 and sys.argv[1] == "build":
        font = TTFont(sys.argv[2])
        try:
            addOpenTypeFeatures(font, sys.argv[3])
        except Exception as e:  # the test prints what the reference said
            print("error %s" % e)
            return 1
        font.save(sys.argv[4])
        print("built")
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "vendor":
        print("'%s'" % vendor_text(TTFont(sys.argv[2], lazy=False)))
        return 0
    if len(sys.argv) >= 5 and sys.argv[1] == "metrics":
        metrics(sys.argv[2], sys.argv[3], sys.argv[4:])
        return 0
    if len(sys.argv) >= 3 and sys.argv[1] == "dump":
        dump(sys.argv[2], sys.argv[3:])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
