#!/usr/bin/python3
"""Opens a .glyphs file with glyphsLib and touches every layer's paths.

    glyphslib_open.py FILE.glyphs RUNS

Each run reads the file with glyphsLib.GSFont and walks every glyph's
layers, their paths and nodes, and prints its "WALL CPU" seconds.
"""

import sys
import time

import glyphsLib


def run(path):
    start, start_cpu = time.perf_counter(), time.process_time()
    font = glyphsLib.GSFont(path)
    nodes = 0
    for glyph in font.glyphs:
        for layer in glyph.layers:
            for path in layer.paths:
                nodes += len(path.nodes)
    assert font.glyphs
    return time.perf_counter() - start, time.process_time() - start_cpu


def main():
    for _ in range(int(sys.argv[2])):
        wall, cpu = run(sys.argv[1])
        print(wall, cpu)


if __name__ == "__main__":
    main()
