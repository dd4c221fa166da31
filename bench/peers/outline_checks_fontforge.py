#!/usr/bin/python3
"""Validation speed of a peer, FontForge's glyph.validate(True)
(python3-fontforge), on every glyph of DejaVu Sans and of Inter's variable
font (its default outlines), as bench/outline_checks_bench measures our
fifteen outline issue lists.

  outline_checks_fontforge.py                 prints the peer's figures
  outline_checks_fontforge.py --compare BENCH also runs the benchmark program
                                              BENCH and prints both figures

Run with /usr/bin/python3 (the Debian python that has the fontforge module).
"""

import argparse
import json
import os
import subprocess
import sys
import time

_devnull = os.open(os.devnull, os.O_WRONLY)
_stderr = os.dup(2)
os.dup2(_devnull, 2)
import fontforge  # noqa: E402
os.dup2(_stderr, 2)

FONTS = {
    "DejaVuSans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "InterDefault": "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
}


def peer_seconds(path):
    os.dup2(_devnull, 2)
    font = fontforge.open(path)
    glyphs = list(font.glyphs())
    start = time.perf_counter()
    for g in glyphs:
        g.validate(True)
    elapsed = time.perf_counter() - start
    os.dup2(_stderr, 2)
    return elapsed, len(glyphs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compare", metavar="BENCH")
    args = parser.parse_args()
    ours = {}
    if args.compare:
        out = subprocess.run([args.compare, "--benchmark_format=json"], check=True, capture_output=True, text=True)
        for b in json.loads(out.stdout)["benchmarks"]:
            ours[b["name"].split("/")[0].split("_")[-1]] = b["real_time"] / 1000.0
    for name, path in FONTS.items():
        if not os.path.exists(path):
            continue
        seconds, count = peer_seconds(path)
        line = "%-14s FontForge validate(True): %.2f s for %d glyphs" % (name, seconds, count)
        if name in ours:
            line += "; ours %.2f s (ratio %.2f)" % (ours[name], ours[name] / seconds)
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
