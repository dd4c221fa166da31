"""The captions of a font's metric lines as fontTools reads its OS/2 table.

Usage: metric_captions.py FONT
Prints one line "CAPTION|Y" per caption, the highest line first: the
Windows ascent (usWinAscent) and descent (-usWinDescent), the typo
ascender and descender, the cap height and x-height (where the table
version has no such fields, or holds 0 in them, 0.7 and 0.5 of the em as
the font import fills them in) and the baseline at 0; lines at the same
height share one caption, their names joined by " & " in that order.
"""

import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    os2 = font["OS/2"]
    em = font["head"].unitsPerEm
    cap = os2.sCapHeight if os2.version >= 2 else 0
    x = os2.sxHeight if os2.version >= 2 else 0
    lines = [
        ("WinAscent", os2.usWinAscent),
        ("WinDescent", -os2.usWinDescent),
        ("TypoAscender", os2.sTypoAscender),
        ("TypoDescender", os2.sTypoDescender),
        ("CapHeight", cap or round(em * 0.7)),
        ("x-Height", x or round(em * 0.5)),
        ("Baseline", 0),
    ]
    captions = {}
    order = []
    for name, y in lines:
        if y in captions:
            captions[y] += " & " + name
        else:
            captions[y] = name
            order.append(y)
    for y in sorted(order, reverse=True):
        print("%s|%d" % (captions[y], y))


if __name__ == "__main__":
    main()
