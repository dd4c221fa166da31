#!/usr/bin/python3
"""Times fontTools on the glyf table of a font for bench/glyf_records_bench:
decompiling the table and expanding every glyph, best of three runs (CPU
time).

    /usr/bin/python3 bench/glyf_fonttools_time.py <font> <output file>

Writes the CPU seconds of one full decompile and expand to the output file.
"""
import sys
import time

from fontTools.ttLib import TTFont


def once(path):
    font = TTFont(path)
    font["loca"]  # the offsets are not part of the glyf work
    start = time.process_time()
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyf[name].expand(glyf)
    return time.process_time() - start


def main():
    best = min(once(sys.argv[1]) for _ in range(3))
    with open(sys.argv[2], "w") as f:
        f.write("%.9f\n" % best)


if __name__ == "__main__":
    main()
