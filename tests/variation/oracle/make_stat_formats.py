"""Gives the variable fixture a STAT table with every axis value format:
format 2 ranges (one with open ends at the smallest and largest 16.16
values, one that a narrower weight range cuts), format 3 with a linked
value and a format 4 record over both axes.

    /usr/bin/python3 make_stat_formats.py ../../data/variation/designspace-var.ttf \
        ../../data/variation/stat-formats.ttf
"""

import sys

from fontTools.otlLib.builder import buildStatTable
from fontTools.ttLib import TTFont

LOWEST = -32768.0
HIGHEST = 32767.99998


def main(source, out):
    font = TTFont(source)
    del font["STAT"]
    buildStatTable(font, [
        dict(tag="wght", name="Weight", values=[
            dict(rangeMinValue=LOWEST, nominalValue=100, rangeMaxValue=HIGHEST, name="Any"),
            dict(rangeMinValue=250, nominalValue=400, rangeMaxValue=600, name="Regular", flags=2),
            dict(value=700, name="Bold", linkedValue=900),
            dict(value=900, name="Black"),
        ]),
        dict(tag="wdth", name="Width", values=[dict(value=100, name="Normal", flags=2)]),
    ], locations=[
        dict(name="Condensed Bold", location=dict(wght=700, wdth=75)),
    ])
    font.save(out)


if __name__ == "__main__":
    main(*sys.argv[1:])
