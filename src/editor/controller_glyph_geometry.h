#pragma once
// The glyph editor's pointer geometry: the selection box and its handles,
// the running resize, rotation and skew of the selection, the lasso and
// rubber-band selection, the preview of a running transform, and the pen
// tool's rubber band and handle dragging.
//
// The controller keeps the transform records of a drag in a
// TTransformDragState and calls these with a TSnapContext filled from its
// state (controller_glyph_snapping.h). Pointer positions are canvas
// pixels, everything else font units. Nothing here changes the font: the
// records are committed by the controller on release, and the preview and
// lasso functions change only the layer and selection they are given.

#include <cstdint>

#include "editor/controller_glyph_snapping.h"
#include "editor/glyph_edit_view.h"
#include "editor/glyphedit_common.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TBaseGlyphLayer;
class TContour;
class TGlyphLayerSelection;

// A set of selection-box handles (the first eight working points).
using TWorkingPoints = TSet<TWorkingPoint>;

// The transform records of one drag of the selection box.
struct TTransformDragState {
  // The handle being dragged.
  TWorkingPoint fActiveWorkingPoint = TWorkingPoint::wpNone;
  TResizeRecord fResizeRecord;
  TRotateRecord fRotateRecord;
  TSkewRecord fSkewRecord;
  // Directions (radians) from the rotation centre to the press and to the
  // pointer.
  double RotateAngleStart = 0;
  double RotateAngleEnd = 0;
  // Press and pointer on the canvas, and the pointer in units.
  TPoint StartPointObsolete;
  TPoint EndPointObsolete;
  TCoordinatePoint EndPointUnitsObsolete;
};

// The box of the selected elements (element mode) or points (point mode
// outside the move tool) on the canvas, its handles, the handle area (the
// box grown to at least WorkDist pixels each way) and the rotation centre.
// False for selection kinds without a box; in the point move tool true
// with all outputs empty.
bool SelectionBoxGeometry(const TSnapContext& aContext, TWorkingPoints& aHandles, TRect& aBoxRect,
                          TRect& aHandleAreaRect, TPoint& aControlPoint);

// Starts a resize at aState.fActiveWorkingPoint of the selected points' box
// (aElements false) or the selected elements' box, then updates once.
void BeginResizeDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                     int32_t aY, bool aElements);
// The scales of the resize for the pointer at (aX, aY): corners keep the
// proportions unless Shift is held; the handle snaps to guidelines and the
// grid unless Alt is held. A box thinner than 0.1 units along the dragged
// axis, or the pointer back at the press, leaves the scales unchanged.
void UpdateResizeDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                      int32_t aY);
// The rotation about the selection's control point; with Shift in steps
// of 15 degrees.
void UpdateRotateDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                      int32_t aY);
// The skew of an edge handle about the opposite edge; with Shift in whole
// degrees.
void UpdateSkewDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                    int32_t aY);
// An angle (radians) rounded to whole degrees, then to a multiple of 15
// degrees (a remainder of 7 or less toward 0, 8 or more away from 0), back
// in radians through single precision.
double SnapAngleTo15Degrees(double aAngle);

// Toggles what lies inside aLasso in aSelection: colour members in colour
// editing (their selection emptied first), elements in element mode,
// points in point mode.
void ToggleItemsInLasso(TBaseGlyphLayer& aLayer, TGlyphLayerSelection& aSelection, const TContour& aLasso);
// The drag's rubber band (slanted by its slant width) becomes aLasso, then
// ToggleItemsInLasso.
void ToggleItemsInRectangle(TBaseGlyphLayer& aLayer, TGlyphLayerSelection& aSelection, const TDragData& aDragData,
                            TContour& aLasso);
// The matrix of the running transform: resize, or in the rotate-and-skew
// tool skew for the edge handles and rotation otherwise.
TCM PreviewTransformMatrix(const TTransformDragState& aState, TContourSelectionMode aContourMode);
// Applies the running transform to the selected elements (element mode)
// or, in the point resize tool, the selected points of aLayer, the
// painter's working copy.
void PreviewTransform(TBaseGlyphLayer& aLayer, const TTransformDragState& aState);

// The pen tool's preview point for the pointer at (aX, aY): the drag runs
// from the pen contour's last point and snaps like a pointer drag, also to
// the pen contour's own points when the project snaps to elements.
TCoordinatePoint UpdatePenRubberBand(const TSnapContext& aContext, TDragData& aDragData, const TContour& aPenContour,
                                     int32_t aX, int32_t aY);
// Moves point aPointIndex of the pen contour to the preview point for the
// pointer at (aX, aY) and returns that point. Unless Ctrl is held, in a
// cubic contour an on-curve point takes its off-curve neighbours along and
// a dragged handle mirrors the handle across its on-curve anchor.
TCoordinatePoint MovePenPoint(const TSnapContext& aContext, TDragData& aDragData, TContour& aPenContour,
                              int32_t aPointIndex, int32_t aX, int32_t aY);
// The drag end to the pointer, snapped, and the drag start to the end.
void StartDragAtPointer(const TSnapContext& aContext, TDragData& aDragData, int32_t aX, int32_t aY);
// The pointer-drag snapping sequence.
void SnapDrag(const TSnapContext& aContext, TDragData& aDragData);
// 0 <= x < width and 0 <= y < height.
bool IsInsideCanvas(const IGlyphEditView& aView, int32_t aX, int32_t aY);

}  // namespace vc
