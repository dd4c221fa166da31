"""Coverage table reference for the layout tests, through fontTools.

Glyph ids stand for made-up glyph names ("g<id>") where no font is given.

  coverage_oracle.py decompile FILE   each line of FILE is a Coverage table in
                                      hex; prints the glyph ids fontTools
                                      reads, as a JSON list
  coverage_oracle.py fonts FONT...    for each font, every distinct Coverage
                                      table that fontTools decompiles from
                                      GSUB and GPOS (extensions unwrapped):
                                      one line per table, the font's file
                                      name, the table's bytes as stored in
                                      the font (hex) and the glyph ids
                                      fontTools reads, as a JSON list
"""

import json
import os
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader


def made_up_font():
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(65536)])
    return font


def decompile(path):
    font = made_up_font()
    for line in open(path):
        line = line.strip()
        if not line:
            continue
        coverage = otTables.Coverage()
        coverage.decompile(OTTableReader(bytes.fromhex(line)), font)
        print(json.dumps([font.getGlyphID(name) for name in coverage.glyphs]))


def fonts(paths):
    seen = []
    original = otTables.Coverage.decompile

    # Every Coverage fontTools reads passes here: the bytes from its start to
    # where fontTools stopped reading are the table as stored.
    def recording(self, reader, font):
        start = reader.pos
        original(self, reader, font)
        seen.append((bytes(reader.data[start:reader.pos]), self, font))

    otTables.Coverage.decompile = recording
    try:
        for path in paths:
            seen.clear()
            font = TTFont(path, lazy=False)
            for tag in ("GSUB", "GPOS"):
                if tag in font:
                    font[tag].table.ensureDecompiled(recurse=True)
            done = set()
            name = os.path.basename(path)
            for data, coverage, owner in seen:
                if data in done:
                    continue
                done.add(data)
                ids = [owner.getGlyphID(g) for g in coverage.glyphs]
                print("%s\t%s\t%s" % (name, data.hex(), json.dumps(ids)))
    finally:
        otTables.Coverage.decompile = original


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "decompile":
        decompile(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "fonts":
        fonts(sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
