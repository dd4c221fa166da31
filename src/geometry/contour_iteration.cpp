/*
 * Collects results about contours: crossings between segments, suspicious points, the summed
 * turning angle and extremes. The output lists are optional, so a null list drops the details
 * while the flag or count is still updated. The angle sum carries state between calls, so its
 * angles must arrive in contour order.
 */
#include "geometry/contour_iteration.h"

#include <cmath>
#include <optional>

#include "geometry/point_selection.h"

namespace vc {

namespace {

// The points before, at and after a crossing at aCross of one segment; none
// when the crossing lies inside a curve.
std::optional<TCrossArea> CrossAreaOf(const TCoordinatePoint& aCross, const TContourSegment& s) {
  if (s.SegmentType == TSegmentType::stLine) {
    if (s.PointIsFirst(aCross)) return TCrossArea{s.GetPrevSegment().PointCloseToEnd(), aCross, s.fPoint2};
    if (s.PointIsLast(aCross)) return TCrossArea{s.PointCloseToEnd(), aCross, s.GetNextSegment().PointCloseToStart()};
    return TCrossArea{s.fPoint1, aCross, s.fPoint2};
  }
  // A curve gives an area only at its ends; a crossing in its interior falls through to nullopt.
  if (s.SegmentType == TSegmentType::stQuadratic || s.SegmentType == TSegmentType::stCubic) {
    if (s.PointIsFirst(aCross)) return TCrossArea{s.GetPrevSegment().PointCloseToEnd(), aCross, s.PointCloseToStart()};
    if (s.PointIsLast(aCross)) return TCrossArea{s.PointCloseToEnd(), aCross, s.GetNextSegment().PointCloseToStart()};
  }
  return std::nullopt;
}

void AddOnce(TCoordinateList* aList, const TCoordinatePoint& aPoint) {
  if (aList) aList->AddCoordinateUnique(aPoint);
}

}  // namespace

void TContourIterationIntersecting::ProcessMatch(const TCoordinatePoint& aCrossPoint, const TContourSegment& aSegment1,
                                                 const TContourSegment& aSegment2) {
  const std::optional<TCrossArea> a1 = CrossAreaOf(aCrossPoint, aSegment1);
  const std::optional<TCrossArea> a2 = CrossAreaOf(aCrossPoint, aSegment2);
  // Without both areas a touch can't be shown, so a match inside a curve counts as an
  // intersection. A touch returns before Intersecting is set.
  if (a1 && a2 && TIntersecting::TouchingCrossAreas(*a1, *a2)) {
    AddOnce(TouchingPoints, aCrossPoint);
    return;
  }
  Intersecting = true;
  AddOnce(TheIntersectingPoints, aCrossPoint);
}

void TContourIterationCheckRedundantPointsCubic::SetSuspiciousPoint(int32_t aIndex) {
  ++SuspiciousPointCount;
  if (SuspiciousPoints) SuspiciousPoints->AddSelection(ContourIndex, aIndex);
}

void TContourIterationContourDirection::AddAngle(double aAngle) {
  if (Done) return;
  if (FirstAngle) {
    FirstAngle = false;
  } else {
    // Wraps the turn into (-180, 180]: from 170 to -170 gives -340, which becomes 20.
    double d = aAngle - PreviousAngle;
    if (d <= -180)
      d += 360;
    else if (d > 180)
      d -= 360;
    // Near-reversals have no clear turning side and are left out of the sum, but the next turn is
    // still measured from this angle.
    if (std::fabs(d) < 179.95) ContourAngle += d;
  }
  PreviousAngle = aAngle;
  if (LastAngle) Done = true;
}

void TContourIterationExtremes::AddToExtremeList(const TCoordinatePoint& aPoint) {
  // Counts repeated points too, so the count can exceed the list's size.
  ++ExtremesCount;
  if (ExtremePoints) ExtremePoints->AddCoordinateUnique(aPoint);
}

void TContourIterationExtremes::PerformAddToContour(const TCoordinatePoint& aPoint, bool OnCurve) {
  if (PerformMethod) Contour->AddNewCoordinatePoint(aPoint, OnCurve, {});
}

}  // namespace vc
