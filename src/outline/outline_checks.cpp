// The outline-level checks and clean-ups over the element list: the
// extremes search, the size gate of validation and the direction and
// duplicate repairs.

#include <algorithm>

#include "geometry/coordinate_list.h"
#include "outline/outline_base.h"
#include "outline/outline_issues.h"

namespace vc {

// The box is measured once, so each contour is given the same one. The loop has no early exit:
// found only records that some contour answered true, and the later contours still get their turn
// to add to aOffCurveExtremePoints.
bool TOutlineBase::NeedsAddOnCurveExtremes(TCoordinateList& aOffCurveExtremePoints, bool aLocal) {
  const TDoubleRect box = BoundingBoxOn();
  bool found = false;
  for (TContour* c : fElements->OutlineContours())
    if (c->InsertOnCurveExtremePoints(false, &aOffCurveExtremePoints, aLocal, true, box)) found = true;
  return found;
}

bool TOutlineBase::AllowValidation() const {
  const TValidationParameters p = ValidationParameters();
  // Each limit is inclusive and applies to the larger of the two counts, so 10 own points and 500
  // composite points are judged as 500.
  const int32_t points = std::max(NumberOfPoints(), NumberOfCompositePoints());
  const int32_t contours = std::max(NumberOfContours(), NumberOfCompositeContours());
  return points <= p.ValidationMaxNumberOfPoints && contours <= p.ValidationMaxNumberOfContours &&
         NumberOfComponentsElements() <= p.ValidationMaxNumberOfCompositeGlyphMembers;
}

bool TOutlineBase::CorrectContourDirections() {
  TElementSelection wrong, overlapping;
  if (!CheckContourDirection(wrong, overlapping)) return false;
  return fElements->ReverseContours(wrong, 0);
}

bool TOutlineBase::RemoveDuplicateElements() {
  // Both results are stored before they are combined; calling the two directly around || would
  // skip the components whenever a contour had been removed.
  const bool contours = RemoveDuplicateContours();
  const bool components = RemoveDuplicateComponents();
  return contours || components;
}

}  // namespace vc
