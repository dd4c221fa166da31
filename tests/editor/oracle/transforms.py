"""Reference transforms of the glyph editor's transform panel.

Reads one JSON argument {"cases": [[px, py, sx, sy, rotate, skewx, skewy], ...],
"points": [[x, y], ...]} and prints, as JSON, for each case the points
transformed by fontTools' Transform built in the editor's order: translate
by the pivot, scale, rotate, skew, translate back (the operation added last
acts first on a point).

An optional "originals": [[xx, xy, yx, yy, dx, dy], ...] (one per case, in
fontTools' order) is applied to the points before the case's transform:
an edit that acts after an existing placement.
"""

import json
import sys

from fontTools.misc.transform import Transform


def main():
    data = json.loads(sys.argv[1])
    out = []
    originals = data.get("originals")
    for i, (px, py, sx, sy, rotate, skewx, skewy) in enumerate(data["cases"]):
        t = Transform().translate(px, py).scale(sx, sy).rotate(rotate).skew(skewx, skewy).translate(-px, -py)
        if originals:
            t = t.transform(Transform(*originals[i]))
        out.append([list(t.transformPoint((x, y))) for x, y in data["points"]])
    print(json.dumps(out))


if __name__ == "__main__":
    main()
