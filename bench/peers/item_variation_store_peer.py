#!/usr/bin/python3
"""fontTools building the same item variation store as the benchmark:
OnlineVarStoreBuilder with one storeDeltas per glyph, then VarStore.optimize()
and compiling. Reads the entries file the benchmark wrote:

    axes A
    region s p e s p e ...      (one triple per axis, one line per region)
    glyph n r d r d ...         (n region indexes with their deltas)

and writes "build_seconds save_seconds store_bytes" into the output file.
An optional third argument repeats the work that many times; the median
build and save are reported, wall-clock (perf_counter) in the file, and
with the CPU seconds (process_time) beside them as "NAME VALUE" lines on
standard output: build_seconds, build_cpu_seconds, save_seconds,
save_cpu_seconds, store_bytes.
"""
import statistics
import sys
import time

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.otBase import OTTableWriter
from fontTools.varLib.varStore import OnlineVarStoreBuilder


def main():
    axes = 0
    regions = []
    glyphs = []
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if w[0] == "axes":
                axes = int(w[1])
            elif w[0] == "region":
                v = [float(x) for x in w[1:]]
                regions.append({f"ax{a:02d}": (v[3 * a], v[3 * a + 1], v[3 * a + 2])
                                for a in range(axes) if v[3 * a + 1] != 0})
            elif w[0] == "glyph":
                n = int(w[1])
                glyphs.append([(int(w[2 + 2 * i]), int(w[3 + 2 * i])) for i in range(n)])
    tags = [f"ax{a:02d}" for a in range(axes)]
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 1

    builds, build_cpus, saves, save_cpus = [], [], [], []
    for _ in range(repeats):
        start, start_cpu = time.perf_counter(), time.process_time()
        builder = OnlineVarStoreBuilder(tags)
        for g in glyphs:
            # the leading empty support and 0 stand for the default master
            builder.setSupports([{}] + [regions[r] for r, _ in g])
            builder.storeDeltas([0] + [d for _, d in g])
        store = builder.finish()
        store.optimize()
        builds.append(time.perf_counter() - start)
        build_cpus.append(time.process_time() - start_cpu)

        start, start_cpu = time.perf_counter(), time.process_time()
        writer = OTTableWriter()
        store.compile(writer, TTFont())
        data = writer.getAllData()
        saves.append(time.perf_counter() - start)
        save_cpus.append(time.process_time() - start_cpu)
    build, save = statistics.median(builds), statistics.median(saves)
    with open(sys.argv[2], "w") as f:
        f.write("%.6f %.6f %d\n" % (build, save, len(data)))
    print("build_seconds %.6f" % build)
    print("build_cpu_seconds %.6f" % statistics.median(build_cpus))
    print("save_seconds %.6f" % save)
    print("save_cpu_seconds %.6f" % statistics.median(save_cpus))
    print("store_bytes %d" % len(data))


if __name__ == "__main__":
    main()
