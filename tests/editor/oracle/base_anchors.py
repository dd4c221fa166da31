"""The mark-to-base anchors of a glyph as fontTools reads them from GPOS.

Usage: base_anchors.py FONT GLYPH_NAME
Prints one line "x y" per distinct base anchor of GLYPH_NAME over every
MarkBasePos subtable (lookup type 4, also inside extension lookups),
sorted.
"""

import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    name = sys.argv[2]
    found = set()
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if sub.LookupType != 4:
                continue
            bases = sub.BaseCoverage.glyphs
            if name not in bases:
                continue
            record = sub.BaseArray.BaseRecord[bases.index(name)]
            for anchor in record.BaseAnchor:
                if anchor is not None:
                    found.add((anchor.XCoordinate, anchor.YCoordinate))
    for x, y in sorted(found):
        print(x, y)


if __name__ == "__main__":
    main()
