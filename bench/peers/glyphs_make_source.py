#!/usr/bin/python3
"""Writes the .glyphs source (format 3) and its .glyphspackage of a font
for the import benchmark, through make_ufo.py and glyphsLib's to_glyphs.

    glyphs_make_source.py FONT OUTDIR NAME
"""

import os
import sys
import tempfile

import glyphsLib
import ufoLib2

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "sources", "oracle"))
from glyphs_make_fixtures import make_package, make_ufo  # noqa: E402


def main():
    font, out, name = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        ufo_path = os.path.join(tmp, name + ".ufo")
        make_ufo(font, ufo_path, 0)
        gsfont = glyphsLib.to_glyphs([ufoLib2.Font.open(ufo_path)], minimize_ufo_diffs=True)
        gsfont.format_version = 3
        gsfont.save(os.path.join(out, name + "-v3.glyphs"))
    make_package(out, name)


if __name__ == "__main__":
    main()
