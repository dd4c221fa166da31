#!/usr/bin/python3
"""Shapes a code-point sequence with hb-shape and prints, in logical order,
one "x y" line per output glyph (its pen position plus its offset, in font
units) and a last line "advance N" (the sum of the advances).

  /usr/bin/python3 auto_position_shape.py <font> <ltr|rtl> <hex code point>...
"""
import json
import subprocess
import sys

font, direction = sys.argv[1], sys.argv[2]
unicodes = ",".join("U+" + c for c in sys.argv[3:])
out = subprocess.run(["hb-shape", "--no-glyph-names", "--output-format=json", "--direction=" + direction,
                      "--unicodes=" + unicodes, font], check=True, capture_output=True, text=True).stdout
glyphs = json.loads(out)
pen = 0
lines = []
for g in glyphs:
    lines.append("%d %d" % (pen + g["dx"], g["dy"]))
    pen += g["ax"]
if direction == "rtl":
    lines.reverse()
print("\n".join(lines))
print("advance %d" % pen)
