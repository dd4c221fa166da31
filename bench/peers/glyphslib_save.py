#!/usr/bin/python3
"""Saves a .glyphs source with glyphsLib, as our writer does.

    glyphslib_save.py FILE.glyphs OUT.glyphs RUNS

Loads FILE once (untimed: glyphsLib writes from its own object model, as
ours writes from the font), then saves it RUNS times to OUT, printing each
run's "WALL CPU" seconds.
"""

import sys
import time

from glyphsLib import GSFont


def main():
    font = GSFont(sys.argv[1])
    for _ in range(int(sys.argv[3])):
        start, start_cpu = time.perf_counter(), time.process_time()
        font.save(sys.argv[2])
        print(time.perf_counter() - start, time.process_time() - start_cpu)


if __name__ == "__main__":
    main()
