#!/usr/bin/python3
"""Reference encodings from fontTools and Python's codecs for the
reference-table tests: one line per entry.

  glyph INDEX NAME      the standard Macintosh glyph order (post table)
  std CODE UNICODE      Adobe StandardEncoding, Unicode values from the AGL
  mac CODE UNICODE      Python's mac_roman codec
"""
from fontTools import agl
from fontTools.encodings.StandardEncoding import StandardEncoding
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder

for i, name in enumerate(standardGlyphOrder):
    print("glyph", i, name)
for code, name in enumerate(StandardEncoding):
    if name != ".notdef":
        print("std", code, agl.AGL2UV.get(name, -1))
for code in range(256):
    print("mac", code, ord(bytes([code]).decode("mac_roman")))
