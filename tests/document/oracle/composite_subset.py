"""Cuts a font down to Basic Latin and the combining diacritical marks
(U+0300..U+036F), keeping GPOS and GDEF, and lists the Latin letters with
marks of the original (U+00C0..U+017F) with their full canonical
decompositions, so a test can build them again from the pieces.

Usage: composite_subset.py FONT OUT.ttf
Prints one line per letter: code point, glyph name, then the glyph names
of the subset that its decomposition stands for (a dash where the subset
has no glyph for a code point). A letter of one base and one mark gets
"@ MARK X Y" after them: HarfBuzz's shaping of base + mark on the subset
(kerning and glyph composition off), the mark glyph it used and the mark's
origin relative to the base's.
"""
import json
import subprocess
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
        line = "%04X %s %s" % (cp, cmap[cp], " ".join(names))
        if len(parts) == 2 and "-" not in names:
            shaped = json.loads(subprocess.run(
                ["hb-shape", "--features=-kern,-ccmp", "--output-format=json", out_path,
                 "".join(chr(p) for p in parts)],
                check=True, capture_output=True, text=True).stdout)
            if len(shaped) == 2:
                base, mark = shaped
                line += " @ %s %d %d" % (mark["g"], base["ax"] + mark["dx"], mark["dy"])
        print(line)


if __name__ == "__main__":
    main()
