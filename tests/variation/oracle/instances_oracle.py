"""Prints a font's fvar instances with the Windows texts of their subfamily
names, for the named-instance tests.

    instance <subfamilyNameID> <postscriptNameID> <flags> <coordinate>... | <English subfamily text>
"""

import sys

from fontTools.ttLib import TTFont


def main(path):
    font = TTFont(path)
    fvar = font["fvar"]
    name = font["name"]
    for inst in fvar.instances:
        coords = [repr(inst.coordinates[a.axisTag]) for a in fvar.axes]
        ps = inst.postscriptNameID if inst.postscriptNameID is not None else 0xFFFF
        text = name.getName(inst.subfamilyNameID, 3, 1, 0x409).toUnicode()
        print("instance", inst.subfamilyNameID, ps, inst.flags, *coords, "|", text)


if __name__ == "__main__":
    main(sys.argv[1])
