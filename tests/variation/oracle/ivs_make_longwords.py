"""Writes a small item variation store whose first subtable needs 32-bit
deltas (fontTools sets the long-words flag for it) and whose second one is an
ordinary 16/8-bit subtable. Two axes, three regions.

    /usr/bin/python3 ivs_make_longwords.py ../../data/variation/ivs-longwords.bin
"""

import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.otBase import OTTableWriter
from fontTools.varLib.builder import buildVarData, buildVarRegion, buildVarRegionList, buildVarStore

AXES = ["wght", "wdth"]
REGIONS = [
    {"wght": (0.0, 1.0, 1.0)},
    {"wdth": (-1.0, -1.0, 0.0)},
    {"wght": (0.0, 1.0, 1.0), "wdth": (-1.0, -1.0, 0.0)},
]
LONG_ROWS = [[70000, 5, -3], [1, -70000, 200], [0, 0, 0]]
SHORT_ROWS = [[300, -2], [-129, 127]]


def main():
    regions = buildVarRegionList(REGIONS, AXES)
    store = buildVarStore(regions, [
        buildVarData([0, 1, 2], LONG_ROWS, optimize=False),
        buildVarData([2, 0], SHORT_ROWS, optimize=False),
    ])
    writer = OTTableWriter()
    store.compile(writer, TTFont())
    with open(sys.argv[1], "wb") as f:
        f.write(writer.getAllData())


if __name__ == "__main__":
    main()
