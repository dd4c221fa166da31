"""Renders an SVG file as another program shows it, with rsvg-convert.

usage: rsvg_png.py SVG PNG

Writes PNG (the SVG's own size, on white) through a temporary name in the
same folder; prints "ok", or rsvg-convert's message with exit status 1.
"""
import os
import subprocess
import sys


def main(svg, png):
    temporary = png + ".part"
    run = subprocess.run(["rsvg-convert", "--background-color=white", "--format=png", "--output", temporary, svg],
                         capture_output=True, text=True)
    if run.returncode != 0:
        print((run.stdout + run.stderr).strip())
        return 1
    os.replace(temporary, png)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
