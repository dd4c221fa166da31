#!/usr/bin/python3
"""Builds a .glyphs file the writer made with fontmake and shapes text in it.

glyphs_writer_build.py subset SRC.ttf OUT.ttf TEXT
    OUT.ttf: SRC cut down to the glyphs of TEXT with kerning, marks and
    ligatures (pyftsubset, glyph names kept).
glyphs_writer_build.py shape ORIGINAL.ttf FILE.glyphs OUTDIR STRING...
    fontmake -g FILE.glyphs -o ttf into OUTDIR, then hb-shape of every
    STRING with both fonts; prints "same <string>" or
    "differs <string>: <original> / <built>", and "built" once fontmake
    succeeded.
"""

import glob
import subprocess
import sys


def shape(font, text):
    out = subprocess.run(["hb-shape", "--no-clusters", font, text], check=True, capture_output=True, text=True)
    return out.stdout.strip()


def main():
    if sys.argv[1] == "subset":
        src, out, text = sys.argv[2:5]
        subprocess.run(["pyftsubset", src, f"--text={text}", f"--output-file={out}", "--glyph-names",
                        "--layout-features=kern,mark,mkmk,liga,ccmp", "--notdef-outline"], check=True)
        return
    original, source, outdir = sys.argv[2:5]
    # The feature code alone, as the file holds it: no generated features
    # (anchors named like "Anchor_2" read as ligature anchors there), no
    # overlap removal (quadratic curves) and the glyph names kept.
    subprocess.run(["fontmake", "-g", source, "-o", "ttf", "--output-dir", outdir, "--keep-overlaps",
                    "--feature-writer", "None", "--no-production-names", "--verbose", "WARNING"], check=True, stdout=subprocess.DEVNULL)
    built = sorted(glob.glob(f"{outdir}/*.ttf"))[0]
    print("built")
    for text in sys.argv[5:]:
        a, b = shape(original, text), shape(built, text)
        print(f"same {text}" if a == b else f"differs {text}: {a} / {b}")


if __name__ == "__main__":
    main()
