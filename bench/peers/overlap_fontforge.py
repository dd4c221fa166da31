#!/usr/bin/python3
"""Overlap removal speed of a peer, FontForge's removeOverlap() (python3-fontforge),
on the glyphs of tests/data/geometry/noto_cjk_glyphs.json: each glyph alone, and
each glyph together with a copy of itself moved by (13, 7), as
bench/boolean_operations_bench measures our own overlap removal.

  overlap_fontforge.py                 prints the peer's figures
  overlap_fontforge.py --compare BENCH also runs the benchmark program BENCH
                                       and prints both figures and their ratio
  overlap_fontforge.py --composites    adds the composites of DejaVu Sans Bold
                                       whose parts overlap (decomposed), as
                                       bench/path_merge_bench's
                                       BM_UnionDejaVuComposites measures them

Run with /usr/bin/python3 (the Debian python that has the fontforge module).
"""

import argparse
import json
import os
import subprocess
import sys
import time

import fontforge

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "..", "tests", "data", "geometry", "noto_cjk_glyphs.json")
SHIFT = (13, 7)


def load_glyphs(path):
    """Every glyph as a list of contours, each a list of (x, y, on_curve)."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    glyphs = []
    for g in data["glyphs"]:
        contours = []
        for flat in g["contours"]:
            contours.append([(flat[i], flat[i + 1], flat[i + 2] != 0) for i in range(0, len(flat), 3)])
        glyphs.append(contours)
    return glyphs


def make_layer(contours, shifted_copy):
    layer = fontforge.layer()
    layer.is_quadratic = False
    copies = [(0, 0), SHIFT] if shifted_copy else [(0, 0)]
    for dx, dy in copies:
        for points in contours:
            c = fontforge.contour()
            c.is_quadratic = False
            for x, y, on in points:
                c += fontforge.point(x + dx, y + dy, on)
            c.closed = True
            layer += c
    return layer


def seconds_per_glyph(glyphs, shifted_copy, min_time):
    """The best of several rounds over all glyphs, each round at least min_time
    long in total; only removeOverlap() itself is timed."""
    best = None
    spent = 0.0
    rounds = 0
    while rounds < 3 or spent < min_time:
        layers = [make_layer(g, shifted_copy) for g in glyphs]
        start = time.perf_counter()
        for layer in layers:
            layer.removeOverlap()
        elapsed = time.perf_counter() - start
        spent += elapsed
        rounds += 1
        per_glyph = elapsed / len(glyphs)
        best = per_glyph if best is None else min(best, per_glyph)
    return best


def run_bench(binary):
    """Per-glyph seconds of our two benchmarks, from the program's JSON report."""
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=3",
                          "--benchmark_report_aggregates_only=false"],
                         check=True, capture_output=True, text=True).stdout
    report = json.loads(out)
    best = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"] if "run_name" in b else b["name"]
        value = b["per_glyph"]
        best[name] = min(best.get(name, value), value)
    return best.get("BM_RemoveOverlapsCjk"), best.get("BM_UnionWithShiftedCopyCjk"), best.get("BM_UnionDejaVuComposites")


def load_composites():
    """The overlapping DejaVu Sans Bold composites, decomposed, as contour lists."""
    script = os.path.join(HERE, "..", "..", "tests", "tools", "oracle", "dejavu_composite_overlaps.py")
    out = subprocess.run(["/usr/bin/python3", script], check=True, capture_output=True, text=True).stdout
    glyphs = []
    for g in json.loads(out)["glyphs"]:
        glyphs.append([[(flat[i], flat[i + 1], flat[i + 2] != 0) for i in range(0, len(flat), 3)]
                       for flat in g["contours"]])
    return glyphs


def seconds_per_composite(glyphs, min_time):
    """As seconds_per_glyph, for quadratic (TrueType) contours."""
    best = None
    spent = 0.0
    rounds = 0
    while rounds < 3 or spent < min_time:
        layers = []
        for contours in glyphs:
            layer = fontforge.layer()
            layer.is_quadratic = True
            for points in contours:
                c = fontforge.contour()
                c.is_quadratic = True
                for x, y, on in points:
                    c += fontforge.point(x, y, on)
                c.closed = True
                layer += c
            layers.append(layer)
        start = time.perf_counter()
        for layer in layers:
            layer.removeOverlap()
        elapsed = time.perf_counter() - start
        spent += elapsed
        rounds += 1
        per_glyph = elapsed / len(glyphs)
        best = per_glyph if best is None else min(best, per_glyph)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--compare", metavar="BENCH", help="path of the boolean_operations_bench program")
    parser.add_argument("--min-time", type=float, default=1.0, help="seconds per case at least (default 1)")
    parser.add_argument("--composites", action="store_true", help="also the overlapping DejaVu Sans Bold composites")
    args = parser.parse_args()

    glyphs = load_glyphs(FIXTURE)
    ours = run_bench(args.compare) if args.compare else (None, None, None)
    peer = (seconds_per_glyph(glyphs, False, args.min_time), seconds_per_glyph(glyphs, True, args.min_time),
            seconds_per_composite(load_composites(), args.min_time) if args.composites else None)

    print(f"{len(glyphs)} glyphs, ms per glyph (best run)")
    header = f"{'case':<22}{'FontForge':>12}"
    if args.compare:
        header += f"{'ours':>12}{'ours/FontForge':>16}"
    print(header)
    cases = [("alone", peer[0], ours[0]), ("with moved copy", peer[1], ours[1])]
    if args.composites:
        cases.append(("DejaVu composites", peer[2], ours[2]))
    for label, p, o in cases:
        line = f"{label:<22}{p * 1000:>12.2f}"
        if args.compare:
            line += f"{o * 1000:>12.2f}{o / p:>16.2f}" if o is not None else f"{'missing':>12}"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
