"""Writes the small layout fonts of the export tests:

tests/data/export/gpos-latn.ttf: GPOS and GDEF only (kerning and a
contextual positioning of two glyphs under latn, so its usMaxContext is 2),
no GSUB. An export gives the GSUB part the script latn as well.

tests/data/export/feature-params.ttf: the feature parameters of
tests/layout/oracle/featureparams_oracle.py (size in GPOS, ss01 and cv01 in
GSUB, their names in two languages at name IDs 256 and up) and a GDEF.

tests/data/export/featurevars.ttf: a variable font (wght 100...400...900,
instances and STAT values Regular 400 and Bold 700) whose glyph A leans and
widens towards 900 and whose feature variations substitute A.alt for A from
wght 650 up (rvrn).
A static export at 700 maps "A" to A.alt and keeps no rvrn and no
FeatureVariations.

Run with: python3 tests/export/oracle/layout_fixtures.py
"""
import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.otlLib.maxContextCalc import maxCtxFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "layout", "oracle"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tables", "oracle"))
import featureparams_oracle  # noqa: E402
from naming_fixture import box  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "data", "export")

GPOS_LATN = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature kern { pos A V -80; pos V A -70; } kern;
feature dist { pos T o' 30 A; } dist;
table GDEF { GlyphClassDef [A V T o], , , ; } GDEF;
"""


def build(name, order, cmap, features, family):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({glyph: box(300 + 20 * i) for i, glyph in enumerate(order)})
    fb.setupHorizontalMetrics({glyph: (600, 50) for glyph in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    ps = family.replace(" ", "") + "-Regular"
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "uniqueFontIdentifier": ps,
                       "fullName": family + " Regular", "psName": ps, "version": "Version 1.000"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, features)
    fb.font["OS/2"].usMaxContext = maxCtxFont(fb.font)
    fb.save(os.path.join(OUT, name))


def build_featurevars(name):
    from fontTools.ttLib.tables.TupleVariation import TupleVariation
    from fontTools.varLib.featureVars import addFeatureVariations
    order = [".notdef", "A", "A.alt", "B"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A", 0x42: "B"})
    fb.setupGlyf({glyph: box(300 + 20 * i) for i, glyph in enumerate(order)})
    fb.setupHorizontalMetrics({glyph: (600, 50) for glyph in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Feature Vars Test", "styleName": "Regular",
                       "uniqueFontIdentifier": "FeatureVarsTest-Regular", "fullName": "Feature Vars Test Regular",
                       "psName": "FeatureVarsTest-Regular", "version": "Version 1.000"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.setupFvar([("wght", 100, 400, 900, "Weight")],
                 [{"stylename": "Regular", "location": {"wght": 400}},
                  {"stylename": "Bold", "location": {"wght": 700}}])
    # At 900 the top of A (4 points, then 4 phantom points) and its advance move 100 units.
    deltas = [(0, 0), (100, 0), (100, 0), (0, 0), (0, 0), (100, 0), (0, 0), (0, 0)]
    fb.setupGvar({"A": [TupleVariation({"wght": (0, 1, 1)}, deltas)]})
    fb.setupStat([{"tag": "wght", "name": "Weight", "values": [{"value": 400, "name": "Regular", "flags": 2},
                                                              {"value": 700, "name": "Bold"}]}])
    addOpenTypeFeaturesFromString(fb.font, "languagesystem DFLT dflt;\nfeature kern { pos A B -40; } kern;\n")
    addFeatureVariations(fb.font, [([{"wght": (0.5, 1.0)}], {"A": "A.alt"})])
    fb.save(os.path.join(OUT, name))


def main():
    build("gpos-latn.ttf", [".notdef", "A", "V", "T", "o"], {0x41: "A", 0x56: "V", 0x54: "T", 0x6F: "o"},
          GPOS_LATN, "GPOS Latn Test")
    build("feature-params.ttf", [".notdef", "a", "a.alt"], {0x61: "a"},
          featureparams_oracle.FEATURES + "table GDEF { GlyphClassDef [a a.alt], , , ; } GDEF;\n", "Params Test")
    build_featurevars("featurevars.ttf")


if __name__ == "__main__":
    main()
