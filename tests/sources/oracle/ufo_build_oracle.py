#!/usr/bin/python3
"""A UFO built by fontmake beside the same UFO imported and exported by us.

    ufo_build_oracle.py make FONT OUT.ufo ORACLE.ttf
    ufo_build_oracle.py compare OURS.ttf ORACLE.ttf

make: a UFO of a subset of FONT (make_ufo.py: 120 glyphs and those of
TEXTS; TrueType or CFF outlines) with a full fontinfo.plist (names,
version 2.005, FONT's vertical metrics, sub- and superscript, strikeout
and underline values and Panose, OS/2 bit sets, gasp ranges, a creation
date), Latin, Cyrillic and Greek kerning groups and pairs, OpenType
categories, and a features.fea that declares the language systems DFLT,
latn, cyrl, cyrl DEU and grek (and one feature using them); then fontmake
builds it (-o ttf --keep-overlaps: ufo2ft.compileTTF with its kern and
mark feature writers; overlaps kept as our export keeps them) into
ORACLE.ttf. OURS.ttf is to hold every glyph of the UFO, as ORACLE.ttf
does (our export is told to keep unused glyphs).

compare: ttx's view (fontTools) of head, hhea, OS/2, name, gasp and cmap
of both fonts, field by field, and hb-shape of TEXTS (each with and
without its script and language given, Cyrillic also as cyrl/DEU, Latin
also with features.fea's salt on):
glyph names and advances with offsets. Prints "same" for each table and
text, or "differ TABLE FIELD: OURS | ORACLE"; the fields left out print
as "left-out ..." when they differ. Left out, by design:
  head  checkSumAdjustment (follows from every byte of the file) and
        modified (fontmake stamps the build's time; our import takes the
        UFO's creation date for it, the export keeps the font's dates).
  OS/2  xAvgCharWidth, within one unit: both average the advances above
        0, ours truncated, ufo2ft's rounded.
  name  compared as text by (platform, encoding, language, id).
  cmap  compared as the mapping of each (platform, encoding); formats are
        each writer's choice.
Every other field is compared exactly, hhea's numberOfHMetrics too (over
the same glyphs both writers fold the same trailing equal advances); the
UFO gives the values fontmake and our import would otherwise each make
their own way (the PostScript name, fsSelection bits, Unicode and code
page ranges).
"""

import os
import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
TEXTS = [("AVATo Тоvo Γειά", "", ""), ("AVATo", "latn", ""), ("Тоvo", "cyrl", ""), ("Тоvo", "cyrl", "de"),
         ("Γειά", "grek", "")]
# features.fea's own feature, turned on.
SALT = ("AVATo", "latn", "", "salt")


def top_of(font, glyph):
    pen = BoundsPen(font.getGlyphSet())
    font.getGlyphSet()[glyph].draw(pen)
    return round(pen.bounds[3])


def make(font, ufo_path, oracle):
    subprocess.run([sys.executable, os.path.join(HERE, "make_ufo.py"), font, ufo_path, "120",
                    "--text", "".join(t for t, _, _ in TEXTS)], check=True)
    import ufoLib2
    ufo = ufoLib2.Font.open(ufo_path)
    info = ufo.info
    info.familyName = "Oracle Sans"
    info.styleName = "Regular"
    info.versionMajor, info.versionMinor = 2, 5
    info.copyright = "Copyright the oracle"
    info.trademark = "Oracle Sans is no trademark"
    source = TTFont(font, fontNumber=0, lazy=True)
    os2, hhea, post = source["OS/2"], source["hhea"], source["post"]
    info.unitsPerEm = source["head"].unitsPerEm
    info.ascender, info.descender = os2.sTypoAscender, os2.sTypoDescender
    info.xHeight, info.capHeight = top_of(source, "x"), top_of(source, "H")
    info.italicAngle = 0
    info.openTypeHeadCreated = "2020/01/02 03:04:05"
    info.openTypeHeadLowestRecPPEM = 9
    info.openTypeHheaAscender, info.openTypeHheaDescender, info.openTypeHheaLineGap = \
        hhea.ascent, hhea.descent, hhea.lineGap
    info.openTypeOS2TypoAscender, info.openTypeOS2TypoDescender, info.openTypeOS2TypoLineGap = \
        os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap
    info.openTypeOS2WinAscent, info.openTypeOS2WinDescent = os2.usWinAscent, os2.usWinDescent
    info.openTypeOS2VendorID = "VCFT"
    info.openTypeOS2WeightClass, info.openTypeOS2WidthClass = 400, 5
    info.openTypeOS2Type = []
    info.openTypeOS2Panose = list(vars(os2.panose).values())
    info.openTypeOS2SubscriptXSize, info.openTypeOS2SubscriptYSize = os2.ySubscriptXSize, os2.ySubscriptYSize
    info.openTypeOS2SubscriptXOffset, info.openTypeOS2SubscriptYOffset = os2.ySubscriptXOffset, os2.ySubscriptYOffset
    info.openTypeOS2SuperscriptXSize, info.openTypeOS2SuperscriptYSize = os2.ySuperscriptXSize, os2.ySuperscriptYSize
    info.openTypeOS2SuperscriptXOffset, info.openTypeOS2SuperscriptYOffset = \
        os2.ySuperscriptXOffset, os2.ySuperscriptYOffset
    info.openTypeOS2StrikeoutSize, info.openTypeOS2StrikeoutPosition = os2.yStrikeoutSize, os2.yStrikeoutPosition
    info.openTypeNameDesigner = "A designer"
    info.openTypeNameManufacturer = "A foundry"
    info.openTypeNameLicense = "Free to test"
    info.openTypeNameLicenseURL = "https://example.org/license"
    info.postscriptUnderlinePosition, info.postscriptUnderlineThickness = \
        post.underlinePosition - post.underlineThickness // 2, post.underlineThickness
    info.postscriptFontName = "OracleSans-Regular"
    info.openTypeOS2Selection = [7, 8]
    info.openTypeOS2UnicodeRanges = [0, 1, 2, 7, 9, 31]
    info.openTypeOS2CodePageRanges = [0, 1, 2, 3]
    info.openTypeGaspRangeRecords = [
        {"rangeMaxPPEM": 8, "rangeGaspBehavior": [1, 3]},
        {"rangeMaxPPEM": 65535, "rangeGaspBehavior": [0, 1, 2, 3]},
    ]
    have = set(ufo.keys())

    def only(names):
        return [n for n in names if n in have]

    ufo.groups.update({
        "public.kern1.T": only(["T", "uni0422"]),
        "public.kern2.o": only(["o", "e", "uni043E"]),
        "public.kern1.V": only(["V", "W"]),
        "public.kern2.A": only(["A"]),
    })
    ufo.kerning.update({
        ("public.kern1.T", "public.kern2.o"): -120,
        ("public.kern1.V", "public.kern2.A"): -70,
        ("A", "V"): -80,
        ("uni043E", "v"): -30,
        ("Gamma", "epsilon"): -90,
        ("iota", "alphatonos"): 25,
    })
    # Categories given: ufo2ft takes a glyph with a mark anchor ("_top",
    # make_ufo.py gives some) for a mark only when the UFO has none.
    ufo.lib["public.openTypeCategories"] = {"A": "base"}
    # Through the font object: saving with overwrite replaces the folder,
    # so a file written beside it beforehand would be gone.
    ufo.features.text = ("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem cyrl dflt;\n"
                         "languagesystem cyrl DEU;\nlanguagesystem grek dflt;\n\n"
                         "feature salt {\n  sub A by V;\n} salt;\n")
    ufo.save(ufo_path, overwrite=True)
    if not os.path.isfile(os.path.join(ufo_path, "features.fea")):
        sys.exit("features.fea was not written")
    subprocess.run(["fontmake", "-u", ufo_path, "-o", "ttf", "--keep-overlaps", "--output-path", oracle],
                   check=True, capture_output=True)


LEFT_OUT = {
    "head": {"checkSumAdjustment", "modified", "tableTag"},
    "hhea": {"tableTag"},
    "OS/2": {"tableTag"},
    "gasp": {"tableTag"},
}
# Fields compared within a tolerance: beyond it they differ.
WITHIN = {"OS/2": {"xAvgCharWidth": 1}}


def fields(table):
    values = {}
    for key, value in vars(table).items():
        if key.startswith("_") or key in ("reserved0", "reserved1", "reserved2", "reserved3", "reserved4"):
            continue
        if key == "panose":
            value = tuple(vars(value).items())
        values[key] = value
    return values


def compare_fields(tag, ours, oracle, out):
    a, b = fields(ours[tag]), fields(oracle[tag])
    same = True
    for key in sorted(set(a) | set(b)):
        if key in LEFT_OUT.get(tag, ()):
            if a.get(key) != b.get(key):
                out.append("left-out %s %s: %s | %s" % (tag, key, a.get(key), b.get(key)))
            continue
        x, y = a.get(key), b.get(key)
        tolerance = WITHIN.get(tag, {}).get(key)
        if tolerance is not None and x != y and abs(x - y) <= tolerance:
            out.append("left-out %s %s: %s | %s" % (tag, key, x, y))
        elif x != y:
            out.append("differ %s %s: %s | %s" % (tag, key, x, y))
            same = False
    if same:
        out.append("same %s" % tag)


def compare_names(ours, oracle, out):
    def records(font):
        return {(r.platformID, r.platEncID, r.langID, r.nameID): r.toUnicode() for r in font["name"].names
                if r.nameID not in (3, 5)}
    a, b = records(ours), records(oracle)
    diffs = ["differ name %s: %s | %s" % (k, a.get(k), b.get(k)) for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)]
    out += diffs or ["same name"]


def compare_cmap(ours, oracle, out):
    def maps(font):
        result = {}
        for t in font["cmap"].tables:
            result.setdefault((t.platformID, t.platEncID), {}).update(t.cmap)
        return result
    a, b = maps(ours), maps(oracle)
    diffs = []
    for key in sorted(set(a) | set(b)):
        x, y = a.get(key, {}), b.get(key, {})
        if x != y:
            only = sorted(set(x.items()) ^ set(y.items()))[:4]
            diffs.append("differ cmap %s: %d | %d entries, e.g. %s" % (key, len(x), len(y), only))
    out += diffs or ["same cmap"]


def shaped(path, text, script, language, features=""):
    args = ["hb-shape", "--no-clusters"]
    if features:
        args.append("--features=" + features)
    if script:
        args.append("--script=" + script)
    if language:
        args.append("--language=" + language)
    return subprocess.run(args + [path, text], check=True, capture_output=True, text=True).stdout.strip()


def compare(ours_path, oracle_path):
    ours, oracle = TTFont(ours_path), TTFont(oracle_path)
    out = []
    for tag in ("head", "hhea", "OS/2", "gasp"):
        compare_fields(tag, ours, oracle, out)
    compare_names(ours, oracle, out)
    compare_cmap(ours, oracle, out)
    for text, script, language, *features in TEXTS + [SALT]:
        a = shaped(ours_path, text, script, language, *features)
        b = shaped(oracle_path, text, script, language, *features)
        label = "shape %s %s/%s %s" % (text, script or "-", language or "-", "".join(features) or "-")
        out.append("same " + label if a == b else "differ %s: %s | %s" % (label, a, b))
    print("\n".join(out))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(*sys.argv[2:5])
    else:
        compare(*sys.argv[2:4])
