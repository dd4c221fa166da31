"""Context subtables written by our chained context and reverse chaining
writers, decoded by fontTools.

Usage: context_oracle.py chained|reverse GLYPHCOUNT HEX
       context_oracle.py batch GLYPHCOUNT FILE

HEX is one GSUB subtable (ChainContextSubst or ReverseChainSingleSubst) at
offset 0 of the bytes, in a font of GLYPHCOUNT glyphs. Prints
  format N
  cov RANGES                    the Coverage (chained subtables)
  class B|I|L V RANGES          every class value of the format-2 ClassDefs
and the lines layout_dump.py prints for the subtable (rule ... or rev ...),
with lookup ID "G" and subtable 0. A batch FILE holds one "KIND HEX" line
per subtable; each subtable's lines follow a line "subtable N" (N from 0).
"""
import os
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout_dump import context_lines, ranges, reverse_line  # noqa: E402


def main():
    font = TTFont()
    font.setGlyphOrder([f"g{i}" for i in range(int(sys.argv[2]))])
    if sys.argv[1] != "batch":
        decode(font, sys.argv[1], bytes.fromhex(sys.argv[3]))
        return
    with open(sys.argv[3]) as f:
        for n, line in enumerate(f):
            kind, text = line.split()
            print("subtable", n)
            decode(font, kind, bytes.fromhex(text))


def decode(font, kind, data):
    gid = font.getGlyphID
    if kind == "reverse":
        sub = otTables.ReverseChainSingleSubst()
        sub.decompile(OTTableReader(data), font)
        print("format", sub.Format)
        print(reverse_line(font, "G", "", 0, sub))
        return
    sub = otTables.ChainContextSubst()
    sub.decompile(OTTableReader(data), font)
    print("format", sub.Format)
    if sub.Format in (1, 2):
        print("cov", ranges(gid(g) for g in sub.Coverage.glyphs))
    if sub.Format == 2:
        for tag, classdef in (("B", sub.BacktrackClassDef), ("I", sub.InputClassDef), ("L", sub.LookAheadClassDef)):
            values = {}
            for name, value in (classdef.classDefs.items() if classdef else []):
                values.setdefault(value, []).append(gid(name))
            for value in sorted(values):
                print("class", tag, value, ranges(values[value]))
    for line in context_lines(font, "G", "", 0, sub, True):
        print(line)


main()
