"""fontTools' side of the CFF2 writer benchmark (bench/cff2_bench.cpp).

    fonttools_cff2_compile.py FONT [REPEAT]

Reads FONT's CFF2 table (ours), decompiles it fully (ensureDecompiled,
untimed), then times compile() of the table REPEAT times. fontTools keeps
each charstring's bytes after decompiling and compiles only the INDEXes and
DICTs then; "recompile" runs drop those bytes first (untimed), so compile()
also encodes every charstring program (still without subroutinising or
building blends from outlines, which our writer does). Prints, as medians,
"compile_seconds", "compile_cpu_seconds", "recompile_seconds",
"recompile_cpu_seconds", and "compile_bytes" (the compiled table's size).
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
    font.ensureDecompiled()
    for charstring in table.cff.topDictIndex[0].CharStrings.values():
        charstring.decompile()
    charstrings = list(table.cff.topDictIndex[0].CharStrings.values())
    subrs = table.cff.topDictIndex[0].FDArray[0].Private.Subrs if hasattr(table.cff.topDictIndex[0].FDArray[0].Private, "Subrs") else []
    for cs in subrs:
        cs.decompile()
    # compile() replaces a program by its bytes: the programs are put back
    # before each recompile.
    programs = [(cs, list(cs.program)) for cs in charstrings + list(subrs)]
    size = 0

    def run(drop):
        nonlocal size
        walls, cpus = [], []
        for _ in range(repeat):
            if drop:
                for cs, program in programs:
                    cs.program = list(program)
                    cs.bytecode = None
            start, cpu = time.perf_counter(), time.process_time()
            data = table.compile(font)
            walls.append(time.perf_counter() - start)
            cpus.append(time.process_time() - cpu)
            size = len(data)
        return statistics.median(walls), statistics.median(cpus)

    wall, cpu = run(False)
    print("compile_seconds", wall)
    print("compile_cpu_seconds", cpu)
    wall, cpu = run(True)
    print("recompile_seconds", wall)
    print("recompile_cpu_seconds", cpu)
    print("compile_bytes", size)


if __name__ == "__main__":
    main()
