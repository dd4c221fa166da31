"""Per-glyph outline boxes by fontTools: the glyph's drawing, components
decomposed, measured by a BoundsPen (the tight box of the curves, without
single-point contours, which draw no ink) and by a ControlBoundsPen (the
box of all points, single ones included, which is what the glyf header
stores).

usage: glyph_ink_bounds.py FONT [TAG=VALUE...]

Without a location the glyf records are drawn as stored; with one, the
glyph set of the variable font at that location (fontTools places each
glyph by its interpolated left side bearing there).

Lines:
  GLYPH_INDEX none                              the glyph draws nothing
  GLYPH_INDEX XMIN YMIN XMAX YMAX CXMIN CYMIN CXMAX CYMAX
                                               tight box, then control box
                                               (values with 4 decimals)
"""
import sys

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


class StoredGlyph:
    """A glyf record drawn at its stored coordinates."""

    def __init__(self, glyf, name):
        self.glyf, self.name = glyf, name

    def draw(self, pen):
        self.glyf[self.name].draw(pen, self.glyf)


def contours(value):
    contour = []
    for op, args in value:
        contour.append((op, args))
        if op in ("closePath", "endPath"):
            yield contour
            contour = []
    if contour:
        yield contour


def main():
    font = TTFont(sys.argv[1])
    location = {}
    for arg in sys.argv[2:]:
        tag, value = arg.split("=")
        location[tag] = float(value)
    if location:
        glyphs = font.getGlyphSet(location=location)
    else:
        glyf = font["glyf"]
        glyphs = {name: StoredGlyph(glyf, name) for name in font.getGlyphOrder()}
    for index, name in enumerate(font.getGlyphOrder()):
        recording = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(recording)
        tight, control = BoundsPen(None), ControlBoundsPen(None)
        for contour in contours(recording.value):
            for op, args in contour:
                getattr(control, op)(*args)
            if sum(len(args) for _, args in contour) > 1:
                for op, args in contour:
                    getattr(tight, op)(*args)
        if tight.bounds is None:
            print(index, "none")
            continue
        print(index, *("%.4f" % v for v in tight.bounds + control.bounds))


main()
