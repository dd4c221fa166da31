#pragma once
// The geometry of the glyph editor's drawing tools: the rectangle and
// ellipse that a drag of the new-object tool spans, the pen tool's contour
// (points placed by presses, handles dragged out of them, the back step
// and the commit rule), and the bitmap the free-draw sketch is traced from.
//
// The controller calls these from its pointer handlers and commits the
// results as one document command each. Everything is in font units;
// nothing here touches a font.

#include <cstdint>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_options.h"
#include "runtime/kbl_system.h"

namespace vc {

class TContour;

// ---- new rectangle and ellipse

// The curve kind a new shape or pen contour gets for the document's
// preferred outline format: cubic for the two cubic formats, else
// quadratic.
TBezierCurve CurveKindForPreferredFormat(TPreferredBezierCurve aPreferred);

// Fills aContour (emptied first, its curve kind set from aPreferred) with
// the rectangle or ellipse spanned by a drag from aStart to aEnd: the
// template of a 100 x 100 unit box scaled by the drag (a drag shorter than
// 0.001 units along an axis counts as 100 units, so a click gives a
// 100 x 100 shape) and placed at aStart. Shift makes both scales the same
// magnitude (squares, circles), Ctrl draws from the centre (aStart is the
// centre, the drag half the size). A quadratic ellipse smaller than
// aUnitsPerEm in both directions has 12 points, a larger one 20; a cubic
// one always 12. Coordinates are rounded to integers.
void BuildNewObjectShape(TContour& aContour, bool aEllipse, TPreferredBezierCurve aPreferred,
                         const TCoordinatePoint& aStart, const TCoordinatePoint& aEnd, TShiftState aShift,
                         int32_t aUnitsPerEm);

// ---- pen tool

// A press of the pen that hit neither a pen point nor the pen outline
// places a point at aPoint: an on-curve point for the left button; for the
// right button an off-curve point, but only on a quadratic contour that
// already has a point. The first point decides the curve kind. True when a
// point was added.
bool PenAppendPoint(TContour& aPen, const TCoordinatePoint& aPoint, bool aRightButton,
                    TPreferredBezierCurve aPreferred);
// The first move of a handle drag out of the point just placed (the last
// point L) with the pointer's preview point aPointer: a quadratic contour
// gets one handle at 2L - aPointer before L; a cubic one two handles before
// L, the first at the previous point B (or, with more than three points
// and an off-curve point A before B, at 2B - A, so the curve runs smoothly
// through B), the second at 2L - aPointer. Needs at least two points.
void PenBeginHandleDrag(TContour& aPen, const TCoordinatePoint& aPointer);
// Later moves of the drag: the handle before L := 2L - aPointer.
void PenUpdateHandleDrag(TContour& aPen, const TCoordinatePoint& aPointer);
// The pen point a press at aRect picks: 0 when the first point lies in
// the rectangle, else the highest index inside it; -1 for none.
int32_t PenPointAt(const TContour& aPen, const TDoubleRect& aRect);
// Removes the last placed point with its handles: 3 points on a cubic
// contour and 2 on a quadratic one when the point two places before the
// first (cyclically) is off-curve, else 1; nothing on an empty contour.
// Returns the number removed.
int32_t PenBackStep(TContour& aPen);
// Sets Closed for the commit (closed unless the open-contour setting keeps
// strokes open) and tells whether the contour is added: an open one
// always with at least two points, a closed one with more than two.
bool PenPrepareCommit(TContour& aPen, TOpenContours aOpenContours);

// ---- free draw

// The square bitmap a sketch is drawn into before tracing, for a font of
// aUnitsPerEm: A = (upm div 32) * 16, at least 256; Multiplier =
// ((A * 10) div 256) / 10 font units per pixel; Side = 4 * Round(A /
// Multiplier) pixels. The sketch is drawn with the scroll (-A, -3A) at the
// scale 1 / Multiplier and traced back at (-A, -A).
struct TFreeDrawBitmapGeometry {
  int32_t A = 256;
  double Multiplier = 1;
  int32_t Side = 1024;
};
TFreeDrawBitmapGeometry FreeDrawBitmapGeometry(int32_t aUnitsPerEm);

}  // namespace vc
