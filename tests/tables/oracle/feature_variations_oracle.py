"""Builds a small two-axis variable font with feature variations and prints
what fontTools stores and selects.

    /usr/bin/python3 feature_variations_oracle.py OUT.ttf

The font: glyphs a b c and their .alt forms, axes wght 100..400..900 with a
non-linear avar map and wdth 75..100..125 (no map). GSUB holds an 'rvrn'
feature without lookups of its own and feature variations built by
fontTools' addFeatureVariations: boxes bounded at normalised values that are
fractional user values after the avar map is inverted, overlapping boxes
(which fontTools overlays into more records), a box with a condition on one
axis only and a box without conditions (the whole design space, last).

Prints, one record a line:
  axis TAG MIN DEFAULT MAX
  record I                         FeatureVariationRecord I
  cond I AXIS NMIN NMAX UMIN UMAX  a condition of record I: axis index, the
                                   stored F2Dot14 bounds and their user
                                   values (the avar map inverted, then
                                   de-normalised over the fvar range)
  grid X Y I                       at the normalised location (X, Y) record
                                   I is the first whose conditions all hold
                                   (bounds inclusive), -1 for none
"""
import sys

from fontTools.designspaceLib import AxisDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.varLib.featureVars import addFeatureVariations

WGHT_MAP = [(100, 100), (250, 330), (400, 400), (600, 520), (900, 900)]
GLYPHS = [".notdef", "a", "b", "c", "a.alt", "b.alt", "c.alt"]

# Regions (lists of boxes of normalised ranges) and their substitutions.
SUBSTITUTIONS = [
    ([{"wght": (0.3127, 1.0)}], {"a": "a.alt"}),
    ([{"wght": (-0.61, 0.45), "wdth": (-0.2, 0.73)}], {"b": "b.alt"}),
    ([{"wdth": (0.5, 1.0)}], {"c": "c.alt"}),
    ([{}], {"a": "a.alt", "b": "b.alt"}),
]


def build(path):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap({ord("a"): "a", ord("b"): "b", ord("c"): "c"})
    pen = TTGlyphPen(None)
    fb.setupGlyf({g: pen.glyph() for g in GLYPHS})
    fb.setupHorizontalMetrics({g: (500, 0) for g in GLYPHS})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "FeatVar Test", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    wght = AxisDescriptor()
    wght.tag, wght.name = "wght", "Weight"
    wght.minimum, wght.default, wght.maximum = 100, 400, 900
    wght.map = WGHT_MAP
    wdth = AxisDescriptor()
    wdth.tag, wdth.name = "wdth", "Width"
    wdth.minimum, wdth.default, wdth.maximum = 75, 100, 125
    fb.setupFvar([wght, wdth], [])
    fb.setupAvar([wght, wdth])
    addFeatureVariations(fb.font, SUBSTITUTIONS, featureTag="rvrn")
    fb.save(path)
    # What the file stores (2.14 bounds and map), read back.
    return TTFont(path)


def normalize(v, lo, default, hi):
    if v < default:
        return (v - default) / (default - lo)
    if v > default:
        return (v - default) / (hi - default)
    return 0.0


def user_value(font, axis_index, mapped):
    axis = font["fvar"].axes[axis_index]
    segments = font["avar"].segments.get(axis.axisTag, {})
    points = sorted((to, frm) for frm, to in segments.items())
    value = mapped
    if len(points) >= 2:
        # The map is piecewise linear and increasing: invert it segment by segment.
        for (to0, frm0), (to1, frm1) in zip(points, points[1:]):
            if to0 <= mapped <= to1:
                value = frm0 if to1 == to0 else frm0 + (mapped - to0) * (frm1 - frm0) / (to1 - to0)
                break
    if value < 0:
        return axis.defaultValue + value * (axis.defaultValue - axis.minValue)
    return axis.defaultValue + value * (axis.maxValue - axis.defaultValue)


def main():
    font = build(sys.argv[1])
    for axis in font["fvar"].axes:
        print("axis", axis.axisTag, repr(axis.minValue), repr(axis.defaultValue), repr(axis.maxValue))
    records = font["GSUB"].table.FeatureVariations.FeatureVariationRecord
    boxes = []
    for i, record in enumerate(records):
        print("record", i)
        box = []
        conditions = record.ConditionSet.ConditionTable if record.ConditionSet else []
        for c in conditions:
            assert c.Format == 1
            box.append((c.AxisIndex, c.FilterRangeMinValue, c.FilterRangeMaxValue))
            print("cond", i, c.AxisIndex, repr(c.FilterRangeMinValue), repr(c.FilterRangeMaxValue),
                  repr(user_value(font, c.AxisIndex, c.FilterRangeMinValue)),
                  repr(user_value(font, c.AxisIndex, c.FilterRangeMaxValue)))
        boxes.append(box)
    # Locations in 2.14 units: a coarse grid plus every bound and its two
    # neighbours, on each axis.
    values = [set(n / 8 for n in range(-8, 9)), set(n / 8 for n in range(-8, 9))]
    for box in boxes:
        for axis, lo, hi in box:
            for v in (lo, hi):
                for d in (-1, 0, 1):
                    w = round(v * 16384 + d) / 16384
                    if -1 <= w <= 1:
                        values[axis].add(w)
    for x in sorted(values[0]):
        for y in sorted(values[1]):
            location = (x, y)
            found = -1
            for i, box in enumerate(boxes):
                if all(lo <= location[axis] <= hi for axis, lo, hi in box):
                    found = i
                    break
            print("grid", repr(x), repr(y), found)


if __name__ == "__main__":
    main()
