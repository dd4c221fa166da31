/*
 * Turns pointer positions on the glyph canvas into selection handles, transform records, lasso
 * selections and pen point moves. A transform drag keeps its data in TTransformDragState: the
 * press point and active handle must be set first, the update functions then refill the records
 * from the press point on each pointer move, and PreviewTransform applies the matching matrix to a
 * layer. Rubber band and pen drags use TDragData instead, where the end point is moved first, then
 * the snap searches run, and ResolveSnap comes last. Pixels are canvas positions, while boxes,
 * pivots and records are in font units.
 */
#include "editor/controller_glyph_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/contour.h"
#include "geometry/point_selection.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsCorner(TWorkingPoint aHandle) {
  return aHandle == TWorkingPoint::wpLeftTop || aHandle == TWorkingPoint::wpRightTop ||
         aHandle == TWorkingPoint::wpRightBottom || aHandle == TWorkingPoint::wpLeftBottom;
}
bool IsVerticalEdge(TWorkingPoint aHandle) {  // moves y only
  return aHandle == TWorkingPoint::wpTop || aHandle == TWorkingPoint::wpBottom;
}
bool IsHorizontalEdge(TWorkingPoint aHandle) {  // moves x only
  return aHandle == TWorkingPoint::wpRight || aHandle == TWorkingPoint::wpLeft;
}

bool Held(TShiftState aShift, TShiftStateItem aItem) { return (aShift & ShiftBit(aItem)) != 0; }

// Grows [aLow, aHigh] symmetrically to at least aSize.
void GrowTo(int32_t& aLow, int32_t& aHigh, int32_t aSize) {
  // For a size of 12, the range 100 to 105 lacks 7: the low end moves by 3 to 97 and the high end
  // by 4 to 109. Giving the odd pixel to the high end makes the result exactly aSize long.
  const int32_t missing = aSize - (aHigh - aLow);
  if (missing <= 0) return;
  aLow -= missing / 2;
  aHigh += missing - missing / 2;
}

TRect NormalizedRect(const TPoint& a, const TPoint& b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

}  // namespace

bool SelectionBoxGeometry(const TSnapContext& aContext, TWorkingPoints& aHandles, TRect& aBoxRect,
                          TRect& aHandleAreaRect, TPoint& aControlPoint) {
  // All results are emptied first, so no exit leaves handles or rectangles from an earlier
  // selection behind.
  aHandles = {};
  aBoxRect = {};
  aHandleAreaRect = {};
  aControlPoint = {};
  TGlyphLayerNew* layer = aContext.ActiveLayer;
  if (!layer) return false;
  TDoubleRect box;
  switch (layer->SelectionMode()) {
    case TElementSelectionMode::smElement:
      box = layer->SelectionBoundingBoxes().Elements();
      break;
    case TElementSelectionMode::smPoint:
      // In move mode the call succeeds but reports no handles and empty rectangles, so true alone
      // does not mean that there is a box to draw.
      if (layer->PointSelectionMode() == TPointSelectionMode::psmMove) return true;
      box = layer->SelectionBoundingBoxes().Point();
      break;
    default:
      return false;
  }
  using W = TWorkingPoint;
  // Handles are offered only for axes with some extent, since the resize divides by it. A
  // horizontal line gets just right and left, and a single point gets none.
  const bool wide = box.GetWidth() > 0.1, tall = box.GetHeight() > 0.1;
  if (wide && tall)
    aHandles = {W::wpLeftTop, W::wpTop, W::wpRightTop, W::wpRight, W::wpRightBottom, W::wpBottom, W::wpLeftBottom,
                W::wpLeft};
  else if (wide)
    aHandles = {W::wpRight, W::wpLeft};
  else if (tall)
    aHandles = {W::wpTop, W::wpBottom};
  const IGlyphEditView& view = *aContext.View;
  // The canvas y axis runs against the font's, so the two converted corners may come out in
  // reverse order and are sorted.
  aBoxRect = NormalizedRect(UnitsToCanvasPoint(view, box.TopLeft()), UnitsToCanvasPoint(view, box.BottomRight()));
  aHandleAreaRect = aBoxRect;
  // A thin or flat selection still gets an area of at least WorkDist pixels each way, while
  // aBoxRect keeps its true size.
  GrowTo(aHandleAreaRect.Left, aHandleAreaRect.Right, aContext.WorkDist);
  GrowTo(aHandleAreaRect.Top, aHandleAreaRect.Bottom, aContext.WorkDist);
  aControlPoint = UnitsToCanvasPoint(view, layer->SelectionBoundingBoxes().ControlPoint());
  return true;
}

// ---- resize

void BeginResizeDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                     int32_t aY, bool aElements) {
  TResizeRecord& r = aState.fResizeRecord;
  r.V2ActiveWorkingPoint = aState.fActiveWorkingPoint;
  if (aContext.ActiveLayer) {
    TSelectionBoundingBoxes& boxes = aContext.ActiveLayer->SelectionBoundingBoxes();
    // The box is taken once, at the start of the drag. UpdateResizeDrag measures against this
    // copy, so a box that changes during the drag does not affect the scale.
    r.V2BoundingRectOrg = aElements ? boxes.Elements() : boxes.Point();
  }
  // The handle opposite the dragged one is the point that stays in place. Both points come from
  // the stored box and not from the pointer, so pressing slightly beside a handle does not alter
  // the reference length.
  r.V2PointOrgFrom = WorkingPointOfRect(r.V2BoundingRectOrg, OppositeWorkingPoint(r.V2ActiveWorkingPoint));
  r.V2PointOrgTo = WorkingPointOfRect(r.V2BoundingRectOrg, r.V2ActiveWorkingPoint);
  // An edge drag writes only the factor of its own axis, so the other one must already be 1.
  r.ScaleX = 1;
  r.ScaleY = 1;
  UpdateResizeDrag(aContext, aState, aShift, aX, aY);
}

void UpdateResizeDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                      int32_t aY) {
  const IGlyphEditView& view = *aContext.View;
  TResizeRecord& r = aState.fResizeRecord;
  aState.EndPointObsolete = {aX, aY};
  aState.EndPointUnitsObsolete = CanvasToUnitsCP(view, aState.EndPointObsolete);
  const TWorkingPoint handle = r.V2ActiveWorkingPoint;
  const TCoordinatePoint fixed = r.V2PointOrgFrom;
  // D is the original vector from the fixed handle to the dragged one, and its components are the
  // divisors of the scale factors. The tests below therefore check just the axes the handle
  // scales.
  const TCoordinatePoint D = r.V2PointOrgTo.Subtract(fixed);
  bool effective;
  if (IsVerticalEdge(handle))
    effective = std::fabs(D.Y) > 0.1;
  else if (IsHorizontalEdge(handle))
    effective = std::fabs(D.X) > 0.1;
  else if (IsCorner(handle))
    effective = std::fabs(D.X) > 0.1 && std::fabs(D.Y) > 0.1;
  else
    effective = false;
  // Both positions are whole pixels, so a distance up to 0.5 means that the pointer is on the
  // press point itself.
  const double fromPress = std::hypot(double(aX) - aState.StartPointObsolete.X, double(aY) - aState.StartPointObsolete.Y);
  if (!effective || !(fromPress > 0.5)) {
    aState.EndPointObsolete = aState.StartPointObsolete;
    aState.EndPointUnitsObsolete = CanvasToUnitsCP(view, aState.EndPointObsolete);
    return;
  }
  const bool corner = IsCorner(handle);
  // Corners keep the proportions unless Shift is held, and Alt turns snapping off.
  const bool preserve = corner && !Held(aShift, TShiftStateItem::ssShift);
  TCoordinatePoint end = aState.EndPointUnitsObsolete;
  bool snapped = false;
  if (!Held(aShift, TShiftStateItem::ssAlt)) {
    // The search covers the span from the fixed handle to the pointer, widened by the snap
    // distance so that lines just beyond either end are also considered.
    TRect search = NormalizedRect(UnitsToCanvasPoint(view, fixed), aState.EndPointObsolete);
    search.Left -= aContext.SnapDist;
    search.Top -= aContext.SnapDist;
    search.Right += aContext.SnapDist;
    search.Bottom += aContext.SnapDist;
    TCoordinatePoint to;
    if (IsVerticalEdge(handle))
      to = {fixed.X, end.Y};
    else if (IsHorizontalEdge(handle))
      to = {end.X, fixed.Y};
    else if (preserve) {
      to = r.V2PointOrgTo;
      // The reference is the diagonal of the original box. A negative product means that the
      // pointer has crossed the fixed point on one axis only, so the other diagonal is needed.
      // With the fixed point at (0, 0), the handle at (100, 50) and the pointer at (-80, 40), the
      // reference runs to (-100, 50).
      if (D.X * (end.X - fixed.X) * D.Y * (end.Y - fixed.Y) < 0) to.X = 2 * fixed.X - to.X;
    } else {
      to = end;
    }
    const TLineDouble reference{fixed, to};
    double distH = aContext.SnapDist, distV = aContext.SnapDist;
    // Guidelines go before the grid, and the grid call receives end and the two distances as the
    // first call left them. The |= below runs the grid search even after a guideline was hit,
    // which || would not do.
    snapped = SnapResizeToGuidelines(aContext, search, handle, reference, aState.EndPointObsolete, preserve, end,
                                     distH, distV);
    snapped |= SnapResizeToGrid(aContext, search, handle, reference, aState.EndPointObsolete, preserve, end, distH,
                                distV);
  }
  r.V2PointNewTo = end;
  // The factors are signed: dragging past the fixed handle makes E and D point in opposite
  // directions and mirrors the selection.
  const TCoordinatePoint E = end.Subtract(fixed);
  if (IsVerticalEdge(handle)) {
    r.ScaleY = E.Y / D.Y;
  } else if (IsHorizontalEdge(handle)) {
    r.ScaleX = E.X / D.X;
  } else if (corner) {
    r.ScaleX = E.X / D.X;
    r.ScaleY = E.Y / D.Y;
    // A snapped end is left alone, as evening out the factors could pull it off the line it
    // snapped to. Otherwise the smaller magnitude wins: D = (100, 50) and E = (150, -60) give 1.5
    // and -1.2, which become 1.2 and -1.2, and the end moves to (120, -60) from the fixed point.
    if (preserve && !snapped) {
      if (std::fabs(r.ScaleX) > std::fabs(r.ScaleY))
        r.ScaleX = std::copysign(std::fabs(r.ScaleY), r.ScaleX);
      else if (std::fabs(r.ScaleY) > std::fabs(r.ScaleX))
        r.ScaleY = std::copysign(std::fabs(r.ScaleX), r.ScaleY);
      end = {fixed.X + D.X * r.ScaleX, fixed.Y + D.Y * r.ScaleY};
      r.V2PointNewTo = end;
    }
  }
  // The end in units follows the snapped or proportional result, while the end in pixels stays at
  // the pointer.
  aState.EndPointUnitsObsolete = end;
}

// ---- rotation and skew

double SnapAngleTo15Degrees(double aAngle) {
  // The angle is rounded to whole degrees first, so the remainder test works on integers. 22
  // leaves 7 and stays at 15, 23 leaves 8 and goes up to 30, and -23 leaves -8 and goes down to
  // -30.
  const int64_t degrees = RoundToInt(aAngle * 180 / kPi);
  int64_t steps = degrees / 15;  // truncates toward zero
  const int64_t remainder = degrees - steps * 15;
  if (remainder >= 8) ++steps;
  if (remainder <= -8) --steps;
  // The cast to float means that the returned radians carry only single precision.
  return static_cast<float>(static_cast<double>(steps * 15) * kPi / 180);
}

void UpdateRotateDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                      int32_t aY) {
  if (!aContext.ActiveLayer) return;
  const TCoordinatePoint centre = aContext.ActiveLayer->SelectionBoundingBoxes().ControlPoint();
  const TPoint c = UnitsToCanvasPoint(*aContext.View, centre);
  // Both directions are measured on the canvas about the same rounded pixel, so the angle is the
  // turn seen on screen. The start direction is worked out again on every call, which keeps the
  // angle relative to the press point and stops errors from adding up.
  aState.RotateAngleStart = IntPointDirection(c, aState.StartPointObsolete);
  aState.RotateAngleEnd = IntPointDirection(c, {aX, aY});
  double angle = aState.RotateAngleEnd - aState.RotateAngleStart;
  if (Held(aShift, TShiftStateItem::ssShift)) angle = SnapAngleTo15Degrees(angle);
  aState.fRotateRecord.TheAngle = angle;
  // The pivot is stored in font units, since the matrix acts on outline coordinates and not on
  // pixels.
  aState.fRotateRecord.PerformPoint = centre;
}

void UpdateSkewDrag(const TSnapContext& aContext, TTransformDragState& aState, TShiftState aShift, int32_t aX,
                    int32_t aY) {
  if (!aContext.ActiveLayer) return;
  const TDoubleRect box = aContext.ActiveLayer->SelectionBoundingBoxes().Elements();
  TSkewRecord& s = aState.fSkewRecord;
  const TWorkingPoint handle = aState.fActiveWorkingPoint;
  // The pivot lies on the edge opposite the dragged one, so that edge rests during the skew.
  // Corner handles leave the pivot as it is and give zero angles below.
  switch (handle) {
    case TWorkingPoint::wpTop:
    case TWorkingPoint::wpRight: s.PerformPoint = {box.Left, box.Bottom}; break;
    case TWorkingPoint::wpBottom: s.PerformPoint = {box.Left, box.Top}; break;
    case TWorkingPoint::wpLeft: s.PerformPoint = {box.Right, box.Bottom}; break;
    default: break;
  }
  const IGlyphEditView& view = *aContext.View;
  // Subtracting two converted positions cancels the view's scroll offset and gives the travel in
  // font units, with the sign of the font's axes.
  const double dx = double(view.CanvasXToUnits(float(aX))) - view.CanvasXToUnits(float(aState.StartPointObsolete.X));
  const double dy = double(view.CanvasYToUnits(float(aY))) - view.CanvasYToUnits(float(aState.StartPointObsolete.Y));
  const double w = box.GetWidth(), h = box.GetHeight();
  double f = 0, e = 0;
  // The box needs extent across the dragged edge, as that length is the divisor.
  // SelectionBoxGeometry lists top and bottom only for boxes taller than 0.1 units, and right and
  // left only for wider ones. For wpTop with a height of 200 and a travel of 50, f is 0.25 and
  // AngleX about -14 degrees; wpBottom gives +14.
  switch (handle) {
    case TWorkingPoint::wpTop: f = dx / h; break;
    case TWorkingPoint::wpBottom: f = dx / -h; break;
    case TWorkingPoint::wpRight: e = dy / -w; break;
    case TWorkingPoint::wpLeft: e = dy / w; break;
    default: break;
  }
  s.AngleX = -std::atan(f);
  s.AngleY = -std::atan(e);
  if (Held(aShift, TShiftStateItem::ssShift)) s.RoundToDegrees();
}

// ---- lasso and rubber band

void ToggleItemsInLasso(TBaseGlyphLayer& aLayer, TGlyphLayerSelection& aSelection, const TContour& aLasso) {
  switch (aSelection.SelectionModeForw()) {
    case TElementSelectionMode::smColorCOLR:
    case TElementSelectionMode::smColorSVG: {
      TElementSelection& colours = aSelection.ColorGlyphSelection();
      // Colour glyph items are cleared first, so the lasso replaces that selection. Elements and
      // points are toggled on top of what is selected, so an item that was already selected and
      // lies inside the lasso is dropped.
      colours.Clear();
      TElementSelection found;
      aLayer.ColorGlyphInContour(aLasso, &found);
      for (const TElementSelectionItem& item : found.Items()) colours.ToggleSelection(item.ElementIndex);
      break;
    }
    case TElementSelectionMode::smElement: {
      // The hits go into a separate list, so the search is finished before the layer's selection
      // starts to change.
      TElementSelection found;
      aLayer.Outline().ElementsInContour(aLasso, found);
      for (const TElementSelectionItem& item : found.Items()) aSelection.ElementSelection().ToggleSelection(item.ElementIndex);
      break;
    }
    case TElementSelectionMode::smPoint: {
      TPointSelection found;
      aLayer.Outline().PointsInContour(aLasso, found);
      for (const TPointSelectionItem& item : found.Items())
        aSelection.PointSelection().ToggleSelection(item.ElementIndex, item.PointIndex);
      break;
    }
    default:
      break;
  }
}

void ToggleItemsInRectangle(TBaseGlyphLayer& aLayer, TGlyphLayerSelection& aSelection, const TDragData& aDragData,
                            TContour& aLasso) {
  const TCoordinatePoint s = aDragData.PointStartUnits(), e = aDragData.PointEndUnits();
  const double w = aDragData.SlantWidth();
  // The caller's contour is emptied and refilled, and still holds the outline of the band after
  // the call.
  aLasso.Clear();
  aLasso.AddNewPointDouble(s.X, s.Y, true);
  if (std::fabs(w) <= 0.0001) {
    aLasso.AddNewPointDouble(e.X, s.Y, true);
    aLasso.AddNewPointDouble(e.X, e.Y, true);
    aLasso.AddNewPointDouble(s.X, e.Y, true);
  } else {
    // With a slant width the band is a parallelogram whose horizontal edges are w long. Start (0,
    // 0), end (120, 100) and w = 100 give (0, 0), (100, 0), (120, 100) and (20, 100), so start and
    // end remain opposite corners.
    aLasso.AddNewPointDouble(s.X + w, s.Y, true);
    aLasso.AddNewPointDouble(e.X, e.Y, true);
    aLasso.AddNewPointDouble(e.X - w, e.Y, true);
  }
  ToggleItemsInLasso(aLayer, aSelection, aLasso);
}

// ---- transform preview

TCM PreviewTransformMatrix(const TTransformDragState& aState, TContourSelectionMode aContourMode) {
  // The contour mode decides before the handle does, because edge handles serve both resizing and
  // skewing. Outside resize mode edges skew, and every other handle value rotates.
  if (aContourMode == TContourSelectionMode::csmResize) return aState.fResizeRecord.Matrix();
  switch (aState.fActiveWorkingPoint) {
    case TWorkingPoint::wpTop:
    case TWorkingPoint::wpRight:
    case TWorkingPoint::wpBottom:
    case TWorkingPoint::wpLeft: return aState.fSkewRecord.Matrix();
    default: return aState.fRotateRecord.Matrix();
  }
}

// The coordinates are changed in place, while the records describe the whole drag since the press.
// The layer must therefore hold the untransformed outline before each call, or the transform is
// applied on top of the previous one.
void PreviewTransform(TBaseGlyphLayer& aLayer, const TTransformDragState& aState) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  switch (aLayer.SelectionMode()) {
    case TElementSelectionMode::smElement: {
      const TCM m = PreviewTransformMatrix(aState, aLayer.ContourSelectionMode());
      // A selected index that no longer matches an element is skipped.
      for (const TElementSelectionItem& item : selection.ElementSelection().Items())
        if (elements.ValidIndex(item.ElementIndex)) elements[item.ElementIndex]->TransMatrix(m);
      break;
    }
    case TElementSelectionMode::smPoint: {
      // Points have a preview only while resizing, so the resize matrix is used directly, without
      // looking at the contour mode.
      if (aLayer.PointSelectionMode() != TPointSelectionMode::psmResize) break;
      const TCM m = aState.fResizeRecord.Matrix();
      TTrueTypePoint* node = nullptr;
      for (const TPointSelectionItem& item : selection.PointSelection().Items())
        if (elements.GetNode(item, node)) node->TransMatrix(m);
      break;
    }
    default:
      break;
  }
}

// ---- pen tool and pointer helpers

void SnapDrag(const TSnapContext& aContext, TDragData& aDragData) {
  // The searches run from guidelines over outline points to the grid. ResolveSnap has to come
  // last, since it settles the drag's end after all of them have run.
  SnapToGuidelines(aContext, aDragData);
  SnapToOutlinePoints(aContext, aDragData);
  SnapToGridLines(aContext, aDragData);
  ResolveSnap(aContext, aDragData);
}

TCoordinatePoint UpdatePenRubberBand(const TSnapContext& aContext, TDragData& aDragData, const TContour& aPenContour,
                                     int32_t aX, int32_t aY) {
  // The band starts at the last pen point placed. With an empty contour the start already in
  // aDragData is kept.
  if (aPenContour.Count() > 0) aDragData.SnapStart(aPenContour.Last()->Coordinate);
  aDragData.MoveTo(CanvasToUnits(*aContext.View, float(aX), float(aY)));
  SnapToGuidelines(aContext, aDragData);
  SnapToOutlinePoints(aContext, aDragData);
  // The pen contour's own points are searched between the outline points and the grid, which is
  // why this function repeats the sequence of SnapDrag instead of calling it. It happens only when
  // the project has snapping to elements turned on.
  if (aContext.Project && aContext.Project->ElementsSnapTo() && aPenContour.Count() > 0)
    SnapToContourPoints(aContext, aDragData, aPenContour, -1, nullptr);
  SnapToGridLines(aContext, aDragData);
  ResolveSnap(aContext, aDragData);
  return aDragData.PointEndUnits();
}

TCoordinatePoint MovePenPoint(const TSnapContext& aContext, TDragData& aDragData, TContour& aPenContour,
                              int32_t aPointIndex, int32_t aX, int32_t aY) {
  const TCoordinatePoint preview = UpdatePenRubberBand(aContext, aDragData, aPenContour, aX, aY);
  if (!aPenContour.ValidIndex(aPointIndex)) return preview;
  TTrueTypePoint* moved = aPenContour[aPointIndex];
  // The shift is taken before the coordinate is overwritten, because neighbouring control points
  // need the same shift below.
  const TCoordinatePoint v = preview.Subtract(moved->Coordinate);
  moved->Coordinate = preview;
  // Holding Ctrl moves the point by itself. Contours that are not cubic also stop here, since the
  // handle rules below apply to cubic curves.
  if (aContext.CtrlHeld() || aPenContour.BezierCurve() != TBezierCurve::bcCubicCFF) return preview;
  const int32_t count = aPenContour.Count();
  // The neighbour aOffset places away; null past the ends of an open contour.
  auto neighbour = [&](int32_t aIndex, int32_t aOffset) -> TTrueTypePoint* {
    int32_t i = aIndex + aOffset;
    if (aPenContour.Closed())
      i = ((i % count) + count) % count;
    else if (i < 0 || i >= count)
      return nullptr;
    return i == aIndex ? nullptr : aPenContour[i];
  };
  if (moved->OnCurve) {
    // Adjacent control points travel with their on-curve point, so the curve keeps its direction
    // and handle lengths there.
    for (int32_t offset : {-1, 1}) {
      TTrueTypePoint* p = neighbour(aPointIndex, offset);
      if (p && !p->OnCurve) p->Coordinate = p->Coordinate.Add(v);
    }
    return preview;
  }
  TTrueTypePoint* before = neighbour(aPointIndex, -1);
  // A control point belongs to the on-curve point next to it, and the one before is preferred. The
  // opposite control point then lies two places away on the same side, just past that anchor.
  const int32_t side = before && before->OnCurve ? -1 : 1;
  TTrueTypePoint* anchor = side < 0 ? before : neighbour(aPointIndex, 1);
  if (!anchor || !anchor->OnCurve) return preview;
  TTrueTypePoint* other = neighbour(aPointIndex, 2 * side);
  if (other && other != moved && !other->OnCurve) {
    const TCoordinatePoint a = anchor->Coordinate;
    // The opposite control point is mirrored through the anchor, which keeps the join smooth with
    // equal handles. With the anchor at (100, 100) and the moved point at (130, 110), it goes to
    // (70, 90).
    other->Coordinate = a.Subtract(moved->Coordinate.Subtract(a));
  }
  return preview;
}

void StartDragAtPointer(const TSnapContext& aContext, TDragData& aDragData, int32_t aX, int32_t aY) {
  aDragData.MoveTo(CanvasToUnits(*aContext.View, float(aX), float(aY)));
  SnapDrag(aContext, aDragData);
  // The start is taken from the end only after snapping, so the drag begins with zero length at
  // the snapped position and not at the raw pointer.
  aDragData.SnapStart(aDragData.PointEndUnits());
}

bool IsInsideCanvas(const IGlyphEditView& aView, int32_t aX, int32_t aY) {
  // The far edges are excluded: a canvas 800 pixels wide accepts x from 0 to 799.
  return aX >= 0 && aX < aView.GetCanvasWidth() && aY >= 0 && aY < aView.GetCanvasHeight();
}

}  // namespace vc
