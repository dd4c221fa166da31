"""The contours of glyf glyphs in their stored point order.

    /usr/bin/python3 glyf_contours.py FONT CODEPOINT...

For the glyph each code point (hexadecimal) maps to, prints one line: the
code point, then its contours separated by " | ", each as its points "x,y"
(an off-curve point "x,y*") in file order. A composite glyph prints
"composite", an empty one nothing after the code point.
"""
import sys

from fontTools.ttLib import TTFont


def main(path, *codepoints):
    font = TTFont(path)
    glyf, cmap = font["glyf"], font.getBestCmap()
    for cp in codepoints:
        glyph = glyf[cmap[int(cp, 16)]]
        if glyph.isComposite():
            print(cp, "composite")
            continue
        contours, start = [], 0
        if glyph.numberOfContours > 0:
            coords, ends, flags = glyph.getCoordinates(glyf)
            for end in ends:
                points = []
                for i in range(start, end + 1):
                    x, y = coords[i]
                    points.append(f"{x},{y}" + ("" if flags[i] & 1 else "*"))
                contours.append(" ".join(points))
                start = end + 1
        print(cp, " | ".join(contours))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
