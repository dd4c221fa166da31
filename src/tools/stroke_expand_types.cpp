/*
 * Solves a line crossing by cross products, ranks a contour by its highest curve degree and maps
 * stored numbers to cap kinds.
 */
#include "tools/stroke_expand_types.h"

#include <cmath>

namespace vc {

bool StrokeLineIntersection(const merge::TMergePoint& aA, const merge::TMergePoint& aD1, const merge::TMergePoint& aB,
                            const merge::TMergePoint& aD2, merge::TMergePoint& aX) {
  const double c = aD1.X * aD2.Y - aD1.Y * aD2.X;
  // Written negated so that a NaN cross product also counts as parallel.
  if (!(std::fabs(c) >= 1e-12)) return false;
  const merge::TMergePoint ab = aB - aA;
  // Crossing with aD2 removes the second line's parameter: for (0,0) along (1,0) and (3,2) along
  // (0,1), c is 1, t is 3 and aX is (3,0).
  const double t = (ab.X * aD2.Y - ab.Y * aD2.X) / c;
  aX = aA + aD1 * t;
  return true;
}

int32_t StrokeContourCurveKind(const merge::TContour* aContour) {
  if (aContour == nullptr) return 0;
  int32_t kind = 0;
  for (const merge::TCurveSegment& s : aContour->Segments()) {
    if (s.Kind == merge::TSegmentKind::skCubic) return 2;
    if (s.Kind == merge::TSegmentKind::skQuadratic) kind = 1;
  }
  return kind;
}

TCapKind IntToCapKind(int32_t aValue) {
  switch (aValue) {
    case 1:
      return TCapKind::ckRound;
    case 2:
      return TCapKind::ckInsetRound;
    case 3:
      return TCapKind::ckSquare;
    case 4:
      return TCapKind::ckCalligraphic;
    default:
      return TCapKind::ckButt;
  }
}

}  // namespace vc
