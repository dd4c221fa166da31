# Prints the mark-to-base anchors of two glyphs of the font: the first base
# glyph of the first mark-to-base subtable, and the first mark glyph of that
# subtable. For each: "glyph NAME", then one "KIND X Y" line per distinct
# anchor the font's mark-to-base subtables give it (KIND Base or Mark).
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
lookups = font["GPOS"].table.LookupList.Lookup
subtables = [s for l in lookups if l.LookupType == 4 for s in l.SubTable]
first = subtables[0]
base_name = first.BaseCoverage.glyphs[0]
mark_name = first.MarkCoverage.glyphs[0]


def anchors_of(name):
    found = set()
    for s in subtables:
        if name in s.BaseCoverage.glyphs:
            record = s.BaseArray.BaseRecord[s.BaseCoverage.glyphs.index(name)]
            for a in record.BaseAnchor:
                if a is not None:
                    found.add(("Base", a.XCoordinate, a.YCoordinate))
        if name in s.MarkCoverage.glyphs:
            a = s.MarkArray.MarkRecord[s.MarkCoverage.glyphs.index(name)].MarkAnchor
            found.add(("Mark", a.XCoordinate, a.YCoordinate))
    return sorted(found)


for name in (base_name, mark_name):
    print("glyph", name)
    for kind, x, y in anchors_of(name):
        print(kind, x, y)
