#!/usr/bin/python3
"""The glyph class definition of a large font, as the GDEF writer sees it:
every glyph a base (class 1) except .notdef and the glyphs the font's own
GDEF marks otherwise. Writes the classes (one big-endian 16-bit class per
glyph id) into the map file, then times fontTools compiling the same
mapping as a ClassDef and writes "compile_seconds size format" into the
output file. With --times instead of the two files, prints the "WALL CPU"
seconds of the compile (perf_counter and process_time) and writes nothing.

  classdef_reference.py FONT MAPFILE OUTFILE
  classdef_reference.py FONT --times"""
import struct
import sys
import time

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableWriter

font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
order = font.getGlyphOrder()
classes = [0] + [1] * (len(order) - 1)
if "GDEF" in font and font["GDEF"].table.GlyphClassDef:
    for name, cls in font["GDEF"].table.GlyphClassDef.classDefs.items():
        classes[font.getGlyphID(name)] = cls
times = sys.argv[2] == "--times"
if not times:
    with open(sys.argv[2], "wb") as f:
        f.write(struct.pack(">%dH" % len(classes), *classes))

start, start_cpu = time.perf_counter(), time.process_time()
classdef = otTables.ClassDef()
classdef.classDefs = {order[gid]: cls for gid, cls in enumerate(classes) if cls}
writer = OTTableWriter()
classdef.compile(writer, font)
data = writer.getAllData()
seconds, cpu = time.perf_counter() - start, time.process_time() - start_cpu
if times:
    print("%.6f %.6f" % (seconds, cpu))
else:
    with open(sys.argv[3], "w") as f:
        f.write("%.6f %d %d\n" % (seconds, len(data), int.from_bytes(data[:2], "big")))
