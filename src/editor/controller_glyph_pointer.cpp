/*
 * Holds the decisions of the pointer handling as free functions that get what they need through
 * their parameters. Mode and handle tables map one enum value to a started mode or a cursor; the
 * hit tests convert pixels to font units before measuring, so their reach on screen does not
 * depend on the zoom. Only the stepping function changes an object it is given, the layer
 * selection.
 */
#include "editor/controller_glyph_pointer.h"

#include <cmath>
#include <cstdlib>

#include "editor/editor_cursor_numbers.h"
#include "editor/glyphedit_common.h"
#include "geometry/contour.h"
#include "geometry/intersecting.h"
#include "geometry/point_selection.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/utils_format.h"

namespace vc {

using M = TGlyphMode;

// Writes aTransition only when it returns true; otherwise the caller's value stays as it was. A
// new press mode needs a case here, or dragging will not advance it.
bool DragTransitionOf(TGlyphMode aMode, TDragTransition& aTransition) {
  switch (aMode) {
    case M::GM_None: aTransition = {1, M::GM_RectangleSelectionStarted}; return true;
    case M::GM_ZoomInStart: aTransition = {1, M::GM_ZoomInStarted}; return true;
    case M::GM_MarqueeZoomStart: aTransition = {1, M::GM_MarqueeZoomStarted}; return true;
    case M::GM_MoveBearingLeftStart: aTransition = {3, M::GM_MoveBearingLeftStarted}; return true;
    case M::GM_MoveBearingRightStart: aTransition = {3, M::GM_MoveBearingRightStarted}; return true;
    case M::GM_MoveBearingTopStart: aTransition = {3, M::GM_MoveBearingTopStarted}; return true;
    case M::GM_MoveBearingBottomStart: aTransition = {3, M::GM_MoveBearingBottomStarted}; return true;
    // Both press variants end in the same started mode, so whether the point was already selected
    // can no longer be told from the mode once the drag runs.
    case M::GM_MovePointsStart:
    case M::GM_MovePointsAlreadySelectedStart: aTransition = {4, M::GM_MovePointsStarted}; return true;
    case M::GM_MoveElementsStart:
    case M::GM_MoveElementsAlreadySelectedStart: aTransition = {4, M::GM_MoveElementsStarted}; return true;
    case M::GM_OutlineSelectedStart: aTransition = {4, M::GM_OutlineSelectedStarted}; return true;
    case M::GM_PointWorkingPointStart: aTransition = {4, M::GM_PointWorkingPointStarted}; return true;
    case M::GM_PointWorkingControlPointStart: aTransition = {4, M::GM_PointWorkingControlPointStarted}; return true;
    case M::GM_ContourWorkingPointStart: aTransition = {4, M::GM_ContourWorkingPointStarted}; return true;
    case M::GM_ContourWorkingControlPointStart:
      aTransition = {4, M::GM_ContourWorkingControlPointStarted};
      return true;
    case M::GM_MoveGuidelineDiagonalStart: aTransition = {2, M::GM_MoveGuidelineDiagonalStarted}; return true;
    // Turning a horizontal or vertical guideline makes it diagonal.
    case M::GM_MoveGuidelineDiagonalAngleStart:
    case M::GM_MoveGuidelineHorizontalAngleStart:
    case M::GM_MoveGuidelineVerticalAngleStart:
      aTransition = {2, M::GM_MoveGuidelineDiagonalAngleStarted};
      return true;
    case M::GM_GuidelineHorizontalStart: aTransition = {2, M::GM_GuidelineHorizontalStarted}; return true;
    case M::GM_GuidelineVerticalStart: aTransition = {2, M::GM_GuidelineVerticalStarted}; return true;
    case M::GM_MoveGuidelineHorizontalStart: aTransition = {2, M::GM_MoveGuidelineHorizontalStarted}; return true;
    case M::GM_MoveGuidelineVerticalStart: aTransition = {2, M::GM_MoveGuidelineVerticalStarted}; return true;
    case M::GM_NewObjectStart: aTransition = {4, M::GM_NewObjectStarted}; return true;
    case M::GM_MoveAnchorStart: aTransition = {5, M::GM_MoveAnchorStarted}; return true;
    case M::GM_MoveArtworkStart: aTransition = {1, M::GM_MoveArtworkStarted}; return true;
    case M::GM_ArtworkWorkingPointStart: aTransition = {1, M::GM_ArtworkWorkingPointStarted}; return true;
    case M::GM_ArtworkRotateStart: aTransition = {1, M::GM_ArtworkRotateStarted}; return true;
    default: return false;
  }
}

int32_t ModeDefaultCursor(TGlyphMode aMode, TShiftState aShift, bool aZoomOutDefault, bool aEllipse) {
  const bool alt = (aShift & ShiftBit(TShiftStateItem::ssAlt)) != 0;
  switch (aMode) {
    case M::GM_ZoomInStart:
    // The inequality works as an exclusive or: Alt reverses whichever direction is the default.
    // With aZoomOutDefault true, holding Alt shows zoom in.
    case M::GM_ZoomInStarted: return alt != aZoomOutDefault ? cursors::crZoomOut : cursors::crZoomIn;
    case M::GM_MarqueeZoomStart:
    case M::GM_MarqueeZoomStarted: return aZoomOutDefault ? cursors::crZoomOut : cursors::crZoomIn;
    case M::GM_UserDefinedContour: return cursors::crAddContour;
    case M::GM_HandStart:
    case M::GM_HandStarted: return cursors::crHandPoint;
    case M::GM_FreehandStart:
    case M::GM_FreehandStarted: return cursors::crFreehand;
    case M::GM_MeasureStart:
    case M::GM_MeasureStarted: return cursors::crMeasure;
    case M::GM_FreeDrawStart:
    case M::GM_FreeDrawRestart: return cursors::crFreeDraw;
    case M::GM_FreeDrawStarted: return cursors::crFreeDrawBusy;
    case M::GM_KnifeStart:
    case M::GM_KnifeStarted: return cursors::crKnife;
    case M::GM_NewObjectStart:
    case M::GM_NewObjectStarted: return aEllipse ? cursors::crNewEllipse : cursors::crNewRectangle;
    default: return cursors::crDefault;
  }
}

// Opposite handles share a cursor because they resize along the same line. The corner pairs follow
// the screen, where y runs the other way from font units: wpLeftTop is drawn lower left, hence the
// NESW arrow.
int32_t ScaleHandleCursor(TWorkingPoint aHandle) {
  using W = TWorkingPoint;
  switch (aHandle) {
    case W::wpTop:
    case W::wpBottom: return cursors::crSizeNS;
    case W::wpRight:
    case W::wpLeft: return cursors::crSizeWE;
    case W::wpRightTop:
    case W::wpLeftBottom: return cursors::crSizeNWSE;
    case W::wpLeftTop:
    case W::wpRightBottom: return cursors::crSizeNESW;
    default: return 0;
  }
}

// Edge cursors are the reverse of the scale handles' ones, since a skew slides an edge along
// itself instead of pushing it outward.
int32_t RotateSkewHandleCursor(TWorkingPoint aHandle) {
  using W = TWorkingPoint;
  switch (aHandle) {
    case W::wpTop:
    case W::wpBottom: return cursors::crSizeWE;
    case W::wpRight:
    case W::wpLeft: return cursors::crSizeNS;
    case W::wpControlPoint: return cursors::crSizeAll;
    case W::wpLeftTop:
    case W::wpRightTop:
    case W::wpRightBottom:
    case W::wpLeftBottom: return cursors::crRotate;
    default: return 0;
  }
}

double MarqueeZoomFactor(const TPoint& aFirst, const TPoint& aLast, int32_t aWidth, int32_t aHeight,
                         int32_t aRulerSize, double aZoom, bool aDegenerateGuard, bool aInvert) {
  const double w = aWidth - aRulerSize;
  const double h = aHeight - aRulerSize;
  const double dx = std::abs(aLast.X - aFirst.X);
  const double dy = std::abs(aLast.Y - aFirst.Y);
  // A canvas no larger than the ruler has no usable area; returning the current zoom here also
  // keeps the divisions below away from zero. This value is not inverted.
  if (w <= 0 || h <= 0) return aZoom;
  double factor;
  // Example: with 800 by 600 usable pixels, a marquee of 200 by 100 takes shares of 0.25 and 0.17,
  // so the width decides and the factor is 800 / 200 = 4 times aZoom. Equal shares go to the
  // height, which is also where an empty marquee ends up, giving 100000.
  if (dx / w > dy / h)
    factor = aDegenerateGuard && dx < 0.5 ? 100000 : (dx > 0 ? w / dx * aZoom : 100000);
  else
    factor = aDegenerateGuard && dy < 0.5 ? 100000 : (dy > 0 ? h / dy * aZoom : 100000);
  // Inverts the whole factor, aZoom included: a ratio of 4 at zoom 2 gives 8, which becomes 0.125.
  if (aInvert) factor = std::fabs(factor) < 1e-7 ? 100000 : 1 / factor;
  return factor;
}

bool PointNearLine(const IGlyphEditView& aView, const TPoint& aCanvasPoint, const TCoordinatePoint& aLinePointUnits,
                   double aAngleDegrees, int32_t aMarginPixels) {
  const TCoordinatePoint p = CanvasToUnitsCP(aView, aCanvasPoint);
  // Converting two x positions and subtracting cancels the scroll offset and leaves only the
  // scale: at 2 pixels per unit, a margin of 6 pixels becomes 3 units.
  const double margin =
      std::fabs(aView.CanvasXToUnits(0) - aView.CanvasXToUnits(static_cast<float>(aMarginPixels)));
  return TIntersecting::DistancePointToLine(aLinePointUnits, aAngleDegrees, p) <= margin;
}

bool HitMetricLine(const IGlyphEditView& aView, const TMetricLineHitData& aData, const TPoint& aCanvasPoint,
                   int32_t aLine, int32_t aMarginPixels) {
  switch (aLine) {
    // Side-bearing lines pass through their x on the baseline (y 0) and lean with the italic
    // angle; at angle 0 they are vertical.
    case 1:
      return aData.ShowLeft &&
             PointNearLine(aView, aCanvasPoint, {aData.LeftX, 0}, aData.ItalicAngle + 90, aMarginPixels);
    case 2:
      return aData.ShowRight &&
             PointNearLine(aView, aCanvasPoint, {aData.RightX, 0}, aData.ItalicAngle + 90, aMarginPixels);
    case 3:
      return aData.ShowTop &&
             PointNearLine(aView, aCanvasPoint, {0, static_cast<double>(RoundToInt(aData.VerticalOffset))}, 0,
                           aMarginPixels);
    case 4:
      // The offset is rounded before the advance height is taken off: 880.4 and 1000 give -120,
      // not -119.6.
      return aData.ShowBottom &&
             PointNearLine(aView, aCanvasPoint,
                           {0, static_cast<double>(RoundToInt(aData.VerticalOffset)) - aData.AdvanceHeight}, 0,
                           aMarginPixels);
    default: return false;
  }
}

std::string DiagonalGuidelineStatusText(const TDragData& aDrag) {
  const TCoordinatePoint pos = aDrag.GuidelinePos();
  return SafeFormat("Diagonal guideline: point 1 (%d, %d) angle %1.3f degrees",
                    {RoundToInt(pos.X), RoundToInt(pos.Y), aDrag.GuidelineAngle()});
}

bool StepSelectedItem(const TOutlineElements& aElements, TGlyphLayerSelection& aSelection,
                      TElementSelectionMode aMode, bool aForward, bool aReplace) {
  if (aMode == TElementSelectionMode::smElement) {
    bool changed = false;
    if (aSelection.ElementSelection().Count() == 0) {
      if (aElements.Count() > 0) {
        aSelection.SelectFirstElement();
        changed = true;
      }
    } else if (aElements.Count() > 0) {
      const int32_t count = aElements.Count();
      const int32_t first = aSelection.ElementSelection()[0].ElementIndex;
      // The remainder of a negative number is negative in C++, so count is added and the remainder
      // taken again. Stepping back from element 0 of 5: -1 % 5 is -1, plus 5 is 4, the last
      // element.
      const int32_t next = ((aForward ? first + 1 : first - 1) % count + count) % count;
      if (aReplace) aSelection.ClearElementSelection();
      aSelection.AddFirstElementSelection(next);
      changed = true;
    }
    // Set even when the outline has no elements and false is returned.
    aSelection.SetContourSelectionModeForw(TContourSelectionMode::csmResize);
    return changed;
  }
  if (aMode != TElementSelectionMode::smPoint) return false;
  if (aSelection.PointSelection().Count() == 0) {
    aSelection.SelectFirstPoint();
    return aSelection.PointSelection().Count() > 0;
  }
  // Taken by value, because clearing the selection below would otherwise empty the list it is read
  // from.
  const TPointSelectionItem first = aSelection.PointSelection()[0];
  // The selection may name an element the outline does not have; that index must be rejected
  // before it is used.
  if (!aElements.ValidIndex(first.ElementIndex)) return false;
  const TOutlinePath* path = aElements[first.ElementIndex]->AsPath();
  if (!path || path->Contour().Count() == 0) return false;
  // The neighbour can be -1 or one past the last point, so RealIndex must bring it back onto the
  // contour; the empty contour was ruled out above.
  const int32_t next =
      static_cast<int32_t>(path->Contour().RealIndex(aForward ? first.PointIndex + 1 : first.PointIndex - 1));
  if (aReplace) aSelection.ClearPointSelection();
  aSelection.AddFirstPointSelection(first.ElementIndex, next);
  return true;
}

int32_t DecorationHitAt(const TDecorationHitContoursV2* aHitContours, const TCoordinatePoint& aPointUnits,
                        double aHitDistance) {
  if (!aHitContours) return -1;
  // Where several contours lie within reach, the lowest index wins. Records without a contour are
  // skipped but still count in the index.
  for (int32_t i = 0; i < aHitContours->Count(); ++i) {
    const TDecorationHitContourV2& record = aHitContours->Items(i);
    if (record.Contour && record.Contour->PointOnOutline(aPointUnits, aHitDistance)) return i;
  }
  return -1;
}

}  // namespace vc
