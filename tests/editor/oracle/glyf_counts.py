"""Outline summaries of a TrueType font's glyphs, as the glyph editor's
status line words them.

Arguments: the font file and a step N. Prints, for every N-th glyph in
glyph order (0, N, 2N, ...), a line "<glyph index>\t<summary>" where the
summary joins with ", " the component count ("1 component", "%d
components"), the contour count ("1 contour", "%d contours") and the point
count ("1 node", "%d nodes") of its glyf record, omitting counts of zero
for components and giving contours and nodes only when there are
contours; "Empty" when nothing.
"""

import sys

from fontTools.ttLib import TTFont


def plural(n, word):
    return "1 " + word if n == 1 else "%d %ss" % (n, word)


def main():
    font = TTFont(sys.argv[1])
    step = int(sys.argv[2])
    glyf = font["glyf"]
    order = font.getGlyphOrder()
    for index in range(0, len(order), step):
        g = glyf[order[index]]
        parts = []
        if g.isComposite():
            parts.append(plural(len(g.components), "component"))
        elif g.numberOfContours > 0:
            parts.append(plural(g.numberOfContours, "contour"))
            parts.append(plural(len(g.coordinates), "node"))
        print("%d\t%s" % (index, ", ".join(parts) if parts else "Empty"))


if __name__ == "__main__":
    main()
