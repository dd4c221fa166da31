#!/usr/bin/python3
"""Builds the cmap fixtures of tests/data/tables/cmap with fontTools.

  cmap_fixtures.py OUTDIR

Formats 0, 2 and 13 and the code-page records occur in none of the Debian
fonts the tests read, so they come from here (300 glyphs g0 ... g299):

  cmap_format_0.bin    (1, 0) format 0, language 0, codes 0 ... 255 with gaps
  cmap_format_2.bin    (1, 2) format 2, one-byte codes 0x20 ... 0x7E and
                       two-byte Big5-style rows 0xA1 ... 0xA4, two of them
                       with the same glyph pattern up to a constant
  cmap_format_13.bin   (3, 10) format 13: ranges of code points on one glyph
  cmap_codepages.bin   (3, 3), (3, 4), (3, 5) format 4: code-page codes
                       (valid ones and some no code page defines)
"""
import os
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

GLYPHS = ["g%d" % i for i in range(300)]


def subtable(fmt, platform, encoding, mapping, language=0):
    sub = CmapSubtable.newSubtable(fmt)
    sub.platformID, sub.platEncID, sub.language = platform, encoding, language
    sub.cmap = {code: GLYPHS[glyph] for code, glyph in mapping.items()}
    return sub


def save(outdir, name, subtables):
    font = TTFont()
    font.setGlyphOrder(GLYPHS)
    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = subtables
    with open(os.path.join(outdir, name), "wb") as f:
        f.write(table.compile(font))


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)

    format0 = {code: (code * 7) % 256 for code in range(256) if code % 5 != 0}
    save(outdir, "cmap_format_0.bin", [subtable(0, 1, 0, format0)])

    format2 = {code: code - 29 for code in range(0x20, 0x7F)}
    for low in range(0x40, 0x7F):
        format2[0xA100 | low] = 100 + (low - 0x40)      # a run of glyphs
        format2[0xA300 | low] = 150 + (low - 0x40)      # the same run, 50 further
    for low in range(0xA1, 0xFF, 3):
        format2[0xA200 | low] = 200 + (low % 37)        # a scattered row
    for low in (0x40, 0x41, 0x45):
        format2[0xA400 | low] = 250 + low - 0x40
    save(outdir, "cmap_format_2.bin", [subtable(2, 1, 2, format2)])

    format13 = {}
    for start, end, glyph in ((0x0, 0x1F, 1), (0x20, 0x7E, 2), (0x4E00, 0x9FFF, 3), (0x20000, 0x2A6DF, 4),
                              (0x10FFF0, 0x10FFFD, 5)):
        for code in range(start, end + 1):
            format13[code] = glyph
    save(outdir, "cmap_format_13.bin", [subtable(13, 3, 10, format13)])

    def codes(first_bytes, second_bytes, step):
        out = {}
        glyph = 1
        for hi in first_bytes:
            for lo in range(second_bytes[0], second_bytes[1] + 1, step):
                out[hi << 8 | lo] = glyph
                glyph = glyph % 299 + 1
        for code in range(0x20, 0x7F):
            out[code] = code - 31
        for code in (0xFF41, 0xFF42, 0x8000):  # no code page has these
            out[code] = 7
        return out

    save(outdir, "cmap_codepages.bin", [
        subtable(4, 3, 3, codes(range(0xB0, 0xB4), (0xA1, 0xFE), 3)),   # GB2312 hanzi
        subtable(4, 3, 4, codes(range(0xA4, 0xA8), (0x40, 0xFE), 5)),   # Big5, 0x7F..0xA0 undefined
        subtable(4, 3, 5, codes(range(0xB0, 0xB3), (0x41, 0xFE), 4)),   # Wansung with UHC extension
    ])


if __name__ == "__main__":
    main()
