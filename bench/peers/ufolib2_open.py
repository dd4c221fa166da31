#!/usr/bin/python3
"""Opens a UFO with ufoLib2 as the UFO import benchmark's peer.

    ufolib2_open.py UFO [RUNS]

Each run (three by default) opens the UFO with ufoLib2.Font.open(path,
lazy=False) (every glyph file, fontinfo, groups, kerning, lib and features
read into objects) and draws every glyph of the default layer into a
point pen that keeps the points, as an import into a font model does. One
line "WALL CPU" per run, seconds; the first is the fresh process's first
run (its imports done before, untimed).
"""
import sys
import time

import ufoLib2
from fontTools.pens.recordingPen import RecordingPointPen


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for _ in range(runs):
        start, cpu = time.perf_counter(), time.process_time()
        font = ufoLib2.Font.open(path, lazy=False)
        points = 0
        for glyph in font.layers.defaultLayer:
            pen = RecordingPointPen()
            glyph.drawPoints(pen)
            points += len(pen.value)
        print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu), flush=True)
        del font


main()
