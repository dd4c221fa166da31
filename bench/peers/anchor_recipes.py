#!/usr/bin/python3
"""Peer of the anchor-based recipe set: builds the same set from Python's
unicodedata as the test oracle does (with a binary search for the script of
a code point), REPEATS times, and prints the median wall and CPU
milliseconds of one build: "<wall ms> <cpu ms> <recipes>"; with --times,
one "WALL CPU" line of seconds per build instead, the first a fresh
process's first build.

    anchor_recipes.py [REPEATS [--times]]
"""
import bisect
import importlib.util
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "anchor_recipes", os.path.join(HERE, "..", "..", "tests", "tools", "oracle", "anchor_recipes.py"))
oracle = importlib.util.module_from_spec(spec)
spec.loader.exec_module(oracle)


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    ranges = sorted(oracle.read_scripts(oracle.UNICODE_DIR + "/Scripts.txt"))
    starts = [r[0] for r in ranges]

    def script_of(_ranges, cp):
        i = bisect.bisect_right(starts, cp) - 1
        return ranges[i][2] if i >= 0 and ranges[i][0] <= cp <= ranges[i][1] else ""

    oracle.script_of = script_of
    walls, cpus, count = [], [], 0
    for _ in range(repeats):
        w, c = time.perf_counter(), time.process_time()
        count = len(oracle.build(oracle.py_decomposition, ranges))
        walls.append((time.perf_counter() - w) * 1000)
        cpus.append((time.process_time() - c) * 1000)
        if "--times" in sys.argv[2:]:
            print("%.6f %.6f" % (walls[-1] / 1000, cpus[-1] / 1000), flush=True)
    if "--times" in sys.argv[2:]:
        return
    print("%.3f %.3f %d" % (statistics.median(walls), statistics.median(cpus), count))


if __name__ == "__main__":
    main()
