#!/usr/bin/python3
"""Makes the small fonts of the font importer tests (tests/data/import/).

    import_fixtures.py OUTDIR

import_small.ttf: a TrueType font of 12 glyphs (.notdef A B f_i acute grave
g6 .. g11) with a cmap, post names, GSUB/GPOS from feature code (a single
substitution among them) and a GDEF
1.2 table: glyph classes, carets of f_i at 300 and 600, mark attachment
classes 1 (acute) and 2 (grave) and two mark filtering sets; raw BASE, DSIG, hdmx and VORG
tables; an SVG table whose first document covers glyphs 5 to 9 with the
root id "glyph5" and whose second, for glyph 10, has the root id "keep".

import_gdef13.ttf: the same glyphs with a GDEF 1.3 table from ttx XML:
carets of f_i in format 1 (300), format 3 with a hinting device table (450)
and format 3 with a variation index (600) into an item variation store over
one axis (the font has no fvar, so the store cannot be used).

import_gdef13_var.ttf: the same GDEF 1.3 table in a variable font (fvar
with one axis, wght 100..400..900, and a gvar without variations): the
variation-index caret of f_i is 600 at the default and 640 at wght 900.

damaged_dejavu.ttf, damaged_cantarell.otf: subsets of about 20 glyphs of
DejaVu Sans (with GSUB, GPOS, GDEF and kern) and of Cantarell, the seeds of
the damaged-input tests.

The tests patch the bytes of these fonts for the damaged cases.
"""
import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.DefaultTable import DefaultTable

GLYPHS = [".notdef", "A", "B", "f_i", "acute", "grave", "g6", "g7", "g8", "g9", "g10", "g11"]


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.qCurveTo((x1, y1), (x1, y0))
    pen.closePath()
    return pen.glyph()


def base_font():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap({0x41: "A", 0x42: "B", 0xFB01: "f_i", 0xB4: "acute", 0x60: "grave"})
    glyphs = {name: box(50 + i, 0, 400 + 10 * i, 700) for i, name in enumerate(GLYPHS)}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (500 + i, 50 + i) for i, name in enumerate(GLYPHS)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Import Test", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=780, usWinAscent=900, usWinDescent=250, usWeightClass=500)
    fb.setupPost()
    return fb


FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
@MARKS = [acute grave];
markClass acute <anchor 250 700> @TOP;
feature liga { sub A B by f_i; } liga;
feature smcp { sub A by B; } smcp;
lookup AttachAcute {
  lookupflag MarkAttachmentType [acute];
  pos base B <anchor 250 700> mark @TOP;
} AttachAcute;
lookup AttachGrave {
  lookupflag MarkAttachmentType [grave];
  pos base A <anchor 250 700> mark @TOP;
} AttachGrave;
lookup FilterOne { lookupflag UseMarkFilteringSet [acute]; pos A B -50; } FilterOne;
lookup FilterTwo { lookupflag UseMarkFilteringSet [acute grave]; pos B A -40; } FilterTwo;
feature mark { lookup AttachAcute; lookup AttachGrave; } mark;
feature kern { lookup FilterOne; lookup FilterTwo; } kern;
table GDEF {
  GlyphClassDef [A B], [f_i], [acute grave], ;
  LigatureCaretByPos f_i 300 600;
} GDEF;
"""

SVG_DOCS = [
    ('<svg xmlns="http://www.w3.org/2000/svg" id="glyph5"><path d="M0 0h100v100z"/></svg>', 5, 9),
    ('<svg xmlns="http://www.w3.org/2000/svg" id="keep"><path d="M0 0h50v50z"/></svg>', 10, 10),
]


def raw(tag, data):
    table = DefaultTable(tag)
    table.data = data
    return table


def small(path):
    fb = base_font()
    font = fb.font
    addOpenTypeFeaturesFromString(font, FEATURES)
    svg = newTable("SVG ")
    svg.docList = [list(d) for d in SVG_DOCS]
    font["SVG "] = svg
    font["BASE"] = raw("BASE", bytes.fromhex("00010000000000000000"))
    font["DSIG"] = raw("DSIG", bytes.fromhex("0000000100000000"))
    font["hdmx"] = raw("hdmx", bytes.fromhex("000000000000000000"))
    font["VORG"] = raw("VORG", bytes.fromhex("00010000037000000000"))
    font.save(path)


GDEF13 = """<?xml version="1.0" encoding="UTF-8"?>
<ttFont>
  <GDEF>
    <Version value="0x00010003"/>
    <GlyphClassDef>
      <ClassDef glyph="A" class="1"/>
      <ClassDef glyph="f_i" class="2"/>
      <ClassDef glyph="acute" class="3"/>
    </GlyphClassDef>
    <LigCaretList>
      <Coverage><Glyph value="f_i"/></Coverage>
      <LigGlyph index="0">
        <CaretValue index="0" Format="1"><Coordinate value="300"/></CaretValue>
        <CaretValue index="1" Format="3">
          <Coordinate value="450"/>
          <DeviceTable><StartSize value="12"/><EndSize value="12"/><DeltaFormat value="1"/><DeltaValue value="[1]"/></DeviceTable>
        </CaretValue>
        <CaretValue index="2" Format="3">
          <Coordinate value="600"/>
          <DeviceTable><StartSize value="0"/><EndSize value="0"/><DeltaFormat value="32768"/></DeviceTable>
        </CaretValue>
      </LigGlyph>
    </LigCaretList>
    <VarStore Format="1">
      <Format value="1"/>
      <VarRegionList>
        <Region index="0">
          <VarRegionAxis index="0"><StartCoord value="0.0"/><PeakCoord value="1.0"/><EndCoord value="1.0"/></VarRegionAxis>
        </Region>
      </VarRegionList>
      <VarData index="0">
        <NumShorts value="0"/>
        <VarRegionIndex index="0" value="0"/>
        <Item index="0" value="[40]"/>
      </VarData>
    </VarStore>
  </GDEF>
</ttFont>
"""


def gdef13(path, tmp):
    fb = base_font()
    with open(tmp, "w") as f:
        f.write(GDEF13)
    fb.font.importXML(tmp)
    os.remove(tmp)
    fb.font.save(path)


def gdef13_var(path, tmp):
    fb = base_font()
    fb.setupFvar(axes=[("wght", 100, 400, 900, "Weight")], instances=[])
    fb.setupGvar({})
    with open(tmp, "w") as f:
        f.write(GDEF13)
    fb.font.importXML(tmp)
    os.remove(tmp)
    fb.font.save(path)


def subset(source, path, text):
    from fontTools import subset as ftsubset
    ftsubset.main([source, "--text=" + text, "--layout-features=*", "--legacy-kern", "--output-file=" + path])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    subset("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", os.path.join(out, "damaged_dejavu.ttf"),
           "AVTWYaeofil\u0301\u0300\ufb01")
    subset("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", os.path.join(out, "damaged_cantarell.otf"),
           "AVTWYaeofilg\u00e9")
    small(os.path.join(out, "import_small.ttf"))
    gdef13(os.path.join(out, "import_gdef13.ttf"), os.path.join(out, "gdef13.ttx"))
    gdef13_var(os.path.join(out, "import_gdef13_var.ttf"), os.path.join(out, "gdef13.ttx"))


main()
