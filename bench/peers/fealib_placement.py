#!/usr/bin/python3
"""fontTools' feature-file builder placing rules, beside the rule placement
benchmark: the same rules over the same 3,000 glyphs (g0 ... g2999), handed
to feaLib's Builder one call each, as its parser hands them over.

  fealib_placement.py KIND COUNT RUNS

KIND: "pairs" (glyph pairs over g0-g1499, every twentieth rule a class pair
over classes of 15 glyphs from g1500 on), "ligatures" (two glyphs to one),
"inline" (single substitutions written inside contextual rules, each with
its context rule). Prints "WALL CPU" seconds per run, the rule calls alone
(the font and the builder are made outside the timing).
"""
import io
import sys
import time

from fontTools.feaLib import ast
from fontTools.feaLib.builder import Builder
from fontTools.fontBuilder import FontBuilder

GLYPHS = ["g%d" % i for i in range(3000)]


def make_font():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef"] + GLYPHS)
    return fb.font


def place(kind, count, builder):
    loc = None
    if kind == "pairs":
        builder.start_feature(loc, "kern")
        value = ast.ValueRecord(xAdvance=-10)
        classes = [tuple(GLYPHS[1500 + 15 * c + k] for k in range(15)) for c in range(100)]
        glyph_pairs = 0
        for i in range(count):
            if i % 20 == 19:
                j = i // 20
                builder.add_class_pair_pos(loc, classes[j % 100], value, classes[(j // 100) % 100], None)
            else:
                builder.add_specific_pair_pos(loc, GLYPHS[glyph_pairs // 1500], value, GLYPHS[glyph_pairs % 1500], None)
                glyph_pairs += 1
        builder.end_feature()
    elif kind == "ligatures":
        builder.start_feature(loc, "liga")
        for i in range(count):
            builder.add_ligature_subst(loc, [], [{GLYPHS[i // 1500]}, {GLYPHS[i % 1500]}], [],
                                       GLYPHS[1500 + i % 1500], False)
        builder.end_feature()
    elif kind == "inline":
        builder.start_feature(loc, "calt")
        for i in range(count):
            builder.add_single_subst(loc, [{GLYPHS[(i + 1) % 3000]}], [],
                                     {GLYPHS[i % 3000]: GLYPHS[(7 * i + 1) % 3000]}, False)
        builder.end_feature()


def main():
    kind, count, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    font = make_font()
    for _ in range(runs):
        builder = Builder(font, io.StringIO(""))
        wall, cpu = time.perf_counter(), time.process_time()
        place(kind, count, builder)
        print("%.6f %.6f" % (time.perf_counter() - wall, time.process_time() - cpu), flush=True)


if __name__ == "__main__":
    main()
