#!/usr/bin/python3
"""Prints the CPAL palettes and the COLR version-0 layers of a font, one line
each, in the form the palette import tests compare with:
  palette <i>: <ARGB hex> ...
  layers <base glyph id>: <glyph id>/<palette index> ...
Usage: colr_cpal_dump.py FONT
"""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], lazy=True)
    if "CPAL" in font:
        for i, palette in enumerate(font["CPAL"].palettes):
            print("palette %d: %s" % (i, " ".join("%02X%02X%02X%02X" % (c.alpha, c.red, c.green, c.blue)
                                                   for c in palette)))
    if "COLR" in font:
        colr = font["COLR"]
        if colr.version == 0:
            bases = sorted(colr.ColorLayers.items(), key=lambda item: font.getGlyphID(item[0]))
            for name, chosen in bases:
                print("layers %d: %s" % (font.getGlyphID(name), " ".join(
                    "%d/%d" % (font.getGlyphID(l.name), l.colorID) for l in chosen)))
            return
        table = colr.table
        records = table.BaseGlyphRecordArray.BaseGlyphRecord if table.BaseGlyphRecordArray else []
        layers = table.LayerRecordArray.LayerRecord if table.LayerRecordArray else []
        for record in records:
            chosen = layers[record.FirstLayerIndex:record.FirstLayerIndex + record.NumLayers]
            print("layers %d: %s" % (font.getGlyphID(record.BaseGlyph), " ".join(
                "%d/%d" % (font.getGlyphID(l.LayerGlyph), l.PaletteIndex) for l in chosen)))

if __name__ == "__main__":
    main()
