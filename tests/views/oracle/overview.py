#!/usr/bin/python3
"""The overview's grouping and sorting of DejaVu Sans, from fontTools.

Writes tests/views/data/overview.json:
- "widthGroups": [caption, cell count] per 10-unit bucket of the hmtx
  advance widths, in ascending order ("Width 0 - 9", ...);
- "byCodePoint": the glyph indexes ordered by each glyph's lowest mapped code
  point, ties and unmapped glyphs (last) by glyph index.

The mapping is getBestCmap() plus the Macintosh Roman control codes 0, 8, 9,
13 and 29, which the importer reads as well; glyph 0 is never mapped.

Run: /usr/bin/python3 tests/views/oracle/overview.py
"""
import json
import os
from fontTools.ttLib import TTFont

PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def mapping(font):
    order = font.getGlyphOrder()
    result = {cp: g for cp, g in font.getBestCmap().items() if g != order[0]}
    mac = font["cmap"].getcmap(1, 0)
    if mac:
        for code, g in mac.cmap.items():
            if code in (0, 8, 9, 13, 29) and g != order[0]:
                result.setdefault(code, g)
    return result


def main():
    font = TTFont(PATH)
    order = font.getGlyphOrder()
    index = {name: i for i, name in enumerate(order)}
    hmtx = font["hmtx"]
    buckets = {}
    for name in order:
        k = hmtx[name][0] // 10
        buckets[k] = buckets.get(k, 0) + 1
    groups = [["Width %d - %d" % (k * 10, k * 10 + 9), n] for k, n in sorted(buckets.items())]
    lowest = {}
    for cp, g in mapping(font).items():
        i = index[g]
        lowest[i] = min(cp, lowest.get(i, cp))
    by_cp = sorted(range(len(order)), key=lambda i: (0, lowest[i], i) if i in lowest else (1, 0, i))
    out = {"path": PATH, "glyphs": len(order), "widthGroups": groups, "byCodePoint": by_cp}
    target = os.path.join(os.path.dirname(__file__), "..", "data", "overview.json")
    with open(target, "w") as f:
        json.dump(out, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
