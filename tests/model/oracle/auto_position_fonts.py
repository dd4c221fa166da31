#!/usr/bin/python3
"""Builds the two static fonts of the auto-positioning tests, Light and Bold:
the same glyphs with different advances, anchors and kern values.

  /usr/bin/python3 auto_position_fonts.py <output folder>

writes AutoPos-Light.ttf and AutoPos-Bold.ttf. Glyphs: A and V with a kern
pair; acutecomb (U+0301) and dotbelowcomb (U+0323) with mark and
mark-to-mark anchors; f, i and the ligature f_f_i (from "ffi", IgnoreMarks)
with three ligature anchors; beh and alef (no joining substitutions) with a
right-to-left kern pair and fatha; o and n joined by a Latin cursive lookup
(o and n also have a kern pair, which the cursive connection overrides);
seen and sad joined by an Arabic cursive lookup with the RightToLeft flag.
"""
import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

GLYPHS = [
    # name, code point, advance Light, advance Bold
    (".notdef", None, 500, 500),
    ("A", 0x41, 600, 660),
    ("V", 0x56, 580, 640),
    ("f", 0x66, 300, 340),
    ("i", 0x69, 250, 290),
    ("f_f_i", None, 800, 900),
    ("o", 0x6F, 500, 560),
    ("n", 0x6E, 550, 610),
    ("acutecomb", 0x301, 0, 0),
    ("dotbelowcomb", 0x323, 0, 0),
    ("beh-ar", 0x628, 500, 560),
    ("alef-ar", 0x627, 250, 290),
    ("seen-ar", 0x633, 700, 760),
    ("sad-ar", 0x635, 800, 860),
    ("fatha-ar", 0x64E, 0, 0),
]

# Per master: anchors and kern values (Light, Bold).
FEATURES = {
    "Light": dict(A_top=(300, 700), A_bottom=(300, 0), AV=-80, acute_mark=(100, 500), acute_mkmk=(100, 750),
                  dot_mark=(80, 0), ffi=((150, 700), (400, 700), (650, 700)), beh_top=(250, 400),
                  fatha_mark=(50, 450), beh_alef=-40, o_entry=(0, 250), o_exit=(500, 300), n_entry=(0, 200), n_exit=(550, 280), on=-50,
                  seen_entry=(700, 150), seen_exit=(0, 100), sad_entry=(800, 80), sad_exit=(0, 60)),
    "Bold": dict(A_top=(330, 720), A_bottom=(330, 0), AV=-100, acute_mark=(110, 520), acute_mkmk=(110, 790),
                 dot_mark=(90, 0), ffi=((170, 720), (450, 720), (730, 720)), beh_top=(280, 420),
                 fatha_mark=(60, 470), beh_alef=-60, o_entry=(0, 260), o_exit=(560, 330), n_entry=(0, 210), n_exit=(610, 300), on=-70,
                 seen_entry=(760, 170), seen_exit=(0, 120), sad_entry=(860, 90), sad_exit=(0, 70)),
}

FEA = """
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem arab dflt;

@MARKS = [acutecomb dotbelowcomb fatha-ar];
table GDEF {{
  GlyphClassDef [A V f i o n beh-ar alef-ar seen-ar sad-ar], [f_f_i], @MARKS, ;
}} GDEF;

feature liga {{
  lookup ffi {{
    lookupflag IgnoreMarks;
    sub f f i by f_f_i;
  }} ffi;
}} liga;

feature kern {{
  pos A V {AV};
  pos o n {on};
  pos beh-ar alef-ar <{beh_alef} 0 {beh_alef} 0>;
}} kern;

markClass acutecomb <anchor {acute_mark[0]} {acute_mark[1]}> @top;
markClass fatha-ar <anchor {fatha_mark[0]} {fatha_mark[1]}> @top;
markClass dotbelowcomb <anchor {dot_mark[0]} {dot_mark[1]}> @bottom;

feature mark {{
  pos base A <anchor {A_top[0]} {A_top[1]}> mark @top <anchor {A_bottom[0]} {A_bottom[1]}> mark @bottom;
  pos base beh-ar <anchor {beh_top[0]} {beh_top[1]}> mark @top;
  pos ligature f_f_i <anchor {ffi[0][0]} {ffi[0][1]}> mark @top
    ligComponent <anchor {ffi[1][0]} {ffi[1][1]}> mark @top
    ligComponent <anchor {ffi[2][0]} {ffi[2][1]}> mark @top;
}} mark;

feature mkmk {{
  pos mark acutecomb <anchor {acute_mkmk[0]} {acute_mkmk[1]}> mark @top;
}} mkmk;

feature curs {{
  lookup latin_curs {{
    pos cursive o <anchor {o_entry[0]} {o_entry[1]}> <anchor {o_exit[0]} {o_exit[1]}>;
    pos cursive n <anchor {n_entry[0]} {n_entry[1]}> <anchor {n_exit[0]} {n_exit[1]}>;
  }} latin_curs;
  lookup arabic_curs {{
    lookupflag RightToLeft;
    pos cursive seen-ar <anchor {seen_entry[0]} {seen_entry[1]}> <anchor {seen_exit[0]} {seen_exit[1]}>;
    pos cursive sad-ar <anchor {sad_entry[0]} {sad_entry[1]}> <anchor {sad_exit[0]} {sad_exit[1]}>;
  }} arabic_curs;
}} curs;
"""


def box(width):
    pen = TTGlyphPen(None)
    right = max(width - 20, 60)
    pen.moveTo((20, 0))
    pen.lineTo((20, 500))
    pen.lineTo((right, 500))
    pen.lineTo((right, 0))
    pen.closePath()
    return pen.glyph()


def build(style, column, folder):
    names = [g[0] for g in GLYPHS]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({g[1]: g[0] for g in GLYPHS if g[1] is not None})
    fb.setupGlyf({g[0]: box(g[column] or 100) for g in GLYPHS})
    fb.setupHorizontalMetrics({g[0]: (g[column], 20) for g in GLYPHS})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "AutoPos", "styleName": style})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, FEA.format(**FEATURES[style]))
    fb.save(os.path.join(folder, "AutoPos-%s.ttf" % style))


if __name__ == "__main__":
    out = sys.argv[1]
    build("Light", 2, out)
    build("Bold", 3, out)
