#!/usr/bin/python3
"""Cuts a variable font down to the glyphs of a text, variations kept.

    inter_subset.py FONT OUT.ttf TEXT

fontTools' subsetter with glyph names kept and no layout features (the
designspace round trip carries outlines, metrics, axes and instances).
"""

import sys

from fontTools import subset

options = subset.Options()
options.glyph_names = True
options.layout_features = []
options.name_IDs = ["*"]
options.notdef_outline = True
font = subset.load_font(sys.argv[1], options)
subsetter = subset.Subsetter(options)
subsetter.populate(text=sys.argv[3])
subsetter.subset(font)
for table in ("GSUB", "GPOS", "GDEF"):
    if table in font:
        del font[table]
subset.save_font(font, sys.argv[2], options)
