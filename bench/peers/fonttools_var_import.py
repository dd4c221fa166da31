"""fontTools' side of the variation-import benchmark (bench/var_import_bench.cpp).

fonttools_var_import.py FONT [REPEAT]

Times decompiling fvar, avar, gvar, HVAR, MVAR and STAT, then, at every
distinct start, peak and end tuple of gvar's regions (the masters), drawing
every glyph of getGlyphSet(location=tuple, normalized=True) into a
RecordingPen and reading its width. Prints "decompile_seconds",
"masters_seconds" and "fonttools_seconds" (their sum), the best of REPEAT
runs each, in wall-clock time (perf_counter), and the same with "_cpu_" in
CPU time (process_time).
"""
import sys
import time

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

TABLES = ["fvar", "avar", "gvar", "HVAR", "MVAR", "STAT"]


def run(path):
    start = time.perf_counter()
    start_cpu = time.process_time()
    font = TTFont(path, lazy=False)
    for tag in TABLES:
        if tag in font:
            font[tag].ensureDecompiled() if hasattr(font[tag], "ensureDecompiled") else None
    tags = [a.axisTag for a in font["fvar"].axes]
    tuples = set()
    for variations in font["gvar"].variations.values():
        for v in variations:
            for k in range(3):
                tuples.add(tuple(v.axes.get(t, (0, 0, 0))[k] for t in tags))
    decompiled = time.perf_counter()
    decompiled_cpu = time.process_time()
    order = font.getGlyphOrder()
    for t in sorted(tuples):
        glyphset = font.getGlyphSet(location=dict(zip(tags, t)), normalized=True)
        for name in order:
            glyph = glyphset[name]
            glyph.draw(RecordingPen())
            glyph.width
    done = time.perf_counter()
    done_cpu = time.process_time()
    return decompiled - start, done - decompiled, decompiled_cpu - start_cpu, done_cpu - decompiled_cpu


def main():
    path = sys.argv[1]
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    times = [run(path) for _ in range(repeat)]
    decompile = min(t[0] for t in times)
    masters = min(t[1] for t in times)
    print("decompile_seconds %.6f" % decompile)
    print("masters_seconds %.6f" % masters)
    print("fonttools_seconds %.6f" % (decompile + masters))
    decompile_cpu = min(t[2] for t in times)
    masters_cpu = min(t[3] for t in times)
    print("decompile_cpu_seconds %.6f" % decompile_cpu)
    print("masters_cpu_seconds %.6f" % masters_cpu)
    print("fonttools_cpu_seconds %.6f" % (decompile_cpu + masters_cpu))


if __name__ == "__main__":
    main()
