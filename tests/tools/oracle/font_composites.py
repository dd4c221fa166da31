#!/usr/bin/python3
"""Lists what a font maps and how it builds its composite glyphs.

Prints one line per code point of the font's best cmap:
"<code point>;" for a glyph that is not composite, or
"<code point>;<component>|<component>..." for a composite glyph, each
component written as the code points that map to its glyph
("0041", "0041/0391", or "" for an unmapped glyph), in component order.
"""
import sys
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    cmap = font.getBestCmap()
    reverse = {}
    for cp, name in cmap.items():
        reverse.setdefault(name, []).append(cp)
    glyf = font["glyf"] if "glyf" in font else None
    for cp in sorted(cmap):
        name = cmap[cp]
        g = glyf[name] if glyf is not None else None
        if g is not None and g.isComposite():
            parts = ["/".join("%04X" % c for c in sorted(reverse.get(c.glyphName, []))) for c in g.components]
            print("%d;%s" % (cp, "|".join(parts)))
        else:
            print("%d;" % cp)


if __name__ == "__main__":
    main()
