#!/usr/bin/python3
"""Automatic spacing speed of a peer, FontForge's font.autoWidth(separation)
(python3-fontforge), on the glyphs the spacing run of bench/auto_metrics_bench
spaces: the ASCII letters, digits and punctuation and the other Latin letters
of the font. Prints "seconds <process time of autoWidth>", "wall <its
elapsed seconds>" and the number of glyphs spaced.

  autowidth_fontforge.py FONT [SEPARATION_EM]

Run with /usr/bin/python3 (the Debian python that has the fontforge module).
"""

import sys
import time
import unicodedata

import fontforge


def spaced(cp):
    if 0x21 <= cp <= 0x7E or cp in (0xA9, 0x20AC):
        return True
    try:
        ch = chr(cp)
        return unicodedata.category(ch) in ("Lu", "Ll") and "LATIN" in unicodedata.name(ch)
    except ValueError:
        return False


def main():
    font = fontforge.open(sys.argv[1])
    separation = float(sys.argv[2]) if len(sys.argv) > 2 else 0.125
    font.selection.none()
    count = 0
    for g in font.glyphs():
        if g.unicode > 0 and spaced(g.unicode):
            font.selection.select(("more",), g.glyphname)
            count += 1
    start = time.process_time()
    wall = time.perf_counter()
    font.autoWidth(int(round(separation * font.em)))
    print("seconds %.6f" % (time.process_time() - start))
    print("wall %.6f" % (time.perf_counter() - wall))
    print("glyphs %d" % count)


if __name__ == "__main__":
    main()
