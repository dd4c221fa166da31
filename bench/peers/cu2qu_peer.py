"""fontTools' side of the curve conversion benchmark (bench/curve_conversion_bench.cpp).

cu2qu_peer.py DUMP

DUMP is the JSON of tests/outline/oracle/cantarell_masters.py. For every
glyph whose masters interpolate (no structural problem in the dump), each
cubic segment is converted together with its counterparts in the other
masters by the compiled cu2qu.curves_to_quadratic (max error 0.5 for each);
the other glyphs' cubic segments are converted one master at a time by
curve_to_quadratic. Prints "segments" (conversions made) and "seconds": the
fastest CPU time of three passes.
"""
import json
import statistics
import sys
import time

from fontTools.cu2qu import curve_to_quadratic, curves_to_quadratic

STRUCTURAL = {"path_count", "node_count", "node_incompatibility", "open_path"}


def cubic_segments(contour):
    n = len(contour)
    segs = []
    for i, p in enumerate(contour):
        if not p[2]:
            continue
        if not contour[(i + 1) % n][2]:
            c1, c2, end = contour[(i + 1) % n], contour[(i + 2) % n], contour[(i + 3) % n]
            segs.append(((p[0], p[1]), (c1[0], c1[1]), (c2[0], c2[1]), (end[0], end[1])))
    return segs


def main():
    with open(sys.argv[1]) as f:
        doc = json.load(f)
    problems = doc["problems"]
    groups, singles = [], []
    for name in doc["glyphs"]:
        masters = [m[name] for m in doc["data"]]
        if not (set(problems.get(name, [])) & STRUCTURAL):
            per_master = [[s for c in contours for s in cubic_segments(c)] for contours in masters]
            groups.extend(zip(*per_master))
        else:
            for contours in masters:
                singles.extend(s for c in contours for s in cubic_segments(c))
    errors = [0.5] * len(doc["data"])
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    walls, cpus = [], []
    for _ in range(repeat):
        start, start_cpu = time.perf_counter(), time.process_time()
        for g in groups:
            curves_to_quadratic(list(g), errors)
        for s in singles:
            curve_to_quadratic(s, 0.5)
        walls.append(time.perf_counter() - start)
        cpus.append(time.process_time() - start_cpu)
    print("segments %d" % (len(groups) * len(errors) + len(singles)))
    print("seconds %r" % statistics.median(walls))
    print("cpu_seconds %r" % statistics.median(cpus))


if __name__ == "__main__":
    main()
