#!/usr/bin/python3
"""Saves a UFO with ufoLib2 as the UFO benchmark's peer and prints the
seconds the save took, wall and CPU time.

    ufolib2_save.py UFO OUT

The UFO (written by our exporter) is opened and every glyph, the info,
groups, kerning, lib and features loaded untimed; then save() into the new
folder OUT is timed.
"""
import shutil
import sys
import time

import ufoLib2


def main():
    font = ufoLib2.Font.open(sys.argv[1], lazy=False)
    out = sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    start, cpu = time.perf_counter(), time.process_time()
    font.save(out, overwrite=True)
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu))


main()
