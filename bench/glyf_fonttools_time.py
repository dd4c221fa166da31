#!/usr/bin/python3
"""Times fontTools on the glyf table of a font for bench/glyf_records_bench:
decompiling the table and expanding every glyph, the font opened afresh
before each run (untimed). Prints one "WALL CPU" line per run (perf_counter
and process_time seconds), the first a fresh process's first run.

    /usr/bin/python3 bench/glyf_fonttools_time.py <font> [RUNS]
"""
import sys
import time

from fontTools.ttLib import TTFont


def once(path):
    font = TTFont(path)
    font["loca"]  # the offsets are not part of the glyf work
    start, start_cpu = time.perf_counter(), time.process_time()
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyf[name].expand(glyf)
    return time.perf_counter() - start, time.process_time() - start_cpu


def main():
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    for _ in range(runs):
        print("%.9f %.9f" % once(sys.argv[1]), flush=True)


if __name__ == "__main__":
    main()
