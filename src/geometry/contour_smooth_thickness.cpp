/*
 * Reshapes outlines in place by editing a contour's point list. A thickness change first builds a
 * second contour from points shifted along with their neighbouring edges, then empties the
 * original and refills it segment by segment, rejoining cut corners where the segments around them
 * meet. The kink methods measure the two arms of a smooth on-curve node and can propose a new
 * position, but do not move the node themselves. Corner extension doubles a marked point and
 * reworks the side on each of the two, while stroke preparation appends copies of existing points.
 */
#include "geometry/contour_smooth_thickness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "geometry/bezier_records.h"
#include "geometry/contour_analysis.h"
#include "geometry/contour_editing.h"
#include "geometry/coordinate_list.h"
#include "geometry/intersecting.h"

namespace vc {

namespace {

using F = TTrueTypePointFlag;

double Dist(const TCoordinatePoint& a, const TCoordinatePoint& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// The offset of an edge running in direction aAngle (degrees clockwise from +y).
TCoordinatePoint EdgeOffset(double aAngle, double sx, double sy) {
  // The direction of travel is (sin r, cos r), so with equal positive sizes this is its left-hand
  // normal. An edge going straight up moves left by sx, and one going right moves up by sy. With
  // unequal sizes a slanted edge is not moved at a right angle.
  const double r = aAngle * std::numbers::pi / 180;
  return {-sx * std::cos(r), sy * std::sin(r)};
}

// A split half's control point is left out when it sits on one of the half's ends.
bool Degenerate(const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd1, const TCoordinatePoint& aEnd2) {
  return TIntersecting::SamePoint(aControl, aEnd1, 0.001) || TIntersecting::SamePoint(aControl, aEnd2, 0.001);
}

}  // namespace

// ---- TContourFixCorners

void TContourFixCorners::AppendPlain(const TContourSegment& s) {
  // Writes the start and the control points but not the end, because the next segment writes that
  // as its own start. Writing both would double every joint.
  switch (s.SegmentType) {
    case TSegmentType::stPoint:
    case TSegmentType::stLine:
      Contour->AddNewCoordinatePoint(s.fPoint1, true);
      break;
    case TSegmentType::stQuadratic:
      // An implied start lies between two control points and follows from them again in the
      // rebuilt contour, so it is left out.
      if (!s.FirstPointVirtual()) Contour->AddNewCoordinatePoint(s.fPoint1, true);
      Contour->AddNewCoordinatePoint(s.fPoint2, false);
      break;
    case TSegmentType::stCubic:
      Contour->AddNewCoordinatePoint(s.fPoint1, true);
      Contour->AddNewCoordinatePoint(s.fPoint2, false);
      Contour->AddNewCoordinatePoint(s.fPoint3, false);
      break;
    case TSegmentType::stUndefined:
      break;
  }
}

// S ends at the first bevel point, B is the bevel edge and N the segment after it. Each failing
// return comes before the first point is added, so Process can still fall back to AppendPlain on
// an untouched contour. Segment pairs without a branch of their own, such as a quadratic with a
// cubic, also return false.
bool TContourFixCorners::ReplaceBevel(const TContourSegment& S) {
  const TContourSegment B = S.GetNextSegment();
  const TContourSegment N = B.GetNextSegment();
  const TCoordinateList none;
  TCoordinateList unused;
  const auto line = [](const TContourSegment& s) { return s.ToLine(); };
  const TSegmentType st = S.SegmentType, nt = N.SegmentType;
  using T = TSegmentType;
  TContour& c = *Contour;

  if (st == T::stLine && nt == T::stLine) {
    TCoordinatePoint cross;
    if (!TIntersecting::IntersectingLines(line(S), line(N), none, cross)) return false;
    c.AddNewCoordinatePoint(S.fPoint1, true);
    // The crossing takes over as the start of N. The end of N is left to the segment after it,
    // which writes it as its start.
    c.AddNewCoordinatePoint(cross, true);
  } else if (st == T::stLine && (nt == T::stQuadratic || nt == T::stCubic)) {
    TIntersectingLineBezier hits;
    if (nt == T::stQuadratic)
      TIntersecting::IntersectingBezierWithDoubleLine(N.ToBezierRecQuadratic(), line(S), none, unused, hits);
    else
      TIntersecting::IntersectingBezierCubicWithDoubleLine(N.ToBezierRecCubic(), line(S), none, unused, hits);
    if (!hits.FoundIt()) return false;
    // Only the first reported hit is used, and its parameter refers to the curve, not to the line.
    const double t = hits.Match[0].CrossT;
    c.AddNewCoordinatePoint(S.fPoint1, true);
    if (nt == T::stQuadratic) {
      const auto h = SplitQuadraticAt(N.ToBezierRecQuadratic(), t);  // P0, Q0, B(t), Q1, P2
      // N is kept from the crossing to its end, so the first half of the split is dropped and the
      // crossing becomes an on-curve start.
      c.AddNewCoordinatePoint(h[2], true);
      if (!Degenerate(h[3], h[2], h[4])) c.AddNewCoordinatePoint(h[3], false);
    } else {
      const auto h = SplitCubicAt(N.ToBezierRecCubic(), t);  // P0, Q0, R0, S, R1, Q2, P3
      c.AddNewCoordinatePoint(h[3], true);
      // A cubic needs both control points or none. They are dropped only as a pair, when each sits
      // on an end, since a single one left over would no longer describe a cubic.
      if (!(Degenerate(h[4], h[3], h[6]) && Degenerate(h[5], h[3], h[6]))) {
        c.AddNewCoordinatePoint(h[4], false);
        c.AddNewCoordinatePoint(h[5], false);
      }
    }
  } else if ((st == T::stQuadratic || st == T::stCubic) && nt == T::stLine) {
    TIntersectingLineBezier hits;
    if (st == T::stQuadratic)
      TIntersecting::IntersectingBezierWithDoubleLine(S.ToBezierRecQuadratic(), line(N), none, unused, hits);
    else
      TIntersecting::IntersectingBezierCubicWithDoubleLine(S.ToBezierRecCubic(), line(N), none, unused, hits);
    if (!hits.FoundIt()) return false;
    const double t = hits.Match[0].CrossT;
    // Here the first half survives: S runs from its start to the crossing. The start is written
    // even when it was implied, because the shortened half has a different control point and the
    // implied midpoint would shift with it.
    c.AddNewCoordinatePoint(S.fPoint1, true);
    if (st == T::stQuadratic) {
      const auto h = SplitQuadraticAt(S.ToBezierRecQuadratic(), t);
      if (!Degenerate(h[1], h[0], h[2])) c.AddNewCoordinatePoint(h[1], false);
      c.AddNewCoordinatePoint(h[2], true);
    } else {
      const auto h = SplitCubicAt(S.ToBezierRecCubic(), t);
      if (!(Degenerate(h[1], h[0], h[3]) && Degenerate(h[2], h[0], h[3]))) {
        c.AddNewCoordinatePoint(h[1], false);
        c.AddNewCoordinatePoint(h[2], false);
      }
      c.AddNewCoordinatePoint(h[3], true);
    }
  } else if ((st == T::stQuadratic && nt == T::stQuadratic) || (st == T::stCubic && nt == T::stCubic)) {
    TIntersectingBeziers hits;
    if (st == T::stQuadratic)
      TIntersecting::IntersectingBeziers(S.ToBezierRecQuadratic(), N.ToBezierRecQuadratic(), none, unused, hits);
    else
      TIntersecting::IntersectingBeziersCubic(S.ToBezierRecCubic(), N.ToBezierRecCubic(), none, unused, hits);
    if (!hits.FoundIt()) return false;
    // The curves have separate parameters for the same crossing: S is kept up to t1 and N from t2
    // on. The crossing is written once, from S's half.
    const double t1 = hits.Match[0].CrossT1, t2 = hits.Match[0].CrossT2;
    c.AddNewCoordinatePoint(S.fPoint1, true);
    if (st == T::stQuadratic) {
      const auto a = SplitQuadraticAt(S.ToBezierRecQuadratic(), t1);
      const auto b = SplitQuadraticAt(N.ToBezierRecQuadratic(), t2);
      if (!Degenerate(a[1], a[0], a[2])) c.AddNewCoordinatePoint(a[1], false);
      c.AddNewCoordinatePoint(a[2], true);
      if (!Degenerate(b[3], b[2], b[4])) c.AddNewCoordinatePoint(b[3], false);
    } else {
      const auto a = SplitCubicAt(S.ToBezierRecCubic(), t1);
      const auto b = SplitCubicAt(N.ToBezierRecCubic(), t2);
      if (!(Degenerate(a[1], a[0], a[3]) && Degenerate(a[2], a[0], a[3]))) {
        c.AddNewCoordinatePoint(a[1], false);
        c.AddNewCoordinatePoint(a[2], false);
      }
      c.AddNewCoordinatePoint(a[3], true);
      if (!(Degenerate(b[4], b[3], b[6]) && Degenerate(b[5], b[3], b[6]))) {
        c.AddNewCoordinatePoint(b[4], false);
        c.AddNewCoordinatePoint(b[5], false);
      }
    }
  } else {
    return false;
  }

  // When the bevel or the segment after it lies at the start of the walk, it
  // was written before S was reached: take those points out again.
  std::vector<TEmitted> stale;
  for (const TEmitted& e : Emitted)
    if ((e.FirstIndex == B.FirstIndex || e.FirstIndex == N.FirstIndex) && e.To > e.From) stale.push_back(e);
  // Ranges are removed from the highest down, and each from its last point to its first, so a
  // deletion does not shift indexes still to be deleted. With ranges 0 to 1 and 1 to 3 (end
  // excluded), the points go in the order 2, 1, 0.
  std::sort(stale.begin(), stale.end(), [](const TEmitted& a, const TEmitted& b) { return a.From > b.From; });
  for (const TEmitted& e : stale)
    for (int32_t i = e.To - 1; i >= e.From; --i) c.Delete(i);
  return true;
}

// Must be called in walk order, because SkipCount applies to whichever segments come next. Skipped
// segments leave no entry in Emitted.
void TContourFixCorners::Process(const TContourSegment& aSegment) {
  if (SkipCount >= 1) {
    --SkipCount;
    return;
  }
  const int32_t from = Contour->Count();
  bool replaced = false;
  const auto last = static_cast<size_t>(aSegment.LastIndex);
  // For an implied end, LastIndex names the control point before it, so such ends are ruled out
  // first. The size test has to precede the lookup, and a negative index turns into a huge value
  // that fails it.
  if (!aSegment.LastPointVirtual() && aSegment.FlagsLast.Contains(F::ttpfCustom) && last < FirstBevelPoints.size() &&
      FirstBevelPoints[last]) {
    replaced = ReplaceBevel(aSegment);
    // ReplaceBevel has already dealt with the bevel and the segment after it, so the next two
    // calls must do nothing.
    if (replaced) SkipCount = 2;
  }
  if (!replaced) AppendPlain(aSegment);
  Emitted.push_back({aSegment.FirstIndex, from, Contour->Count()});
}

// ---- end points and kinks

double KinkTurnAngle(const TCoordinatePoint& aP1, const TCoordinatePoint& aP2, const TCoordinatePoint& aP3) {
  const double ux = aP2.X - aP1.X, uy = aP2.Y - aP1.Y;
  const double vx = aP3.X - aP2.X, vy = aP3.Y - aP2.Y;
  const double a = std::hypot(ux, uy), b = std::hypot(vx, vy);
  if (a < 1e-6 || b < 1e-6) return 0;
  // Rounding can push the quotient slightly past 1 for collinear arms, where acos would return
  // NaN.
  return std::acos(std::clamp((ux * vx + uy * vy) / (a * b), -1.0, 1.0));
}

// In a closed contour the first and last points have neighbours on both sides, so only open
// contours have end points.
bool TContour::KinkIsEndpoint(int32_t aIndex) const { return !fClosed && (aIndex == 0 || aIndex == Count() - 1); }

bool TContour::KinkIsSmoothOnCurveCandidate(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count() || Count() < 3 || KinkIsEndpoint(aIndex)) return false;
  const TPointInfo info = GetPointInfo(aIndex);
  return info.OnCurve && info.IsSmooth;
}

bool TContour::KinkHasCollapsedImmediateArm(int32_t aIndex) const {
  // A node that is no candidate also reports true, so true means "not usable" rather than strictly
  // "an arm is too short".
  if (!KinkIsSmoothOnCurveCandidate(aIndex)) return true;
  const TCoordinatePoint n = Items(aIndex)->Coordinate;
  return Dist(PointBefore(aIndex)->Coordinate, n) <= 0.01 || Dist(n, PointAfter(aIndex)->Coordinate) <= 0.01;
}

bool TContour::KinkLocalCandidateAt(int32_t aIndex) const {
  if (!KinkIsSmoothOnCurveCandidate(aIndex) || KinkHasCollapsedImmediateArm(aIndex)) return false;
  const TCoordinatePoint p = PointBefore(aIndex)->Coordinate;
  const TCoordinatePoint n = Items(aIndex)->Coordinate;
  const TCoordinatePoint q = PointAfter(aIndex)->Coordinate;
  const double a = Dist(p, n), b = Dist(n, q);
  const double longer = std::max(a, b), shorter = std::min(a, b);
  if (longer <= 1) return false;
  const double beta = KinkTurnAngle(p, n, q) * 180 / std::numbers::pi;
  const double rho = shorter <= 1e-6 ? std::numeric_limits<double>::max() : longer / shorter;
  // The more uneven the arms, the smaller the turn that counts. Arms of 40 and 4 give a ratio of
  // 10, so a turn of 5 degrees qualifies, while with equal arms it would take 10 degrees.
  return beta >= 10 || (beta >= 4 && rho >= 8) || (beta >= 2 && rho >= 16);
}

bool TContour::KinkTryGetDirectionalRatioAt(int32_t aIndex, double& aRatio) const {
  aRatio = 0;
  if (!KinkIsSmoothOnCurveCandidate(aIndex) || KinkHasCollapsedImmediateArm(aIndex)) return false;
  const TCoordinatePoint n = Items(aIndex)->Coordinate;
  const double a = Dist(PointBefore(aIndex)->Coordinate, n);
  const double b = Dist(n, PointAfter(aIndex)->Coordinate);
  // The incoming arm is divided by the outgoing one, so direction matters: 30 before and 10 after
  // give 3, and the reversed contour gives one third.
  aRatio = b <= 1e-6 ? std::numeric_limits<double>::max() : a / b;
  return aRatio > 1e-6 && aRatio < std::numeric_limits<double>::max() / 2;
}

bool TContour::KinkTryGetAdjustedNodeCoordinate(int32_t aIndex, double aTargetRatio, double aStrength,
                                                TCoordinatePoint& aNewCoordinate) const {
  if (!KinkIsSmoothOnCurveCandidate(aIndex) || KinkHasCollapsedImmediateArm(aIndex)) return false;
  // Written as a negated comparison so that a NaN ratio is refused too.
  if (!(aTargetRatio > 1e-6)) return false;
  const TCoordinatePoint p = PointBefore(aIndex)->Coordinate;
  const TCoordinatePoint n = Items(aIndex)->Coordinate;
  const TCoordinatePoint q = PointAfter(aIndex)->Coordinate;
  // Turns the arm ratio into a share of the chord from p to q. Ratio 3 gives 0.75, so with p (0,
  // 0) and q (40, 0) the target is (30, 0), leaving arms of 30 and 10. From n (20, 4), strength
  // 0.5 then gives (25, 2).
  const double c = std::clamp(aTargetRatio / (aTargetRatio + 1), 1e-6, 0.999999);
  const TCoordinatePoint t{p.X + (q.X - p.X) * c, p.Y + (q.Y - p.Y) * c};
  const double s = std::clamp(aStrength, 0.0, 1.0);
  aNewCoordinate = {n.X + (t.X - n.X) * s, n.Y + (t.Y - n.Y) * s};
  // The result is written before this test, so callers must ignore it when false comes back.
  return Dist(aNewCoordinate, p) > 0.01 && Dist(aNewCoordinate, q) > 0.01;
}

// ---- thickness

void TContour::AddVirtualOnCurvePoints() {
  if (fBezierCurve != TBezierCurve::bcQuadraticTTF) return;
  // Runs backwards so that inserting at i + 1 leaves the indexes still to be visited unchanged.
  // The last point pairs with the first across the wrap, and a lone point would pair with itself,
  // which p == q excludes.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* p = Items(i);
    const TTrueTypePoint* q = RealPoint(static_cast<int64_t>(i) + 1);
    if (p->OnCurve || q->OnCurve || p == q) continue;
    TTrueTypePoint* v = InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetween(p->Coordinate, q->Coordinate), true);
    v->MarkVirtual();
  }
}

void TContour::ChangeThickness(int32_t SizeX, int32_t SizeY) {
  if (Count() == 0) return;
  const double a = std::hypot(double(SizeX), double(SizeY));
  InitFlags();
  double sx = SizeX, sy = SizeY;
  if (fBezierCurve == TBezierCurve::bcCubicCFF) {
    // By the usual winding conventions, outer CFF contours run opposite to TrueType ones. Flipping
    // the signs swaps the side to which edges move, so that a positive size has the same effect in
    // both.
    sx = -sx;
    sy = -sy;
  }
  if (fBezierCurve == TBezierCurve::bcQuadraticTTF) AddVirtualOnCurvePoints();

  TContour offset(TBezierCurve::bcQuadraticTTF);
  std::vector<bool> firstBevel;
  // Counted after the virtual points were added, so they are offset like the others.
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePoint& prev = *RealPoint(static_cast<int64_t>(i) - 1);
    const TTrueTypePoint& cur = *Items(i);
    const TTrueTypePoint& next = *RealPoint(static_cast<int64_t>(i) + 1);
    const TCoordinatePoint c = cur.Coordinate;

    const double angle1 = PointAngle(prev.Coordinate, c);
    const TCoordinatePoint o1 = EdgeOffset(angle1, sx, sy);
    // Both neighbouring edges are moved by their own offsets, and the new corner is where the
    // moved lines cross. Without a turn they coincide and have no single crossing, so the point
    // simply moves by o1.
    const TLineDouble l1{prev.Coordinate.Add(o1), c.Add(o1)};
    const double angle2 = PointAngle(c, next.Coordinate);
    const TCoordinatePoint o2 = EdgeOffset(angle2, sx, sy);
    const TLineDouble l2{c.Add(o2), next.Coordinate.Add(o2)};
    const bool turns = std::abs(angle1 - angle2) > 0.01;

    TCoordinatePoint x = c.Add(o1);
    bool bevel = false;
    TCoordinatePoint foot1, foot2;
    if (turns) {
      foot1 = ProjectOntoLine(c, l1[0], l1[1]);
      foot2 = ProjectOntoLine(c, l2[0], l2[1]);
      TCoordinatePoint cross;
      if (TIntersecting::IntersectingFullLines(l1, l2, cross)) {
        x = cross;
        const double m = Dist(c, x);
        const double r = Dist(x, foot1), t = Dist(x, foot2);
        // Limits how far a sharp corner may shoot out. With both sizes 10, a is about 14.1. A
        // square corner has m of 14.1, below 28.3, and keeps its point. A 30-degree tip has m of
        // 38.6 and r and t of 37.3 each; the sum of 113.3 exceeds 84.9, so it is bevelled.
        bevel = m > 2 * a + 1e-7 && m + r + t > 6 * a + 1e-7;
      } else {
        // The offset lines run parallel (the path turns back on itself here):
        // the point moved by each of the two offsets.
        bevel = true;
        foot1 = c.Add(o1);
        foot2 = c.Add(o2);
      }
    }

    if (!bevel) {
      offset.AddNewCoordinatePoint(x, cur.OnCurve, cur.Flags);
      // firstBevel must gain exactly one entry per point added to offset, because Process looks it
      // up by offset index.
      firstBevel.push_back(false);
    } else if (cur.OnCurve) {
      offset.AddNewCoordinatePoint(foot1, true, TTrueTypePointFlags{F::ttpfCustom});
      offset.AddNewCoordinatePoint(foot2, true, TTrueTypePointFlags{F::ttpfCustom});
      firstBevel.push_back(true);
      firstBevel.push_back(false);
    } else {
      // A control point is never split in two, since a second one would change the structure of
      // the curve.
      firstBevel.push_back(false);
      const TCoordinatePoint p = std::abs(angle1 - angle2) < 90 ? c.Add(o1) : c.Subtract(o1);
      offset.AddNewCoordinatePoint(p, false, cur.Flags);
    }
  }

  // Only now may the points go: the loop above read prev, cur and next straight from this contour.
  Clear();
  TContourFixCorners fix;
  fix.Contour = this;
  fix.FirstBevelPoints = std::move(firstBevel);
  offset.IterateSegments([&fix](const TContourSegment& s, void*, bool&) { fix.Process(s); }, nullptr);
}

// ---- corners

void TContour::ExtendCorners() {
  // Marked points are gathered before any change, as pointers, because the insertions would
  // disturb a walk over the list.
  std::vector<TTrueTypePoint*> marked;
  for (TTrueTypePoint* p : *this)
    if (p->Flags.Contains(F::ttpfExtendCorners)) marked.push_back(p);
  // From the last to the first; indexes are looked up again because
  // extending a corner inserts points.
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
    const int32_t index = IndexOf(*it);
    if (index >= 0) ExtendCorner(index);
  }
}

void TContour::ExtendCorner(int32_t aIndex) {
  TTrueTypePoint* corner = Items(aIndex);
  corner->Flags.Exclude(F::ttpfExtendCorners);
  if (!corner->OnCurve) return;
  // The copy goes in front of the corner, so s is the new point and e the original one, now at
  // aIndex + 1. The incoming side then belongs to s, the outgoing side to e.
  InsertNewCoordinatePoint(aIndex, corner->Coordinate, true);
  TTrueTypePoint* s = PointNear(aIndex, 0);
  TTrueTypePoint* e = PointNear(aIndex, 1);
  s->Flags.Include(F::ttpfCornerStart);
  e->Flags.Include(F::ttpfCornerEnd);
  const bool cubic = fBezierCurve == TBezierCurve::bcCubicCFF;

  // Incoming side.
  {
    const int32_t si = IndexOf(s);
    TTrueTypePoint* m1 = PointNear(si, -1);
    TTrueTypePoint* m2 = PointNear(si, -2);
    TTrueTypePoint* m3 = PointNear(si, -3);
    if (m1->OnCurve) {
      s->Coordinate = PointBeyond(m1->Coordinate, s->Coordinate, 40);
    } else if (cubic) {
      const TBezierCubic r = ExtendCubicToCircle(m3->Coordinate, m2->Coordinate, m1->Coordinate, s->Coordinate);
      m2->Coordinate = r.PointB;
      m1->Coordinate = r.PointC;
      s->Coordinate = r.PointD;
    } else {
      // Two control points in a row have an implied on-curve point between them. It is made real
      // first, to give the curve a fixed start; otherwise moving m1 would shift it and bend the
      // curve before it.
      if (!m2->OnCurve)
        m2 = InsertNewCoordinatePointBefore(m1, TIntersecting::PointBetween(m2->Coordinate, m1->Coordinate), true);
      const TBezierQuadratic r = ExtendQuadraticToCircle(m2->Coordinate, m1->Coordinate, s->Coordinate);
      m1->Coordinate = r.PointB;
      s->Coordinate = r.PointC;
    }
  }
  // Outgoing side, mirrored.
  {
    // Looked up afresh, because the incoming side may have inserted a point ahead of e.
    const int32_t ei = IndexOf(e);
    TTrueTypePoint* a1 = PointNear(ei, 1);
    TTrueTypePoint* a2 = PointNear(ei, 2);
    TTrueTypePoint* a3 = PointNear(ei, 3);
    if (a1->OnCurve) {
      e->Coordinate = PointBeyond(a1->Coordinate, e->Coordinate, 40);
    } else if (cubic) {
      // Points are passed from the far end towards the corner, as on the incoming side, so the
      // last point of the result is again the corner. The far end is not written back.
      const TBezierCubic r = ExtendCubicToCircle(a3->Coordinate, a2->Coordinate, a1->Coordinate, e->Coordinate);
      a2->Coordinate = r.PointB;
      a1->Coordinate = r.PointC;
      e->Coordinate = r.PointD;
    } else {
      if (!a2->OnCurve)
        a2 = InsertNewCoordinatePointBefore(a2, TIntersecting::PointBetween(a1->Coordinate, a2->Coordinate), true);
      const TBezierQuadratic r = ExtendQuadraticToCircle(a2->Coordinate, a1->Coordinate, e->Coordinate);
      a1->Coordinate = r.PointB;
      e->Coordinate = r.PointC;
    }
  }
}

// ---- strokes

void TContour::PerformSingleStroke() {
  if (!fClosed || Count() <= 2) return;
  if (!Items(0)->OnCurve || !Items(Count() - 1)->OnCurve) return;
  // Repeats the start at the end, so A B C becomes A B C A. Contours whose first or last point is
  // a control point are left alone.
  AddCopy(*Items(0));
}

void TContour::PerformDoubleStroke() {
  // Taken before copying, because Count() grows with every AddCopy.
  const int32_t n = Count();
  if (n <= 2) return;
  const bool cubic = fBezierCurve == TBezierCurve::bcCubicCFF;
  if (!fClosed) {
    if (cubic && (!Items(0)->OnCurve || !Items(n - 1)->OnCurve)) return;
    // The way back leaves out both ends, which are already there: A B C D becomes A B C D C B. A
    // cubic must start and end on the curve, so that its control points stay in pairs between
    // on-curve points when reversed.
    for (int32_t i = n - 2; i >= 1; --i) AddCopy(*Items(i));
    return;
  }
  if (cubic && !Items(0)->OnCurve) return;
  AddCopy(*Items(0));
  // Here the start is repeated before turning back, so A B C becomes A B C A C B, with twice as
  // many points.
  for (int32_t i = n - 1; i >= 1; --i) AddCopy(*Items(i));
}

}  // namespace vc
