#!/usr/bin/python3
"""FontForge's font validation (python3-fontforge) as the peer of the
validation benchmark: opens the font (face 0 of a collection), then times
font.validate(True) over every glyph. Prints "seconds <wall seconds of
validate>" and the number of glyphs.

  ff_validate.py FONT
"""

import sys
import time

import fontforge


def main():
    path = sys.argv[1]
    font = fontforge.open(path if not path.endswith(".ttc") else path + "(" + fontforge.fontsInFile(path)[0] + ")")
    start = time.perf_counter()
    font.validate(True)
    print("seconds %.6f" % (time.perf_counter() - start))
    print("glyphs %d" % sum(1 for _ in font.glyphs()))


if __name__ == "__main__":
    main()
