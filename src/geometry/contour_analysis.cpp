// Read-only questions about a contour: its turning angle and direction,
// whether a point lies inside or on it, how it meets another contour, and how
// well it matches another contour point by point.

#include "geometry/contour_analysis.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "geometry/contour.h"
#include "geometry/contour_editing.h"
#include "geometry/contour_iteration.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "geometry/intersecting.h"
#include "geometry/poly_poly_gon_unit.h"

namespace vc {

namespace {

// Marks the kinds whose tangent can change between start and end; the angle sum adds an extra turn
// for these.
bool Curve(const TContourSegment& s) {
  return s.SegmentType == TSegmentType::stQuadratic || s.SegmentType == TSegmentType::stCubic;
}

// A copy of aContour with on-curve points at every curve extreme.
std::unique_ptr<TContour> CopyWithExtremes(const TContour& aContour) {
  // Inserting extremes changes a contour, so the const queries here work on a copy. Between
  // neighbouring extremes a curve's tangent stays within one quadrant, which keeps the angle from
  // start to end a true measure of its turn.
  auto copy = std::make_unique<TContour>(aContour.BezierCurve());
  copy->Assign(aContour);
  // With Local true the extremes are not filtered by the glyph box, so an empty rectangle will do.
  copy->InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
  return copy;
}

using TLocation = TContourIterationLocationNext::TPointLocation;

// Near-equal heights are sorted out first, so rounding noise in a coordinate does not put a point
// above or below the line it lies on.
TLocation LocationOf(const TCoordinatePoint& aStart, double aY) {
  if (SameValueE7(aStart.Y, aY)) return TLocation::plSame;
  return aStart.Y > aY ? TLocation::plAbove : TLocation::plBelow;
}

// The location of the first segment start from aFrom to the end of the
// contour, then from its beginning, that lies above or below aY.
TLocation NextLocation(const TContour& aContour, int32_t aFrom, double aY) {
  // The visitor carries the height in and the location out through the untyped data pointer,
  // because the walk callback captures nothing.
  TContourIterationLocationNext visitor;
  visitor.Point = CoordinatePoint(0, aY);
  const TContourGetSegmentProc find = [](const TContourSegment& s, void* aData, bool& Abort) {
    auto& v = *static_cast<TContourIterationLocationNext*>(aData);
    const TLocation l = LocationOf(s.GetPoint1(), v.Point.Y);
    if (l != TLocation::plSame) {
      v.PointLocation = l;
      Abort = true;
    }
  };
  aContour.IterateSegmentRange(aFrom, aContour.Count() - 1, find, &visitor);
  // The second walk may pass over the first range again; that does no harm, since those starts
  // were found to lie on the line. If no start lies off it, the visitor's initial value is
  // returned.
  if (visitor.PointLocation == TLocation::plUndefined) aContour.IterateSegmentRange(0, aContour.Count() - 1, find, &visitor);
  return visitor.PointLocation;
}

// The crossings of one segment pair, in the order the intersection routine
// takes them: first the segment passed first.
struct TPairCrossings {
  // Both pointers refer to the segments the caller passed in, so a result must not outlive them.
  const TContourSegment* First = nullptr;
  const TContourSegment* Second = nullptr;
  std::vector<TCoordinatePoint> Points;
};

// Picks the intersection routine by the two segment kinds and records in which order the segments
// were passed, which may differ from A, B. Both must satisfy Testable, because a segment that is
// neither line nor quadratic is read as a cubic here.
TPairCrossings CrossSegments(const TContourSegment& A, const TContourSegment& B, const TCoordinateList& aExcludes) {
  TPairCrossings r;
  TCoordinateList unused;
  auto lineWithCurve = [&](const TContourSegment& aLine, const TContourSegment& aCurve) {
    r.First = &aLine;
    r.Second = &aCurve;
    TIntersectingLineBezier found;
    if (aCurve.SegmentType == TSegmentType::stQuadratic)
      TIntersecting::IntersectingBezierWithDoubleLine(aCurve.ToBezierRecQuadratic(), aLine.ToLine(), aExcludes, unused,
                                                      found);
    else
      TIntersecting::IntersectingBezierCubicWithDoubleLine(aCurve.ToBezierRecCubic(), aLine.ToLine(), aExcludes,
                                                           unused, found);
    for (const auto& m : found.Match) r.Points.push_back(m.CrossPoint);
  };
  // A mixed pair must arrive with the quadratic first: if only the second were quadratic, both
  // would be converted as cubics. The dispatch below keeps to this.
  auto curves = [&](const TContourSegment& aFirst, const TContourSegment& aSecond) {
    r.First = &aFirst;
    r.Second = &aSecond;
    TIntersectingBeziers found;
    const bool q1 = aFirst.SegmentType == TSegmentType::stQuadratic;
    const bool q2 = aSecond.SegmentType == TSegmentType::stQuadratic;
    if (q1 && q2)
      TIntersecting::IntersectingBeziers(aFirst.ToBezierRecQuadratic(), aSecond.ToBezierRecQuadratic(), aExcludes,
                                         unused, found);
    else if (q1)
      TIntersecting::IntersectingBezierQuadraticCubic(aFirst.ToBezierRecQuadratic(), aSecond.ToBezierRecCubic(),
                                                      aExcludes, unused, found);
    else
      TIntersecting::IntersectingBeziersCubic(aFirst.ToBezierRecCubic(), aSecond.ToBezierRecCubic(), aExcludes, unused,
                                              found);
    for (const auto& m : found.Match) r.Points.push_back(m.CrossPoint);
  };
  const bool lineA = A.SegmentType == TSegmentType::stLine;
  const bool lineB = B.SegmentType == TSegmentType::stLine;
  if (lineA && lineB) {
    r.First = &A;
    r.Second = &B;
    TCoordinatePoint cross;
    // Two lines yield at most one crossing, so there is no match list to copy.
    if (TIntersecting::IntersectingLines(A.ToLine(), B.ToLine(), aExcludes, cross)) r.Points.push_back(cross);
  } else if (lineA) {
    lineWithCurve(A, B);
  } else if (lineB) {
    lineWithCurve(B, A);
  } else if (A.SegmentType == TSegmentType::stQuadratic && B.SegmentType == TSegmentType::stCubic) {
    curves(A, B);
  } else {
    // Reached for two curves of the same kind and for a cubic A with a quadratic B. Swapping them
    // puts the quadratic first in the mixed case.
    curves(B, A);
  }
  return r;
}

// Guards CrossSegments against undefined segments and other kinds that it has no routine for.
bool Testable(const TContourSegment& s) {
  return s.SegmentType == TSegmentType::stLine || s.SegmentType == TSegmentType::stQuadratic ||
         s.SegmentType == TSegmentType::stCubic;
}

// The distance measure of CompareEx: |(C1 - P) - (C2 - Q)|.
double CenteredDistance(const TCoordinatePoint& C1, const TCoordinatePoint& P, const TCoordinatePoint& C2,
                        const TCoordinatePoint& Q) {
  // Each point is taken relative to its own centre, so shifting a whole contour costs nothing.
  // With centres (0, 0) and (100, 0), the points (3, 4) and (103, 4) both give (-3, -4), hence
  // distance 0.
  const TCoordinatePoint a = C1.Subtract(P);
  const TCoordinatePoint b = C2.Subtract(Q);
  return std::hypot(a.X - b.X, a.Y - b.Y);
}

// Maps step i of this contour to a cyclic index of the other one. With four points, StartIndex 2
// and the opposite direction, steps 0 to 3 visit 2, 1, 0, 3.
int32_t MatchIndex(const TComparedContours& aMatch, int64_t i, const TContour& aOther) {
  return aOther.RealIndex(aMatch.SameDirection ? aMatch.StartIndex + i : aMatch.StartIndex - i);
}

// The centres and visual boxes of the two contours of CompareEx.
struct TMatchFrame {
  // C1 and BB1 belong to the contour that CompareEx is called on, C2 and BB2 to its argument. They
  // are worked out once and shared by the scoring of each start and direction.
  TCoordinatePoint C1, C2;
  TDoubleRect BB1, BB2;
};

// Where a point lies in its contour's box: (X - Left) / width and (Bottom - Y) / height.
TCoordinatePoint RelativeInBox(const TCoordinatePoint& p, const TDoubleRect& aBox) {
  // A box with almost no extent on an axis gives 0 there instead of a division by nearly zero.
  // Otherwise X = 150 in a box with Left 100 and width 200 gives 0.25.
  const double w = aBox.GetWidth(), h = aBox.GetHeight();
  return {std::fabs(w) < 1e-4 ? 0 : (p.X - aBox.Left) / w, std::fabs(h) < 1e-4 ? 0 : (aBox.Bottom - p.Y) / h};
}

// The score of one start index and direction of CompareEx (lower is better).
TComparedContours ScoreMatch(const TContour& aSelf, const TContour& aOther, const TMatchFrame& f, bool aSame,
                             int32_t aStart) {
  // Expects two contours with the same, non-zero number of points; CompareEx checks this first.
  TComparedContours m;
  m.Valid = true;
  m.SameDirection = aSame;
  m.StartIndex = aStart;
  m.Score = 0;
  const int32_t n = aSelf.Count();
  // Starts with the predecessors of the first pair, so that step 0 also scores the midpoint of the
  // closing edge. For the opposite direction, step -1 of the other contour is StartIndex + 1, the
  // point that comes before it in that walk.
  TCoordinatePoint a0 = aSelf.RealPoint(-1)->Coordinate;
  TCoordinatePoint b0 = aOther[MatchIndex(m, -1, aOther)]->Coordinate;
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePoint* A = aSelf[i];
    const TTrueTypePoint* B = aOther[MatchIndex(m, i, aOther)];
    // One on-curve point paired with an off-curve point rules the whole pairing out. The score is
    // then only a partial sum and must not be compared.
    if (A->OnCurve != B->OnCurve) {
      m.Valid = false;
      return m;
    }
    const TCoordinatePoint ua = RelativeInBox(A->Coordinate, f.BB1);
    const TCoordinatePoint ub = RelativeInBox(B->Coordinate, f.BB2);
    const double r = std::hypot(ua.X - ub.X, ua.Y - ub.Y);
    // Edge midpoints count once; points weigh more the further apart they sit in their boxes. A
    // midpoint distance of 5, a point distance of 10 and r = 0.2 add 5 + 1.2 * 10 = 17.
    m.Score += CenteredDistance(f.C1, MidPoint(a0, A->Coordinate), f.C2, MidPoint(b0, B->Coordinate)) +
               (1 + r) * CenteredDistance(f.C1, A->Coordinate, f.C2, B->Coordinate);
    a0 = A->Coordinate;
    b0 = B->Coordinate;
  }
  return m;
}

}  // namespace

TPointInfo TContour::GetPointInfo(int32_t aIndex) const {
  TPointInfo info;
  // The index is cyclic, so -1 asks for the last point.
  const TTrueTypePoint* p = RealPoint(aIndex);
  info.Coordinate = p->Coordinate;
  info.OnCurve = p->OnCurve;
  // With two points the neighbours before and after are the same point, so smoothness has no
  // meaning. In that case, and for off-curve points, IsSmooth keeps its default.
  if (p->OnCurve && Count() > 2)
    info.IsSmooth = SmoothnessClass(PointBefore(RealIndex(aIndex))->Coordinate, p->Coordinate,
                                    PointAfter(RealIndex(aIndex))->Coordinate) != 0;
  return info;
}

namespace {

// Compares bit patterns rather than values: 0.0 and -0.0 count as different, and a NaN matches an
// identical NaN. A cached angle is thus reused only for identical input, and a mismatch merely
// costs a new calculation.
bool SameSegmentPoints(const TContourSegment& a, const TContourSegment& b) {
  const auto same = [](const TCoordinatePoint& p, const TCoordinatePoint& q) {
    return std::memcmp(&p.X, &q.X, sizeof p.X) == 0 && std::memcmp(&p.Y, &q.Y, sizeof p.Y) == 0;
  };
  return a.SegmentType == b.SegmentType && same(a.fPoint1, b.fPoint1) && same(a.fPoint2, b.fPoint2) &&
         same(a.fPoint3, b.fPoint3) && same(a.fPoint4, b.fPoint4);
}

}  // namespace

double TContour::CalcContourAngleInternal() const {
  // Fewer than three points are treated as having no turn at all.
  if (Count() < 3) return 0;
  // The angle sum over the segments in their order: each curve's turn from
  // start to end, then the turn from its end to the next segment's start.
  // Every angle is worked out once: the next segment is usually one already
  // met, whose start angle is taken when it has the same points.
  struct TAngles {
    TContourSegment Segment;
    double Start = 0;
    double End = 0;
  };
  std::vector<TAngles> segments;
  IterateSegments(
      [](const TContourSegment& s, void* aData, bool& /*Abort*/) {
        static_cast<std::vector<TAngles>*>(aData)->push_back({s, s.AngleAtStart(), s.AngleAtEnd()});
      },
      &segments);
  // Maps a point index to the first collected segment that starts there, or -1. It makes finding
  // the next segment a direct lookup instead of a search.
  std::vector<int32_t> byFirstIndex(static_cast<size_t>(Count()), -1);
  for (size_t k = 0; k < segments.size(); ++k) {
    const int32_t first = segments[k].Segment.FirstIndex;
    if (first >= 0 && first < Count() && byFirstIndex[static_cast<size_t>(first)] < 0)
      byFirstIndex[static_cast<size_t>(first)] = static_cast<int32_t>(k);
  }
  double angle = 0;
  for (const TAngles& a : segments) {
    const TContourSegment next = a.Segment.GetNextSegment();
    // A segment without a successor adds nothing, not even its own turn from start to end.
    if (next.SegmentType == TSegmentType::stUndefined) continue;
    double nextStart;
    const int32_t known = next.FirstIndex >= 0 && next.FirstIndex < Count()
                              ? byFirstIndex[static_cast<size_t>(next.FirstIndex)]
                              : -1;
    // The start index alone does not prove that it is the same segment, so the kind and the points
    // are compared before the stored angle is taken.
    if (known >= 0 && SameSegmentPoints(segments[static_cast<size_t>(known)].Segment, next))
      nextStart = segments[static_cast<size_t>(known)].Start;
    else
      nextStart = next.AngleAtStart();
    // A line has the same direction at both ends, so only its joint counts. A clockwise square
    // adds four joints of 90 and gives 360; a circle of four smooth quarter arcs gets its 360 from
    // the curves, with joints of 0.
    if (Curve(a.Segment)) angle += AngleDifference(a.Start, a.End);
    angle += AngleDifference(a.End, nextStart);
  }
  return angle;
}

bool PointNearSegment(const TContourSegment& s, const TCoordinatePoint& aPoint, double aMargin) {
  // A segment collapsed to one location has no direction to project on; such a location is left to
  // the neighbouring segments.
  if (s.SameLocation()) return false;
  switch (s.SegmentType) {
    case TSegmentType::stLine: return TIntersecting::FindNearestPointOnLine(s.ToLine(), aPoint, aMargin, {}).Found;
    case TSegmentType::stQuadratic:
      // The parameter range 0 to 1 covers the whole curve, ends included.
      return TIntersecting::FindNearestPointOnBezierMargin(s.ToBezierRecQuadratic(), aPoint, 0, 1, aMargin, {}).Found;
    case TSegmentType::stCubic:
      return TIntersecting::FindNearestPointOnBezierCubicMargin(s.ToBezierRecCubic(), aPoint, 0, 1, aMargin, {}).Found;
    default: return false;
  }
}

bool TContour::PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const {
  if (Count() <= 1) return false;
  // A cheap rejection by the box, widened by the margin, before the nearest-point searches on each
  // segment.
  if (!TIntersecting::PointInRectMargin(CalculateFullBoundingBox(), aPoint, aMargin)) return false;
  TContourIterationPointOnOutline visitor;
  visitor.Point = aPoint;
  visitor.Margin = aMargin;
  IterateSegments(
      [](const TContourSegment& s, void* aData, bool& Abort) {
        auto& v = *static_cast<TContourIterationPointOnOutline*>(aData);
        v.Found = PointNearSegment(s, v.Point, v.Margin);
        // The walk stops at the first segment within the margin, which need not be the nearest
        // one.
        if (v.Found) {
          v.PointIndex = s.FirstIndex;
          Abort = true;
        }
      },
      &visitor);
  return visitor.Found;
}

TContourDirection TContour::TryGetContourDirection() const {
  // This gives one of the two directions even when the turn is unclear: a sum of 0, as for an
  // empty contour, counts as clockwise. GetContourDirection reports cdUnknown for the same sum.
  return CopyWithExtremes(*this)->CalcContourAngleInternal() >= 0 ? TContourDirection::cdClockwise
                                                                  : TContourDirection::cdCounterClockwise;
}

TContourDirection TContour::GetContourDirection() const {
  // The helper inserts points into the contour it is given, so it gets a private copy.
  TContour copy(fBezierCurve);
  copy.Assign(*this);
  return DirectionWithExtremesInserted(copy);
}

// Changes aContour: the inserted extreme points stay in it, so callers pass a contour they can
// spare.
TContourDirection DirectionWithExtremesInserted(TContour& aContour) {
  aContour.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
  const TBezierCurve curve = aContour.BezierCurve();
  // The angle is the one of the copy taken through a TContourMSI and back. A
  // closed cubic contour that the TContourMSI would not start one point later
  // comes back with the same points in the same order: it is asked directly.
  const bool sameBack = curve == TBezierCurve::bcCubicCFF && aContour.Closed() &&
                        !(aContour.Count() >= 2 && !aContour.Items(0)->OnCurve && aContour.Items(1)->OnCurve);
  double a = 0;
  if (sameBack) {
    a = aContour.CalcContourAngleInternal();
  } else {
    TContourMSI msi(curve);
    msi.Assign(aContour);
    a = msi.CalcContourAngle();
  }
  // A simple loop turns about 360 either way and a figure eight about 0, so 180 lies halfway
  // between them. A sum of -360 gives cdCounterClockwise, one of 20 gives cdUnknown.
  if (a >= 180) return TContourDirection::cdClockwise;
  if (a <= -180) return TContourDirection::cdCounterClockwise;
  return TContourDirection::cdUnknown;
}

TContourDirection TContour::GetContourDirectionSure() const {
  // The splitting takes place in a separate list, so this contour keeps its points.
  TContourMSIList list(0);
  list.Add(*this);
  bool split = false;
  try {
    // A failure reported as Exception means "no sure answer" rather than an error for the caller;
    // exceptions of other types pass through.
    split = list.SplitSelfIntersectingContours();
  } catch (const Exception&) {
    split = false;  // the time limit or curves that cannot be combined
  }
  // Several remaining pieces could turn different ways, so no single direction would describe
  // them.
  if (!split || list.Count() != 1) return TContourDirection::cdNotCalculated;
  const double a = list.Get(0)->CalcContourAngle();
  // A turn this close to zero has no dependable sign. The bound is much lower than the 180 of
  // GetContourDirection, since the crossings have been split off by now.
  if (std::fabs(a) <= 30) return TContourDirection::cdNotCalculated;
  return a >= 0 ? TContourDirection::cdClockwise : TContourDirection::cdCounterClockwise;
}

// Tries each start index in both directions and keeps the best score per direction. That is 2n
// scorings of up to n point pairs: for 50 points, at most 100 * 50 = 5000 pairs.
TComparedContours TContour::CompareEx(const TContour& aContour) const {
  TComparedContours invalid;
  invalid.Valid = false;
  const int32_t n = Count();
  if (n == 0 || n != aContour.Count()) return invalid;
  const TMatchFrame frame{CalcCenter(), aContour.CalcCenter(), CalculateVisualBoundingBox(),
                          aContour.CalculateVisualBoundingBox()};
  // The score divides by width and height, so a box that is nearly flat on either axis would blow
  // small shifts up into large relative ones.
  for (const TDoubleRect* r : {&frame.BB1, &frame.BB2})
    if (r->GetWidth() < 1.5 || r->GetHeight() < 1.5) return invalid;
  // With so few distinct points, rotations are hard to tell apart, so the plain pairing from index
  // 0 is taken if its point kinds agree. If they do not, the full search still runs.
  if (DiverseCount() < 3 || aContour.DiverseCount() < 3) {
    const TComparedContours m = ScoreMatch(*this, aContour, frame, true, 0);
    if (m.Valid) return m;
  }
  // Empty means that no start in that direction paired on-curve with on-curve points throughout.
  std::optional<TComparedContours> forward, backward;
  for (int32_t k = 0; k < n; ++k)
    for (const bool same : {true, false}) {
      const TComparedContours m = ScoreMatch(*this, aContour, frame, same, k);
      if (!m.Valid) continue;
      std::optional<TComparedContours>& best = same ? forward : backward;
      // The margin makes ties go to the lowest start index, so rounding noise cannot rotate a
      // match between equally good starts.
      if (!best || m.Score < best->Score - 1e-7) best = m;
    }
  if (!forward && !backward) return invalid;
  if (!forward) return *backward;
  // The opposite direction must score clearly better to be considered. The cheap tests come first,
  // because finding the sure directions splits two contours at their crossings.
  if (backward && forward->Score > backward->Score + 1e-7 && !IsTiny() && !aContour.IsTiny()) {
    const TContourDirection d1 = ContourDirectionSure();
    const TContourDirection d2 = aContour.ContourDirectionSure();
    const bool sameSure = (d1 == TContourDirection::cdClockwise && d2 == TContourDirection::cdClockwise) ||
                          (d1 == TContourDirection::cdCounterClockwise && d2 == TContourDirection::cdCounterClockwise);
    // When both contours surely turn the same way, the better backward score is taken as a
    // coincidence of shape and the forward match wins. If either direction is unsure or they
    // differ, the backward match stands.
    return sameSure ? *forward : *backward;
  }
  return *forward;
}

bool TContour::CommonDirection() const {
  // An unclear direction equals neither expected value, so a figure eight gives false for both
  // curve kinds.
  const TContourDirection d = ContourDirection();
  return fBezierCurve == TBezierCurve::bcQuadraticTTF ? d == TContourDirection::cdClockwise
                                                      : d == TContourDirection::cdCounterClockwise;
}

// The stored value is a snapshot: ContourDirectionTmp hands it out without working it out again,
// so call this after changing points.
void TContour::UpdateDirection() { fContourDirectionTmp = ContourDirection(); }

bool TContour::PointInContour(const TCoordinatePoint& aPoint, double aMargin) const {
  // The margin matters only for the outline test. It also settles points on the border, where the
  // crossing count alone may go either way.
  return PointInContourInternally(aPoint, aMargin) || PointOnOutline(aPoint, aMargin);
}

bool TContour::PointInContourInternally(const TCoordinatePoint& aPoint, double /*aMargin*/) const {
  if (Count() <= 2) return false;
  // Points outside the box are turned away before the copy with extremes is made, which is the
  // costly part.
  if (!TIntersecting::PointInRect(CalculateFullBoundingBox(), aPoint)) return false;
  const std::unique_ptr<TContour> copy = CopyWithExtremes(*this);
  TContourIterationPointInContour visitor;
  visitor.Point = aPoint;
  // Despite the member's name this is a horizontal line through the point. Its ends must lie
  // beyond the outline on both sides, or crossings would be missed.
  visitor.VertLineDouble = TLineDouble{CoordinatePoint(-5000000, aPoint.Y), CoordinatePoint(5000000, aPoint.Y)};
  copy->IterateSegments(
      [](const TContourSegment& s, void* aData, bool& /*Abort*/) {
        auto& v = *static_cast<TContourIterationPointInContour*>(aData);
        if (s.SameLocation()) return;
        const TLocation start = LocationOf(s.GetPoint1(), v.Point.Y);
        // A node belongs to two segments. Leaving out the start of each one means a crossing there
        // is counted once, at the end of the segment before it.
        TCoordinateList excludes;
        excludes.Add(s.GetPoint1());
        std::vector<TCoordinatePoint> crossings;
        TCoordinateList unused;
        TIntersectingLineBezier found;
        switch (s.SegmentType) {
          case TSegmentType::stLine: {
            TCoordinatePoint cross;
            if (TIntersecting::IntersectingLines(s.ToLine(), v.VertLineDouble, excludes, cross))
              crossings.push_back(cross);
            break;
          }
          case TSegmentType::stQuadratic:
            TIntersecting::IntersectingBezierWithDoubleLine(s.ToBezierRecQuadratic(), v.VertLineDouble, excludes,
                                                            unused, found);
            break;
          case TSegmentType::stCubic:
            TIntersecting::IntersectingBezierCubicWithDoubleLine(s.ToBezierRecCubic(), v.VertLineDouble, excludes,
                                                                 unused, found);
            break;
          default: return;
        }
        // For a line segment the match list is empty, so this adds only curve crossings.
        for (const auto& m : found.Match) crossings.push_back(m.CrossPoint);
        // A curve that meets the line twice or more has its crossings counted without the end test
        // below.
        const bool every = s.SegmentType != TSegmentType::stLine && crossings.size() >= 2;
        for (const TCoordinatePoint& x : crossings) {
          // A crossing at the segment's end counts when the outline goes on
          // to the other side of the line (the next start off the line).
          const bool atEnd = x.IsEqual(s.LastPoint());
          // An end on the line counts only if the outline passes through it. Coming from Y = 0 to
          // a node at Y = 10 and going on to 20, start and next differ and the crossing counts at
          // height 10; turning back to 0 they agree and it is skipped.
          if (!every && atEnd &&
              (start == TLocation::plSame || start == NextLocation(*s.Source, s.LastIndex, v.Point.Y)))
            continue;
          // A crossing exactly at the point's X goes to the left side, so no crossing is counted
          // on both sides or on neither.
          if (x.X <= v.Point.X)
            ++v.LeftCount;
          else
            ++v.RightCount;
        }
      },
      &visitor);
  // Odd parity means inside. In a U shape, a point in the gap has both edges of the left arm on
  // its left, so 2 means outside; a point within that arm has 1.
  return visitor.LeftCount % 2 == 1;
}

bool TContour::OverlapsWithContourInternaly(const TContour& aContour, bool aFindAllIntersections,
                                            TCoordinateList* aIntersectingPoints,
                                            TCoordinateList* aTouchingPoints) const {
  // Contours with separate boxes cannot meet, which saves testing each segment pair.
  if (!TIntersecting::OverlappingBoundingBoxesReal(CalculateFullBoundingBox(), aContour.CalculateFullBoundingBox()))
    return false;
  TContourIterationIntersecting visitor;
  visitor.Contour = &aContour;
  visitor.TheIntersectingPoints = aIntersectingPoints;
  visitor.TouchingPoints = aTouchingPoints;
  visitor.FindAllIntersections = aFindAllIntersections;
  visitor.Intersecting = false;
  visitor.SimilarCurve = false;
  IterateSegments(
      [](const TContourSegment& A, void* aData, bool& AbortOuter) {
        auto& v = *static_cast<TContourIterationIntersecting*>(aData);
        // The inner walk receives the same visitor, so the current outer segment is stored there
        // for it to read.
        v.Segment = A;
        v.Contour->IterateSegments(
            [](const TContourSegment& B, void* aInner, bool& Abort) {
              auto& w = *static_cast<TContourIterationIntersecting*>(aInner);
              const TContourSegment& S = w.Segment;
              if (!Testable(S) || !Testable(B)) return;
              TCoordinateList excludes;
              // The same source contour means a self-test. A segment is not tested against itself,
              // and the node shared by two neighbours is excluded, or each ordinary joint would be
              // reported as a crossing.
              if (S.Source == B.Source) {
                if (S.FirstIndex == B.FirstIndex) return;
                if (S.FirstIndex == B.LastIndex) excludes.AddCoordinateUnique(S.GetPoint1());
                if (S.LastIndex == B.FirstIndex) excludes.AddCoordinateUnique(S.LastPoint());
              }
              // Real start nodes are excluded for both segments, leaving a meeting at a node to
              // the segment that ends there. Virtual starts are not excluded.
              if (!S.FirstPointVirtual()) excludes.AddCoordinateUnique(S.GetPoint1());
              if (!B.FirstPointVirtual()) excludes.AddCoordinateUnique(B.GetPoint1());
              const TPairCrossings pair = CrossSegments(S, B, excludes);
              // The segments are passed in the order the intersection routine used, not as S and
              // B.
              for (const TCoordinatePoint& x : pair.Points) w.ProcessMatch(x, *pair.First, *pair.Second);
              if (w.SimilarCurve) Abort = true;
            },
            &v);
        // A plain crossing stops only the outer walk, after the current segment has met the whole
        // other contour. The lists may therefore hold several points even when one crossing was
        // enough; SimilarCurve ends both walks at once.
        if ((v.Intersecting && !v.FindAllIntersections) || v.SimilarCurve) AbortOuter = true;
      },
      &visitor);
  return visitor.Intersecting;
}

bool TContour::SelfIntersecting(TCoordinateList* aIntersectingPoints) const {
  // Passing the contour as its own partner makes the segment sources equal, which turns on the
  // rules for identical and adjacent segments.
  return OverlapsWithContourInternaly(*this, true, aIntersectingPoints, nullptr);
}

bool TContour::InContour(const TContour& aContour) const {
  TCoordinateList touching;
  if (OverlapsWithContourInternaly(aContour, false, nullptr, &touching)) return false;
  TCoordinatePoint p;
  // Without a crossing, one point decides for the whole contour. It must not be a touching point,
  // since that lies on the other outline, where the crossing rule is unreliable; if none is left,
  // the answer is false.
  return GetPointNotInList(touching, p) && aContour.PointInContourInternally(p, 0);
}

bool TContour::GetPointNotInList(const TCoordinateList& aPoints, TCoordinatePoint& aPoint) const {
  const int32_t n = Count();
  // Nodes come first because they need no calculation and certainly lie on the outline.
  for (const TTrueTypePoint* p : *this)
    if (p->OnCurve && !aPoints.HasEqual(p->Coordinate)) {
      aPoint = p->Coordinate;
      return true;
    }
  // First the midpoints between on-curve neighbours, which lie on straight lines, then those
  // between off-curve neighbours, which are the implied on-curve points of a quadratic contour.
  // Mixed pairs are skipped, as their midpoint is generally off the curve.
  for (const bool onCurve : {true, false}) {
    for (int32_t i = 0; i < n; ++i) {
      const TTrueTypePoint* a = Items(i);
      const TTrueTypePoint* b = RealPoint(static_cast<int64_t>(i) + 1);
      if (a->OnCurve != onCurve || b->OnCurve != onCurve) continue;
      const TCoordinatePoint m = MidPoint(a->Coordinate, b->Coordinate);
      if (!aPoints.HasEqual(m)) {
        aPoint = m;
        return true;
      }
    }
  }
  return false;
}

bool TContour::EqualCoordinates(TCoordinateList* TheIntersectingPoints) const {
  const int32_t n = Count();
  // With three points or fewer, each pair is adjacent around the cycle.
  if (n <= 3) return false;
  bool found = false;
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePoint* a = Items(i);
    if (!a->OnCurve) continue;
    for (int32_t j = i + 2; j < n; ++j) {
      // The first and last points are neighbours across the closing edge. With five points, index
      // 0 is compared with 2 and 3, but not with 4.
      if (i == 0 && j == n - 1) continue;
      const TTrueTypePoint* b = Items(j);
      if (!b->OnCurve) continue;
      if (RoundToInt(a->Coordinate.X) != RoundToInt(b->Coordinate.X) ||
          RoundToInt(a->Coordinate.Y) != RoundToInt(b->Coordinate.Y))
        continue;
      found = true;
      // The list receives the unrounded position of the earlier point of the pair.
      if (TheIntersectingPoints) TheIntersectingPoints->AddCoordinateUnique(a->Coordinate);
    }
  }
  return found;
}

bool TContour::Equals(const TContour& OtherContour) const {
  const int32_t n = Count();
  // Two empty contours do not count as equal. The Closed flag takes no part in the comparison.
  if (fBezierCurve != OtherContour.BezierCurve() || n == 0 || n != OtherContour.Count()) return false;
  auto same = [](const TTrueTypePoint* a, const TTrueTypePoint* b) {
    return a->OnCurve == b->OnCurve && RoundToInt(a->Coordinate.X) == RoundToInt(b->Coordinate.X) &&
           RoundToInt(a->Coordinate.Y) == RoundToInt(b->Coordinate.Y);
  };
  for (const bool backward : {false, true}) {
    for (int64_t k = 0; k < n; ++k) {
      bool match = true;
      for (int64_t j = 0; j < n && match; ++j)
        match = same(RealPoint(backward ? n + k - j : k + j), OtherContour[static_cast<int32_t>(j)]);
      if (match) return true;
    }
  }
  return false;
}

bool TContour::CompatibleNodes(const TContour& aContour) const {
  // Points are compared index by index, so unlike in Equals a different start point can make this
  // fail.
  if (Count() != aContour.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->OnCurve != aContour[i]->OnCurve) return false;
  return true;
}

bool TContour::CompatibleFlavour(const TContour& aContour) const { return fBezierCurve == aContour.BezierCurve(); }

bool TContour::CompatibleAngles(const TContour& aContour) const {
  const int32_t n = Count();
  if (n != aContour.Count()) return false;
  int32_t turned = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TCoordinatePoint a = Items(i)->Coordinate;
    const TCoordinatePoint a0 = RealPoint(static_cast<int64_t>(i) - 1)->Coordinate;
    const TCoordinatePoint b = aContour[i]->Coordinate;
    const TCoordinatePoint b0 = aContour.RealPoint(static_cast<int64_t>(i) - 1)->Coordinate;
    // An edge of zero length has no direction, so it is left out of the count.
    if (a.IsEqual(a0) || b.IsEqual(b0)) continue;
    double e = std::fabs(PointAngle(a0, a) - PointAngle(b0, b));
    // Folds the difference to at most 180: angles of 350 and 10 differ by 340, which becomes 20.
    if (e > 180) e = 360 - e;
    // Counts edges roughly at right angles to their counterpart, with a difference between 75 and
    // 105. Reversed edges, near 180, are not counted.
    if (std::fabs(e - 90) < 15) ++turned;
  }
  // Fewer than a sixth of the edges may be turned: with 12 points one is accepted and two are not.
  // Empty contours fail, as 0 is not greater than 0.
  return n / 6.0 > turned;
}

double TContour::DistanceBetweenContours(const TContour& TheContour) const {
  TPolyPolyGon mine, theirs;
  mine.AddOutlines(*this, 0.1);
  theirs.AddOutlines(TheContour, 0.1);
  // Flattening can yield no polygon or several; the distance is defined here for exactly one on
  // each side.
  if (mine.NumberOfPolygons() != 1 || theirs.NumberOfPolygons() != 1) return -1;
  // The value -1 also means "nothing measured yet", so it is the result if a polygon has no
  // vertices.
  double best = -1;
  for (int32_t i = 0; i < mine.PolyCountsArray[0]; ++i)
    for (int32_t j = 0; j < theirs.PolyCountsArray[0]; ++j) {
      const double d = IntPointDistance(mine.PolysArray[static_cast<size_t>(i)], theirs.PolysArray[static_cast<size_t>(j)]);
      if (best < 0 || d < best) best = d;
    }
  return best;
}

double TContour::ComparedContoursDistance(const TComparedContours& aMatch, const TContour& aContour,
                                          const TContour& aOther, const TCoordinatePoint& aOffset,
                                          const TCoordinatePoint& aOtherOffset) {
  // The match must come from comparing aContour with aOther in this order, because StartIndex
  // counts in aOther. Neither its Valid flag nor the on-curve flags are looked at here.
  const int32_t n = aContour.Count();
  if (n == 0 || n != aOther.Count()) return -1;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i)
    sum += CenteredDistance(aOffset, aContour[i]->Coordinate, aOtherOffset, aOther[MatchIndex(aMatch, i, aOther)]->Coordinate);
  return sum;
}

}  // namespace vc
