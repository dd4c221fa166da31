"""HarfBuzz's glyphs for a text in one language system, by name.

Usage: hb_glyph_names.py FONT SCRIPT DIRECTION LANGUAGE TEXT

SCRIPT is an ISO 15924 tag, DIRECTION ltr or rtl, LANGUAGE a BCP 47 tag
("" for the script's default language system). Prints the glyph names in
logical order (right-to-left output reversed), one a line.
"""
import json
import subprocess
import sys


def main():
    font, script, direction, language, text = sys.argv[1:6]
    command = ["hb-shape", "--output-format=json", f"--script={script}", f"--direction={direction}"]
    if language:
        command.append(f"--language={language}")
    command += [font, text]
    glyphs = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    names = [glyph["g"] for glyph in glyphs]
    if direction == "rtl":
        names.reverse()
    print("\n".join(names))


if __name__ == "__main__":
    main()
