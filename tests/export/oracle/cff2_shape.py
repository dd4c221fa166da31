"""Shapes an exported variable font and its variable source at every named
instance of the source and compares the results.

    /usr/bin/python3 cff2_shape.py OURS SOURCE [--tolerance N]

The text is every character the source maps below U+FFFF, in lines of 64
characters. hb-shape runs with --no-glyph-names and --variations at each
instance's coordinates; glyph ids and clusters must be equal, advances and
offsets may differ by N units (default 1). Prints one line per instance
("wght=400,slnt=0 ok" or the first difference), then "ok" or "failed".
"""
import argparse
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

ITEM = re.compile(r"(\d+)=(\d+)(?:@(-?\d+),(-?\d+))?\+(-?\d+)")


def shape(font, text_file, variations):
    out = subprocess.run(["hb-shape", "--no-glyph-names", "--variations=" + variations, "--text-file", text_file, font],
                         capture_output=True, text=True, check=True).stdout
    return [[tuple(int(v or 0) for v in m.groups()) for m in ITEM.finditer(line)] for line in out.splitlines()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ours")
    parser.add_argument("source")
    parser.add_argument("--tolerance", type=int, default=1)
    args = parser.parse_args()
    source = TTFont(args.source)
    chars = sorted(c for c in source.getBestCmap() if 32 < c < 0xFFFF and not 0xD800 <= c < 0xE000)
    lines = ["".join(chr(c) for c in chars[i:i + 64]) for i in range(0, len(chars), 64)]
    fvar = source["fvar"]
    ok = True
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8") as text:
        text.write("\n".join(lines) + "\n")
        text.flush()
        for instance in fvar.instances:
            variations = ",".join(f"{tag}={value:g}" for tag, value in instance.coordinates.items())
            ours, theirs = shape(args.ours, text.name, variations), shape(args.source, text.name, variations)
            problem = None
            if len(ours) != len(theirs):
                problem = "line count"
            for n, (a, b) in enumerate(zip(ours, theirs)):
                if problem:
                    break
                if [(g, c) for g, c, *_ in a] != [(g, c) for g, c, *_ in b]:
                    problem = f"glyphs of line {n}"
                    break
                for x, y in zip(a, b):
                    if any(abs(p - q) > args.tolerance for p, q in zip(x[2:], y[2:])):
                        problem = f"positions of line {n}: {x} {y}"
                        break
            print(variations, problem or "ok")
            ok = ok and problem is None
    print("ok" if ok else "failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
