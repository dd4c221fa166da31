#!/usr/bin/python3
"""Writes the seeds of the kept_table target (seeds/kept_table/): the
MATH and BASE tables of the oracle's small math font and the bitmap
tables of its bitmap fonts (tests/export/oracle/kept_tables_check.py),
each behind the byte that picks its kind in kept_table_fuzzer.cpp and the
font's glyph count. Run from fuzz/."""
import os
import struct
import sys
import tempfile

from fontTools.ttLib import TTFont

sys.path.insert(0, "../tests/export/oracle")
import kept_tables_check as oracle  # noqa: E402

KINDS = ["MATH", "BASE", "EBLC", "CBLC", "sbix"]
PAIRS = {"EBLC": "EBDT", "CBLC": "CBDT"}

with tempfile.TemporaryDirectory() as folder:
    fonts = {"math": os.path.join(folder, "math.ttf")}
    oracle.make_math(fonts["math"])
    for kind in ("ebdt", "cbdt", "sbix"):
        fonts[kind] = os.path.join(folder, kind + ".ttf")
        oracle.make_bitmaps(fonts[kind], kind)
    for name, path in sorted(fonts.items()):
        font = TTFont(path)
        glyphs = len(font.getGlyphOrder())
        for tag in KINDS:
            if tag not in font.reader.keys():
                continue
            data = font.reader[tag]
            if tag in PAIRS:
                data = struct.pack(">L", len(data)) + data + font.reader[PAIRS[tag]]
            seed = bytes([KINDS.index(tag)]) + struct.pack(">H", glyphs) + data
            with open("seeds/kept_table/%s-%s.bin" % (name, tag.strip()), "wb") as out:
                out.write(seed)
