"""Compares the shaping of a static font we exported from a variable font
with the variable source's shaping at the instance's location.

    shape_compare.py OURS ORIGINAL VARIATIONS [--tolerance N]

The corpus is the original's characters per script and the sample texts
of table_compare.py; VARIATIONS as hb-shape takes them ("wght=700,slnt=0").
Glyph ids and clusters must be equal; advances and offsets may differ by N
units (default 1: the source is positioned from unrounded deltas, the
static font holds rounded values). ots-sanitize must accept ours. Prints
"ok", else the first lines that differ.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "layout", "oracle"))
sys.path.insert(0, HERE)
import replace_tables  # noqa: E402
from table_compare import SAMPLES  # noqa: E402

GLYPH = re.compile(r"(\d+)@(\d+):(-?\d+),(-?\d+)/(-?\d+),(-?\d+)")


def close(a, b, tolerance):
    ga, gb = GLYPH.findall(a), GLYPH.findall(b)
    if len(ga) != len(gb):
        return False
    for x, y in zip(ga, gb):
        if x[:2] != y[:2] or any(abs(int(p) - int(q)) > tolerance for p, q in zip(x[2:], y[2:])):
            return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ours")
    parser.add_argument("original")
    parser.add_argument("variations")
    parser.add_argument("--tolerance", type=int, default=1)
    args = parser.parse_args()
    lines = replace_tables.corpus(TTFont(args.original), set()) + SAMPLES
    with tempfile.TemporaryDirectory() as tmp:
        text_file = os.path.join(tmp, "corpus.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        theirs = replace_tables.shape(args.original, 0, text_file, args.variations)
        ours = replace_tables.shape(args.ours, 0, text_file, "")
    problems = []
    ots = subprocess.run(["ots-sanitize", args.ours], capture_output=True, text=True)
    if ots.returncode != 0:
        problems.append("ots-sanitize: " + (ots.stdout + ots.stderr).strip().replace("\n", " | "))
    bad = [(text, a, b) for text, a, b in zip(lines, theirs, ours) if not close(a, b, args.tolerance)]
    if bad or len(ours) != len(theirs):
        problems.append(f"hb-shape: {len(bad)} of {len(lines)} lines differ")
        for text, a, b in bad[:3]:
            problems.append(f"  {text[:60]}\n    - {a[:300]}\n    + {b[:300]}")
    print("\n".join(problems) if problems else "ok")


main()
