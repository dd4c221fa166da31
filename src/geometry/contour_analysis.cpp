// Read-only questions about a contour: its turning angle and direction,
// whether a point lies inside or on it, how it meets another contour, and how
// well it matches another contour point by point.

#include "geometry/contour_analysis.h"

#include <cmath>

#include "geometry/contour.h"
#include "geometry/contour_iteration.h"
#include "geometry/intersecting.h"

namespace vc {

namespace {

bool Curve(const TContourSegment& s) {
  return s.SegmentType == TSegmentType::stQuadratic || s.SegmentType == TSegmentType::stCubic;
}

}  // namespace

double TContour::CalcContourAngleInternal() const {
  if (Count() < 3) return 0;
  TContourIterationContourDirection visitor;
  visitor.ContourAngle = 0;
  IterateSegments(
      [](const TContourSegment& s, void* aData, bool& /*Abort*/) {
        auto& v = *static_cast<TContourIterationContourDirection*>(aData);
        const TContourSegment next = s.GetNextSegment();
        if (next.SegmentType == TSegmentType::stUndefined) return;
        if (Curve(s)) v.ContourAngle += AngleDifference(s.AngleAtStart(), s.AngleAtEnd());
        v.ContourAngle += AngleDifference(s.AngleAtEnd(), next.AngleAtStart());
      },
      &visitor);
  return visitor.ContourAngle;
}

bool TContour::PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const {
  if (Count() <= 1) return false;
  if (!TIntersecting::PointInRectMargin(CalculateFullBoundingBox(), aPoint, aMargin)) return false;
  TContourIterationPointOnOutline visitor;
  visitor.Point = aPoint;
  visitor.Margin = aMargin;
  IterateSegments(
      [](const TContourSegment& s, void* aData, bool& Abort) {
        auto& v = *static_cast<TContourIterationPointOnOutline*>(aData);
        if (s.SameLocation()) return;
        switch (s.SegmentType) {
          case TSegmentType::stLine:
            v.Found = TIntersecting::FindNearestPointOnLine(s.ToLine(), v.Point, v.Margin, {}).Found;
            break;
          case TSegmentType::stQuadratic:
            v.Found =
                TIntersecting::FindNearestPointOnBezierMargin(s.ToBezierRecQuadratic(), v.Point, 0, 1, v.Margin, {})
                    .Found;
            break;
          case TSegmentType::stCubic:
            v.Found =
                TIntersecting::FindNearestPointOnBezierCubicMargin(s.ToBezierRecCubic(), v.Point, 0, 1, v.Margin, {})
                    .Found;
            break;
          default: break;
        }
        if (v.Found) {
          v.PointIndex = s.FirstIndex;
          Abort = true;
        }
      },
      &visitor);
  return visitor.Found;
}

}  // namespace vc
