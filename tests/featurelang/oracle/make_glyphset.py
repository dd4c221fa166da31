"""Writes tests/data/featurelang/glyphset.ttf, the feature-language tests' font.

Usage: make_glyphset.py [OUT.ttf]

About fifty box glyphs from tests/layout/oracle/fea_fixture.py: capitals and
small letters with code points, .sc and .alt forms, digits and their .alt
forms, two marks, two ligatures and a glyph named "12" (a name that reads as
a glyph index). No layout tables. The font is written beside OUT and renamed
into place, so a reader never sees half of it.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
FIXTURE = os.path.join(ROOT, "tests", "layout", "oracle", "fea_fixture.py")
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def glyph_spec():
    spec = ["space=20"]
    spec += ["%s=%X" % (c, ord(c)) for c in "ABCDEFTVW"]
    spec += ["%s=%X" % (c, ord(c)) for c in "abcdefilovwxyz"]
    spec += [c + ".sc" for c in "abcdef"]
    spec += ["A.alt", "a.alt"]
    spec += ["%s=%X" % (name, 0x30 + i) for i, name in enumerate(DIGITS)]
    spec += [name + ".alt" for name in DIGITS[:4]]
    spec += ["gravemark=300", "acutemark=301", "f_i=FB01", "f_l=FB02", "12"]
    return " ".join(spec)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "data", "featurelang", "glyphset.ttf")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    partial = out + ".part"
    subprocess.run([sys.executable, FIXTURE, partial, glyph_spec(), ""], check=True)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
