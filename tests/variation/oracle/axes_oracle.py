"""Prints a font's fvar axes, its avar segment maps and fontTools' mapping of
a sweep of user values, for the axis conversion tests.

    axis <tag> <min> <default> <max>
    segment <tag> <from> <to>        (the raw F2Dot14 integers)
    value <tag> <user> <normalised>  (normalizeValue, then the avar map)

The sweep runs from 20% of the range below the minimum to 20% above the
maximum in 64 steps, plus every whole user value inside the range for
ranges of at most 1000 units.
"""

import sys

from fontTools.ttLib import TTFont
from fontTools.varLib.models import normalizeValue, piecewiseLinearMap


def main(path):
    font = TTFont(path)
    maps = {}
    if "avar" in font:
        maps = font["avar"].segments
    for axis in font["fvar"].axes:
        tag = axis.axisTag
        lo, df, hi = axis.minValue, axis.defaultValue, axis.maxValue
        print("axis", tag, repr(lo), repr(df), repr(hi))
        segments = maps.get(tag, {})
        for frm, to in sorted(segments.items()):
            print("segment", tag, round(frm * 16384), round(to * 16384))
        users = set()
        span = hi - lo
        for i in range(65):
            users.add(lo - 0.2 * span + 1.4 * span * i / 64)
        if span <= 1000:
            users.update(float(v) for v in range(int(lo), int(hi) + 1))
        for user in sorted(users):
            n = normalizeValue(user, (lo, df, hi))
            if segments:
                n = piecewiseLinearMap(n, segments)
            print("value", tag, repr(user), repr(n))


if __name__ == "__main__":
    main(sys.argv[1])
