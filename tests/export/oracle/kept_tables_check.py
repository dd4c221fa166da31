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
  kept_tables_check.py --make-bitmaps OUT KIND
      writes a small TrueType font with embedded bitmaps, KIND "ebdt"
      (EBLC/EBDT: two strikes, every index format, image formats 1, 2, 5,
      6, 7 and composites of formats 8 and 9), "cbdt" (CBLC/CBDT: colour
      images of formats 17, 18 and 19) or "sbix" (two strikes of images
      and 'dupe' records). Unused glyphs without bitmaps sit between the
      others, and some glyphs are reached through the bitmaps alone (a
      composite's parts, the glyph a 'dupe' repeats), so an export that
      leaves the unused ones out must renumber the tables.
  kept_tables_check.py OUT --bitmaps KIND
      the same, with the output first, as the tests' fixture files call it.
  kept_tables_check.py OUT --with-glyf SOURCE
      copies SOURCE, a font of bitmaps alone (Noto Color Emoji), with an
      empty outline per glyph and its glyph names: the font then opens as
      a TrueType font.
  kept_tables_check.py EXPORTED SOURCE NAMES
      runs ots-sanitize on EXPORTED and prints its messages; then compares
      every table the source has and the exporter copies through (MATH,
      BASE) under ttx, with the exported glyphs named by NAMES (the source's
      name of each written glyph, one a line, in the written order: the
      exported file may hold no names), and prints the first differing
      line. MATH is compared glyph by glyph: each record its coverage
      tables address is taken with the glyph it belongs to, so a MATH whose
      glyphs were sorted (its coverages written again in the new order)
      equals the source's. The bitmap tables are compared glyph by glyph
      too: per strike, each glyph's index and image formats, metrics, image
      bytes and components (EBLC/EBDT, CBLC/CBDT), or its graphic type,
      origin and image or the glyph it repeats (sbix); a strike's glyph
      range must span its glyphs. Prints "ok" when ots accepted the font
      without a message and the tables are equal.
"""

import hashlib
import io
import os
import re
import struct
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.xmlWriter import XMLWriter
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.otData import otData

COPIED = ("MATH", "BASE", "EBLC", "EBDT", "CBLC", "CBDT", "sbix")
BITMAPS = ("EBLC", "EBDT", "CBLC", "CBDT", "sbix")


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


def with_glyf(source, out):
    from fontTools.ttLib.tables._g_l_y_f import Glyph
    font = TTFont(source)
    glyf = newTable("glyf")
    glyf.glyphOrder = font.getGlyphOrder()
    glyf.glyphs = {name: Glyph() for name in glyf.glyphOrder}
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    font["head"].glyphDataFormat = 0
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours", "maxTwilightPoints",
                  "maxStorage", "maxFunctionDefs", "maxInstructionDefs", "maxStackElements",
                  "maxSizeOfInstructions", "maxComponentElements", "maxComponentDepth"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    # Glyph names, which the check maps the exported glyphs back by.
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    write_atomically(font, out)


def make_unknown(source, out):
    font = TTFont(source)
    table = newTable("zzzz")
    table.data = b"\x00\x01\x00\x02glyph ids unknown"
    font["zzzz"] = table
    write_atomically(font, out)


BITMAP_ORDER = [".notdef", "space", "unused1", "A", "B", "C", "unused2", "D", "E", "F", "G", "unused3", "H",
                "I", "J", "K", "comp", "unused4", "part", "comp.big", "L", "M", "N"]


def metrics_xml(kind, values):
    names = {"small": ["height", "width", "BearingX", "BearingY", "Advance"],
             "big": ["height", "width", "horiBearingX", "horiBearingY", "horiAdvance", "vertBearingX",
                     "vertBearingY", "vertAdvance"]}[kind]
    tag = "SmallGlyphMetrics" if kind == "small" else "BigGlyphMetrics"
    return "<%s>%s</%s>" % (tag, "".join('<%s value="%d"/>' % (n, v) for n, v in zip(names, values)), tag)


def line_metrics_xml(direction):
    fields = [("ascender", 10), ("descender", -2), ("widthMax", 8), ("caretSlopeNumerator", 0),
              ("caretSlopeDenominator", 0), ("caretOffset", 0), ("minOriginSB", 0), ("minAdvanceSB", 0),
              ("maxBeforeBL", 10), ("minAfterBL", -2), ("pad1", 0), ("pad2", 0)]
    return '<sbitLineMetrics direction="%s">%s</sbitLineMetrics>' % (
        direction, "".join('<%s value="%d"/>' % f for f in fields))


def bitmap_tables_xml(colour):
    """EBLC/EBDT (or CBLC/CBDT) as ttx: a strike is a list of index
    subtables (index format, image format, glyphs); each glyph's image
    bytes differ, so a glyph given another's bitmap shows."""
    small, big = ("small", (8, 8, 0, 8, 9)), ("big", (8, 8, 0, 8, 9, -4, 0, 9))
    if colour:
        strikes = [(109, 32, [(1, 17, ["A", "B", "C"]), (5, 19, ["D", "F"]), (4, 18, ["G", "H"]),
                              (2, 19, ["part", "comp.big"])]),
                   (40, 32, [(1, 18, ["A", "comp"]), (3, 17, ["J", "K"])])]
    else:
        strikes = [(12, 1, [(1, 1, ["A", "B", "C"]), (2, 5, ["D", "E", "F"]), (3, 2, ["G", "H"]),
                            (4, 6, ["I", "K"]), (1, 8, ["comp"]), (1, 1, ["part"]), (4, 9, ["comp.big"]),
                            (5, 5, ["L", "N"])]),
                   (16, 1, [(1, 7, ["A", "B"]), (3, 6, ["D"]), (1, 1, ["J"]), (1, 8, ["comp"]), (5, 5, ["M"])])]
    components = {"comp": [("A", 0, 0), ("B", 4, 0)], "comp.big": [("C", 0, 0), ("part", 2, 1)]}
    loc_tag, data_tag = ("CBLC", "CBDT") if colour else ("EBLC", "EBDT")
    version = "3.0" if colour else "2.0"
    loc = ['<%s><header version="%s"/>' % (loc_tag, version)]
    data = ['<%s><header version="%s"/>' % (data_tag, version)]
    for index, (ppem, depth, subtables) in enumerate(strikes):
        loc.append('<strike index="%d"><bitmapSizeTable>%s%s' % (index, line_metrics_xml("hori"),
                                                                   line_metrics_xml("vert")))
        loc.append('<colorRef value="0"/><startGlyphIndex value="0"/><endGlyphIndex value="0"/>'
                   '<ppemX value="%d"/><ppemY value="%d"/><bitDepth value="%d"/><flags value="1"/>'
                   '</bitmapSizeTable>' % (ppem, ppem, depth))
        data.append('<strikedata index="%d">' % index)
        for index_format, image_format, glyphs in subtables:
            ids = [BITMAP_ORDER.index(g) for g in glyphs]
            loc.append('<eblc_index_sub_table_%d imageFormat="%d" firstGlyphIndex="%d" lastGlyphIndex="%d">'
                       % (index_format, image_format, min(ids), max(ids)))
            fixed = index_format in (2, 5)
            size = 8 if not colour else 12
            if fixed:
                loc.append('<imageSize value="%d"/>%s' % (size + (4 if colour else 0), metrics_xml(*big)))
            loc += ['<glyphLoc id="%d" name="%s"/>' % (i, g) for i, g in zip(ids, glyphs)]
            loc.append('</eblc_index_sub_table_%d>' % index_format)
            for g in glyphs:
                prefix = "cbdt" if image_format >= 17 else "ebdt"
                element = "%s_bitmap_format_%d" % (prefix, image_format)
                body = ""
                if image_format in (1, 2, 8, 17):
                    body += metrics_xml(*small)
                elif image_format in (6, 7, 9, 18):
                    body += metrics_xml(*big)
                if image_format in (8, 9):
                    body += "<components>%s</components>" % "".join(
                        '<ebdtComponent name="%s"><xOffset value="%d"/><yOffset value="%d"/></ebdtComponent>'
                        % c for c in components[g])
                else:
                    seed = BITMAP_ORDER.index(g) * 7 + ppem
                    image = bytes((seed + k * 13) & 0xFF for k in range(size))
                    body += "<rawimagedata>%s</rawimagedata>" % image.hex()
                data.append('<%s name="%s">%s</%s>' % (element, g, body, element))
        loc.append("</strike>")
        data.append("</strikedata>")
    loc.append("</%s>" % loc_tag)
    data.append("</%s>" % data_tag)
    return "".join(loc) + "".join(data)


def sbix_table(font):
    from fontTools.ttLib.tables.sbixGlyph import Glyph
    from fontTools.ttLib.tables.sbixStrike import Strike
    table = newTable("sbix")
    strikes = {20: [("A", "png "), ("B", "png "), ("C", "jpg "), ("part", "png "), ("comp", "dupe:part"),
                    ("E", "dupe:A"), ("L", "tiff")],
               40: [("A", "png "), ("part", "png "), ("comp", "dupe:part"), ("N", "png ")]}
    for ppem, glyphs in strikes.items():
        strike = Strike(ppem=ppem, resolution=72)
        for name, kind in glyphs:
            if kind.startswith("dupe:"):
                data = struct.pack(">H", BITMAP_ORDER.index(kind[5:]))
                strike.glyphs[name] = Glyph(glyphName=name, graphicType="dupe", imageData=data)
            else:
                seed = BITMAP_ORDER.index(name) * 7 + ppem
                data = bytes((seed + k * 13) & 0xFF for k in range(10 + ppem // 10))
                strike.glyphs[name] = Glyph(glyphName=name, graphicType=kind, imageData=data,
                                            originOffsetX=ppem // 10, originOffsetY=-1)
        table.strikes[ppem] = strike
    return table


def make_bitmaps(out, kind):
    order = BITMAP_ORDER
    cmap = {0x20: "space"}
    for g in order:
        if len(g) == 1:
            cmap[ord(g)] = g
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({g: box(600, 700) if g != "space" else TTGlyphPen(None).glyph() for g in order})
    fb.setupHorizontalMetrics({g: (600, 50) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kept Bitmaps", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if kind == "sbix":
        fb.font["sbix"] = sbix_table(fb.font)
    else:
        xml = '<?xml version="1.0" encoding="UTF-8"?><ttFont>%s</ttFont>' % bitmap_tables_xml(kind == "cbdt")
        fb.font.importXML(io.BytesIO(xml.encode()))
    write_atomically(fb.font, out)


def obj_xml(obj, font):
    buf = io.StringIO()
    obj.toXML(XMLWriter(buf), font)
    return " ".join(line.strip() for line in buf.getvalue().splitlines()
                    if line.strip() and not line.startswith("<?xml"))


def bitmaps_by_glyph(font, tag, rename):
    """A bitmap table as lines of "strike glyph: record", sorted."""
    name = (lambda g: rename.get(g, g)) if rename else (lambda g: g)
    lines = []
    if tag == "sbix":
        for ppem, strike in font["sbix"].strikes.items():
            lines.append("strike %d: resolution %d" % (ppem, strike.resolution))
            for g, glyph in strike.glyphs.items():
                if glyph.graphicType is None:
                    continue
                what = ("repeats " + name(glyph.referenceGlyphName) if glyph.graphicType == "dupe"
                        else hashlib.md5(glyph.imageData).hexdigest())
                lines.append("strike %d %s: %s at %d %d, %s" % (ppem, name(g), glyph.graphicType,
                                                                glyph.originOffsetX, glyph.originOffsetY, what))
        return sorted(lines)
    loc_tag = tag if tag in ("EBLC", "CBLC") else {"EBDT": "EBLC", "CBDT": "CBLC"}[tag]
    locator = font[loc_tag]
    if tag == loc_tag:
        for index, strike in enumerate(locator.strikes):
            size = strike.bitmapSizeTable
            fields = obj_xml(size, font)
            fields = re.sub(r'<(start|end)GlyphIndex value="\d+"/>', "", fields)
            lines.append("strike %d: %s" % (index, fields))
            ids = []
            for sub in strike.indexSubTables:
                metrics = ""
                if sub.indexFormat in (2, 5):
                    metrics = " size %d %s" % (sub.imageSize, obj_xml(sub.metrics, font))
                for g in sub.names:
                    ids.append(font.getGlyphID(g))
                    lines.append("strike %d %s: index format %d, image format %d%s"
                                 % (index, name(g), sub.indexFormat, sub.imageFormat, metrics))
                first, last = font.getGlyphID(sub.names[0]), font.getGlyphID(sub.names[-1])
                if (sub.firstGlyphIndex, sub.lastGlyphIndex) != (min(first, last), max(first, last)):
                    lines.append("strike %d: a subtable's range %d to %d does not span its glyphs"
                                 % (index, sub.firstGlyphIndex, sub.lastGlyphIndex))
            if ids and (size.startGlyphIndex, size.endGlyphIndex) != (min(ids), max(ids)):
                lines.append("strike %d: its range %d to %d does not span its glyphs"
                             % (index, size.startGlyphIndex, size.endGlyphIndex))
        return sorted(lines)
    for index, glyphs in enumerate(font[tag].strikeData):
        for g, bitmap in glyphs.items():
            record = type(bitmap).__name__
            if hasattr(bitmap, "metrics"):
                record += " " + obj_xml(bitmap.metrics, font)
            if hasattr(bitmap, "componentArray"):
                record += " " + ", ".join("%s at %d %d" % (name(c.name), c.xOffset, c.yOffset)
                                          for c in bitmap.componentArray)
            else:
                record += " " + hashlib.md5(bitmap.imageData).hexdigest()
            lines.append("strike %d %s: %s" % (index, name(g), record))
    return sorted(lines)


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
        elif tag in BITMAPS:
            want = bitmaps_by_glyph(source, tag, None)
            got = bitmaps_by_glyph(exported, tag, mapping)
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
    elif args[:1] == ["--make-bitmaps"]:
        make_bitmaps(args[1], args[2])
    elif args[1:2] == ["--bitmaps"]:
        make_bitmaps(args[0], args[2])
    elif args[1:2] == ["--with-glyf"]:
        with_glyf(args[2], args[0])
    elif args[:1] == ["--make-unknown"]:
        make_unknown(args[1], args[2])
    else:
        check(args[0], args[1], args[2])


if __name__ == "__main__":
    main()
