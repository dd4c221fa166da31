"""Checks variation tables we wrote against the fontTools-built fixture.

    var_tables_check.py fixture.ttf folder

The folder holds our tables as <tag>.bin (fvar, avar, gvar, HVAR, MVAR,
STAT). They replace the fixture's tables in a second copy of the font; then
both fonts are asked the same questions at a grid of user locations: every
glyph's outline and advance width (with HVAR, and from the gvar phantom
points once HVAR is gone) and the delta of every MVAR value. Prints JSON:
"mismatches" lists every answer that differs by more than half a unit,
"fvar" and "avar" our tables as fontTools decodes them, "stat" whether our
STAT decodes to the same XML as the fixture's (and ours when it does not).
"""

import json
import os
import sys

from fontTools.misc.testTools import getXML
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont, newTable
from fontTools.varLib.models import normalizeLocation, piecewiseLinearMap
from fontTools.varLib.varStore import VarStoreInstancer

TOLERANCE = 0.5
WGHT = [100, 175, 250, 325, 400, 500, 600, 750, 900]
WDTH = [75, 87.5, 100, 112.5, 125]


def load_ours(fixture, folder):
    font = TTFont(fixture)
    for tag in ("fvar", "avar", "gvar", "HVAR", "MVAR", "STAT"):
        path = os.path.join(folder, tag + ".bin")
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        table = newTable(tag)
        table.decompile(data, font)
        font[tag] = table
    return font


def outlines(font, location):
    glyphs = font.getGlyphSet(location=location)
    result = {}
    for name in font.getGlyphOrder():
        pen = RecordingPen()
        glyphs[name].draw(pen)
        points = [p for _, args in pen.value for p in args]
        result[name] = (glyphs[name].width, points)
    return result


def normalized(font, location):
    axes = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in font["fvar"].axes}
    loc = normalizeLocation(location, axes)
    if "avar" in font:
        for tag, mapping in font["avar"].segments.items():
            if mapping:
                loc[tag] = piecewiseLinearMap(loc[tag], mapping)
    return loc


def mvar_deltas(font, location):
    table = font["MVAR"].table
    instancer = VarStoreInstancer(table.VarStore, font["fvar"].axes, normalized(font, location))
    return {r.ValueTag: instancer[r.VarIdx] for r in table.ValueRecord or []}


def compare(mismatches, what, theirs, ours):
    for name, (width, points) in theirs.items():
        our_width, our_points = ours[name]
        if abs(width - our_width) > TOLERANCE:
            mismatches.append(f"{what} {name}: advance {our_width} != {width}")
        if len(points) != len(our_points) or any(
                abs(a[0] - b[0]) > TOLERANCE or abs(a[1] - b[1]) > TOLERANCE for a, b in zip(points, our_points)):
            mismatches.append(f"{what} {name}: points {our_points} != {points}")


def main(fixture, folder):
    theirs, ours = TTFont(fixture), load_ours(fixture, folder)
    mismatches = []
    for wght in WGHT:
        for wdth in WDTH:
            location = {"wght": wght, "wdth": wdth}
            where = f"wght={wght} wdth={wdth}"
            compare(mismatches, where + " HVAR", outlines(theirs, location), outlines(ours, location))
            if "MVAR" in ours:
                a, b = mvar_deltas(theirs, location), mvar_deltas(ours, location)
                for tag in sorted(set(a) | set(b)):
                    if abs(a.get(tag, 0) - b.get(tag, 0)) > TOLERANCE:
                        mismatches.append(f"{where} MVAR {tag}: {b.get(tag, 0)} != {a.get(tag, 0)}")
    del theirs["HVAR"], ours["HVAR"]
    for wght in WGHT:
        for wdth in WDTH:
            location = {"wght": wght, "wdth": wdth}
            compare(mismatches, f"wght={wght} wdth={wdth} gvar", outlines(theirs, location), outlines(ours, location))

    fvar = ours["fvar"]
    report = {
        "mismatches": mismatches,
        "fvar": {
            "axes": [[a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags, a.axisNameID] for a in fvar.axes],
            "instances": [[i.subfamilyNameID, i.postscriptNameID, [i.coordinates[a.axisTag] for a in fvar.axes]]
                          for i in fvar.instances],
        },
        "avar": {tag: sorted([k, v] for k, v in m.items()) for tag, m in ours["avar"].segments.items()},
    }
    if "STAT" in ours:
        mine = getXML(ours["STAT"].toXML, ours)
        report["stat"] = {"same": mine == getXML(theirs["STAT"].toXML, theirs), "ours": mine}
    print(json.dumps(report))


if __name__ == "__main__":
    main(*sys.argv[1:])
