#!/usr/bin/env python3
"""Makes colr_two_palettes.ttf, a font with one COLRv0 glyph of two layers
and a CPAL table of two palettes, and colr_two_palettes.json, its colour
layers and palettes as `ttx -t COLR -t CPAL` dumps them (layer glyph names,
palette entry per layer, every palette's colours as 0xAARRGGBB).

Run from the repository root: /usr/bin/python3 tests/views/oracle/colr_palettes.py
"""
import json
import os
import subprocess
import tempfile
import xml.etree.ElementTree as ET

from fontTools.colorLib.builder import buildCOLR, buildCPAL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def main():
    names = [".notdef", "A", "A.back", "A.front"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x41: "A"})
    fb.setupGlyf({".notdef": box(0, 0, 500, 700), "A": box(50, 0, 450, 700),
                  "A.back": box(50, 0, 450, 700), "A.front": box(150, 100, 350, 600)})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Colour Test", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font["COLR"] = buildCOLR({"A": [("A.back", 1), ("A.front", 0)]})
    fb.font["CPAL"] = buildCPAL([[(1.0, 0.0, 0.0, 1.0), (0.0, 0.5, 1.0, 1.0)],
                                 [(0.2, 0.4, 0.6, 1.0), (1.0, 1.0, 0.0, 0.5)]])
    path = os.path.join(DATA, "colr_two_palettes.ttf")
    fb.save(path)

    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "colr.ttx")
        subprocess.run(["ttx", "-q", "-t", "COLR", "-t", "CPAL", "-o", dump, path], check=True)
        root = ET.parse(dump).getroot()
    layers = [{"glyph": l.get("name"), "entry": int(l.get("colorID"))}
              for l in root.find("COLR").find("ColorGlyph").findall("layer")]
    palettes = []
    for p in root.find("CPAL").findall("palette"):
        colors = []
        for c in p.findall("color"):
            v = c.get("value")  # "#RRGGBBAA"
            r, g, b, a = (int(v[i:i + 2], 16) for i in (1, 3, 5, 7))
            colors.append((a << 24) | (r << 16) | (g << 8) | b)
        palettes.append(colors)
    with open(os.path.join(DATA, "colr_two_palettes.json"), "w") as out:
        json.dump({"base": "A", "layers": layers, "palettes": palettes}, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
