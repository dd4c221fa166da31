"""Builds the variable fixtures of the variation-import tests.

    /usr/bin/python3 make_var_fixtures.py ../../data/tables/var-cff2.otf ../../data/tables/var-ttf.ttf

var-ttf.ttf: the TrueType twin with a sixth master, BoldCondensed, in the
corner of both axes with an x-height of its own (MVAR then has a corner
region that no axis master explains), a composite glyph whose component
moves with the width, and named instances with PostScript name IDs.

Two axes: wght 100..400..900 with a non-linear map and wdth 75..100..125.
Five masters (Light, Regular, Bold, Condensed and an intermediate weight
SemiBold whose outline does not lie on the line between its neighbours), so
the CFF2 variation store holds a region that peaks between the axis ends.
Glyphs: contours closed by a line and by a curve back to the start, curves
of every direction (hh, vv, hv, vh and general ones), an empty glyph. The
font has fvar, avar, CFF2, HVAR, MVAR (x-height) and STAT.
"""
import sys

from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, InstanceDescriptor, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.otlLib.builder import buildStatTable
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools import varLib

WGHT_MAP = [(100, 20), (250, 40), (400, 80), (600, 120), (900, 200)]

# name, design location, stem, bulge (bends the SemiBold off the line), x-height
MASTERS = [
    ("Light", {"Weight": 20, "Width": 100}, 40, 0, 500),
    ("Regular", {"Weight": 80, "Width": 100}, 80, 0, 520),
    ("SemiBold", {"Weight": 120, "Width": 100}, 110, 37, 530),
    ("Bold", {"Weight": 200, "Width": 100}, 160, 0, 540),
    ("Condensed", {"Weight": 80, "Width": 75}, 70, 0, 515),
]


def glyphs(stem, bulge, width):
    out = {}
    pen = T2CharStringPen(width, None)
    out[".notdef"] = pen.getCharString()

    # Closed by a line back to the start.
    pen = T2CharStringPen(width, None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((50 + stem, 700))
    pen.lineTo((50 + stem, 0))
    pen.lineTo((50, 0))
    pen.closePath()
    pen.moveTo((width - 50 - stem, 0))
    pen.lineTo((width - 50 - stem, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    out["H"] = pen.getCharString()

    # An o: four curves, the last one back to the start.
    pen = T2CharStringPen(width, None)
    cx, r = width / 2, 250 + bulge
    pen.moveTo((cx, 0))
    pen.curveTo((cx + r * 0.55, 0), (cx + r, 250 - r * 0.55), (cx + r, 250))
    pen.curveTo((cx + r, 250 + r * 0.55), (cx + r * 0.55, 500), (cx, 500))
    pen.curveTo((cx - r * 0.55, 500), (cx - r, 250 + r * 0.55), (cx - r, 250))
    pen.curveTo((cx - r, 250 - r * 0.55), (cx - r * 0.55, 0), (cx, 0))
    pen.closePath()
    ri = r - stem
    pen.moveTo((cx, stem))
    pen.curveTo((cx - ri * 0.55, stem), (cx - ri, 250 - ri * 0.55), (cx - ri, 250))
    pen.curveTo((cx - ri, 250 + ri * 0.55), (cx - ri * 0.55, 500 - stem), (cx, 500 - stem))
    pen.curveTo((cx + ri * 0.55, 500 - stem), (cx + ri, 250 + ri * 0.55), (cx + ri, 250))
    pen.curveTo((cx + ri, 250 - ri * 0.55), (cx + ri * 0.55, stem), (cx, stem))
    pen.closePath()
    out["o"] = pen.getCharString()

    # General curves (no horizontal or vertical tangents), closed by a line.
    pen = T2CharStringPen(width, None)
    pen.moveTo((60, 10))
    pen.curveTo((120 + bulge, 90), (200, 330 + stem), (300, 420))
    pen.lineTo((360 + stem, 380))
    pen.curveTo((280, 250), (230 - bulge, 120), (170 + stem / 2, 30))
    pen.closePath()
    out["s"] = pen.getCharString()
    out["space"] = T2CharStringPen(width, None).getCharString()
    return out


def master(name, location, stem, bulge, xheight):
    width = 600 if location["Width"] == 100 else 450
    order = [".notdef", "H", "o", "s", "space"]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord("H"): "H", ord("o"): "o", ord("s"): "s", 32: "space"})
    charstrings = glyphs(stem, bulge, width)
    fb.setupCFF("CFF2Fixture-" + name, {"FullName": name}, charstrings, {})
    fb.setupHorizontalMetrics({g: (width if g != ".notdef" else 500, 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "CFF2 Fixture", "styleName": name})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=900, usWinDescent=250, sxHeight=xheight,
                sCapHeight=700)
    fb.setupPost()
    return fb.font


def ttf_master(name, location, stem, bulge, xheight):
    width = 600 if location["Width"] == 100 else 450
    order = [".notdef", "H", "o", "HH", "space"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord("H"): "H", ord("o"): "o", 32: "space"})
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((50 + stem, 700))
    pen.lineTo((50 + stem, 0))
    pen.closePath()
    pen.moveTo((width - 50 - stem, 0))
    pen.lineTo((width - 50 - stem, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    h = pen.glyph()
    pen = TTGlyphPen(None)
    cx, r = width // 2, 250 + bulge
    pen.moveTo((cx, 0))
    pen.qCurveTo((cx + r, 0), (cx + r, 250))
    pen.qCurveTo((cx + r, 500), (cx, 500))
    pen.qCurveTo((cx - r, 500), (cx - r, 250))
    pen.qCurveTo((cx - r, 0), (cx, 0))
    pen.closePath()
    o = pen.glyph()
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "H": h, "o": o, "space": TTGlyphPen(None).glyph()}
    pen = TTGlyphPen(glyphs)
    pen.addComponent("H", (1, 0, 0, 1, 0, 0))
    pen.addComponent("H", (1, 0, 0, 1, width, 0))
    glyphs["HH"] = pen.glyph()
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    for g in order:
        glyf[g].recalcBounds(glyf)
    fb.setupHorizontalMetrics({g: ({"HH": 2 * width, ".notdef": 500}.get(g, width), getattr(glyf[g], "xMin", 0))
                               for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "TTF Fixture", "styleName": name})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=900, usWinDescent=250, sxHeight=xheight,
                sCapHeight=700 + stem // 10)
    fb.setupPost()
    return fb.font


def main(out, out_ttf):
    doc = DesignSpaceDocument()
    wght = AxisDescriptor()
    wght.name, wght.tag = "Weight", "wght"
    wght.minimum, wght.default, wght.maximum = 100, 400, 900
    wght.map = WGHT_MAP
    doc.addAxis(wght)
    wdth = AxisDescriptor()
    wdth.name, wdth.tag = "Width", "wdth"
    wdth.minimum, wdth.default, wdth.maximum = 75, 100, 125
    doc.addAxis(wdth)
    for name, location, *values in MASTERS:
        source = SourceDescriptor()
        source.font = master(name, location, *values)
        source.name = name
        source.location = location
        doc.addSource(source)
    font, _, _ = varLib.build(doc, exclude=["STAT"])
    buildStatTable(font, [
        dict(tag="wght", name="Weight", values=[
            dict(value=400, name="Regular", flags=0x2),
            dict(value=700, name="Bold", linkedValue=400),
            dict(nominalValue=300, rangeMinValue=100, rangeMaxValue=350, name="Light")]),
        dict(tag="wdth", name="Width", values=[dict(value=100, name="Normal", flags=0x2)]),
        dict(tag="ital", name="Italic", values=[dict(value=0, name="Upright", flags=0x2)]),
    ], locations=[dict(name="Bold Condensed", location=dict(wght=700, wdth=75))])
    font.save(out)

    doc = DesignSpaceDocument()
    doc.addAxis(wght)
    doc.addAxis(wdth)
    for name, location, *values in MASTERS + [("BoldCondensed", {"Weight": 200, "Width": 75}, 150, 0, 560)]:
        source = SourceDescriptor()
        source.font = ttf_master(name, location, *values)
        source.name = name
        source.location = location
        doc.addSource(source)
    for name, location in [("Light", {"Weight": 20, "Width": 100}), ("Bold Condensed", {"Weight": 200, "Width": 75})]:
        instance = InstanceDescriptor()
        instance.styleName = name
        instance.familyName = "TTF Fixture"
        instance.postScriptFontName = "TTFFixture-" + name.replace(" ", "")
        instance.location = location
        doc.addInstance(instance)
    font, _, _ = varLib.build(doc, exclude=["STAT"])
    buildStatTable(font, [
        dict(tag="wght", name="Weight", values=[
            dict(value=400, name="Regular", flags=0x2),
            dict(value=700, name="Bold", linkedValue=400),
            dict(nominalValue=300, rangeMinValue=100, rangeMaxValue=350, name="Light")]),
        dict(tag="wdth", name="Width", values=[dict(value=100, name="Normal", flags=0x2)]),
    ], locations=[dict(name="Bold Condensed", location=dict(wght=700, wdth=75))])
    font.save(out_ttf)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
