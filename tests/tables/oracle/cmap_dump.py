#!/usr/bin/python3
"""fontTools as the reference for reading cmap tables.

  cmap_dump.py FONT...

A font is a path, or PATH#N for face N of a collection. For each font:

  F <font> <number of glyphs>
  R <platform> <encoding> <format>
  M <code> <glyph> <code> <glyph> ...        mappings to glyphs other than 0
  S <base> <selector> <glyph> ...            format 14 only; -1 = default glyph

Glyph names are turned into glyph indices with the font's glyph order.
"""
import sys

from fontTools.ttLib import TTFont


def dump(spec, out):
    path, _, number = spec.partition("#")
    font = TTFont(path, fontNumber=int(number or 0), lazy=True)
    order = {name: i for i, name in enumerate(font.getGlyphOrder())}
    out.append("F %s %d" % (spec, font["maxp"].numGlyphs))
    for sub in font["cmap"].tables:
        out.append("R %d %d %d" % (sub.platformID, sub.platEncID, sub.format))
        if sub.format == 14:
            items = []
            for selector, pairs in sorted(sub.uvsDict.items()):
                for base, name in sorted(pairs):
                    items.append("%d %d %d" % (base, selector, -1 if name is None else order[name]))
            out.append("S " + " ".join(items))
        else:
            items = ["%d %d" % (code, order[name]) for code, name in sorted(sub.cmap.items())]
            out.append("M " + " ".join(items))


def main():
    out = []
    for spec in sys.argv[1:]:
        dump(spec, out)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
