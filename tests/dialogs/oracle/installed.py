#!/usr/bin/python3
"""The catalogue's light classification of font files, as fontTools sees it.

Usage: installed.py FILE...
Prints one line per face, tab-separated: file, face index (-1 for a file
that is not a collection), family (name ID 1), style (name ID 2), weight
(OS/2 usWeightClass), italic (fsSelection bit 0), regular (bit 6) and the
font type: TrueType, OpenType TT, OpenType TT (VAR), OpenType CFF,
OpenType CFF (VAR), OpenType Collection TT, OpenType Collection CFF.
Names come from the Windows platform (Unicode BMP first) in US English,
else any Windows record, else the Macintosh one.
"""
import sys

from fontTools.ttLib import TTCollection, TTFont


def name_of(font, name_id):
    table = font["name"] if "name" in font else None
    if table is None:
        return ""
    records = [r for r in table.names if r.nameID == name_id]
    for wanted in ((3, 1, 0x409), (3, 0, 0x409), (3, 10, 0x409)):
        for r in records:
            if (r.platformID, r.platEncID, r.langID) == wanted:
                return r.toUnicode().strip()
    for r in records:
        if r.platformID == 3:
            return r.toUnicode().strip()
    for r in records:
        if r.platformID == 1:
            return r.toUnicode().strip()
    return ""


def font_type(font, collection):
    glyf = "glyf" in font
    if collection:
        return "OpenType Collection TT" if glyf else "OpenType Collection CFF"
    fvar = "fvar" in font
    layout = any(t in font for t in ("GPOS", "GSUB", "DSIG"))
    if glyf:
        return "OpenType TT (VAR)" if fvar else ("OpenType TT" if layout else "TrueType")
    return "OpenType CFF (VAR)" if fvar else "OpenType CFF"


def line(path, index, font, collection):
    os2 = font["OS/2"] if "OS/2" in font else None
    weight = os2.usWeightClass if os2 else 0
    if os2 and (weight == 0 or weight > 1000):
        weight = 400
    selection = os2.fsSelection if os2 else 0
    return "\t".join([path, str(index), name_of(font, 1), name_of(font, 2), str(weight),
                      str(selection & 1), str((selection >> 6) & 1), font_type(font, collection)])


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            collection = f.read(4) == b"ttcf"
        if collection:
            for i, font in enumerate(TTCollection(path, lazy=True).fonts):
                print(line(path, i, font, True))
        else:
            print(line(path, -1, TTFont(path, lazy=True), False))


if __name__ == "__main__":
    main()
