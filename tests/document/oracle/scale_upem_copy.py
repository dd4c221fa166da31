#!/usr/bin/python3
"""Writes a copy of a font scaled to other units per em with fontTools'
scaleUpem (outlines, metrics and GPOS anchors scaled alike), the reference
of the glyph paste between fonts of different units per em.

Run: /usr/bin/python3 scale_upem_copy.py <font> <out> <units per em>
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem


def main():
    source, out, upem = sys.argv[1], sys.argv[2], int(sys.argv[3])
    font = TTFont(source)
    scale_upem(font, upem)
    font.save(out)
    print("scaled", font["head"].unitsPerEm)


if __name__ == "__main__":
    main()
