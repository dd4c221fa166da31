"""The glyphs of every MarkBasePos and MarkMarkPos mark coverage of a font's
GPOS (extension lookups unwrapped), as fontTools reads them, one name a
line, sorted.

    /usr/bin/python3 mark_coverage_glyphs.py FONT
"""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    names = set()
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 9:
                kind, sub = sub.ExtensionLookupType, sub.ExtSubTable
            if kind == 4:
                names.update(sub.MarkCoverage.glyphs)
            elif kind == 6:
                names.update(sub.Mark1Coverage.glyphs)
    for name in sorted(names):
        print(name)


if __name__ == "__main__":
    main()
