"""HarfBuzz's shaping of one text run, as hb-shape prints it.

Usage: shape_oracle.py FONT SCRIPT DIRECTION FEATURES VARIATIONS TEXT

SCRIPT is an ISO 15924 tag (Latn, Arab, ...), DIRECTION ltr or rtl,
FEATURES and VARIATIONS the hb-shape lists ("" for none). Prints one line
"GLYPH X Y AX" per glyph in logical order (right-to-left output reversed):
the glyph id, its origin at scale 1 (the pen starting at 0 on the left of
the run) and its advance. DIRECTION ttb prints "GLYPH AH" instead: the
glyph id and its vertical advance (downwards).
"""
import json
import subprocess
import sys


def main():
    font, script, direction, features, variations, text = sys.argv[1:7]
    command = ["hb-shape", "--output-format=json", "--no-glyph-names", "--cluster-level=1",
               f"--script={script}", f"--direction={direction}"]
    if features:
        command.append(f"--features={features}")
    if variations:
        command.append(f"--variations={variations}")
    command += [font, text]
    glyphs = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    pen_x = pen_y = 0
    lines = []
    for glyph in glyphs:
        if direction == "ttb":
            lines.append(f"{glyph['g']} {-glyph['ay']}")
            continue
        lines.append(f"{glyph['g']} {pen_x + glyph['dx']} {pen_y + glyph['dy']} {glyph['ax']}")
        pen_x += glyph["ax"]
        pen_y += glyph["ay"]
    if direction == "rtl":
        lines.reverse()
    print("\n".join(lines))


if __name__ == "__main__":
    main()
