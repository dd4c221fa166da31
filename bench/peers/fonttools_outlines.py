#!/usr/bin/python3
"""fontTools beside the font-section benchmark: decompiling and compiling
every outline of a font (the glyf glyphs expanded and compiled again, or
the CFF charstrings decompiled and the table compiled again).

Usage: fonttools_outlines.py FONT FACE

Prints two numbers: the CPU seconds of the fastest of three decompiles and
of the fastest of three compiles.
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


def glyf_times(path, face):
    decompile, compile_ = [], []
    for _ in range(3):
        # A fresh font each run: compiling replaces the offsets in loca.
        font = TTFont(path, fontNumber=face, lazy=True)
        font.getGlyphOrder()
        raw = font.reader["glyf"]
        font["loca"]
        start = time.process_time()
        table = newTable("glyf")
        table.decompile(raw, font)
        for name in font.getGlyphOrder():
            table[name].expand(table)
        decompile.append(time.process_time() - start)
        font["glyf"] = table
        start = time.process_time()
        table.compile(font)
        compile_.append(time.process_time() - start)
    return min(decompile), min(compile_)


def cff_times(path, face):
    decompile, compile_ = [], []
    for _ in range(3):
        font = TTFont(path, fontNumber=face, lazy=True)
        font.getGlyphOrder()
        raw = font.reader["CFF "]
        start = time.process_time()
        table = newTable("CFF ")
        table.decompile(raw, font)
        charstrings = table.cff.topDictIndex[0].CharStrings
        for name in charstrings.keys():
            charstrings[name].decompile()
        decompile.append(time.process_time() - start)
        start = time.process_time()
        table.compile(font)
        compile_.append(time.process_time() - start)
    return min(decompile), min(compile_)


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    font = TTFont(path, fontNumber=face, lazy=True)
    times = (glyf_times if "glyf" in font.reader else cff_times)(path, face)
    print("%.6f %.6f" % times)


if __name__ == "__main__":
    main()
