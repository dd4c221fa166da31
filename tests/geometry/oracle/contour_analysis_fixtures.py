#!/usr/bin/python3
"""Writes tests/data/geometry_contour_analysis.json from the contours of
tests/data/geometry_contours.json: per contour the signed area of fontTools'
AreaPen and, for points spread over the contour's box, the even-odd answer
of fontTools' PointInsidePen for that contour alone. Run once; the output is
committed.

    /usr/bin/python3 tests/geometry/oracle/contour_analysis_fixtures.py \
        tests/data/geometry_contours.json tests/data/geometry_contour_analysis.json
"""
import json
import random
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.pens.pointPen import PointToSegmentPen


def draw(points, kind, pen):
    """Draws one closed contour of [x, y, onCurve] points into a segment pen."""
    pp = PointToSegmentPen(pen)
    pp.beginPath()
    n = len(points)
    for i, (x, y, on) in enumerate(points):
        seg = None
        if on:
            prev_on = points[(i - 1) % n][2]
            seg = "line" if prev_on else ("qcurve" if kind == "quadratic" else "curve")
        pp.addPoint((x, y), segmentType=seg)
    pp.endPath()


def main():
    source = json.load(open(sys.argv[1]))
    rng = random.Random(20261217)
    out = []
    for entry in source:
        contours = []
        for points in entry["contours"]:
            area = AreaPen()
            draw(points, entry["kind"], area)
            xs = [p[0] for p in points]
            ys = [p[1] for p in points]
            samples = []
            for _ in range(60):
                x = round(rng.uniform(min(xs) - 20, max(xs) + 20), 2)
                y = round(rng.uniform(min(ys) - 20, max(ys) + 20), 2)
                pen = PointInsidePen(None, (x, y), evenOdd=True)
                draw(points, entry["kind"], pen)
                samples.append([x, y, bool(pen.getResult())])
            contours.append({"area": area.value, "samples": samples})
        out.append({"font": entry["font"], "glyph": entry["glyph"], "kind": entry["kind"], "contours": contours})
    with open(sys.argv[2], "w") as f:
        json.dump(out, f, indent=None, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
