#include "views/glyph_window_menus.h"

namespace vc {

TElementMenuFlags ElementMenuFlags(const TElementMenuInput& aInput) {
  TElementMenuFlags f;
  if (!aInput.Master) return f;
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

}  // namespace vc
