#!/usr/bin/python3
"""Cuts a variable font with fontTools' instancer and dumps what remains.

Usage: design_space_instancer.py FONT LIMITS [GLYPH_STEP]
LIMITS: "wght=300:700" or "wght=300:500:700,slnt=-10" (axis=value, or
min:max, or min:default:max; several joined by commas).
Lines:
  "A TAG MIN DEF MAX"                        every fvar axis
  "I NAME C1 C2 ..."                         every named instance (user
                                             coordinates in fvar axis order;
                                             blanks in NAME become "_")
  "S FORMAT TAG VALUE LINKED FLAGS NAME"     every STAT axis value (format 4:
                                             TAG and VALUE are "tag:value"
                                             pairs joined by "+")
  "G NAME X,Y X,Y ..."                       the default glyf points of every
                                             GLYPH_STEP-th glyph (composites
                                             skipped)
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def num(v):
    v = round(float(v), 4)
    return "%g" % (0.0 if v == 0 else v)


def limits_of(text):
    limits = {}
    for part in text.split(","):
        tag, value = part.split("=")
        values = [float(v) for v in value.split(":")]
        if len(values) == 1:
            limits[tag] = values[0]
        elif len(values) == 2:
            limits[tag] = instancer.AxisTriple(values[0], None, values[1])
        else:
            limits[tag] = instancer.AxisTriple(values[0], values[1], values[2])
    return limits


font = TTFont(sys.argv[1])
step = int(sys.argv[3]) if len(sys.argv) > 3 else 25
order = font.getGlyphOrder()
font = instancer.instantiateVariableFont(font, limits_of(sys.argv[2]), inplace=True)
name = font["name"]

if "fvar" in font:
    fvar = font["fvar"]
    tags = [a.axisTag for a in fvar.axes]
    for a in fvar.axes:
        print("A", a.axisTag, num(a.minValue), num(a.defaultValue), num(a.maxValue))
    for inst in fvar.instances:
        label = name.getDebugName(inst.subfamilyNameID) or ""
        print("I", label.replace(" ", "_"), *[num(inst.coordinates[t]) for t in tags])

stat = font["STAT"].table if "STAT" in font else None
if stat and stat.AxisValueArray:
    design = [r.AxisTag for r in stat.DesignAxisRecord.Axis]
    for v in stat.AxisValueArray.AxisValue:
        label = (name.getDebugName(v.ValueNameID) or "").replace(" ", "_")
        if v.Format == 4:
            tag = "+".join("%s:%s" % (design[r.AxisIndex], num(r.Value)) for r in v.AxisValueRecord)
            print("S", v.Format, tag, "-", "-", v.Flags, label)
            continue
        linked = num(v.LinkedValue) if v.Format == 3 else "-"
        value = num(v.NominalValue) if v.Format == 2 else num(v.Value)
        print("S", v.Format, design[v.AxisIndex], value, linked, v.Flags, label)

glyf = font["glyf"]
for gid in range(0, len(order), step):
    g = glyf[order[gid]]
    if g.isComposite() or g.numberOfContours <= 0:
        continue
    coords, _, _ = g.getCoordinates(glyf)
    print("G", order[gid], *["%d,%d" % (x, y) for x, y in coords])
