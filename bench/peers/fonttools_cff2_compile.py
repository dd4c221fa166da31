"""fontTools' side of the CFF2 writer benchmark (bench/cff2_bench.cpp).

    fonttools_cff2_compile.py FONT [REPEAT]

Reads FONT's CFF2 table (ours), decompiles it fully (ensureDecompiled,
untimed), then times compile() of the table REPEAT times. Prints
"compile_seconds" (the median wall time), "compile_cpu_seconds" (the median
CPU time) and "compile_bytes" (the compiled table's size).
"""
import statistics
import sys
import time

from fontTools.ttLib import TTFont


def main():
    path = sys.argv[1]
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    font = TTFont(path)
    table = font["CFF2"]
    table.ensureDecompiled()
    for charstring in table.cff.topDictIndex[0].CharStrings.values():
        charstring.decompile()
    walls, cpus, size = [], [], 0
    for _ in range(repeat):
        start, cpu = time.perf_counter(), time.process_time()
        data = table.compile(font)
        walls.append(time.perf_counter() - start)
        cpus.append(time.process_time() - cpu)
        size = len(data)
    print("compile_seconds", statistics.median(walls))
    print("compile_cpu_seconds", statistics.median(cpus))
    print("compile_bytes", size)


if __name__ == "__main__":
    main()
