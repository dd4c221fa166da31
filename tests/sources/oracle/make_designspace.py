#!/usr/bin/python3
"""Writes two compatible UFO masters and a designspace over them.

    make_designspace.py OUT_FOLDER

OUT_FOLDER/masters/Light.ufo and Bold.ufo (ufoLib2): glyphs "a", "a.alt",
"b" (a component of "a" beside a contour), "dollar" and "dollar.rvrn",
"space"; the outlines and advances differ in weight only. Bold's "b" also places a
component of "missing", which no master has. OUT_FOLDER/font.designspace
(designspaceLib, format 5.0): a weight axis mapped 300->30, 400->45,
700->70 with labels, a width axis, a location label, the two sources, two
instances, a rule swapping dollar for dollar.rvrn above design weight 55,
a variable font with a subset and a lib with the rules' feature tag.
"""

import os
import sys

import ufoLib2
from fontTools.designspaceLib import (AxisDescriptor, AxisLabelDescriptor, DesignSpaceDocument, InstanceDescriptor,
                                      LocationLabelDescriptor, RangeAxisSubsetDescriptor, RuleDescriptor,
                                      SourceDescriptor, VariableFontDescriptor)


def rect(pen, x0, y0, x1, y1):
    pen.beginPath()
    for x, y in ((x0, y0), (x1, y0), (x1, y1), (x0, y1)):
        pen.addPoint((x, y), "line")
    pen.endPath()


def master(path, stem, style, missing):
    font = ufoLib2.Font()
    font.info.familyName = "Synthetic"
    font.info.styleName = style
    font.info.unitsPerEm = 1000
    font.info.ascender = 750
    font.info.descender = -250
    font.info.xHeight = 500
    font.info.capHeight = 700
    for name, code, width in (("a", 0x61, 500), ("a.alt", None, 520), ("dollar", 0x24, 560),
                              ("dollar.rvrn", None, 560), ("space", 0x20, 250)):
        glyph = font.newGlyph(name)
        glyph.width = width + stem - 40
        if code is not None:
            glyph.unicodes = [code]
        if name != "space":
            rect(glyph.getPointPen(), 50, 0, 50 + stem, 500 if name.startswith("a") else 700)
        if name == "dollar.rvrn":
            rect(glyph.getPointPen(), 40, 300, 60 + stem, 340)
    b = font.newGlyph("b")
    b.width = 540
    b.unicodes = [0x62]
    pen = b.getPointPen()
    rect(pen, 50, 0, 50 + stem, 750)
    pen.addComponent("a", (1, 0, 0, 1, 20, 0))
    if missing:
        pen.addComponent("missing", (1, 0, 0, 1, 0, 0))
    font.glyphOrder = ["space", "a", "a.alt", "b", "dollar", "dollar.rvrn"]
    font.save(path, overwrite=True)


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "masters"), exist_ok=True)
    master(os.path.join(out, "masters", "Light.ufo"), 40, "Light", False)
    master(os.path.join(out, "masters", "Bold.ufo"), 140, "Bold", True)

    doc = DesignSpaceDocument()
    doc.formatVersion = "5.0"
    doc.elidedFallbackName = "Regular"
    wght = AxisDescriptor(name="Weight", tag="wght", minimum=300, default=300, maximum=700,
                          map=[(300, 30), (400, 45), (700, 70)])
    wght.axisOrdering = 0
    wght.axisLabels = [
        AxisLabelDescriptor(name="Light", userValue=300, elidable=True),
        AxisLabelDescriptor(name="Regular", userValue=400, userMinimum=350, userMaximum=450),
        AxisLabelDescriptor(name="Bold", userValue=700, linkedUserValue=400),
    ]
    wght.labelNames = {"de": "Gewicht"}
    wdth = AxisDescriptor(name="Width", tag="wdth", minimum=75, default=100, maximum=100)
    doc.axes = [wght, wdth]
    doc.locationLabels = [LocationLabelDescriptor(name="Bold Narrow", userLocation={"Weight": 700, "Width": 75})]
    doc.sources = [
        SourceDescriptor(filename="masters/Light.ufo", name="Light", familyName="Synthetic", styleName="Light",
                         location={"Weight": 30, "Width": 100}),
        SourceDescriptor(filename="masters/Bold.ufo", name="Bold", familyName="Synthetic", styleName="Bold",
                         location={"Weight": 70, "Width": 100}),
    ]
    doc.instances = [
        InstanceDescriptor(name="Regular", styleName="Regular", familyName="Synthetic",
                           designLocation={"Weight": 40, "Width": 100}),
        InstanceDescriptor(name="Bold Condensed", styleName="Bold Condensed", familyName="Synthetic",
                           userLocation={"Weight": 700, "Width": 75}),
    ]
    doc.rules = [RuleDescriptor(name="heavy dollar", conditionSets=[[{"name": "Weight", "minimum": 55,
                                                                      "maximum": 70}]],
                                subs=[("dollar", "dollar.rvrn")])]
    doc.variableFonts = [VariableFontDescriptor(name="Synthetic-Upright", filename="Synthetic.ttf",
                                                axisSubsets=[RangeAxisSubsetDescriptor(name="Weight",
                                                                                       userMinimum=300,
                                                                                       userDefault=300,
                                                                                       userMaximum=600)])]
    doc.lib = {"com.github.fonttools.varLib.featureVarsFeatureTag": "calt"}
    doc.write(os.path.join(out, "font.designspace"))


main()
