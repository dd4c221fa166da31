"""Summarises a font file for the static-export tests, one line each:

    static_summary.py FONT [VARIATIONS]

tables: the sorted table tags; features: the GSUB feature tags;
featurevariations: yes or no; A: the glyph "A" maps to and its advance;
shape: hb-shape's glyph ids and positions of "AB" (at VARIATIONS, as
"wght=700", when given).
"""
import subprocess
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    print("tables:", " ".join(sorted(t.strip() for t in font.keys() if t != "GlyphOrder")))
    gsub = font["GSUB"].table if "GSUB" in font else None
    tags = [r.FeatureTag for r in gsub.FeatureList.FeatureRecord] if gsub else []
    print("features:", " ".join(tags))
    print("featurevariations:", "yes" if gsub is not None and getattr(gsub, "FeatureVariations", None) else "no")
    glyph = font.getBestCmap().get(0x41)
    print("A:", glyph, font["hmtx"][glyph][0] if glyph else None)
    args = ["hb-shape", "--no-glyph-names", sys.argv[1], "AB"]
    if len(sys.argv) > 2:
        args.insert(1, "--variations=" + sys.argv[2])
    print("shape:", subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip())


main()
