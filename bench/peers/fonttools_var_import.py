"""fontTools' side of the variation-import benchmark (bench/var_import_bench.cpp).

fonttools_var_import.py FONT [RUNS]

Untimed, as the benchmark imports the default master untimed: the font
opened, its other tables decompiled and every glyph's default outline
expanded. Timed: decompiling fvar, avar, gvar, HVAR, MVAR and STAT, then,
at every distinct start, peak and end tuple of gvar's regions (the
masters), drawing every glyph of getGlyphSet(location=tuple,
normalized=True) into a RecordingPen and reading its width. Prints one
"WALL CPU" line (perf_counter, process_time) per run.
"""
import sys
import time

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

TABLES = ["fvar", "avar", "gvar", "HVAR", "MVAR", "STAT"]


def run(path):
    font = TTFont(path)
    for tag in font.keys():
        if tag not in TABLES and tag != "GlyphOrder":
            font[tag]
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    for name in order:
        glyf[name].expand(glyf)
    start, start_cpu = time.perf_counter(), time.process_time()
    for tag in TABLES:
        if tag in font:
            table = font[tag]
            if hasattr(table, "ensureDecompiled"):
                table.ensureDecompiled()
    tags = [a.axisTag for a in font["fvar"].axes]
    tuples = set()
    for variations in font["gvar"].variations.values():
        for v in variations:
            for k in range(3):
                tuples.add(tuple(v.axes.get(t, (0, 0, 0))[k] for t in tags))
    for t in sorted(tuples):
        glyphset = font.getGlyphSet(location=dict(zip(tags, t)), normalized=True)
        for name in order:
            glyph = glyphset[name]
            glyph.draw(RecordingPen())
            glyph.width
    return time.perf_counter() - start, time.process_time() - start_cpu


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    for _ in range(runs):
        print("%.6f %.6f" % run(path), flush=True)


if __name__ == "__main__":
    main()
