"""Builds the small fonts of the shaping comparison with hb-shape (fontTools
fontBuilder and feaLib).

Usage: shaping_match_fixtures.py FOLDER

Writes into FOLDER one TrueType font per behaviour and prints their names:
  ligmark.ttf   a four-component ligature a_b_c_d with three mark anchors;
                alef lam lam, where 'rlig' splits the first lam in two
                before 'liga' forms a three-anchor ligature of the four
  rligcalt.ttf  'calt' (first in the lookup list) expects the Allah
                ligature that 'rlig' forms
  chain.ttf     beh teh hah joined by 'curs' under RightToLeft, a later
                'kern' single adjustment moving teh, a fatha on the bases
  chains.ttf    cursive chains without RightToLeft: a b c (left to right)
                and beh teh hah (right to left), with single and pair
                adjustments before and after the cursive lookup; a later
                RightToLeft lookup joining c d turns a b c round; a fatha
                (no lookup ignores marks)
  nested.ttf    a context rule whose nested context rule reads past the
                parent's input
  nestedmatch.ttf  nested lookups after a nested context rule that matched
                other glyphs (IgnoreMarks over the mark b), and after a
                nested multiple substitution that added a glyph
  cgj.ttf       marks around U+034F COMBINING GRAPHEME JOINER
  hebrew.ttf    a ligature formed over a skipped mark, a mark-to-mark after
                it
  markclass.ttf marks with advances: acutecomb without a GDEF class,
                gravecomb and b in the GDEF mark class
  noclass.ttf   the same marks (and an enclosing mark U+20DD) in a font with
                GPOS and no GDEF
  noclassflags.ttf  a ligature a b under IgnoreMarks in a font without GDEF
Box bases of 500 units (ink 50 ... 450, 0 ... 700), marks without advance.
"""
import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def build(path, bases, marks, extra, fea, advances=None):
    """bases, marks: {name: code point or None}; extra: unmapped base glyphs."""
    advances = advances or {}
    glyphs = [".notdef", "space"] + list(bases) + list(extra) + list(marks)
    cmap = {0x20: "space"}
    cmap.update({c: n for n, c in bases.items() if c})
    cmap.update({c: n for n, c in marks.items() if c})
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap(cmap)
    outlines = {".notdef": box(50, 0, 450, 700), "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (500, 50), "space": (250, 0)}
    for name in list(bases) + list(extra):
        width = advances.get(name, 500)
        outlines[name] = box(50, 0, width - 50, 700)
        metrics[name] = (width, 50)
    for name in marks:
        outlines[name] = box(-100, 0, 100, 100)
        metrics[name] = (advances.get(name, 0), -100)
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": os.path.splitext(os.path.basename(path))[0], "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, fea)
    fb.save(path)


LIGMARK = """
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem arab dflt;
markClass acutecomb <anchor 0 600> @TOP;
markClass uni064E <anchor 0 600> @TOP;
lookup LIGA { lookupflag IgnoreMarks; sub a b c d by a_b_c_d; sub alef lam.a lam.b lam by allah; } LIGA;
lookup RLIG { sub lam' lam by lam.a lam.b; } RLIG;
feature rlig { lookup RLIG; } rlig;
feature liga { lookup LIGA; } liga;
feature mark {
  pos ligature a_b_c_d <anchor 100 700> mark @TOP ligComponent <anchor 300 700> mark @TOP
      ligComponent <anchor 500 700> mark @TOP;
  pos ligature allah <anchor 100 700> mark @TOP ligComponent <anchor 300 700> mark @TOP
      ligComponent <anchor 500 700> mark @TOP;
} mark;
table GDEF { GlyphClassDef [a b c d e alef lam heh lam.a lam.b], [a_b_c_d allah], [acutecomb uni064E], ; } GDEF;
"""

RLIGCALT = """
languagesystem DFLT dflt;
languagesystem arab dflt;
lookup CALT { sub allah by allah.alt; } CALT;
lookup RLIG { sub lam lam heh by allah; } RLIG;
feature calt { lookup CALT; } calt;
feature rlig { lookup RLIG; } rlig;
"""

CHAIN = """
languagesystem DFLT dflt;
languagesystem arab dflt;
markClass uni064E <anchor 0 600> @TOP;
feature curs {
  lookupflag RightToLeft IgnoreMarks;
  pos cursive beh <anchor NULL> <anchor 0 100>;
  pos cursive teh <anchor 500 200> <anchor 0 300>;
  pos cursive hah <anchor 500 400> <anchor NULL>;
} curs;
feature kern { pos teh <50 0 0 0>; } kern;
feature mark { pos base [beh teh hah] <anchor 250 700> mark @TOP; } mark;
table GDEF { GlyphClassDef [beh teh hah], , [uni064E], ; } GDEF;
"""

# The lookups run in list order: PRE (offsets feeding the advances the
# cursive lookup sets), PREPAIR (an advance it overwrites), CURS, then POST
# (pair adjustments inside the chains); CURSRTL then hangs c, the end of a
# chain a b c, from d under RightToLeft, which turns the chain round. No
# lookup ignores marks: a fatha stops a chain.
CHAINS = """
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem arab dflt;
lookup PRE { pos b <20 0 0 0>; pos hah <-20 0 0 0>; } PRE;
lookup PREPAIR { pos a b 30; } PREPAIR;
lookup CURS {
  pos cursive a <anchor NULL> <anchor 450 100>;
  pos cursive b <anchor 50 0> <anchor 400 250>;
  pos cursive c <anchor 100 200> <anchor 450 50>;
  pos cursive beh <anchor NULL> <anchor 50 100>;
  pos cursive teh <anchor 450 200> <anchor 30 300>;
  pos cursive hah <anchor 400 400> <anchor NULL>;
} CURS;
lookup CURSRTL {
  lookupflag RightToLeft;
  pos cursive c <anchor 100 200> <anchor 450 50>;
  pos cursive d <anchor 60 300> <anchor NULL>;
} CURSRTL;
lookup POST { pos b c -40; pos teh hah -30; } POST;
feature kern { lookup PRE; lookup PREPAIR; } kern;
feature curs { lookup CURS; lookup CURSRTL; } curs;
feature dist { lookup POST; } dist;
table GDEF { GlyphClassDef [a b c d beh teh hah], , [uni064E], ; } GDEF;
"""

NESTED = """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup SINGLE { sub a by a.alt; } SINGLE;
lookup INNER { sub a' lookup SINGLE b' c'; } INNER;
lookup OUTER { sub a' lookup INNER b; } OUTER;
feature calt { lookup OUTER; } calt;
"""

NESTEDMATCH = """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup SUBD { sub d by y; } SUBD;
lookup SUBBC { sub b by x; sub c by z; } SUBBC;
lookup GROW { sub e by e a; } GROW;
lookup INNER { lookupflag IgnoreMarks; sub a' c' d' lookup SUBD; } INNER;
lookup OUTER { sub a' lookup INNER b' lookup SUBBC c'; } OUTER;
lookup OUTERGROW { lookupflag IgnoreMarks; sub e' lookup GROW c' lookup SUBBC; } OUTERGROW;
feature calt { lookup OUTER; lookup OUTERGROW; } calt;
table GDEF { GlyphClassDef [a c d e x y z], , [b], ; } GDEF;
"""

CGJ = """
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem hebr dflt;
markClass [acutecomb gravecomb] <anchor 0 600> @TOP;
markClass [uni05B7] <anchor 0 -50> @BOTTOM;
feature mark {
  pos base [a b uni05D0 uni05D1] <anchor 250 700> mark @TOP <anchor 250 0> mark @BOTTOM;
} mark;
table GDEF { GlyphClassDef [a b uni05D0 uni05D1], , [acutecomb gravecomb uni05B7], ; } GDEF;
"""

# Hebrew: a dagesh-less ligature of two letters over a skipped point
# (patah under the first), then a meteg and a dehi on the ligature's
# second component, the dehi attached to the meteg (mark to mark).
HEBREW = """
languagesystem DFLT dflt;
languagesystem hebr dflt;
markClass [uni05B7 uni05BD] <anchor 0 -50> @BOTTOM;
markClass [uni05AD] <anchor 0 -50> @MKBOTTOM;
lookup LIG { lookupflag IgnoreMarks; sub uni05D0 uni05DC by alef_lamed; } LIG;
feature liga { lookup LIG; } liga;
feature mark {
  pos ligature alef_lamed <anchor 250 0> mark @BOTTOM ligComponent <anchor 750 0> mark @BOTTOM;
  pos base [uni05D0 uni05DC] <anchor 250 0> mark @BOTTOM;
} mark;
feature mkmk { pos mark [uni05BD uni05B7] <anchor 0 -150> mark @MKBOTTOM; } mkmk;
table GDEF { GlyphClassDef [uni05D0 uni05DC], [alef_lamed], [uni05B7 uni05BD uni05AD], ; } GDEF;
"""

# Lookup flags in a font without glyph classes: IgnoreMarks skips the
# nonspacing marks (Mn), not an enclosing one (Me).
NOCLASSFLAGS = """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup LIG { lookupflag IgnoreMarks; sub a b by a_b; } LIG;
feature liga { lookup LIG; } liga;
feature kern { pos a 10; } kern;
"""

# Marks that keep an advance of 300; zeroing goes by the GDEF mark class
# where the font has glyph classes, by the Unicode category where not.
MARKCLASS = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature kern { pos a 10; } kern;
table GDEF { GlyphClassDef [a], , [gravecomb b], ; } GDEF;
"""

NOCLASS = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature kern { pos a 10; } kern;
"""


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    latin = {"a": 0x61, "b": 0x62, "c": 0x63, "d": 0x64, "e": 0x65}
    arabic = {"alef": 0x0627, "lam": 0x0644, "heh": 0x0647, "beh": 0x0628, "teh": 0x062A, "hah": 0x062D}
    build(os.path.join(folder, "ligmark.ttf"), {**latin, **arabic},
          {"acutecomb": 0x0301, "uni064E": 0x064E}, ["a_b_c_d", "lam.a", "lam.b", "allah"], LIGMARK,
          {"a_b_c_d": 1900, "allah": 1200, "lam.a": 200, "lam.b": 300})
    build(os.path.join(folder, "rligcalt.ttf"), arabic, {}, ["allah", "allah.alt"], RLIGCALT,
          {"allah": 1200, "allah.alt": 1400})
    build(os.path.join(folder, "chain.ttf"), arabic, {"uni064E": 0x064E}, [], CHAIN)
    build(os.path.join(folder, "chains.ttf"), {"a": 0x61, "b": 0x62, "c": 0x63, "d": 0x64, "beh": 0x0628,
                                                "teh": 0x062A, "hah": 0x062D}, {"uni064E": 0x064E}, [], CHAINS)
    build(os.path.join(folder, "nested.ttf"), latin, {}, ["a.alt"], NESTED, {"a.alt": 700})
    build(os.path.join(folder, "nestedmatch.ttf"), latin, {}, ["x", "y", "z"], NESTEDMATCH, {"b": 0})
    build(os.path.join(folder, "cgj.ttf"), {"a": 0x61, "b": 0x62, "uni05D0": 0x05D0, "uni05D1": 0x05D1},
          {"acutecomb": 0x0301, "gravecomb": 0x0300, "uni05B7": 0x05B7, "uni034F": 0x034F}, [], CGJ,
          {"uni034F": 300})
    build(os.path.join(folder, "hebrew.ttf"), {"uni05D0": 0x05D0, "uni05DC": 0x05DC},
          {"uni05B7": 0x05B7, "uni05BD": 0x05BD, "uni05AD": 0x05AD}, ["alef_lamed"], HEBREW,
          {"alef_lamed": 1000})
    spacing = {"acutecomb": 300, "gravecomb": 300, "uni20DD": 300}
    build(os.path.join(folder, "markclass.ttf"), {"a": 0x61, "b": 0x62},
          {"acutecomb": 0x0301, "gravecomb": 0x0300}, [], MARKCLASS, spacing)
    build(os.path.join(folder, "noclass.ttf"), {"a": 0x61, "b": 0x62},
          {"acutecomb": 0x0301, "gravecomb": 0x0300, "uni20DD": 0x20DD}, [], NOCLASS, spacing)
    build(os.path.join(folder, "noclassflags.ttf"), {"a": 0x61, "b": 0x62},
          {"acutecomb": 0x0301, "uni20DD": 0x20DD}, ["a_b"], NOCLASSFLAGS, {"a_b": 900})
    for name in sorted(os.listdir(folder)):
        if name.endswith(".ttf"):
            print(name)


if __name__ == "__main__":
    main()
