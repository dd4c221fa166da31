"""Checks a font ttfautohint hinted through our export against the same
export without hinting.

    hinting_check.py HINTED UNHINTED

HINTED must carry fpgm, prep and cvt and glyph programs, pass ots-sanitize,
and shape the fixture's text exactly as UNHINTED does (hb-shape: glyphs,
clusters, advances and offsets). Prints "ok", else what differs.
"""
import subprocess
import sys

from fontTools.ttLib import TTFont


def shape(path, text):
    return subprocess.run(["hb-shape", "--no-glyph-names", path, text], capture_output=True, text=True,
                          check=True).stdout


def main(hinted, unhinted):
    problems = []
    font = TTFont(hinted)
    for tag in ("fpgm", "prep", "cvt "):
        if tag not in font:
            problems.append("no %r table" % tag)
    glyf = font["glyf"]
    programs = sum(1 for name in font.getGlyphOrder()
                   if hasattr(glyf[name], "program") and len(glyf[name].program.getBytecode()) > 0)
    if programs == 0:
        problems.append("no glyph programs")
    ots = subprocess.run(["ots-sanitize", hinted, "/dev/null"], capture_output=True, text=True)
    if ots.returncode != 0:
        problems.append("ots-sanitize: " + (ots.stderr or ots.stdout).strip())
    cmap = TTFont(unhinted).getBestCmap()
    text = "".join(chr(c) for c in sorted(cmap) if c > 0x20)
    for chunk in (text[i:i + 60] for i in range(0, len(text), 60)):
        a, b = shape(hinted, chunk), shape(unhinted, chunk)
        if a != b:
            problems.append("shaping differs for %r: %s / %s" % (chunk, a.strip(), b.strip()))
            break
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
