"""Compiles feature-file text onto a font with fontTools' feaLib and compares
the result's shaping with the original's under hb-shape.

Usage: fea_roundtrip.py ORIGINAL.ttf FEATURES.fea OUT.ttf STRINGS.txt [NAMES.txt]

OUT.ttf is ORIGINAL without GSUB, GPOS and GDEF, with FEATURES compiled onto
it. STRINGS.txt holds one case a line: "TEXT" or "TEXT<TAB>SCRIPT<TAB>LANG"
(hb-shape's --script and --language). Prints "compiled", then one line per
case whose glyphs or positions differ (glyphs compared by index). NAMES.txt,
one glyph name a line in glyph order, renames the rebuilt font's glyphs
first, for a text written with names that differ from the font's own ("differs TEXT: ORIGINAL | REBUILT"),
then "done". A feaLib error is printed as "error MESSAGE" with status 1.
"""
import subprocess
import sys

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont


def shape(font, text, script, language):
    args = ["hb-shape", "--no-clusters", "--no-glyph-names", font, text]
    if script:
        args.append("--script=" + script)
    if language:
        args.append("--language=" + language)
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()


def main():
    original, features, out, strings = sys.argv[1:5]
    font = TTFont(original)
    if len(sys.argv) > 5:
        with open(sys.argv[5], encoding="utf-8") as handle:
            names = [line.rstrip("\n") for line in handle]
        # post is read first with the old names; every table read after
        # the new order sees the new names, and post is written with them.
        font["post"]
        if len(names) != len(font.getGlyphOrder()):
            print("error glyph count differs")
            sys.exit(1)
        font.setGlyphOrder(names)
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in font:
            del font[tag]
    try:
        addOpenTypeFeatures(font, features)
    except Exception as error:  # feaLib raises its own error classes
        print("error " + str(error).replace("\n", " "))
        sys.exit(1)
    font.save(out)
    print("compiled")
    with open(strings, encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            if not line:
                continue
            parts = line.split("\t")
            text = parts[0]
            script = parts[1] if len(parts) > 1 else ""
            language = parts[2] if len(parts) > 2 else ""
            before = shape(original, text, script, language)
            after = shape(out, text, script, language)
            if before != after:
                print("differs %s %s %s: %s | %s" % (text, script, language, before, after))
    print("done")


main()
