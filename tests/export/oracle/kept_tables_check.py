#!/usr/bin/python3
"""Fixtures and judgement for the tables an export copies through.

  kept_tables_check.py --make-math OUT
      writes a small TrueType math font: a MATH table with italic
      corrections, top accents, extended shapes, kerning and vertical and
      horizontal variants with assemblies, whose variant and part glyphs are
      reached through MATH alone, a BASE table aligned to a glyph's point,
      and unused glyphs between them, so an export that leaves the unused
      ones out must renumber both.
  kept_tables_check.py --make-unknown SOURCE OUT
      copies SOURCE with an extra table 'zzzz' no reader knows.
  kept_tables_check.py EXPORTED SOURCE NAMES
      runs ots-sanitize on EXPORTED and prints its messages; then compares
      every table the source has and the exporter copies through (MATH,
      BASE) under ttx, with the exported glyphs named by NAMES (the source's
      name of each written glyph, one a line, in the written order: the
      exported file may hold no names), and prints the first differing
      line. MATH is compared glyph by glyph: each record its coverage
      tables address is taken with the glyph it belongs to, so a MATH whose
      glyphs were sorted (its coverages written again in the new order)
      equals the source's. Prints "ok" when ots accepted the font without
      a message and the tables are equal.
"""

import io
import os
import re
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.xmlWriter import XMLWriter
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.otData import otData

COPIED = ("MATH", "BASE")


def write_atomically(font, path):
    tmp = path + ".tmp%d" % os.getpid()
    font.save(tmp)
    os.replace(tmp, path)


def box(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.lineTo((width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


ORDER = [".notdef", "space", "unused1", "integral", "integral.v1", "integral.v2", "integral.v3",
         "unused2", "integral.top", "integral.ext", "integral.bot", "unused3", "arrowright",
         "arrowright.h1", "unused4", "A", "f"]


def coverage(glyphs):
    c = ot.Coverage()
    c.glyphs = sorted(glyphs, key=ORDER.index)
    return c


def value(v):
    r = ot.MathValueRecord()
    r.Value = v
    r.DeviceTable = None
    return r


def construction(variants, parts):
    c = ot.MathGlyphConstruction()
    c.VariantCount = len(variants)
    c.MathGlyphVariantRecord = []
    for name, advance in variants:
        rec = ot.MathGlyphVariantRecord()
        rec.VariantGlyph = name
        rec.AdvanceMeasurement = advance
        c.MathGlyphVariantRecord.append(rec)
    if parts:
        a = ot.GlyphAssembly()
        a.ItalicsCorrection = value(0)
        a.PartCount = len(parts)
        a.PartRecords = []
        for name, flags in parts:
            p = ot.GlyphPartRecord()
            p.glyph = name
            p.StartConnectorLength = 100
            p.EndConnectorLength = 100
            p.FullAdvance = 500
            p.PartFlags = flags
            a.PartRecords.append(p)
        c.GlyphAssembly = a
    else:
        c.GlyphAssembly = None
    return c


def make_math(out):
    # Unused glyphs sit between the ones MATH reaches, and the variants of
    # "integral" stand in a run, which fontTools writes as a range.
    order = ORDER
    cmap = {0x20: "space", 0x222B: "integral", 0x2192: "arrowright", 0x41: "A", 0x66: "f"}
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({g: box(600, 700) if g != "space" else TTGlyphPen(None).glyph() for g in order})
    fb.setupHorizontalMetrics({g: (600, 50) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kept Math", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()

    math = ot.MATH()
    math.Version = 0x00010000
    constants = ot.MathConstants()
    # Every constant: plain integers or value records, as the table's
    # layout declares them.
    for entry in otData:
        if entry[0] == "MathConstants":
            for field in entry[1]:
                kind, fname = field[0], field[1]
                setattr(constants, fname, 10 if kind in ("int16", "uint16") else value(20))
    math.MathConstants = constants

    info = ot.MathGlyphInfo()
    italics = ot.MathItalicsCorrectionInfo()
    italics.Coverage = coverage(["integral", "f"])
    italics.ItalicsCorrectionCount = 2
    italics.ItalicsCorrection = [value(40), value(30)]
    info.MathItalicsCorrectionInfo = italics
    accents = ot.MathTopAccentAttachment()
    accents.TopAccentCoverage = coverage(["integral.v1", "A"])
    accents.TopAccentAttachmentCount = 2
    accents.TopAccentAttachment = [value(310), value(300)]
    info.MathTopAccentAttachment = accents
    info.ExtendedShapeCoverage = coverage(["integral", "integral.v1", "integral.v2", "integral.v3"])
    kerns = ot.MathKernInfo()
    kerns.MathKernCoverage = coverage(["A"])
    kerns.MathKernCount = 1
    record = ot.MathKernInfoRecord()
    kern = ot.MathKern()
    kern.HeightCount = 1
    kern.CorrectionHeight = [value(200)]
    kern.KernValue = [value(-10), value(-20)]
    record.TopRightMathKern = kern
    record.TopLeftMathKern = None
    record.BottomRightMathKern = None
    record.BottomLeftMathKern = None
    kerns.MathKernInfoRecords = [record]
    info.MathKernInfo = kerns
    math.MathGlyphInfo = info

    variants = ot.MathVariants()
    variants.MinConnectorOverlap = 50
    variants.VertGlyphCoverage = coverage(["integral"])
    variants.VertGlyphCount = 1
    variants.VertGlyphConstruction = [construction(
        [("integral", 700), ("integral.v1", 1000), ("integral.v2", 1500), ("integral.v3", 2000)],
        [("integral.bot", 0), ("integral.ext", 1), ("integral.top", 0)])]
    variants.HorizGlyphCoverage = coverage(["arrowright"])
    variants.HorizGlyphCount = 1
    variants.HorizGlyphConstruction = [construction([("arrowright", 600), ("arrowright.h1", 1200)], [])]
    math.MathVariants = variants
    table = newTable("MATH")
    table.table = math
    fb.font["MATH"] = table
    fb.font["BASE"] = make_base()
    write_atomically(fb.font, out)


def base_coord(coordinate, glyph=None):
    c = ot.BaseCoord()
    c.Format = 2 if glyph else 1
    c.Coordinate = coordinate
    if glyph:
        c.ReferenceGlyph = glyph
        c.BaseCoordPoint = 0
    return c


def make_base():
    """A BASE table whose Latin baselines align to a point of "A" (a
    coordinate of format 2), once in the values and once in the extents."""
    axis = ot.Axis()
    tags = ot.BaseTagList()
    tags.BaselineTag = ["ideo", "romn"]
    tags.BaseTagCount = 2
    axis.BaseTagList = tags
    values = ot.BaseValues()
    values.DefaultIndex = 1
    values.BaseCoord = [base_coord(-120), base_coord(0, "A")]
    values.BaseCoordCount = 2
    extents = ot.MinMax()
    extents.MinCoord = base_coord(-200)
    extents.MaxCoord = base_coord(800, "A")
    extents.FeatMinMaxCount = 0
    extents.FeatMinMaxRecord = []
    script = ot.BaseScript()
    script.BaseValues = values
    script.DefaultMinMax = extents
    script.BaseLangSysCount = 0
    script.BaseLangSysRecord = []
    record = ot.BaseScriptRecord()
    record.BaseScriptTag = "latn"
    record.BaseScript = script
    scripts = ot.BaseScriptList()
    scripts.BaseScriptRecord = [record]
    scripts.BaseScriptCount = 1
    axis.BaseScriptList = scripts
    base = ot.BASE()
    base.Version = 0x00010000
    base.HorizAxis = axis
    base.VertAxis = None
    table = newTable("BASE")
    table.table = base
    return table


def make_unknown(source, out):
    font = TTFont(source)
    table = newTable("zzzz")
    table.data = b"\x00\x01\x00\x02glyph ids unknown"
    font["zzzz"] = table
    write_atomically(font, out)


def table_xml(font, tag, rename):
    buf = io.StringIO()
    writer = XMLWriter(buf)
    font[tag].toXML(writer, font)
    text = buf.getvalue()
    if rename:
        # Glyph names appear as attribute values.
        text = re.sub(r'(value|glyph|in|out)="([^"]*)"',
                      lambda m: '%s="%s"' % (m.group(1), rename.get(m.group(2), m.group(2))), text)
    return [line for line in text.splitlines() if line.strip()]


def xml_of(obj, font, name, rename):
    buf = io.StringIO()
    writer = XMLWriter(buf)
    if obj is None:
        return "none"
    obj.toXML(writer, font, name=name)
    text = buf.getvalue()
    if rename:
        text = re.sub(r'(value|glyph|in|out)="([^"]*)"',
                      lambda m: '%s="%s"' % (m.group(1), rename.get(m.group(2), m.group(2))), text)
    return " ".join(line.strip() for line in text.splitlines() if line.strip())


def math_by_glyph(font, rename):
    """MATH as lines of "section glyph: record", sorted: the order of the
    glyphs in the file does not matter."""
    math = font["MATH"].table
    name = (lambda g: rename.get(g, g)) if rename else (lambda g: g)
    lines = ["constants: " + xml_of(math.MathConstants, font, "MathConstants", rename)]

    def by_glyph(section, cov, records, kind):
        glyphs = cov.glyphs if cov else []
        if len(glyphs) != len(records or []):
            lines.append("%s: %d glyphs, %d records" % (section, len(glyphs), len(records or [])))
        for g, r in zip(glyphs, records or []):
            lines.append("%s %s: %s" % (section, name(g), xml_of(r, font, kind, rename)))

    info = math.MathGlyphInfo
    if info:
        if info.MathItalicsCorrectionInfo:
            i = info.MathItalicsCorrectionInfo
            by_glyph("italics", i.Coverage, i.ItalicsCorrection, "ItalicsCorrection")
        if info.MathTopAccentAttachment:
            a = info.MathTopAccentAttachment
            by_glyph("accent", a.TopAccentCoverage, a.TopAccentAttachment, "TopAccentAttachment")
        if info.ExtendedShapeCoverage:
            lines += ["extended " + name(g) for g in info.ExtendedShapeCoverage.glyphs]
        if info.MathKernInfo:
            k = info.MathKernInfo
            by_glyph("kern", k.MathKernCoverage, k.MathKernInfoRecords, "MathKernInfoRecords")
    v = math.MathVariants
    if v:
        lines.append("overlap %d" % v.MinConnectorOverlap)
        by_glyph("vertical", v.VertGlyphCoverage, v.VertGlyphConstruction, "VertGlyphConstruction")
        by_glyph("horizontal", v.HorizGlyphCoverage, v.HorizGlyphConstruction, "HorizGlyphConstruction")
    return sorted(lines)


def check(exported_path, source_path, names_path):
    problems = []
    run = subprocess.run(["ots-sanitize", exported_path, os.devnull], capture_output=True, text=True)
    messages = [line for line in (run.stdout + run.stderr).splitlines()
                if line.strip() and line.strip() != "File sanitized successfully!"]
    if run.returncode != 0 or messages:
        problems.append("ots-sanitize (exit %d): %s" % (run.returncode, " | ".join(messages[:8])))
    exported = TTFont(exported_path)
    source = TTFont(source_path, fontNumber=0)
    with open(names_path, encoding="utf-8") as f:
        names = f.read().split("\n")
    mapping = dict(zip(exported.getGlyphOrder(), names))
    for tag in COPIED:
        if tag not in source:
            continue
        if tag not in exported:
            problems.append("%s left out" % tag)
            continue
        if tag == "MATH":
            want = math_by_glyph(source, None)
            got = math_by_glyph(exported, mapping)
        else:
            want = table_xml(source, tag, None)
            got = table_xml(exported, tag, mapping)
        if want != got:
            for i, (a, b) in enumerate(zip(want + [""] * len(got), got + [""] * len(want))):
                if a != b:
                    problems.append("%s differs at line %d: %s | %s" % (tag, i + 1, a.strip(), b.strip()))
                    break
    print("\n".join(problems) if problems else "ok")


def main():
    args = sys.argv[1:]
    if args[:1] == ["--make-math"]:
        make_math(args[1])
    elif args[:1] == ["--make-unknown"]:
        make_unknown(args[1], args[2])
    else:
        check(args[0], args[1], args[2])


if __name__ == "__main__":
    main()
