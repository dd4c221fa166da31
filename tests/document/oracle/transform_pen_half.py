#!/usr/bin/python3
"""The glyphs of the code points given, drawn through fontTools'
TransformPointPen at 50 %: per glyph name a list of contours, each a list
of [x, y, on-curve] points as the glyf table stores them.
"""
import json
import sys

from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.pens.transformPen import TransformPointPen
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
cmap = font.getBestCmap()
glyphs = font.getGlyphSet()
result = {}
for text in sys.argv[2:]:
    name = cmap.get(int(text, 16))
    if name is None:
        continue
    recording = RecordingPointPen()
    glyphs[name].drawPoints(TransformPointPen(recording, (0.5, 0, 0, 0.5, 0, 0)))
    contours, current = [], None
    for method, args, kwargs in recording.value:
        if method == "beginPath":
            current = []
        elif method == "addPoint":
            (x, y), kind = args[0], args[1]
            current.append([x, y, kind is not None])
        elif method == "endPath":
            contours.append(current)
    result[name] = contours
print(json.dumps(result))
