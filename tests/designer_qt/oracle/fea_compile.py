"""Compiles a feature file with fontTools' feaLib over a glyph set.

Usage: fea_compile.py <glyph names file> <file.fea>
The names file holds the font's glyph names in glyph order, one a line
(the names the program gave the glyphs). Prints "GSUB <n>" and
"GPOS <n>", the lookup counts of the compiled tables; exits non-zero (with
feaLib's message) when the file does not compile.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        names = [line.rstrip("\n") for line in f if line.strip()]
    font = TTFont()
    font.setGlyphOrder(names)
    addOpenTypeFeatures(font, sys.argv[2], tables=["GSUB", "GPOS"])
    for tag in ("GSUB", "GPOS"):
        table = font[tag].table if tag in font else None
        count = len(table.LookupList.Lookup) if table and table.LookupList else 0
        print(f"{tag} {count}")


if __name__ == "__main__":
    main()
