"""Cuts a font down to Basic Latin and the combining diacritical marks
(U+0300..U+036F), keeping GPOS and GDEF, and lists the Latin letters with
marks of the original (U+00C0..U+017F) with their full canonical
decompositions, so a test can build them again from the pieces.

Usage: composite_subset.py FONT OUT.ttf
Prints one line per letter: code point, glyph name, then the glyph names
of the subset that its decomposition stands for (a dash where the subset
has no glyph for a code point).
"""
import sys
import unicodedata

from fontTools import subset
from fontTools.ttLib import TTFont


def decomposition(cp):
    d = unicodedata.decomposition(chr(cp))
    if not d or d.startswith("<"):
        return [cp]
    parts = [int(p, 16) for p in d.split()]
    return decomposition(parts[0]) + parts[1:]


def main():
    font_path, out_path = sys.argv[1], sys.argv[2]
    original = TTFont(font_path)
    cmap = original.getBestCmap()
    options = subset.Options()
    options.layout_features = ["*"]
    options.glyph_names = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    keep = list(range(0x20, 0x7F)) + list(range(0x300, 0x370))
    subsetter.populate(unicodes=[u for u in keep if u in cmap])
    cut = TTFont(font_path)
    subsetter.subset(cut)
    cut.save(out_path)
    cut_cmap = TTFont(out_path).getBestCmap()
    for cp in range(0xC0, 0x180):
        if cp not in cmap:
            continue
        parts = decomposition(cp)
        if len(parts) < 2:
            continue
        names = [cut_cmap.get(p, "-") for p in parts]
        print("%04X %s %s" % (cp, cmap[cp], " ".join(names)))


if __name__ == "__main__":
    main()
