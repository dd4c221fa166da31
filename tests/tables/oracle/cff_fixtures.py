#!/usr/bin/python3
"""Makes the CFF fixtures of the table tests in tests/data/tables/cff/.
Run once; the output is committed with this script.

    /usr/bin/python3 tests/tables/oracle/cff_fixtures.py tests/data/tables/cff

charstrings.otf: a name-keyed font built with fontTools' fontBuilder whose
glyphs exercise the charstring operators: the four flex forms, the endchar
accent form (seac, with a cmap for the standard-encoding characters it
names), a width before each operator that can carry one, cntrmask and
hintmask, subroutine chains 10 and 11 deep. The glyph "deep11" is damaged
on purpose. (A self-recursive subroutine cannot be stored this way: fontTools
runs every charstring while compiling.)

cjk_subset.otf: a fontTools.subset cut of Noto Sans CJK JP (face 0 of the
Debian fonts-noto-cjk collection) keeping scattered CIDs, stored with a
format 0 charset and a format 0 FDSelect.
cjk_subset_matrix.otf: the same with a format 3 FDSelect, FontMatrix
[1 0 0 1 0 0] in the Top DICT and [0.001 0 0 0.001 0 0] in every Font DICT.

iso_charset.otf: a name-keyed font whose glyph names are the first ISOAdobe
names, stored with the predefined charset (offset 0).
"""
import os
import sys

from fontTools import subset
from fontTools.cffLib import PrivateDict, SubrsIndex
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
from fontTools.ttLib import TTCollection

CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def square(x, y, s):
    return [x, y, "rmoveto", s, "hlineto", s, "vlineto", -s, "hlineto"]


def charstrings_font(path):
    # Local subroutines (bias 107): 0..10 form a chain, each calling the next;
    # 11 draws a line.
    subrs = []
    for i in range(11):
        subrs.append([i + 1 - 107, "callsubr", "return"])
    subrs.append([50, 50, "rlineto", "return"])
    glyphs = {
        ".notdef": [500, "endchar"],
        "space": [250, "endchar"],
        "A": [600] + square(0, 0, 500) + ["endchar"],
        "acute": [300, 100, 500, "rmoveto", 100, 100, "rlineto", -50, "hlineto", "endchar"],
        "Aacute": [600, 50, 200, 65, 194, "endchar"],
        # The flex forms; the last operand of flex is its depth.
        "flex": [700, 0, 0, "rmoveto", 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 50, "flex", "endchar"],
        "hflex": [700, 0, 100, "rmoveto", 10, 20, 5, 30, 40, 50, 60, "hflex", "endchar"],
        "hflex1": [700, 0, 100, "rmoveto", 10, 2, 30, 4, 50, 60, 70, 8, 90, "hflex1", "endchar"],
        "flex1": [700, 0, 0, "rmoveto", 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, "flex1", "endchar"],
        "flex1v": [700, 0, 0, "rmoveto", 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 10, "flex1", "endchar"],
        # A width on each operator that can carry one.
        "w_hstem": [510, 0, 10, "hstem", 0, 0, "rmoveto", 10, "hlineto", "endchar"],
        "w_vstem": [520, 0, 10, "vstem", 0, 0, "rmoveto", 10, "hlineto", "endchar"],
        "w_hstemhm": [530, 0, 10, "hstemhm", 0, 0, "rmoveto", 10, "hlineto", "endchar"],
        "w_vstemhm": [540, 0, 10, 20, 10, "vstemhm", 0, 0, "rmoveto", 10, "hlineto", "endchar"],
        "w_hintmask": [550, 0, 10, "hstemhm", 0, 10, "hintmask", b"\xc0", 0, 0, "rmoveto", 10, "hlineto", "endchar"],
        "w_cntrmask": [560, 0, 10, 20, 10, "hstem", "cntrmask", b"\xc0", 5, 5, "rmoveto", 10, "vlineto", "endchar"],
        "w_rmoveto": [570, 5, 5, "rmoveto", 10, "hlineto", "endchar"],
        "w_hmoveto": [580, 5, "hmoveto", 10, "vlineto", "endchar"],
        "w_vmoveto": [590, 5, "vmoveto", 10, "hlineto", "endchar"],
        "w_endchar": [605, "endchar"],
        "curves": [620, 0, 0, "rmoveto", 10, 20, 30, 40, 50, 60, 70, 80, "rcurveline",
                   10, 20, 30, 40, 50, 60, 70, 80, "rlinecurve", 5, 10, 20, 30, 40, "vvcurveto",
                   5, 10, 20, 30, 40, "hhcurveto", 10, 20, 30, 40, 50, 60, 70, 80, 90, "hvcurveto",
                   10, 20, 30, 40, 50, 60, 70, 80, "vhcurveto", "endchar"],
        "deep10": [630, 0, 0, "rmoveto", 2 - 107, "callsubr", "endchar"],
        "deep11": [640, 0, 0, "rmoveto", 1 - 107, "callsubr", "endchar"],
    }
    order = list(glyphs)
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x20: "space", 0x41: "A", 0xB4: "acute", 0xC1: "Aacute"})
    charstrings = {name: T2CharString(program=program) for name, program in glyphs.items()}
    fb.setupCFF("FixtureCharStrings", {"FullName": "Fixture CharStrings"}, charstrings, {})
    top = fb.font["CFF "].cff.topDictIndex[0]
    top.Private.Subrs = SubrsIndex()
    for program in subrs:
        top.Private.Subrs.append(T2CharString(program=program, private=top.Private))
    for cs in top.CharStrings.values():
        cs.private = top.Private
    fb.setupHorizontalMetrics({name: (program[0], 0) for name, program in glyphs.items()})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


def cjk_subsets(path, matrix_path):
    font = TTCollection(CJK).fonts[0]
    order = font.getGlyphOrder()
    # Scattered CIDs from every part of the font, so the ranges of the
    # charset and the FDSelect break up.
    # No two CIDs are adjacent, so fontTools stores the charset in format 0.
    gids = sorted({1, 100, 1000, 1500, 4000, 9000, 20000, 30001, 45000, 60000, 65534} |
                  set(range(200, 240, 3)) | set(range(50000, 65535, 1237)))
    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.layout_features = []
    options.desubroutinize = False
    sub = subset.Subsetter(options)
    sub.populate(glyphs=[order[g] for g in gids])
    sub.subset(font)
    top = font["CFF "].cff.topDictIndex[0]
    top.FDSelect.format = 0
    font.save(path)
    top.FDSelect.format = 3
    top.rawDict["FontMatrix"] = top.FontMatrix = [1, 0, 0, 1, 0, 0]
    for fd in top.FDArray:
        fd.rawDict["FontMatrix"] = fd.FontMatrix = [0.001, 0, 0, 0.001, 0, 0]
    font.save(matrix_path)


def iso_charset_font(path):
    from fontTools.cffLib import cffISOAdobeStrings
    order = cffISOAdobeStrings[:40]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({})
    charstrings = {name: T2CharString(program=[500] + square(i, i, 100 + i) + ["endchar"])
                   for i, name in enumerate(order)}
    fb.setupCFF("FixtureISOAdobe", {}, charstrings, {})
    fb.setupHorizontalMetrics({name: (500, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    charstrings_font(os.path.join(out, "charstrings.otf"))
    cjk_subsets(os.path.join(out, "cjk_subset.otf"), os.path.join(out, "cjk_subset_matrix.otf"))
    iso_charset_font(os.path.join(out, "iso_charset.otf"))


if __name__ == "__main__":
    main()
