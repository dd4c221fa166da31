"""Fixture font and shaper for the anchor-based feature tests.

make OUT: writes a small TrueType font (fontTools FontBuilder) with Latin
bases (i and j with dotless forms, a small capital), an unencoded ligature
glyph, combining marks with case and cap forms, two Arabic letters,
fatha, shadda and their stacked glyph;
written to a temporary name, then renamed into place.

shape FONT TEXT...: one hb-shape line per text (glyph names, offsets and
advances, no clusters); "FEATURES<tab>TEXT" shapes with hb-shape's --features.

ufo FONT OUT.ufo ANCHOR...: that UFO (without features) saved as OUT.ufo.

ufo2ft-ufo UFO FONT OUT: ufo2ft's feature writers over a UFO the program
wrote, compiled by feaLib into FONT's copy OUT.

ufo2ft FONT OUT ANCHOR...: the font as a UFO in memory (names, code points,
advances) with the anchors GLYPH:CLASS:SIDE:COMPONENT:X:Y (SIDE "base",
"mark", "entry" or "exit"; COMPONENT counted from 0), marks typed as marks;
ufo2ft's mark and cursive feature writers make the features, feaLib compiles
them into FONT's copy OUT.
"""
import os
import subprocess
import sys


def box(pen, width, height):
    pen.moveTo((10, 0))
    pen.lineTo((10, height))
    pen.lineTo((max(width, 60) - 10, height))
    pen.lineTo((max(width, 60) - 10, 0))
    pen.closePath()


def make(out):
    # name: (code point or None, advance, ink height)
    glyphs = {
        ".notdef": (None, 500, 700),
        "a": (0x61, 500, 500),
        "i": (0x69, 250, 700),
        "j": (0x6A, 250, 700),
        "dotlessi": (0x131, 250, 500),
        "uni0237": (0x237, 250, 500),
        "A": (0x41, 600, 700),
        "a.sc": (None, 450, 450),
        "f": (0x66, 300, 700),
        "f_i": (None, 600, 700),
        "acutecomb": (0x301, 0, 100),
        "gravecomb": (0x300, 0, 100),
        "acutecomb.case": (None, 0, 80),
        "acutecomb.cap": (None, 0, 90),
        "uni0628": (0x628, 600, 300),
        "uni0644": (0x644, 300, 700),
        "uni064E": (0x64E, 0, 80),
        "uni0651": (0x651, 0, 80),
        "uni0651_uni064E": (None, 0, 160),
    }
    save_font(out, "Mark Fixture", {n: cp for n, (cp, _, _) in glyphs.items()},
              {n: (w, h) for n, (_, w, h) in glyphs.items()})


def save_font(out, family, codes, boxes):
    """A TrueType font of the glyphs of codes (name: code point or None, in
    glyph order), each a box of boxes[name] (advance, ink height; height 0:
    no outline), written to a temporary name, then renamed to out."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(list(codes))
    fb.setupCharacterMap({cp: n for n, cp in codes.items() if cp is not None})
    outlines = {}
    for name, (width, height) in boxes.items():
        pen = TTGlyphPen(None)
        if height:
            box(pen, width, height)
        outlines[name] = pen.glyph()
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({n: (w, 10) for n, (w, _) in boxes.items()})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    tmp = out + ".tmp"
    fb.save(tmp)
    os.replace(tmp, out)


def shape(font, texts, options=()):
    for text in texts:
        features = []
        if "\t" in text:
            feature_list, text = text.split("\t", 1)
            features = ["--features=" + feature_list]
        run = subprocess.run(["hb-shape", "--no-clusters", *options, *features, font, text],
                             capture_output=True, text=True, check=True)
        print(run.stdout.strip())


def ufo_with_anchors(font_file, anchors):
    """The font's glyphs as a ufoLib2 font (names, code points, advances)
    with the anchors and the glyphs' categories; and the TTFont."""
    import ufoLib2
    from fontTools.ttLib import TTFont

    tt = TTFont(font_file)
    cmap = tt.getBestCmap()
    unicodes = {}
    for cp, name in cmap.items():
        unicodes.setdefault(name, []).append(cp)
    ufo = ufoLib2.Font()
    ufo.info.familyName = "Mark Fixture"
    ufo.info.unitsPerEm = tt["head"].unitsPerEm
    for name in tt.getGlyphOrder():
        glyph = ufo.newGlyph(name)
        glyph.width = tt["hmtx"][name][0]
        glyph.unicodes = unicodes.get(name, [])
    ufo.glyphOrder = tt.getGlyphOrder()
    marks = set()
    for spec in anchors:
        glyph, cls, side, component, x, y = spec.split(":")
        if side == "mark":
            name = "_" + cls
            marks.add(glyph)
        elif side in ("entry", "exit"):
            name = side
        else:
            name = cls if not ufo[glyph].name.count("_") else "%s_%d" % (cls, int(component) + 1)
        ufo[glyph].appendAnchor({"name": name, "x": int(x), "y": int(y)})
    categories = {}
    for name in ufo.keys():
        if name in marks:
            categories[name] = "mark"
        elif "_" in name and not name.startswith("uni"):
            categories[name] = "ligature"
        else:
            categories[name] = "base"
    ufo.lib["public.openTypeCategories"] = categories
    return ufo, tt


def ufo2ft_build(font_file, out, anchors):
    ufo, tt = ufo_with_anchors(font_file, anchors)
    write_ufo2ft_features(ufo, tt, out)


def write_ufo2ft_features(ufo, tt, out):
    """ufo2ft's cursive and mark writers over ufo, compiled by feaLib into
    tt, saved as out (through a temporary name)."""
    from fontTools.feaLib import ast
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from ufo2ft.featureWriters import CursFeatureWriter, MarkFeatureWriter

    fea = ast.FeatureFile()
    for writer in (CursFeatureWriter(), MarkFeatureWriter()):
        writer.write(ufo, fea)
    addOpenTypeFeaturesFromString(tt, fea.asFea())
    tmp = out + ".tmp"
    tt.save(tmp)
    os.replace(tmp, out)


def ufo2ft_over_ufo(ufo_path, font_file, out):
    """ufo2ft's cursive and mark feature writers over a UFO the program
    wrote (its ligature anchors CLASS_ligComponent_N, N from 1, renamed to
    ufo2ft's CLASS_N), compiled by feaLib into font_file's copy.
    The three standard Macintosh names the program spells its own way are
    given fontTools' spelling, as font_file has them."""
    import re

    import ufoLib2
    from fontTools.ttLib import TTFont

    ufo = ufoLib2.Font.open(ufo_path)
    tt = TTFont(font_file)
    names = set(tt.getGlyphOrder())
    for ours, theirs in (("Idot", "Idotaccent"), ("nbspace", "nonbreakingspace"), ("Apple", "apple")):
        if ours in ufo and ours not in names and theirs in names:
            ufo.renameGlyph(ours, theirs)
    component = re.compile(r"^(.*)_ligComponent_(\d+)$")
    for glyph in ufo:
        for anchor in glyph.anchors:
            m = component.match(anchor.name or "")
            if m:
                anchor.name = "%s_%s" % (m.group(1), m.group(2))
    write_ufo2ft_features(ufo, tt, out)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "ufo":
        ufo_with_anchors(sys.argv[2], sys.argv[4:])[0].save(sys.argv[3], overwrite=True)
    elif sys.argv[1] == "ufo2ft-ufo":
        ufo2ft_over_ufo(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "ufo2ft":
        ufo2ft_build(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        shape(sys.argv[2], sys.argv[3:])
