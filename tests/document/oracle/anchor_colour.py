#!/usr/bin/python3
"""fontTools as the reference for the document's anchor and colour commands.

  anchor_colour.py markbase FONT GLYPH
      "X Y" of GLYPH's base anchor for the marks above (the class of the
      combining acute accent) in the first mark-to-base subtable that holds
      both.
  anchor_colour.py markbase-check BEFORE MOVED AFTER GLYPH OX OY NX NY
      every base anchor of GLYPH at (OX, OY) in BEFORE is at (NX, NY) in
      MOVED, all others unchanged: "moved ok"; AFTER's GPOS equals BEFORE's
      (ttx form): "undo ok". Otherwise the differences.
  anchor_colour.py colr-fixture PATH
      a COLRv0/CPAL font: glyphs .notdef, A, B, C, D; two palettes of three
      entries (palette 0 red, green, blue; palette 1 cyan, magenta, yellow);
      A is B on entry 0, C on entry 1, D on entry 2.
  anchor_colour.py colour-summary FONT
      one line per palette "palette N RRGGBBAA ..." and per colour glyph
      "layers NAME MEMBER/ENTRY ...".
  anchor_colour.py colour-equal FONT1 FONT2
      "equal" when the CPAL and COLR tables (ttx form) are equal, else
      "different".
"""
import io
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont


def mark_base_anchors(font, glyph):
    """(lookup, subtable, class, x, y) for every base anchor of glyph."""
    found = []
    gpos = font["GPOS"].table
    for li, lookup in enumerate(gpos.LookupList.Lookup):
        subtables = lookup.SubTable
        for si, st in enumerate(subtables):
            if lookup.LookupType == 9:
                st = st.ExtSubTable
            if getattr(st, "LookupType", lookup.LookupType) != 4 or not hasattr(st, "BaseCoverage"):
                continue
            if glyph not in st.BaseCoverage.glyphs:
                continue
            record = st.BaseArray.BaseRecord[st.BaseCoverage.glyphs.index(glyph)]
            for ci, anchor in enumerate(record.BaseAnchor):
                if anchor is not None:
                    found.append((li, si, ci, anchor.XCoordinate, anchor.YCoordinate, st))
    return found


def cmd_markbase(path, glyph):
    font = TTFont(path)
    acute = font.getBestCmap()[0x0301]
    for li, si, ci, x, y, st in mark_base_anchors(font, glyph):
        marks = st.MarkCoverage.glyphs
        if acute in marks and st.MarkArray.MarkRecord[marks.index(acute)].Class == ci:
            print(x, y)
            return 0
    print("no anchor")
    return 1


def xml(font, tables):
    out = io.StringIO()
    font.saveXML(out, tables=tables)
    return out.getvalue().split("\n", 1)[1]  # without the ttx header line


def cmd_markbase_check(before, moved, after, glyph, ox, oy, nx, ny):
    ox, oy, nx, ny = int(ox), int(oy), int(nx), int(ny)
    b, m, a = TTFont(before), TTFont(moved), TTFont(after)
    want = [(x, y) if (x, y) != (ox, oy) else (nx, ny) for _, _, _, x, y, _ in mark_base_anchors(b, glyph)]
    got = [(x, y) for _, _, _, x, y, _ in mark_base_anchors(m, glyph)]
    ok = True
    if (ox, oy) not in [(x, y) for _, _, _, x, y, _ in mark_base_anchors(b, glyph)]:
        print("before: no anchor at", ox, oy)
        ok = False
    if got != want:
        print("moved: got", got, "want", want)
        ok = False
    if ok:
        print("moved ok")
    if xml(b, ["GPOS"]) == xml(a, ["GPOS"]):
        print("undo ok")
    else:
        print("undo: GPOS differs")
    return 0


def square(size):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, size))
    pen.lineTo((size, size))
    pen.lineTo((size, 0))
    pen.closePath()
    return pen.glyph()


def cmd_colr_fixture(path):
    order = [".notdef", "A", "B", "C", "D"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A", 0x42: "B", 0x43: "C", 0x44: "D"})
    fb.setupGlyf({name: square(500) for name in order})
    fb.setupHorizontalMetrics({name: (600, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "ColourFixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupCPAL([[(1, 0, 0, 1.0), (0, 1, 0, 1.0), (0, 0, 1, 1.0)],
                  [(0, 1, 1, 1.0), (1, 0, 1, 1.0), (1, 1, 0, 1.0)]])
    fb.setupCOLR({"A": [("B", 0), ("C", 1), ("D", 2)]}, version=0)
    fb.save(path)
    return 0


def cmd_colour_summary(path):
    font = TTFont(path)
    for i, palette in enumerate(font["CPAL"].palettes):
        print("palette", i, " ".join("%02X%02X%02X%02X" % (c.red, c.green, c.blue, c.alpha) for c in palette))
    colr = font["COLR"]
    for name in sorted(colr.ColorLayers):
        print("layers", name, " ".join("%s/%d" % (l.name, l.colorID) for l in colr.ColorLayers[name]))
    return 0


def cmd_colour_equal(a, b):
    print("equal" if xml(TTFont(a), ["CPAL", "COLR"]) == xml(TTFont(b), ["CPAL", "COLR"]) else "different")
    return 0


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    handlers = {
        "markbase": cmd_markbase,
        "markbase-check": cmd_markbase_check,
        "colr-fixture": cmd_colr_fixture,
        "colour-summary": cmd_colour_summary,
        "colour-equal": cmd_colour_equal,
    }
    return handlers[cmd](*args)


if __name__ == "__main__":
    sys.exit(main())
