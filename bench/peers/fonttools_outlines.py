#!/usr/bin/python3
"""fontTools beside the font-section benchmark: decompiling and compiling
every outline of a font (the glyf glyphs expanded and compiled again, or
the CFF charstrings decompiled and the table compiled again).

Usage: fonttools_outlines.py FONT FACE STEP [RUNS]

STEP: "decompile" or "compile". Each run opens the font afresh (untimed:
compiling replaces the offsets in loca) and decompiles its outlines; prints
one "WALL CPU" line per run (perf_counter and process_time seconds) for the
step asked for.
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


class Clock:
    def __init__(self):
        self.wall, self.cpu = time.perf_counter(), time.process_time()

    def seconds(self):
        return time.perf_counter() - self.wall, time.process_time() - self.cpu


def glyf_run(path, face):
    font = TTFont(path, fontNumber=face, lazy=True)
    font.getGlyphOrder()
    raw = font.reader["glyf"]
    font["loca"]
    clock = Clock()
    table = newTable("glyf")
    table.decompile(raw, font)
    for name in font.getGlyphOrder():
        table[name].expand(table)
    decompile = clock.seconds()
    font["glyf"] = table
    clock = Clock()
    table.compile(font)
    return decompile, clock.seconds()


def cff_run(path, face):
    font = TTFont(path, fontNumber=face, lazy=True)
    font.getGlyphOrder()
    raw = font.reader["CFF "]
    clock = Clock()
    table = newTable("CFF ")
    table.decompile(raw, font)
    charstrings = table.cff.topDictIndex[0].CharStrings
    for name in charstrings.keys():
        charstrings[name].decompile()
    decompile = clock.seconds()
    clock = Clock()
    table.compile(font)
    return decompile, clock.seconds()


def main():
    path, face, step = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    font = TTFont(path, fontNumber=face, lazy=True)
    run = glyf_run if "glyf" in font.reader else cff_run
    for _ in range(runs):
        decompile, compile_ = run(path, face)
        print("%.6f %.6f" % (decompile if step == "decompile" else compile_), flush=True)


main()
