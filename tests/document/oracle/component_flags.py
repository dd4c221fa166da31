"""The glyf component flags a font file gives its composites.

usage: component_flags.py FONT GLYPH...

Prints per GLYPH one line: the name, then per component "base:flags" with
the flags that describe the record beside its placement (ROUND_XY_TO_GRID
0x4, USE_MY_METRICS 0x200, OVERLAP_COMPOUND 0x400, SCALED_COMPONENT_OFFSET
0x800, UNSCALED_COMPONENT_OFFSET 0x1000) in hexadecimal.
"""
import sys

from fontTools.ttLib import TTFont

KEPT = 0x0004 | 0x0200 | 0x0400 | 0x0800 | 0x1000


def main(path, *names):
    glyf = TTFont(path)["glyf"]
    for name in names:
        glyph = glyf[name]
        parts = [f"{c.glyphName}:{c.flags & KEPT:x}" for c in getattr(glyph, "components", [])]
        print(name, *parts)


if __name__ == "__main__":
    main(*sys.argv[1:])
