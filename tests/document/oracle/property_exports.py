#!/usr/bin/python3
"""fontTools as the reference for font exports after property, name, STAT,
metrics and gasp edits.

  property_exports.py values FONT
      one line per value the edits reach, "key value", sorted:
        name ID PLATFORM LANGUAGE TEXT   (name IDs 0, 7, 9, 11, 13; every entry)
        os2 achVendID "TEXT" | fsType N | ulUnicodeRange1..4 N |
            ulCodePageRange1..2 N | sTypoAscender N | sTypoDescender N |
            sTypoLineGap N | usWinAscent N | usWinDescent N | sCapHeight N
        head fontRevision X | head unitsPerEm N
        hhea ascent N | hhea descent N | hhea lineGap N
        gasp LIMIT BEHAVIOUR
        stat FORMAT AXIS FLAGS "NAME" VALUE [MIN MAX | LINKED]
  property_exports.py same A B
      the ttx dumps of name, OS/2, head, hhea, STAT, gasp and MVAR of both
      fonts, without head's modified date and checksum adjustment; "same"
      or the first differing line of each.
  property_exports.py capheight FONT TAG=VALUE...
      OS/2 sCapHeight of the variable FONT instantiated at the location.
"""
import io
import sys

from fontTools.ttLib import TTFont

TABLES = ["name", "OS/2", "head", "hhea", "STAT", "gasp", "MVAR"]


def name_text(font, name_id):
    record = font["name"].getName(name_id, 3, 1, 0x409)
    return record.toUnicode() if record else ""


def cmd_values(path):
    font = TTFont(path)
    lines = []
    for record in font["name"].names:
        if record.nameID in (0, 7, 9, 11, 13):
            lines.append("name %d %d %d %s" % (record.nameID, record.platformID, record.langID,
                                               record.toUnicode()))
    os2 = font["OS/2"]
    lines.append('os2 achVendID "%s"' % os2.achVendID)
    for field in ("fsType", "ulUnicodeRange1", "ulUnicodeRange2", "ulUnicodeRange3", "ulUnicodeRange4",
                  "ulCodePageRange1", "ulCodePageRange2", "sTypoAscender", "sTypoDescender", "sTypoLineGap",
                  "usWinAscent", "usWinDescent", "sCapHeight"):
        lines.append("os2 %s %d" % (field, getattr(os2, field)))
    lines.append("head fontRevision %.5f" % font["head"].fontRevision)
    lines.append("head unitsPerEm %d" % font["head"].unitsPerEm)
    hhea = font["hhea"]
    lines.append("hhea ascent %d" % hhea.ascent)
    lines.append("hhea descent %d" % hhea.descent)
    lines.append("hhea lineGap %d" % hhea.lineGap)
    if "gasp" in font:
        for limit, behaviour in sorted(font["gasp"].gaspRange.items()):
            lines.append("gasp %d %d" % (limit, behaviour))
    if "STAT" in font and font["STAT"].table.AxisValueArray:
        stat = font["STAT"].table
        tags = [a.AxisTag for a in stat.DesignAxisRecord.Axis]
        for v in stat.AxisValueArray.AxisValue:
            text = name_text(font, v.ValueNameID)
            if v.Format == 4:
                pairs = " ".join("%s=%g" % (tags[r.AxisIndex], r.Value) for r in v.AxisValueRecord)
                lines.append('stat 4 - %d "%s" %s' % (v.Flags, text, pairs))
                continue
            value = v.NominalValue if v.Format == 2 else v.Value
            line = 'stat %d %s %d "%s" %g' % (v.Format, tags[v.AxisIndex], v.Flags, text, value)
            if v.Format == 2:
                line += " %g %g" % (v.RangeMinValue, v.RangeMaxValue)
            if v.Format == 3:
                line += " %g" % v.LinkedValue
            lines.append(line)
    for line in sorted(lines):
        print(line)


def dump(path):
    font = TTFont(path)
    if "head" in font:
        font["head"].modified = 0
        font["head"].checkSumAdjustment = 0
    out = io.StringIO()
    font.saveXML(out, tables=[t for t in TABLES if t in font], newlinestr="\n")
    return [l for l in out.getvalue().splitlines() if "<ttFont" not in l and "checkSumAdjustment" not in l]


def cmd_same(a, b):
    da, db = dump(a), dump(b)
    if da == db:
        print("same")
        return
    for i, (x, y) in enumerate(zip(da, db)):
        if x != y:
            print("line %d: %s | %s" % (i, x.strip(), y.strip()))
            return
    print("lengths %d %d" % (len(da), len(db)))


def cmd_capheight(path, *location):
    from fontTools.varLib.instancer import instantiateVariableFont
    font = TTFont(path)
    axes = {}
    for item in location:
        tag, value = item.split("=")
        axes[tag] = float(value)
    instance = instantiateVariableFont(font, axes)
    print(instance["OS/2"].sCapHeight)


if __name__ == "__main__":
    {"values": cmd_values, "same": cmd_same, "capheight": cmd_capheight}[sys.argv[1]](*sys.argv[2:])
