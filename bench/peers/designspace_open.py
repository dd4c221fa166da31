#!/usr/bin/python3
"""Opens a designspace and every source UFO in full, as a reader must.

    designspace_open.py FILE.designspace RUNS

Each run loads the document with designspaceLib and every source with
ufoLib2.Font.open(lazy=False) (glyphs, kerning, groups, lib, font info read
whole), and prints its "WALL CPU" seconds.
"""

import os
import sys
import time

import ufoLib2
from fontTools.designspaceLib import DesignSpaceDocument


def run(path):
    start, start_cpu = time.perf_counter(), time.process_time()
    doc = DesignSpaceDocument.fromfile(path)
    fonts = [ufoLib2.Font.open(os.path.join(os.path.dirname(path), s.filename), lazy=False) for s in doc.sources]
    assert fonts
    return time.perf_counter() - start, time.process_time() - start_cpu


def main():
    for _ in range(int(sys.argv[2])):
        wall, cpu = run(sys.argv[1])
        print(wall, cpu)


if __name__ == "__main__":
    main()
