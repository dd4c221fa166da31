"""Makes the hinting fixture: the first 200 glyphs of DejaVu Sans, the
components they use, their cmap entries and layout, without any TrueType
hinting.

    make_unhinted_subset.py OUT.ttf

The export tests hint it with ttfautohint, so it must carry no fpgm, prep,
cvt or glyph programs of its own.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def main(out):
    font = TTFont(SOURCE)
    options = subset.Options()
    options.hinting = False
    options.notdef_outline = True
    options.glyph_names = True
    options.layout_closure = False
    options.drop_tables += ["DSIG", "hdmx", "LTSH", "VDMX", "kern"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(gids=list(range(200)))
    subsetter.subset(font)
    font.save(out)
    check = TTFont(out)
    assert not any(t in check for t in ("fpgm", "prep", "cvt ")), "hinting tables left"
    print(len(check.getGlyphOrder()), "glyphs")


if __name__ == "__main__":
    main(sys.argv[1])
