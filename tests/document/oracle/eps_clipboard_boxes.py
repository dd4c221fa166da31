"""Checks the clipboard EPS of glyphs with Ghostscript and fontTools.

usage: eps_clipboard_boxes.py FONT FOLDER NAME...

FOLDER holds NAME.eps for every NAME. The EPS runs in Ghostscript's bbox
device after a prolog that defines the path operators of the dialect
(m l c, s filling the closed path, the others taking their operands) and
moves everything up by 1000 points, because the exchange origin puts the
drawing below the page. The painted box, moved back, must equal the file's
%%BoundingBox and fontTools' box of the glyph under x' = s x + 100,
y' = s y - 600 (s = 512 / units per em), each within 1 point. Prints
"N boxes match" or the first mismatch, exit status 1.
"""
import re
import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

PROLOG = """
0 1000 translate
/m {moveto} bind def
/l {lineto} bind def
/c {curveto} bind def
/s {closepath fill} bind def
/A {pop} bind def
/u {} bind def
/U {} bind def
/O {pop} bind def
/k {pop pop pop pop} bind def
/J {pop} bind def
/j {pop} bind def
/w {pop} bind def
/M {pop} bind def
/d {pop pop} bind def
"""


def painted_box(eps_path, folder, name):
    program = f"{folder}/{name}.ps"
    with open(eps_path, encoding="ascii", newline="") as f:
        body = f.read()
    with open(program, "w", encoding="ascii", newline="") as f:
        f.write(PROLOG + body)
    run = subprocess.run(
        ["/usr/bin/gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=bbox", "-dDEVICEWIDTHPOINTS=3000",
         "-dDEVICEHEIGHTPOINTS=3000", "-dFIXEDMEDIA", program],
        capture_output=True, text=True, check=False)
    found = re.search(r"%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+)", run.stderr + run.stdout)
    if not found:
        return None, run.stderr + run.stdout
    l, b, r, t = (float(v) for v in found.groups())
    return (l, b - 1000, r, t - 1000), ""


def main():
    font_path, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    font = TTFont(font_path)
    glyph_set = font.getGlyphSet()
    s = 512.0 / font["head"].unitsPerEm
    for name in names:
        eps_path = f"{folder}/{name}.eps"
        with open(eps_path, encoding="ascii", newline="") as f:
            declared = re.search(r"^%%BoundingBox: (\S+) (\S+) (\S+) (\S+)\r$", f.read(), re.M)
        if not declared:
            print(f"{name}: no %%BoundingBox line")
            return 1
        declared = tuple(float(v) for v in declared.groups())
        painted, log = painted_box(eps_path, folder, name)
        if painted is None:
            print(f"{name}: Ghostscript gave no box: {log}")
            return 1
        pen = BoundsPen(glyph_set)
        glyph_set[name].draw(TransformPen(pen, (s, 0, 0, s, 100, -600)))
        for what, box in (("declared", declared), ("fontTools", pen.bounds)):
            if any(abs(a - b) > 1 for a, b in zip(painted, box)):
                print(f"{name}: painted {painted} differs from the {what} box {box}")
                return 1
    print(f"{len(names)} boxes match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
