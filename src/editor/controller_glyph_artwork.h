#pragma once
// The geometry of reference artwork in the glyph editor: the box of an
// image under its placement matrix, the handle under the pointer, and the
// matrices of the three pointer drags (move, scale about the opposite
// handle, rotate about the centre or skew about the opposite edge) and of
// the transform panel's edits.
//
// A placement matrix maps image pixels to font units. Every edit here
// acts after the placement: the result is T x the original matrix, and the
// drags always start from the matrix the drag began with, so the live
// result follows the pointer without accumulating error. Boxes are font
// units (Top the smaller y, as TDoubleRect keeps them); canvas positions
// are pixels, y down. Nothing here reads or changes an item.

#include <cstdint>

#include "editor/glyph_edit_view.h"
#include "fontdata/font_data_types_geometry.h"

namespace vc {

// The image corners (0, 0), (w, 0), (w, h), (0, h) mapped by aMatrix and
// their bounds; the empty box (0, 0, 0, 0) for an image without pixels.
TDoubleRect ArtworkBox(const TCM& aMatrix, int32_t aWidth, int32_t aHeight);

// The canvas rectangle of a box in font units: (Left, Top) of the result
// is the canvas point of (Left, Bottom) of the box, (Right, Bottom) that
// of (Right, Top), so the rectangle is upright on the canvas.
TRect ArtworkCanvasRectOf(const IGlyphEditView& aView, const TDoubleRect& aBox);

// The first of the eight handles (wpLeftTop .. wpLeft) of the canvas
// rectangle strictly closer than aMargin pixels to (aX, aY), else wpNone.
// Handles sit on the rectangle as WorkingPointOfScreenRect puts them.
TWorkingPoint ArtworkHandleAt(const TRect& aCanvasRect, int32_t aX, int32_t aY, int32_t aMargin);

// The move: translation by aDelta (font units) x aOriginal.
TCM ArtworkMoveMatrix(const TCM& aOriginal, const TCoordinatePoint& aDelta);

// The scale drag of handle aHandle of aBox (the box under aOriginal) to
// aEnd (font units): the opposite handle stays. Edge handles scale one
// axis; corners scale both, proportionally unless aFree (the factor of
// larger magnitude takes the other's magnitude, keeping its sign). False,
// aResult untouched, for wpCenter and the values above it and for a box
// thinner than 0.1 units along a scaled axis.
bool ArtworkScaleMatrix(const TDoubleRect& aBox, TWorkingPoint aHandle, const TCoordinatePoint& aEnd, bool aFree,
                        const TCM& aOriginal, TCM& aResult);

// The skew drag of an edge handle by the pointer's travel from aFirst to
// aLast (font units): wpTop and wpBottom skew horizontally, wpRight and
// wpLeft vertically, so that the dragged edge follows the pointer and the
// opposite edge stays. False, aResult untouched, for corners, wpCenter and
// above, and for a box thinner than 0.1 units across the dragged edge.
bool ArtworkSkewMatrix(const TDoubleRect& aBox, TWorkingPoint aHandle, const TCoordinatePoint& aFirst,
                       const TCoordinatePoint& aLast, const TCM& aOriginal, TCM& aResult);

// The rotation of a corner drag in radians: the direction from the centre
// to the last pointer position minus that to the first (canvas pixels,
// IntPointDirection). aSnap rounds to whole degrees and then to steps of
// 15 degrees, halves away from zero on both signs (22 gives 15, 23 gives
// 30, -23 gives -30); the snapped value is computed in single precision.
double ArtworkRotationAngle(const TPoint& aCentre, const TPoint& aFirst, const TPoint& aLast, bool aSnap);

// Rotation by aAngle (radians, counter-clockwise in font units) about
// aPivot, x aOriginal.
TCM ArtworkRotateMatrix(const TCoordinatePoint& aPivot, double aAngle, const TCM& aOriginal);

// The transform panel's edits, each T x aMatrix with T about
// aPerformPoint: a translation that takes aPerformPoint to (aX, aY); a
// scale; a rotation (radians); a horizontal skew by aAngleX radians, not
// clamped.
TCM ArtworkPositionMatrix(const TCM& aMatrix, double aX, double aY, const TCoordinatePoint& aPerformPoint);
TCM ArtworkScaleAboutMatrix(const TCM& aMatrix, double aScaleX, double aScaleY,
                            const TCoordinatePoint& aPerformPoint);
TCM ArtworkRotationAboutMatrix(const TCM& aMatrix, double aAngle, const TCoordinatePoint& aPerformPoint);
TCM ArtworkSkewAboutMatrix(const TCM& aMatrix, double aAngleX, const TCoordinatePoint& aPerformPoint);

}  // namespace vc
