"""The reference side of the feature-file rule tests.

Usage: fea_rules.py build GLYPHSET.ttf FEATURES.fea OUT.ttf
       fea_rules.py attachments FONT

build compiles FEATURES with fontTools' feature-file builder into a copy of
GLYPHSET and writes OUT ("built", or "error MESSAGE" with status 1).
attachments prints what layout_dump.py leaves out of the attachment
lookups, one record a line, by glyph name:
  cursive ID K GLYPH ENTRY EXIT       GPOS 3 (anchor "x,y" or "-")
  marks ID K MARK CLASS ANCHOR        GPOS 4-6 mark array
  base ID K GLYPH C0 C1...            GPOS 4/6 base array, per class
  lig ID K GLYPH COMP:C0 C1...;...    GPOS 5 ligature array, per component
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont


def anchor(a):
    return "-" if a is None else "%d,%d" % (a.XCoordinate, a.YCoordinate)


def real(lookup):
    if lookup.LookupType == 9:
        return lookup.SubTable[0].ExtensionLookupType, [s.ExtSubTable for s in lookup.SubTable]
    return lookup.LookupType, lookup.SubTable


def attachments(path):
    font = TTFont(path)
    if "GPOS" not in font:
        return
    for index, lookup in enumerate(font["GPOS"].table.LookupList.Lookup):
        kind, subtables = real(lookup)
        for k, sub in enumerate(subtables):
            ident = "P%d %d" % (index, k)
            if kind == 3:
                for glyph, record in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
                    print("cursive", ident, glyph, anchor(record.EntryAnchor), anchor(record.ExitAnchor))
                continue
            if kind not in (4, 5, 6):
                continue
            marks = (sub.Mark1Coverage, sub.Mark1Array) if kind == 6 else (sub.MarkCoverage, sub.MarkArray)
            for glyph, record in zip(marks[0].glyphs, marks[1].MarkRecord):
                print("marks", ident, glyph, record.Class, anchor(record.MarkAnchor))
            if kind == 5:
                for glyph, attach in zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach):
                    comps = ";".join(" ".join(anchor(a) for a in c.LigatureAnchor) for c in attach.ComponentRecord)
                    print("lig", ident, glyph, comps)
                continue
            coverage = sub.BaseCoverage if kind == 4 else sub.Mark2Coverage
            records = sub.BaseArray.BaseRecord if kind == 4 else sub.Mark2Array.Mark2Record
            for glyph, record in zip(coverage.glyphs, records):
                anchors = record.BaseAnchor if kind == 4 else record.Mark2Anchor
                print("base", ident, glyph, " ".join(anchor(a) for a in anchors))


def main():
    if sys.argv[1] == "attachments":
        attachments(sys.argv[2])
        return 0
    glyphset, features, out = sys.argv[2:5]
    font = TTFont(glyphset)
    try:
        addOpenTypeFeatures(font, features)
    except Exception as error:  # the builder's own errors and bad input alike
        print("error", str(error).replace("\n", " "))
        return 1
    font.save(out)
    print("built")
    return 0


if __name__ == "__main__":
    sys.exit(main())
