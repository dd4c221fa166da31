"""fontTools' side of the glyph-variation benchmark (bench/gvar_bench.cpp).

gvar_peer.py FONT [REPEAT]

Times, over every glyph of FONT:
  read:  decompiling the glyph's variation record (decompileGlyph_) and
         completing untouched points with iup_delta;
  write: choosing the stored points (iup_delta_optimize, tolerance 0.5) and
         compiling the record (compileGlyph_) with one shared tuple list.
Prints "read_seconds", "write_seconds" (CPU time, the best of REPEAT runs each),
"write_bytes" (records plus shared tuples) and "original_bytes" (the gvar
table's records plus shared tuples).
"""
import struct
import statistics
import sys
import time

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import _g_v_a_r
from fontTools.ttLib.tables import TupleVariation as tv
from fontTools.varLib.iup import iup_delta, iup_delta_optimize


def main():
    path = sys.argv[1]
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    font = TTFont(path)
    axis_tags = [a.axisTag for a in font["fvar"].axes]
    glyf = font["glyf"]
    order = font.getGlyphOrder()
    raw = font.reader["gvar"]
    (_, _, axis_count, shared_count, shared_offset, glyph_count, flags,
     data_offset) = struct.unpack(">HHHHIHHI", raw[:20])
    if flags & 1:
        offsets = struct.unpack(">%dI" % (glyph_count + 1), raw[20:20 + 4 * (glyph_count + 1)])
    else:
        offsets = [2 * o for o in struct.unpack(">%dH" % (glyph_count + 1), raw[20:20 + 2 * (glyph_count + 1)])]
    shared = tv.decompileSharedTuples(axis_tags, shared_count, raw, shared_offset)
    records = [raw[data_offset + offsets[i]:data_offset + offsets[i + 1]] for i in range(glyph_count)]
    outlines = []
    for name in order:
        coords, controls = glyf._getCoordinatesAndControls(name, font["hmtx"].metrics, None)
        outlines.append((coords, list(controls[1]), glyf[name].isComposite()))

    def read_all():
        result = []
        for (coords, ends, composite), record in zip(outlines, records):
            variations = _g_v_a_r.decompileGlyph_(len(coords), shared, axis_tags, record)
            for var in variations:
                if composite or None not in var.coordinates:
                    var.coordinates = [d if d is not None else (0, 0) for d in var.coordinates]
                else:
                    var.coordinates = iup_delta(var.coordinates, coords, ends)
            result.append(variations)
        return result

    def write_all(all_variations):
        out = []
        chosen = []
        for (coords, ends, composite), variations in zip(outlines, all_variations):
            optimized = []
            for var in variations:
                deltas = [(round(x), round(y)) for x, y in var.coordinates]
                if not composite:
                    deltas = iup_delta_optimize(deltas, coords, ends, tolerance=0.5)
                optimized.append(tv.TupleVariation(var.axes, deltas))
            chosen.append(optimized)
        shared_tuples = tv.compileSharedTuples(axis_tags, [v for vs in chosen for v in vs])
        indices = {coord: i for i, coord in enumerate(shared_tuples)}
        for (coords, _, _), variations in zip(outlines, chosen):
            out.append(_g_v_a_r.compileGlyph_(variations, len(coords), axis_tags, indices))
        return sum(len(r) for r in out) + sum(len(t) for t in shared_tuples)

    reads, read_cpus, writes, write_cpus = [], [], [], []
    size = 0
    for _ in range(repeat):
        t0, c0 = time.perf_counter(), time.process_time()
        variations = read_all()
        t1, c1 = time.perf_counter(), time.process_time()
        size = write_all(variations)
        t2, c2 = time.perf_counter(), time.process_time()
        reads.append(t1 - t0)
        read_cpus.append(c1 - c0)
        writes.append(t2 - t1)
        write_cpus.append(c2 - c1)
    print("read_seconds %f" % statistics.median(reads))
    print("read_cpu_seconds %f" % statistics.median(read_cpus))
    print("write_seconds %f" % statistics.median(writes))
    print("write_cpu_seconds %f" % statistics.median(write_cpus))
    print("write_bytes %d" % size)
    print("original_bytes %d" % (len(raw) - data_offset + 2 * axis_count * shared_count))


if __name__ == "__main__":
    main()
