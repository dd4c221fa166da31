/*
 * Answers questions about one contour piece from its own copies of up to four points, with
 * SegmentType deciding which of them count. The angle methods pick a helper point near an end and
 * measure from there, going through the Bezier conversions for curves. The stepping methods go
 * back to the contour behind Source instead, so Source must be set and still alive when they are
 * called. Pull and the rounding methods change the segment's own points and leave the contour as
 * it is.
 */
#include "geometry/contour_segment.h"

#include "geometry/contour.h"
#include "geometry/intersecting.h"
#include "runtime/utils_exceptions.h"

namespace vc {

namespace {
// Relies on the order of TSegmentType, where each type after stPoint uses one point more than the
// type before it. A line passes for stPoint and stLine but not for stQuadratic, so its third and
// fourth points read as (0, 0). Reordering the enum would break all four getters.
bool Uses(const TContourSegment& s, TSegmentType aFrom) {
  return s.SegmentType != TSegmentType::stUndefined && s.SegmentType >= aFrom;
}
}  // namespace

TCoordinatePoint TContourSegment::GetPoint1() const { return Uses(*this, TSegmentType::stPoint) ? fPoint1 : TCoordinatePoint{}; }
TCoordinatePoint TContourSegment::GetPoint2() const { return Uses(*this, TSegmentType::stLine) ? fPoint2 : TCoordinatePoint{}; }
TCoordinatePoint TContourSegment::GetPoint3() const {
  return Uses(*this, TSegmentType::stQuadratic) ? fPoint3 : TCoordinatePoint{};
}
TCoordinatePoint TContourSegment::GetPoint4() const { return Uses(*this, TSegmentType::stCubic) ? fPoint4 : TCoordinatePoint{}; }

TCoordinatePoint TContourSegment::LastPoint() const {
  switch (SegmentType) {
    case TSegmentType::stPoint: return fPoint1;
    case TSegmentType::stLine: return fPoint2;
    case TSegmentType::stQuadratic: return fPoint3;
    case TSegmentType::stCubic: return fPoint4;
    default: return TCoordinatePoint{};
  }
}

TCoordinatePoint TContourSegment::PointBeforeLast() const {
  switch (SegmentType) {
    case TSegmentType::stPoint:
    case TSegmentType::stLine: return fPoint1;
    case TSegmentType::stQuadratic: return fPoint2;
    case TSegmentType::stCubic: return fPoint3;
    default: return TCoordinatePoint{};
  }
}

TCoordinatePoint TContourSegment::PointCloseToEnd() const {
  switch (SegmentType) {
    case TSegmentType::stPoint:
    case TSegmentType::stLine: return fPoint1;
    // The conversion throws for another type, but the switch has already settled the type here.
    case TSegmentType::stQuadratic: return PointNearQuadraticEnd(ToBezierRecQuadratic());
    case TSegmentType::stCubic: return PointNearCubicEnd(ToBezierRecCubic());
    default: return TCoordinatePoint{};
  }
}

TCoordinatePoint TContourSegment::PointCloseToStart() const {
  switch (SegmentType) {
    case TSegmentType::stLine: return fPoint2;
    case TSegmentType::stQuadratic: return PointNearQuadraticStart(ToBezierRecQuadratic());
    case TSegmentType::stCubic: return PointNearCubicStart(ToBezierRecCubic());
    default: return TCoordinatePoint{};
  }
}

double TContourSegment::AngleAtEnd() const { return PointAngle(PointCloseToEnd(), LastPoint()); }

double TContourSegment::AngleAtStart() const {
  if (SegmentType == TSegmentType::stUndefined) return 0;
  return PointAngle(PointCloseToStart(), fPoint1);
}

bool TContourSegment::PointIsFirst(const TCoordinatePoint& aPoint) const {
  return TIntersecting::SamePointEx(aPoint, GetPoint1());
}

bool TContourSegment::PointIsLast(const TCoordinatePoint& aPoint) const {
  return TIntersecting::SamePointEx(aPoint, LastPoint());
}

bool TContourSegment::PointIsFirstOrLast(const TCoordinatePoint& aPoint) const {
  return PointIsFirst(aPoint) || PointIsLast(aPoint);
}

bool TContourSegment::SameLocation() const {
  switch (SegmentType) {
    case TSegmentType::stLine: return fPoint1.IsEqual(fPoint2);
    case TSegmentType::stQuadratic:
      // Every pair is compared because equality within a tolerance does not carry over: points at
      // 0, 0.8e-7 and 1.6e-7 match their neighbours while the outer two differ.
      return fPoint1.IsEqual(fPoint2) && fPoint1.IsEqual(fPoint3) && fPoint2.IsEqual(fPoint3);
    case TSegmentType::stCubic:
      return fPoint1.IsEqual(fPoint2) && fPoint1.IsEqual(fPoint3) && fPoint1.IsEqual(fPoint4) &&
             fPoint2.IsEqual(fPoint3) && fPoint2.IsEqual(fPoint4) && fPoint3.IsEqual(fPoint4);
    default: return false;
  }
}

TLineDouble TContourSegment::ToLine() const { return TLineDouble{fPoint1, fPoint2}; }

TBezierQuadratic TContourSegment::ToBezierRecQuadratic() const {
  if (SegmentType != TSegmentType::stQuadratic) throw Exception("Wrong bezier curver type");
  return TBezierQuadratic{fPoint1, fPoint2, fPoint3};
}

TBezierCubic TContourSegment::ToBezierRecCubic() const {
  if (SegmentType != TSegmentType::stCubic) throw Exception("Wrong bezier curver type");
  return TBezierCubic{fPoint1, fPoint2, fPoint3, fPoint4};
}

int32_t TContourSegment::OffsetFromFirstIndex(int32_t aOffset) const {
  // Widened to 64 bits before adding, so a large offset cannot overflow before RealIndex wraps it.
  // With 10 points, FirstIndex 8 and offset 5 lead to index 3.
  return Source->RealIndex(static_cast<int64_t>(FirstIndex) + aOffset);
}

// Indexes normally grow along a segment. The closing line of a four-point contour runs from index
// 3 to index 0, and 0 <= 3 marks it as wrapping.
bool TContourSegment::IsLastIndex(int32_t /*aIndex*/) const { return LastIndex <= FirstIndex; }

TContourSegment TContourSegment::GetNextSegment() const {
  // A cubic covers its start and two control points, so its successor starts three indexes on.
  // Other types try the next index first and, if no segment starts there, the one after it, which
  // steps over a quadratic's control point.
  const int32_t step = SegmentType == TSegmentType::stCubic ? 3 : 1;
  TContourSegment next = Source->SegmentAt(Source->RealIndex(static_cast<int64_t>(FirstIndex) + step));
  if (next.SegmentType == TSegmentType::stUndefined)
    next = Source->SegmentAt(Source->RealIndex(static_cast<int64_t>(FirstIndex) + step + 1));
  return next;
}

TContourSegment TContourSegment::GetPrevSegment() const {
  TContourSegment prev;
  // Three steps back are enough to pass the two control points of a cubic. If none of the three
  // indexes starts a segment, the last undefined result is returned, so callers have to check
  // SegmentType.
  for (int32_t back = 1; back <= 3; ++back) {
    prev = Source->SegmentAt(Source->RealIndex(static_cast<int64_t>(FirstIndex) - back));
    if (prev.SegmentType != TSegmentType::stUndefined) break;
  }
  return prev;
}

void TContourSegment::Pull() {
  if (SegmentType == TSegmentType::stQuadratic) {
    // For (0, 0), (10, 20), (20, 0) the chord's midpoint is (10, 0), and the control point moves
    // to (10, 10). The ends stay put, so neighbouring segments still join.
    const TCoordinatePoint m = TIntersecting::PointBetween(fPoint1, fPoint3);
    fPoint2 = TIntersecting::PointBetween(fPoint2, m);
  } else if (SegmentType == TSegmentType::stCubic) {
    const TCoordinatePoint m = TIntersecting::PointBetween(fPoint1, fPoint4);
    fPoint2 = TIntersecting::PointBetween(fPoint2, m);
    fPoint3 = TIntersecting::PointBetween(fPoint3, m);
  }
}

void TContourSegment::RoundAll() {
  const bool quadratic = SegmentType == TSegmentType::stQuadratic;
  // An implied end is the midpoint of two control points and may be fractional: between 3 and 4 it
  // lies at 3.5. Rounding it would move it off that midpoint.
  if (!(quadratic && FirstPointVirtual())) fPoint1 = fPoint1.Round();
  fPoint2 = fPoint2.Round();
  if (!(quadratic && LastPointVirtual())) fPoint3 = fPoint3.Round();
  fPoint4 = fPoint4.Round();
}

void TContourSegment::RoundAllIncludingVirtual() {
  fPoint1 = fPoint1.Round();
  fPoint2 = fPoint2.Round();
  fPoint3 = fPoint3.Round();
  fPoint4 = fPoint4.Round();
}

}  // namespace vc
