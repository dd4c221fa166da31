"""fontTools' side of the subset benchmark (bench/design_space_bench.cpp).

fonttools_instancer.py FONT LIMITS [REPEAT [--times]]

LIMITS as "wght=300:500:700" (axis=min:default:max, several joined by
commas). Each run loads the font and decompiles every table untimed, then
times instancer.instantiateVariableFont(font, limits, inplace=True). Prints
"fonttools_seconds", the median of REPEAT runs; with --times, one
"WALL CPU" line per run instead (perf_counter, process_time).
"""
import statistics
import sys
import time

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def limits_of(text):
    limits = {}
    for part in text.split(","):
        tag, value = part.split("=")
        values = [float(v) for v in value.split(":")]
        if len(values) == 1:
            limits[tag] = values[0]
        elif len(values) == 2:
            limits[tag] = instancer.AxisTriple(values[0], None, values[1])
        else:
            limits[tag] = instancer.AxisTriple(*values)
    return limits


def run(path, limits):
    font = TTFont(path, lazy=False)
    font.ensureDecompiled()
    start, start_cpu = time.perf_counter(), time.process_time()
    instancer.instantiateVariableFont(font, limits, inplace=True)
    return time.perf_counter() - start, time.process_time() - start_cpu


def main():
    path, limits = sys.argv[1], limits_of(sys.argv[2])
    repeat = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    if "--times" in sys.argv[4:]:
        for _ in range(repeat):
            print("%.6f %.6f" % run(path, limits), flush=True)
        return
    print("fonttools_seconds %.6f" % statistics.median(run(path, limits)[0] for _ in range(repeat)))


if __name__ == "__main__":
    main()
