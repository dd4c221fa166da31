"""ClassDef and Coverage reference for the layout tests, through fontTools.

Glyph ids stand for made-up glyph names ("g<id>"), so tables are compared as
id-to-class maps.

  classdef_oracle.py decompile FILE   each line of FILE is a ClassDef in hex;
                                      prints its map as JSON {"id": class}
  classdef_oracle.py compile FILE     each line is a JSON map; prints the
                                      format fontTools chooses, a tab and the
                                      bytes it compiles, in hex
  classdef_oracle.py coverage FILE    each line is a JSON list of sorted ids;
                                      prints fontTools' format-2 RangeRecords
                                      as JSON [[start, end, startIndex], ...]
  classdef_oracle.py fonts FONT...    for each font, the GDEF glyph class
                                      definition and every ClassDef of a
                                      PairPos format-2 subtable (extensions
                                      unwrapped): one line per table, the
                                      font's file name, the place, the bytes
                                      fontTools compiles (hex) and the map
"""

import json
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader, OTTableWriter


def made_up_font():
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(65536)])
    return font


def compile_table(table, font):
    writer = OTTableWriter()
    table.compile(writer, font)
    return writer.getAllData()


def id_map(classdef, font):
    return {str(font.getGlyphID(name)): cls for name, cls in sorted(classdef.classDefs.items()) if cls}


def decompile(path):
    font = made_up_font()
    for line in open(path):
        line = line.strip()
        if not line:
            continue
        classdef = otTables.ClassDef()
        classdef.decompile(OTTableReader(bytes.fromhex(line)), font)
        print(json.dumps(id_map(classdef, font), sort_keys=True))


def compile_maps(path):
    font = made_up_font()
    for line in open(path):
        line = line.strip()
        if not line:
            continue
        classdef = otTables.ClassDef()
        classdef.classDefs = {"g%s" % gid: cls for gid, cls in json.loads(line).items()}
        data = compile_table(classdef, font)
        print("%d\t%s" % (int.from_bytes(data[:2], "big"), data.hex()))


def coverage(path):
    font = made_up_font()
    for line in open(path):
        line = line.strip()
        if not line:
            continue
        cov = otTables.Coverage()
        cov.glyphs = ["g%d" % gid for gid in json.loads(line)]
        raw = cov.preWrite(font)
        if cov.Format != 2:
            print("format1")
            continue
        print(json.dumps([[font.getGlyphID(r.Start), font.getGlyphID(r.End), r.StartCoverageIndex]
                          for r in raw["RangeRecord"]]))


def font_tables(paths):
    for path in paths:
        font = TTFont(path)
        name = path.rsplit("/", 1)[-1]
        tables = []
        if "GDEF" in font and font["GDEF"].table.GlyphClassDef:
            tables.append(("GDEF", font["GDEF"].table.GlyphClassDef))
        if "GPOS" in font:
            for li, lookup in enumerate(font["GPOS"].table.LookupList.Lookup):
                for si, sub in enumerate(lookup.SubTable):
                    if lookup.LookupType == 9:
                        sub = sub.ExtSubTable
                    if sub.LookupType == 2 and sub.Format == 2:
                        tables.append(("GPOS/%d/%d/1" % (li, si), sub.ClassDef1))
                        tables.append(("GPOS/%d/%d/2" % (li, si), sub.ClassDef2))
        for place, classdef in tables:
            data = compile_table(classdef, font)
            print("%s\t%s\t%s\t%s" % (name, place, data.hex(), json.dumps(id_map(classdef, font), sort_keys=True)))


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "decompile":
        decompile(sys.argv[2])
    elif mode == "compile":
        compile_maps(sys.argv[2])
    elif mode == "coverage":
        coverage(sys.argv[2])
    elif mode == "fonts":
        font_tables(sys.argv[2:])
    else:
        sys.exit("unknown mode " + mode)
