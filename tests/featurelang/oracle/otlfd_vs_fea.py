"""Builds one feature file into the glyph-set font with fontTools' feaLib and
compares the result with our compile of the same lookups.

Usage: otlfd_vs_fea.py GLYPHSET.ttf OURS.ttf PAIR.fea STRINGS.txt OUT.ttf

OUT.ttf is GLYPHSET with the feature file built into it. Both fonts are
dumped with tests/layout/oracle/layout_dump.py (the glyph order lines left
out: our export writes production names; the other lines name glyphs by
id) and shaped with hb-shape, glyphs by id, for every line of
STRINGS.txt: "TEXT<TAB>FEATURES<TAB>SCRIPT<TAB>LANG", the last three may be
empty or missing. Prints "compiled", then "ots OURS|FEALIB STATUS" for a font
ots-sanitize refuses, "dump -LINE" / "dump +LINE" where the dumps differ
(ours / feaLib's), "shape TEXT FEATURES: OURS | FEALIB" for a run they
shape differently, then "done". A feaLib error prints "error MESSAGE" and
exits with status 1.
"""
import difflib
import os
import subprocess
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
DUMP = os.path.normpath(os.path.join(HERE, "..", "..", "layout", "oracle", "layout_dump.py"))


def dump(path):
    out = subprocess.run([sys.executable, DUMP, path], capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines() if not line.startswith("glyph ")]


def shape(path, text, features, script, language):
    args = ["hb-shape", "--no-clusters", "--no-glyph-names", path, text]
    if features:
        args.append("--features=" + features)
    if script:
        args.append("--script=" + script)
    if language:
        args.append("--language=" + language)
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()


def sanitize(path):
    return subprocess.run(["ots-sanitize", path, path + ".ots"], capture_output=True).returncode


def main():
    glyphset, ours, fea, strings, out = sys.argv[1:6]
    font = TTFont(glyphset)
    with open(fea, encoding="utf-8") as handle:
        text = handle.read()
    try:
        addOpenTypeFeaturesFromString(font, text, filename=fea)
    except Exception as error:  # feaLib raises its own error classes
        print("error " + str(error).replace("\n", " "))
        sys.exit(1)
    font.save(out)
    print("compiled")
    for name, path in (("OURS", ours), ("FEALIB", out)):
        status = sanitize(path)
        if status != 0:
            print("ots", name, status)
    for line in difflib.ndiff(dump(ours), dump(out)):
        if line[:1] in "-+":
            print("dump " + line[:1] + line[2:])
    with open(strings, encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            if not line:
                continue
            parts = (line.split("\t") + ["", "", ""])[:4]
            a = shape(ours, *parts)
            b = shape(out, *parts)
            if a != b:
                print("shape %s %s: %s | %s" % (parts[0], parts[1], a, b))
    print("done")


main()
