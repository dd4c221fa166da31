#!/usr/bin/python3
"""Summarises a font source written by an export, read with fontTools'
own readers.

usage: source_formats.py ufo UFO           -> "<family> <glyph count>"
       source_formats.py designspace FILE  -> one line per source:
                                              "<family> <glyph count>"
       source_formats.py glyphs FILE       -> "<family> <glyph count>",
                                              read with glyphsLib
"""
import os
import sys

from fontTools.designspaceLib import DesignSpaceDocument
from fontTools.ufoLib import UFOReader


def ufo_summary(path):
    reader = UFOReader(path, validate=True)
    info = type("Info", (), {})()
    reader.readInfo(info)
    glyphs = reader.getGlyphSet()
    return "%s %d" % (getattr(info, "familyName", ""), len(glyphs.keys()))


def main():
    verb, path = sys.argv[1], sys.argv[2]
    if verb == "ufo":
        print(ufo_summary(path))
    elif verb == "designspace":
        document = DesignSpaceDocument.fromfile(path)
        for source in document.sources:
            print(ufo_summary(os.path.join(os.path.dirname(path), source.filename)))
    elif verb == "glyphs":
        import glyphsLib

        font = glyphsLib.GSFont(path)
        print("%s %d" % (font.familyName, len(font.glyphs)))
    else:
        sys.exit("unknown verb " + verb)


if __name__ == "__main__":
    main()
