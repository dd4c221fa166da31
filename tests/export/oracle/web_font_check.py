"""Lists what a web font keeps of the legacy data a web export drops.

    web_font_check.py FONT.woff2

Prints "ok" when the file is WOFF 2 and has no Macintosh (platform 1) cmap
subtable or name record and no DSIG table, else one line per finding.
"""
import sys

from fontTools.ttLib import TTFont


def main(path):
    font = TTFont(path)
    problems = []
    if font.flavor != "woff2":
        problems.append("flavor %r" % font.flavor)
    for t in font["cmap"].tables:
        if t.platformID == 1:
            problems.append("cmap (%d,%d)" % (t.platformID, t.platEncID))
    if any(n.platformID == 1 for n in font["name"].names):
        problems.append("Macintosh names")
    if "DSIG" in font:
        problems.append("DSIG")
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    main(sys.argv[1])
