"""Each lookup's real type and subtable count, as fontTools reads them.

Usage: lookup_frames.py FONT [FACE]

Prints "frame ID TYPE FLAGS SUBTABLES" per lookup of GSUB (ID G<i>) and GPOS
(P<i>) in LookupList order: TYPE with extensions resolved, context lookups
(GSUB 5, GPOS 7) given as chained context (6, 8), FLAGS the flag word
without 0x10.
"""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]) if len(sys.argv) > 2 else -1, lazy=True)
    for tag, prefix, ext in (("GSUB", "G", 7), ("GPOS", "P", 9)):
        if tag not in font or not font[tag].table.LookupList:
            continue
        for i, lookup in enumerate(font[tag].table.LookupList.Lookup):
            kind = lookup.LookupType
            if kind == ext and lookup.SubTable:
                kind = lookup.SubTable[0].ExtensionLookupType
            print("frame", f"{prefix}{i}", kind, lookup.LookupFlag & ~0x10, len(lookup.SubTable))


if __name__ == "__main__":
    main()
