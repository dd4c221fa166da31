#!/usr/bin/python3
"""Opens one face of a font file with FontForge, as the memory benchmark's
peer, and reads every glyph's outline and advance (of every subfont
of a CID-keyed font).

    fontforge_open.py PATH FACE

FACE is the member's index in a collection (0 for a single font).
"""
import sys

import fontforge


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    names = fontforge.fontsInFile(path)
    spec = "%s(%s)" % (path, names[face]) if len(names) > 1 else path
    font = fontforge.open(spec)
    points = 0
    # A CID-keyed font's glyphs are in its subfonts, one at a time.
    for subfont in range(max(font.cidsubfontcnt, 1)):
        if font.cidsubfontcnt:
            font.cidsubfont = subfont
        for glyph in font.glyphs():
            for contour in glyph.foreground:
                points += len(contour)
            glyph.width
    print(points)


main()
