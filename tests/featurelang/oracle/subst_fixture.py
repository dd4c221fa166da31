"""Fixture fonts and shaper for the feature builder's substitution families.

make KIND OUT: writes a small TrueType font (fontTools FontBuilder), written
to a temporary name, then renamed into place. KIND:
  frac   digits, minus, parentheses with .numr and .dnom forms, hyphen,
         slash, fraction slash, space and thin space;
  sups   the same digits with only .sups numerators and inferior
         denominators;
  fi     f, i and f_i without the Unicode ligature; s and t with only
         .sups forms;
  nine   nine digits with .numr, the slash and U+00BD;
  caps   capitals A-Z and a few lowercase letters (advance 700) with small
         capital, character variant, ornament and stylistic forms, the
         bullet, dotless i and the Greek sigmas;
  locl   the letters of the Catalan, Dutch, Romanian and Turkish forms
         (Ldot and ldot, IJ and ij, the comma-below letters,
         i.dotaccent) and the suffixed forms a.loclSRB, b.loclSRB,
         x.loclXYZ and f_i.loclNLD;
  loclbare  the same without Ldot and ldot;
  arab   beh with its four presentation forms, fathatan and its isolated
         form (a space and the mark), a and a.init, period and
         period.init;
  forms  alternative fractions, ordinal forms and indicators, the numero
         sign, ligatures (Latin, long s, Arabic), historical forms and
         suffixed variants of many features.

names FONT TEXT...: one hb-shape line of glyph names per text;
"FEATURES<tab>TEXT" shapes with hb-shape's --features.

positions FONT TEXT...: the same with offsets and advances.

languages FONT LANGUAGE<tab>TEXT...: glyph names shaped with hb-shape's
--language.
"""
import subprocess
import sys

from mark_fixture import save_font, shape

DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def glyph_set(kind):
    """name: code point or None, in glyph order."""
    glyphs = {".notdef": None, "space": 0x20, "thinspace": 0x2009, "slash": 0x2F, "fraction": 0x2044}
    for i, name in enumerate(DIGITS):
        glyphs[name] = 0x30 + i
    if kind == "frac":
        glyphs.update({"parenleft": 0x28, "parenright": 0x29, "minus": 0x2212, "hyphen": 0x2D})
        for base in DIGITS + ["parenleft", "parenright", "minus"]:
            glyphs[base + ".numr"] = None
            glyphs[base + ".dnom"] = None
    elif kind == "sups":
        for base in DIGITS:
            glyphs[base + ".sups"] = None
            glyphs[base + "inferior"] = None
    elif kind == "fi":
        glyphs.update({"f": 0x66, "i": 0x69, "f_i": None, "s": 0x73, "t": 0x74, "s.sups": None, "t.sups": None})
    elif kind == "nine":
        for base in DIGITS[:9]:
            glyphs[base + ".numr"] = None
        glyphs["onehalf"] = 0xBD
    elif kind == "arab":
        glyphs.update({"uni0628": 0x628, "uniFE8F": 0xFE8F, "uniFE90": 0xFE90, "uniFE91": 0xFE91, "uniFE92": 0xFE92,
                       "uni064B": 0x64B, "uniFE70": 0xFE70, "a": 0x61, "a.init": None, "period": 0x2E,
                       "period.init": None})
    elif kind in ("locl", "loclbare"):
        glyphs.update({c: ord(c) for c in "IJLabfijlx"})
        glyphs.update({"periodcentered": 0xB7, "Ldot": 0x13F, "ldot": 0x140, "Iacute": 0xCD, "iacute": 0xED,
                       "acutecomb": 0x301, "IJ": 0x132, "ij": 0x133, "Iacute_J_acutecomb": None,
                       "iacute_j_acutecomb": None, "Scedilla": 0x15E, "scedilla": 0x15F, "uni0218": 0x218,
                       "uni0219": 0x219, "i.dotaccent": None, "a.loclSRB": None, "b.loclSRB": None,
                       "x.loclXYZ": None, "f_i.loclNLD": None})
        if kind == "loclbare":
            del glyphs["Ldot"], glyphs["ldot"]
    elif kind == "caps":
        for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
            glyphs[c] = ord(c)
        glyphs.update({c: ord(c) for c in "abcix"})
        glyphs.update({"idotless": 0x131, "sigma-grek": 0x3C3, "finalsigma-grek": 0x3C2, "bullet": 0x2022,
                       "a.sc": None, "b.sc": None, "i.sc": None, "A.c2sc": None, "sigma-grek.sc": None,
                       "a.salt": None, "a.cv01": None, "a.cv01.b": None, "a.alt": None, "a.alt.cv01": None,
                       "c.cv01.two": None, "c.cv01": None, "c.cv01.one": None, "x.cv00": None,
                       "q": None, "q.cv02": None})
        for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
            glyphs[c + ".ornm"] = None
    else:
        letters = {c: ord(c) for c in "AFNOTacdefhilnorstx"}
        glyphs.update(letters)
        glyphs.update({
            "period": 0x2E, "ordfeminine": 0xAA, "ordmasculine": 0xBA, "numero": 0x2116,
            "onehalf.afrc": None, "s.ordn": None, "t.ordn": None, "n.ordn": None, "d.ordn": None,
            "uniFB01": 0xFB01, "f_i": None, "uniFB03": 0xFB03, "f_f_i.liga": None, "T_h": None, "longs": 0x17F, "longs_t": None,
            "a.hist": None, "f.sc": None, "i.sc": None, "f_i.sc.liga": None,
            "uni0628": 0x628, "uni0627": 0x627, "uni0628_uni0627.liga": None,
            "zero.zero": None, "twoinferior": None, "A.case": None, "acutecomb": 0x301,
            "acutecomb.cap": None, "one.lf": None, "a.ss01": None, "be-cy": 0x431, "be-cy.ss01": None,
            "a.salt": None, "a.swsh": None, "uni24B6": 0x24B6, "uni24D0": 0x24D0, "uni2460": 0x2460,
            "x.ss1000": None, "x..sc": None, "x.": None,
        })
    return glyphs


def make(kind, out):
    glyphs = glyph_set(kind)
    boxes = {}
    for index, name in enumerate(glyphs):
        blank = name in ("space", "thinspace")
        width = 700 if kind == "caps" and name[:1].isupper() else 500
        boxes[name] = (0 if name == "acutecomb" else width, 0 if blank else 100 + index)
    save_font(out, "Subst Fixture", glyphs, boxes)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "languages":
        for line in sys.argv[3:]:
            language, text = line.split("\t", 1)
            run = subprocess.run(["hb-shape", "--no-clusters", "--no-positions", "--language=" + language,
                                  sys.argv[2], text], capture_output=True, text=True, check=True)
            print(run.stdout.strip())
    elif sys.argv[1] == "positions":
        shape(sys.argv[2], sys.argv[3:])
    else:
        shape(sys.argv[2], sys.argv[3:], ["--no-positions"])
