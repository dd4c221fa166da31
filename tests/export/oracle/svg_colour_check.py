#!/usr/bin/python3
"""Checks an exported font's SVG table against its source's COLR layers:
ots-sanitize must pass the file, and for every COLR version-0 colour glyph
of the source the exported font holds one SVG document of that glyph alone,
which parses as XML and holds an svg element with one g and one path per
layer. Prints "ok <documents>" or the first problem; also prints the tables
the font has.

Usage: svg_colour_check.py EXPORTED SOURCE
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from fontTools.ttLib import TTFont

SVG = "{http://www.w3.org/2000/svg}"


def main():
    exported, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        run = subprocess.run(["ots-sanitize", exported, os.path.join(tmp, "out.ttf")], capture_output=True, text=True)
        if run.returncode != 0:
            print("ots-sanitize failed:", run.stdout.strip(), run.stderr.strip())
            return
    font = TTFont(exported)
    src = TTFont(source)
    print("tables", " ".join(sorted(t.strip() for t in font.keys() if t != "GlyphOrder")))
    docs = {}
    for doc in font["SVG "].docList:
        if doc.startGlyphID != doc.endGlyphID:
            print("document for several glyphs", doc.startGlyphID, doc.endGlyphID)
            return
        docs[font.getGlyphOrder()[doc.startGlyphID]] = doc.data
    for name, layers in src["COLR"].ColorLayers.items():
        if name not in docs:
            print("no document for", name)
            return
        root = ET.fromstring(docs[name])
        groups = root.findall(SVG + "g")
        if root.tag != SVG + "svg" or len(groups) != 1:
            print("bad document for", name)
            return
        if len(groups[0].findall(SVG + "path")) != len(layers):
            print("paths of", name, len(groups[0].findall(SVG + "path")), "layers", len(layers))
            return
    print("ok", len(docs))


if __name__ == "__main__":
    main()
