#!/usr/bin/python3
"""Builds a collection of DejaVu Sans, DejaVu Sans Mono and Cantarell Regular
with fontTools, tables shared between faces wherever their bytes are equal.

    make_collection.py OUT.ttc
"""
import sys

from fontTools.ttLib import TTCollection, TTFont

FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
]

collection = TTCollection()
collection.fonts = [TTFont(path, lazy=True) for path in FONTS]
# The Mono face takes DejaVu Sans' gasp, so that the two share one table.
collection.fonts[1]["gasp"] = collection.fonts[0]["gasp"]
collection.save(sys.argv[1], shareTables=True)
