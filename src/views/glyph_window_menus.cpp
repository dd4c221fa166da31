#include "views/glyph_window_menus.h"

namespace vc {

TElementMenuFlags ElementMenuFlags(const TElementMenuInput& aInput) {
  TElementMenuFlags f;
  // Shown for any layer: the guideline and the source of a decoration.
  f.BoundingGuidelines = !aInput.SelectedElements.empty();
  f.DecorationSource = aInput.DecorationAtPoint;
  if (!aInput.Master) return f;
  f.AddDecoration = aInput.SingleOnCurvePoint && !aInput.DecorationAtPoint;
  f.RemoveDecoration = aInput.DecorationAtPoint;
  f.DecomposeCorner = aInput.DecorationAtPoint && aInput.CornerAtPoint;
  if (aInput.Mode == TElementSelectionMode::smElement) {
    const auto n = static_cast<int32_t>(aInput.SelectedElements.size());
    f.Any = n >= 1;
    f.OneComponent = n == 1 && aInput.SingleIsComponent;
    // Several selected but not all may move either way; one moves towards
    // the end it is not at.
    const bool several = n > 1 && n < aInput.ElementCount;
    f.ToFront = (n == 1 && aInput.SelectedElements[0] > 0) || several;
    f.ToBack = (n == 1 && aInput.SelectedElements[0] < aInput.ElementCount - 1) || several;
    f.ElementAlign = n > 1;
    f.ElementDistribute = n > 2;
    f.Mask = f.Any;
    f.Stroke = f.Any && aInput.SelectedHasContour;
    f.DecomposeMask = f.Any && aInput.OutlineHasMask;
    f.DecomposeStroke = f.Any && aInput.OutlineHasStroke;
  } else if (aInput.Mode == TElementSelectionMode::smPoint) {
    const int32_t p = aInput.SelectedPoints;
    f.Points = p >= 1;
    f.PointAlign = p > 1;
    f.PointDistribute = p > 2;
    f.Join = p == 2 || p == 4;
    f.Split = p == 2 && aInput.PointsOnOneContour;
    f.Overlap = p > 1;
    f.PointOps = true;
  }
  return f;
}

TColorMenuOrder ColorMenuOrder(int32_t aSelectedCount, int32_t aSelected, int32_t aCount) {
  TColorMenuOrder o;
  if (aSelectedCount != 1 || aSelected < 0 || aSelected >= aCount) return o;
  o.ToFront = aSelected < aCount - 1;
  o.ToBack = aSelected > 0;
  return o;
}

std::vector<TBoundingGuideline> BoundingGuidelines(TElementSelectionMode aMode,
                                                   const std::vector<TCoordinatePoint>& aPoints,
                                                   const TDoubleRect& aBounds) {
  using G = TGuideType;
  const auto r = [](double aValue) { return static_cast<double>(RoundToInt(aValue)); };
  std::vector<TBoundingGuideline> result;
  if (aMode == TElementSelectionMode::smPoint) {
    if (aPoints.size() == 1) {
      result.push_back({G::gtVertical, r(aPoints[0].X), 0, 0, 0});
      result.push_back({G::gtHorizontal, 0, r(aPoints[0].Y), 0, 0});
    } else if (aPoints.size() == 2) {
      const double x1 = r(aPoints[0].X), y1 = r(aPoints[0].Y), x2 = r(aPoints[1].X), y2 = r(aPoints[1].Y);
      if (x1 == x2)
        result.push_back({G::gtVertical, x1, 0, 0, 0});
      else if (y1 == y2)
        result.push_back({G::gtHorizontal, 0, y1, 0, 0});
      else
        result.push_back({G::gtDiagonalPoints, x1, y1, x2, y2});
    }
  } else if (aMode == TElementSelectionMode::smElement) {
    result.push_back({G::gtVertical, r(aBounds.Left), 0, 0, 0});
    result.push_back({G::gtVertical, r(aBounds.Right), 0, 0, 0});
    result.push_back({G::gtHorizontal, 0, r(aBounds.Top), 0, 0});
    result.push_back({G::gtHorizontal, 0, r(aBounds.Bottom), 0, 0});
  }
  return result;
}

}  // namespace vc
