"""HarfBuzz's shaping of one run, glyph by glyph, as hb-shape's JSON gives it.

Usage: hb_shape_json.py FONT SCRIPT LANGUAGE DIRECTION FEATURES VARIATIONS TEXT

SCRIPT an ISO 15924 tag, LANGUAGE a BCP 47 tag ("" for none), DIRECTION
ltr or rtl, FEATURES and VARIATIONS hb-shape's comma lists ("" for none).
Default cluster level. Prints "GLYPH CLUSTER AX AY DX DY" per glyph in
logical order (a right-to-left run's output reversed); CLUSTER is the
code point index hb-shape gives.
"""
import json
import subprocess
import sys


def main():
    font, script, language, direction, features, variations, text = sys.argv[1:8]
    command = ["hb-shape", "--output-format=json", "--no-glyph-names", f"--script={script}",
               f"--direction={direction}"]
    if language:
        command.append(f"--language={language}")
    if features:
        command.append(f"--features={features}")
    if variations:
        command.append(f"--variations={variations}")
    command += [font, text]
    glyphs = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    if direction == "rtl":
        glyphs.reverse()
    for g in glyphs:
        print(g["g"], g["cl"], g["ax"], g["ay"], g["dx"], g["dy"])


if __name__ == "__main__":
    main()
