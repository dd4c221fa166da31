/*
 * Joins pairs of quadratic Bezier pieces into one and repairs or simplifies the point list of a
 * font contour: straight runs, coincident controls, implied on-curve points and missing extremes.
 * Most of the work is done by free functions on a cyclic TOutlinePointList, and the TContour
 * members forward to them. Redundancy goes through three layers: FindStraightRun measures one run,
 * ChooseStraightRun picks between exact and rounded coordinates, and FindRedundantPoints walks the
 * contour with the result. The list editors mostly go from the highest index down, so that an
 * insertion or deletion does not move the points still to be visited. InsertOnCurveExtremePoints
 * instead builds a second contour segment by segment and assigns it back at the end.
 */
#include "geometry/contour_repair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/contour.h"
#include "geometry/contour_iteration.h"
#include "geometry/intersecting.h"
#include "geometry/point_selection.h"

namespace vc {

namespace {

// Distance of K, the middle of the joined curve, from the nearer of the two
// old pieces; only searches that find a point within their margin count.
TJoinResult RateQuadraticJoin(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                              const TCoordinatePoint& C2, const TCoordinatePoint& P4, const TCoordinatePoint& M) {
  TJoinResult result;
  // This is the joined curve at t = 0.5, (P0 + 2M + P4) / 4. Only this one point is measured, so
  // Error is a sample and not the largest deviation along the curve.
  const TCoordinatePoint K = MidPoint(MidPoint(P0, P4), M);
  for (const TBezierQuadratic& piece : {TBezierQuadratic{P0, C1, N}, TBezierQuadratic{N, C2, P4}}) {
    const TNearestPointOnBezierQuadraticResult r =
        TIntersecting::FindNearestPointOnBezier(piece, K, 0, 1, TNearestPointOnBezierQuadraticResult{});
    if (!r.Found) continue;
    result.Error = result.Found ? std::min(result.Error, r.Distance) : r.Distance;
    result.Found = true;
  }
  if (result.Found) result.Control1 = M;
  return result;
}

// A quadratic stays inside the triangle of its three points, so a control inside the box of the
// ends keeps the joined curve within that box, apart from the margin.
bool InGrownBox(const TCoordinatePoint& P0, const TCoordinatePoint& P4, const TCoordinatePoint& M) {
  return TIntersecting::PointInRectMargin(TIntersecting::MakeBoundingBox(P0, P4), M, 0.1);
}

}  // namespace

// Splitting (P0, M, P4) at t gives |N C2| / |C1 N| = (1 - t) / t = r, so M can be solved once from
// the first piece (A) and once from the second (B). The pieces belong to one curve when both
// answers agree to within 1. For P0 (0,0), C1 (0,50), N (25,75), C2 (50,100), P4 (100,100), r is
// 1, A and B are both (0,100), and the middle of the joined curve falls on N, so Error is 0.
TJoinResult QuadraticJoinTest(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                              const TCoordinatePoint& C2, const TCoordinatePoint& P4, bool aUseTangents) {
  TJoinResult result;
  const double d1 = PointDistance(C1, N);
  const double d2 = PointDistance(N, C2);
  // With N on either control there is no usable ratio: r would divide by zero, or be zero and then
  // divide B by zero. Such input can still be joined by the tangent test.
  if (d1 > 0 && d2 > 0) {
    const double r = d2 / d1;
    const TCoordinatePoint A{(1 + r) * C1.X - r * P0.X, (1 + r) * C1.Y - r * P0.Y};
    const TCoordinatePoint B{((1 + r) * C2.X - P4.X) / r, ((1 + r) * C2.Y - P4.Y) / r};
    if (PointDistance(A, B) < 1) {
      const TCoordinatePoint M = MidPoint(A, B);
      if (InGrownBox(P0, P4, M)) result = RateQuadraticJoin(P0, C1, N, C2, P4, M);
    }
  }
  if (!result.Found && aUseTangents) result = QuadraticTangentJoin(P0, C1, N, C2, P4);
  return result;
}

TJoinResult QuadraticTangentJoin(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                                 const TCoordinatePoint& C2, const TCoordinatePoint& P4) {
  // The limits are written as a negated "within", so a NaN from degenerate points fails the
  // comparison and ends in no join.
  if (!(std::fabs(AngleDifference(PointAngle(N, C1), PointAngle(N, C2))) <= 20)) return {};
  if (!(TIntersecting::DistancePointToLine(N, TLineDouble{C1, C2}) < 2)) return {};
  TCoordinatePoint X;
  if (!TIntersecting::IntersectingFullLines(TLineDouble{P0, C1}, TLineDouble{P4, C2}, X)) return {};
  // Nearly parallel tangents cross very far away or at no finite point, so the crossing is checked
  // before it may serve as the control.
  if (!std::isfinite(X.X) || !std::isfinite(X.Y) || !InGrownBox(P0, P4, X)) return {};
  return RateQuadraticJoin(P0, C1, N, C2, P4, X);
}

// ---------------------------------------------------------------------------
// Point-pattern repairs on the point list of a contour

namespace {

TTrueTypePoint* NewPoint(const TCoordinatePoint& aCoordinate, bool aOnCurve, TTrueTypePointFlags aFlags = {}) {
  auto* p = new TTrueTypePoint(aCoordinate, aOnCurve);
  p->Flags = aFlags;
  return p;
}

TTrueTypePoint* Near(const TOutlinePointList& aList, int32_t aIndex, int32_t aOffset) {
  // The sum is made in 64 bits so that it cannot overflow before RealPoint brings it into the
  // list. In a short list different offsets can name the same point; with three points, -2 and +1
  // do.
  return aList.RealPoint(static_cast<int64_t>(aIndex) + aOffset);
}

TCoordinatePoint MaybeRounded(const TCoordinatePoint& p, bool aRounded) { return aRounded ? p.Round() : p; }

bool Quadratic(const TOutlinePointList& aList) { return aList.BezierCurve() == TBezierCurve::bcQuadraticTTF; }

void DeletePoint(TOutlinePointList& aList, const TTrueTypePoint* aPoint) {
  // The index is looked up at the moment of deletion, because an earlier deletion may have shifted
  // it. A point no longer in the list is ignored.
  const int32_t i = aList.IndexOf(aPoint);
  if (i >= 0) aList.Delete(i);
}

}  // namespace

int32_t NextOnCurveIndex(const TOutlinePointList& aList, int32_t aIndex) {
  const int32_t count = aList.Count();
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = aList.RealIndex(static_cast<int64_t>(aIndex) + k);
    if (aList[i]->OnCurve) return i;
  }
  return -1;
}

// Starts at the first on-curve point S from aStart and moves the end E from one on-curve point to
// the next while everything between them stays near the line S-E. EndIndex keeps the last end that
// passed; if even the first fails, Found stays false but EndIndex still names that first end, so
// the caller can go on from there.
TRedundantRun FindStraightRun(const TOutlinePointList& aList, int32_t aStart, int32_t aStop,
                              const TRedundantAllowances& aAllow, bool aRounded) {
  TRedundantRun run;
  run.StartIndex = run.EndIndex = aStart;
  const int32_t s = NextOnCurveIndex(aList, aStart);
  if (s < 0) {
    run.Stop = true;
    return run;
  }
  run.StartIndex = s;
  int32_t e = NextOnCurveIndex(aList, aStart + 1);
  run.EndIndex = e;
  if (e == aStop) run.Stop = true;
  // Happens when aStart is off-curve, or when there is only one on-curve point. With aStart 0
  // off-curve and point 1 on-curve, both searches give 1; the empty run ending at 1 lets the next
  // call start on an on-curve point.
  if (e == s) return run;
  const TCoordinatePoint S = MaybeRounded(aList[s]->Coordinate, aRounded);
  TCoordinatePoint E = MaybeRounded(aList[e]->Coordinate, aRounded);
  // All points between are measured again for each new E, because moving E turns the line. A point
  // 1 away from the line passes only if its own kind, on-curve or off-curve, is allowed and that
  // kind's maximum is at least 1; below 0.01 it passes regardless.
  auto inLine = [&] {
    const TLineDouble line{S, E};
    for (int32_t k = aList.NextIndex(s); k != e; k = aList.NextIndex(k)) {
      const TTrueTypePoint* q = aList[k];
      const double d = TIntersecting::DistancePointToLine(MaybeRounded(q->Coordinate, aRounded), line);
      if (d < 0.01) continue;
      if (q->OnCurve && aAllow.AllowOnCurveDiagonals && d <= aAllow.TheMaximumRedundantOnCurvePointDistance) continue;
      if (!q->OnCurve && aAllow.AllowOffCurveDiagonals && d <= aAllow.TheMaximumRedundantOffCurvePointDistance)
        continue;
      return false;
    }
    return true;
  };
  // e visits each on-curve point once before it comes back to s.
  for (int32_t guard = 0; guard <= aList.Count() && inLine(); ++guard) {
    run.Found = true;
    run.EndIndex = e;
    // Reaching aStop only sets the flag. The run may grow beyond it, so that a straight stretch is
    // not cut at the stop index.
    if (e == aStop) run.Stop = true;
    e = NextOnCurveIndex(aList, e + 1);
    if (e == s) break;
    E = MaybeRounded(aList[e]->Coordinate, aRounded);
  }
  run.Closes = MaybeRounded(aList[run.StartIndex]->Coordinate, aRounded)
                   .IsEqual(MaybeRounded(aList[run.EndIndex]->Coordinate, aRounded));
  return run;
}

// The exact run is preferred. The rounded one replaces it when the exact run was not found, or
// when the exact run does not close and the rounded one either closes or has another end and is at
// least as long.
TRedundantRun ChooseStraightRun(const TOutlinePointList& aList, int32_t aStart, int32_t aStop,
                                const TRedundantAllowances& aAllow) {
  const TRedundantRun r0 = FindStraightRun(aList, aStart, aStop, aAllow, false);
  const TRedundantRun r1 = FindStraightRun(aList, aStart, aStop, aAllow, true);
  auto length = [&aList](const TRedundantRun& r) {
    // Length in index steps, also across the end of the list: start 8 and end 2 among 10 points
    // give 10 - 8 + 2 = 4.
    return r.EndIndex >= r.StartIndex ? r.EndIndex - r.StartIndex : aList.Count() - r.StartIndex + r.EndIndex;
  };
  if (r0.Found) {
    if (r1.Found && !r0.Closes && (r1.Closes || (r0.EndIndex != r1.EndIndex && length(r1) >= length(r0))))
      return r1;
    return r0;
  }
  return r1.Found ? r1 : r0;
}

bool FindRedundantPoints(const TOutlinePointList& aList, const TRedundantAllowances& aAllow,
                         std::vector<int32_t>& aRedundant) {
  if (aList.Count() < 3) return false;
  bool result = false;
  // This first run only supplies an anchor; -1 matches no index, so it has no stop. Starting the
  // real walk at the end of a run keeps a straight stretch that crosses index 0 in one piece. For
  // on-curve points (0,0), (50,0), (100,0), (100,100), (0,100) the anchor is 2, and the walk from
  // 2 back to 2 reports only point 1.
  TRedundantRun r = ChooseStraightRun(aList, 0, -1, aAllow);
  const int32_t a = r.EndIndex;
  // Every run ends at a later on-curve point, so the walk reaches `a` within
  // one round; the guard only protects against a broken invariant.
  for (int32_t guard = 0; guard <= aList.Count() + 1; ++guard) {
    r = ChooseStraightRun(aList, r.EndIndex, a, aAllow);
    if (r.Found) {
      for (int32_t b = r.StartIndex; b != r.EndIndex; b = aList.NextIndex(b)) {
        // The start of a run is normally a corner and is kept. When the run ends on an equal
        // point, the end takes its place and the start is redundant too. The end itself is not
        // reported here, since the next run starts from it.
        if (b == r.StartIndex && !r.Closes) continue;
        aRedundant.push_back(b);
        result = true;
      }
    }
    if (r.Stop) break;
  }
  return result;
}

bool DeleteRedundantPoints(TOutlinePointList& aList, const TRedundantAllowances& aAllow) {
  std::vector<int32_t> redundant;
  const bool found = FindRedundantPoints(aList, aAllow, redundant);
  // Runs can report an index twice, so duplicates are removed first; a repeated index would delete
  // a neighbour that moved into the gap. Deleting from the highest index down keeps the remaining
  // indexes valid.
  std::sort(redundant.begin(), redundant.end());
  redundant.erase(std::unique(redundant.begin(), redundant.end()), redundant.end());
  for (auto it = redundant.rbegin(); it != redundant.rend() && aList.Count() > 1; ++it)
    if (aList.ValidIndex(*it)) aList.Delete(*it);
  return found;
}

void CheckDuplicateKnots(const TOutlinePointList& aList, std::vector<int32_t>& aDuplicateKnots) {
  if (!Quadratic(aList) || aList.Count() <= 2) return;
  const int32_t count = aList.Count();
  const TTrueTypePoint* p0 = aList[count - 1];
  const TTrueTypePoint* p1 = aList[0];
  // The point under test is p1, with index i - 1. Running i up to count lets the last point be
  // tested with point 0 as its successor.
  for (int32_t i = 1; i <= count; ++i) {
    const TTrueTypePoint* p2 = aList[i == count ? 0 : i];
    const bool duplicate = !p1->OnCurve && (!p0->OnCurve || !p2->OnCurve) &&
                           (TIntersecting::SameRoundedPoint(p1->Coordinate, p0->Coordinate) ||
                            TIntersecting::SameRoundedPoint(p1->Coordinate, p2->Coordinate));
    if (duplicate) aDuplicateKnots.push_back(i - 1);
    // After a duplicate, p0 stays on the earlier point. For equal off-curve points A and B inside
    // the list, A is reported against B; B is then compared with the point before A and not with
    // A, so the pair is not reported twice.
    if (!duplicate) p0 = p1;
    p1 = p2;
  }
}

// Looks at three neighbours, with p2 at i, and replaces an off-curve point that coincides with a
// neighbour by explicit on-curve points. A control lying on one end of its curve draws a straight
// line, so the rewritten points describe the same outline up to rounding.
bool FixDuplicateKnots(TOutlinePointList& aList) {
  if (!Quadratic(aList) || aList.Count() < 3) return false;
  bool result = false;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    TTrueTypePoint* p0 = Near(aList, i, -2);
    TTrueTypePoint* p1 = Near(aList, i, -1);
    TTrueTypePoint* p2 = Near(aList, i, 0);
    const bool p0p1 = TIntersecting::SameRoundedPoint(p0->Coordinate, p1->Coordinate);
    const bool p1p2 = TIntersecting::SameRoundedPoint(p1->Coordinate, p2->Coordinate);
    auto toMiddle = [&] {
      p1->Coordinate = MidPoint(p0->Coordinate, p2->Coordinate);
      p1->OnCurve = true;
    };
    if (!p1->OnCurve && !p2->OnCurve && p1p2) {
      if (p0->OnCurve) {
        p1->OnCurve = true;
      } else {
        // With p0 off-curve too, the list holds two implied on-curve points, one halfway from p0
        // to p1 and one at p1 itself. The new point takes the second place and p1 moves to the
        // first. The insertion must come before toMiddle, which overwrites the coordinate being
        // copied.
        aList.Insert(i, NewPoint(p1->Coordinate, true));
        toMiddle();
      }
    } else if (!p0->OnCurve && !p1->OnCurve && p0p1) {
      if (p2->OnCurve) {
        p1->OnCurve = true;
      } else {
        // The mirrored case, with the new point in front of p1. Its index is looked up because p1
        // is the last point of the list when i is 0, not i - 1.
        aList.Insert(aList.IndexOf(p1), NewPoint(p1->Coordinate, true));
        toMiddle();
      }
    } else if ((!p1->OnCurve && !p2->OnCurve && p0p1) || (!p0->OnCurve && !p1->OnCurve && p1p2)) {
      // Here p1 coincides with one neighbour while the off-curve partner is on its other side, so
      // no extra point is needed. On (0,0), off (0,0), off (10,0) becomes on (0,0), on (5,0), off
      // (10,0), where (5,0) was the implied point.
      toMiddle();
    } else {
      continue;
    }
    result = true;
  }
  return result;
}

void FixOffOff(TOutlinePointList& aList) {
  if (!Quadratic(aList) || aList.Count() < 2) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (cur->OnCurve || next->OnCurve) continue;
    // The implied point is made explicit without changing the curve. The two flags tell it apart
    // from real points, unlike the unflagged points of AddOnCurvesBetweenOffCurves. For the last
    // point the neighbour is point 0 and the insertion appends.
    aList.Insert(i + 1, NewPoint(MidPoint(cur->Coordinate, next->Coordinate), true,
                                 {TTrueTypePointFlag::ttpfMarkForDeletion, TTrueTypePointFlag::ttpfVirtual}));
  }
}

// A cubic piece needs exactly two controls between on-curve points. A single control is doubled,
// and a control between two others gets an on-curve point at its own place in front of it. On P,
// off A, B, C, on Q first becomes P, A, B on, B, C, Q; the descending loop then meets A as a
// single control and doubles it, giving P, A, A, B on, B, C, Q.
void ForceValidCurve(TOutlinePointList& aList) {
  if (aList.BezierCurve() != TBezierCurve::bcCubicCFF || aList.Count() < 1) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* prev = Near(aList, i, -1);
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (prev->OnCurve && !cur->OnCurve && next->OnCurve) {
      auto* twin = new TTrueTypePoint();
      twin->AssignAsCopy(*cur);
      aList.Insert(i, twin);
    } else if (!prev->OnCurve && !cur->OnCurve && !next->OnCurve) {
      aList.Insert(i, NewPoint(cur->Coordinate, true));
    }
  }
}

void AddOffCurvesBetweenOnCurves(TOutlinePointList& aList) {
  const bool cubic = aList.BezierCurve() == TBezierCurve::bcCubicCFF;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (!cur->OnCurve || !next->OnCurve) continue;
    const TCoordinatePoint P = cur->Coordinate;
    const TCoordinatePoint Q = next->Coordinate;
    if (cubic) {
      const TTrueTypePointFlags virt{TTrueTypePointFlag::ttpfVirtual};
      // Controls at one and two thirds keep the piece a straight line with even speed. Both go in
      // at i + 1, so the far one must be inserted first: for P (0,0) and Q (90,30), (60,20) goes
      // in and then (30,10) is placed before it.
      aList.Insert(i + 1, NewPoint({P.X + 2 * (Q.X - P.X) / 3, P.Y + 2 * (Q.Y - P.Y) / 3}, false, virt));
      aList.Insert(i + 1, NewPoint({P.X + (Q.X - P.X) / 3, P.Y + (Q.Y - P.Y) / 3}, false, virt));
    } else {
      aList.Insert(i + 1, NewPoint(MidPoint(P, Q), false));
    }
  }
}

void AddOnCurvesBetweenOffCurves(TOutlinePointList& aList) {
  if (!Quadratic(aList)) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (cur->OnCurve || next->OnCurve) continue;
    aList.Insert(i + 1, NewPoint(MidPoint(cur->Coordinate, next->Coordinate), true));
  }
}

// Takes back what AddOnCurvesBetweenOffCurves inserts. It decides by position and not by flag, so
// any on-curve point lying in the middle of its two off-curve neighbours goes, including one that
// was there from the start.
void DeleteVirtualsEx(TOutlinePointList& aList) {
  if (!Quadratic(aList)) return;
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    // Below three points, prev and next would be the same point, so the deletions stop there.
    if (i >= aList.Count() || aList.Count() < 3) continue;
    const TTrueTypePoint* prev = Near(aList, i, -1);
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (cur->OnCurve && !prev->OnCurve && !next->OnCurve &&
        cur->Coordinate.IsEqual(MidPoint(prev->Coordinate, next->Coordinate)))
      aList.Delete(i);
  }
}

void DeleteRedundantOnBetweenOffs(TOutlinePointList& aList) {
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    if (aList.Count() < 3 || i >= aList.Count()) continue;
    if (TIntersecting::IsRedundantOnBetweenOffs(*Near(aList, i, -2), *Near(aList, i, -1), *aList[i],
                                                *Near(aList, i, 1), *Near(aList, i, 2)))
      aList.Delete(i);
  }
}

// Collapses a tiny, nearly flat curve into one on-curve point halfway between its ends: on (0,0),
// off (4,0.5), on (8,0) becomes on (4,0), provided neither outer neighbour is aligned.
void RemoveCloseOnOffOn(TOutlinePointList& aList) {
  // True when an outer on-curve neighbour forms a nearly vertical or horizontal line with the end
  // of the curve. Moving that end to the middle could tilt the line, so such curves are left
  // alone.
  auto aligned = [](const TTrueTypePoint* q, const TTrueTypePoint* n) {
    return q->OnCurve &&
           (std::fabs(q->Coordinate.X - n->Coordinate.X) < 1 || std::fabs(q->Coordinate.Y - n->Coordinate.Y) < 1);
  };
  int32_t i = 0;
  while (i < aList.Count() && aList.Count() >= 3) {
    TTrueTypePoint* p = aList[i];
    TTrueTypePoint* r = Near(aList, i, 1);
    TTrueTypePoint* s = Near(aList, i, 2);
    const bool shortCurve =
        p->OnCurve && !r->OnCurve && s->OnCurve && PointDistance(p->Coordinate, r->Coordinate) < 6 &&
        PointDistance(r->Coordinate, s->Coordinate) < 6 &&
        TIntersecting::DistancePointToLine(r->Coordinate, TLineDouble{p->Coordinate, s->Coordinate}) < 1;
    if (shortCurve && !aligned(Near(aList, i, -1), p) && !aligned(Near(aList, i, 3), s)) {
      p->Coordinate = MidPoint(p->Coordinate, s->Coordinate);
      DeletePoint(aList, r);
      DeletePoint(aList, s);
      // When the three points wrap around the end of the list, the deletions shift p, so its index
      // is found again. The merged point is then tested once more with its new neighbours; each
      // merge removes two points, so the loop ends.
      i = aList.IndexOf(p);
      continue;
    }
    ++i;
  }
}

bool EqualFirstLastOn(const TOutlinePointList& aList) {
  if (aList.Count() <= 1) return false;
  const TTrueTypePoint* first = aList[0];
  const TTrueTypePoint* last = aList[aList.Count() - 1];
  return first->OnCurve && last->OnCurve && first->Coordinate.IsEqual(last->Coordinate);
}

void DeleteLastPointIfEqualToFirst(TOutlinePointList& aList) {
  if (EqualFirstLastOn(aList)) aList.Delete(aList.Count() - 1);
}

}  // namespace vc

// ---------------------------------------------------------------------------
// TContour's repair members

namespace vc {

namespace {

TRedundantAllowances Allowances(bool aOnDiagonals, bool aOffDiagonals, double aMaxOn, double aMaxOff) {
  return TRedundantAllowances{aOnDiagonals, aOffDiagonals, aMaxOn, aMaxOff};
}

// Inside the box of the line's two points grown by 0.5.
bool NearLine(const TCoordinatePoint& P, const TCoordinatePoint& A, const TCoordinatePoint& B) {
  return TIntersecting::PointInRectMargin(TIntersecting::MakeBoundingBox(A, B), P, 0.5);
}

double LineDistance(const TCoordinatePoint& P, const TCoordinatePoint& A, const TCoordinatePoint& B) {
  return TIntersecting::DistancePointToLine(P, TLineDouble{A, B});
}

// A control that lies on the chord's line but beyond the chord's ends.
bool ControlSticksOut(const TCoordinatePoint& aStart, const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd) {
  // The 0.5 is slack for nearly flat or barely protruding controls. With ends (0,0) and (10,0), a
  // control at (15,0) gives 15 > 10.5 and sticks out, while (10.3,0) does not.
  return LineDistance(aControl, aStart, aEnd) < 0.5 &&
         std::max(PointDistance(aStart, aControl), PointDistance(aControl, aEnd)) > PointDistance(aStart, aEnd) + 0.5;
}

// The curve's nearest point to aPoint, as a distance and position.
struct TNearest {
  bool Found = false;
  TCoordinatePoint Point{};
  double Distance = 0;
};

TNearest NearestOnSegment(const TContourSegment& s, const TCoordinatePoint& aPoint) {
  TNearest n;
  if (s.SegmentType == TSegmentType::stQuadratic) {
    const TNearestPointOnBezierQuadraticResult r = TIntersecting::FindNearestPointOnBezier(
        s.ToBezierRecQuadratic(), aPoint, 0, 1, TNearestPointOnBezierQuadraticResult{});
    n = {r.Found, r.PointOnCurve, r.Distance};
  } else if (s.SegmentType == TSegmentType::stCubic) {
    const TNearestPointOnBezierCubicResult r = TIntersecting::FindNearestPointOnBezierCubic(
        s.ToBezierRecCubic(), aPoint, 0, 1, TNearestPointOnBezierCubicResult{});
    n = {r.Found, r.PointOnCurve, r.Distance};
  }
  // Segments other than quadratic and cubic leave Found false, which the fold tests read as no
  // fold.
  return n;
}

// A line before the curve that runs back along the curve's start tangent
// (its far point L1 lies on the tangent line, next to the curve).
bool LineFoldsOverStart(const TContourSegment& aCurve, const TContourSegment& aPrev) {
  if (aPrev.SegmentType != TSegmentType::stLine) return false;
  const TCoordinatePoint L1 = aPrev.fPoint1;
  if (TIntersecting::SamePointEx(L1, aPrev.fPoint2)) return false;
  const TCoordinatePoint P1 = aCurve.fPoint1, P2 = aCurve.fPoint2;
  // Distance alone would also accept points on the tangent's line far from the curve; the box
  // limits the match to the stretch between the start and its control.
  if (!(LineDistance(L1, P1, P2) < 0.2) || !NearLine(L1, P1, P2)) return false;
  const TNearest q = NearestOnSegment(aCurve, L1);
  // The curve must pass within 2 of the line's far point, yet at a place that is neither on the
  // tangent nor the start itself. Otherwise the curve is straight there, or the two only meet at
  // their common node.
  return q.Found && q.Distance < 2 && LineDistance(q.Point, P1, P2) > 0.001 && PointDistance(q.Point, P1) > 0.001;
}

// The same at the curve's end, with the line that follows it.
bool LineFoldsOverEnd(const TContourSegment& aCurve, const TContourSegment& aNext, const TCoordinatePoint& aBeforeEnd,
                      const TCoordinatePoint& aEnd) {
  if (aNext.SegmentType != TSegmentType::stLine) return false;
  const TCoordinatePoint N2 = aNext.fPoint2;
  if (!(LineDistance(N2, aBeforeEnd, aEnd) < 0.2) || !NearLine(N2, aBeforeEnd, aEnd)) return false;
  const TNearest q = NearestOnSegment(aCurve, N2);
  return q.Found && q.Distance < 2 && LineDistance(q.Point, aBeforeEnd, aEnd) > 0.001 &&
         PointDistance(q.Point, aEnd) > 0.001;
}

void CheckSuspiciousSegment(const TContour& aContour, TContourSegment s,
                            TContourIterationCheckRedundantPointsCubic& aVisitor) {
  if (s.SegmentType != TSegmentType::stQuadratic && s.SegmentType != TSegmentType::stCubic) return;
  TContourSegment prev = s.GetPrevSegment();
  TContourSegment next = s.GetNextSegment();
  // The segment was passed by value and its neighbours are local, so rounding changes only these
  // copies and not the contour.
  if (aVisitor.PointsRounded) {
    s.RoundAll();
    prev.RoundAll();
    next.RoundAll();
  }
  auto report = [&](int32_t k) { aVisitor.SetSuspiciousPoint(aContour.RealIndex(static_cast<int64_t>(s.FirstIndex) + k)); };
  // A quadratic reports at most one point, with a protruding control going before a fold at the
  // start and that before a fold at the end. A cubic can report both controls, or, when neither
  // sticks out, both ends.
  if (s.SegmentType == TSegmentType::stQuadratic) {
    const TCoordinatePoint P1 = s.fPoint1, P2 = s.fPoint2, P3 = s.fPoint3;
    if (ControlSticksOut(P1, P2, P3)) {
      report(1);
    } else if (LineFoldsOverStart(s, prev)) {
      report(0);
    } else if (LineFoldsOverEnd(s, next, P2, P3)) {
      report(2);
    }
    return;
  }
  const TCoordinatePoint P1 = s.fPoint1, P2 = s.fPoint2, P3 = s.fPoint3, P4 = s.fPoint4;
  const bool first = ControlSticksOut(P1, P2, P4);
  const bool second = ControlSticksOut(P1, P3, P4);
  if (first) report(1);
  if (second) report(2);
  if (first || second) return;
  if (LineFoldsOverStart(s, prev)) report(0);
  if (next.SegmentType == TSegmentType::stLine && !TIntersecting::SamePointEx(next.fPoint1, next.fPoint2) &&
      LineFoldsOverEnd(s, next, P3, P4))
    report(3);
}

}  // namespace

int32_t TContour::NextOnCurveIndex(int32_t aIndex) const {
  if (Count() == 0) return -1;
  // The vc:: prefix is required: inside the class the plain name finds this member first. The same
  // holds for the other forwarding members below.
  return vc::NextOnCurveIndex(*this, aIndex);
}

TRedundantRun TContour::FindStraightRun(int32_t aStart, int32_t aStop, const TRedundantAllowances& aAllow,
                                        bool aRounded) const {
  return vc::FindStraightRun(*this, aStart, aStop, aAllow, aRounded);
}

TRedundantRun TContour::ChooseStraightRun(int32_t aStart, int32_t aStop, const TRedundantAllowances& aAllow) const {
  return vc::ChooseStraightRun(*this, aStart, aStop, aAllow);
}

// Runs two separate checks. The return value speaks only for redundant points; suspicious ones are
// passed to their selection and do not change it. Redundancy compares exact and rounded runs,
// while the suspicious check uses rounded coordinates only.
bool TContour::CheckRedundantPoints(int32_t TheContourIndex, TPointSelection* aRedundantPoints,
                                    TPointSelection* aSuspiciousPoints, bool AllowOnCurveDiagonals,
                                    bool AllowOffCurveDiagonals, double TheMaximumRedundantOnCurvePointDistance,
                                    double TheMaximumRedundantOffCurvePointDistance) const {
  if (Count() < 3) return false;
  std::vector<int32_t> redundant;
  const bool result =
      FindRedundantPoints(*this,
                          Allowances(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                     TheMaximumRedundantOnCurvePointDistance, TheMaximumRedundantOffCurvePointDistance),
                          redundant);
  if (aRedundantPoints)
    for (int32_t b : redundant) aRedundantPoints->AddSelection(TheContourIndex, b);
  TContourIterationCheckRedundantPointsCubic visitor;
  visitor.ContourIndex = TheContourIndex;
  visitor.SuspiciousPoints = aSuspiciousPoints;
  visitor.PointsRounded = true;
  IterateSegments([&](const TContourSegment& s, void*, bool&) { CheckSuspiciousSegment(*this, s, visitor); }, nullptr);
  return result;
}

bool TContour::DeleteRedundantPoints(double aMaximumRedundantOnCurvePointDistance,
                                     double aMaximumRedundantOffCurvePointDistance) {
  // Both kinds of deviation are switched on, so the two distances alone set the limit. With both
  // at 0, only points closer than 0.01 to the line are removed.
  return RemoveRedundantPoints(true, true, aMaximumRedundantOnCurvePointDistance,
                               aMaximumRedundantOffCurvePointDistance);
}

bool TContour::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                     double TheMaximumRedundantOnCurvePointDistance,
                                     double TheMaximumRedundantOffCurvePointDistance) {
  return vc::DeleteRedundantPoints(*this, Allowances(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                                     TheMaximumRedundantOnCurvePointDistance,
                                                     TheMaximumRedundantOffCurvePointDistance));
}

void TContour::CheckDuplicateKnots(int32_t aElementIndex, TPointSelection& aDuplicateKnots) const {
  std::vector<int32_t> knots;
  vc::CheckDuplicateKnots(*this, knots);
  for (int32_t k : knots) aDuplicateKnots.AddSelection(aElementIndex, k);
}

bool TContour::FixDuplicateKnots() { return vc::FixDuplicateKnots(*this); }
void TContour::FixOffOff() { vc::FixOffOff(*this); }
void TContour::ForceValidCurve() { vc::ForceValidCurve(*this); }
void TContour::AddOffCurvesBetweenOnCurves() { vc::AddOffCurvesBetweenOnCurves(*this); }
void TContour::AddOnCurvesBetweenOffCurves() { vc::AddOnCurvesBetweenOffCurves(*this); }
void TContour::DeleteVirtualsEx() { vc::DeleteVirtualsEx(*this); }
void TContour::DeleteRedundantOnBetweenOffs() { vc::DeleteRedundantOnBetweenOffs(*this); }
void TContour::RemoveCloseOnOffOn() { vc::RemoveCloseOnOffOn(*this); }
bool TContour::EqualFirstLastOn() const { return vc::EqualFirstLastOn(*this); }
void TContour::DeleteLastPointIfEqualToFirst() { vc::DeleteLastPointIfEqualToFirst(*this); }

// Walks the segments, splits curves at their extremes and collects the result in the visitor's
// contour. This contour changes only in the final Assign, and only with PerformMethod set and at
// least one extreme counted; the result tells whether there was one. Without Local, an extreme
// counts only when it lies outside the given bounding box.
bool TContour::InsertOnCurveExtremePoints(bool PerformMethod, TCoordinateList* TheIntersectingPoints, bool Local,
                                          bool aRound, const TDoubleRect& TheVisualGlyphBoundingBox) {
  TContourIterationExtremes v(fBezierCurve);
  v.Contour->SetClosed(fClosed);
  v.PerformMethod = PerformMethod;
  v.ExtremePoints = TheIntersectingPoints;
  v.Local = Local;
  v.Round = aRound;
  v.BoundingBox = TheVisualGlyphBoundingBox;
  auto outside = [&v](const TCoordinatePoint& p) { return !TIntersecting::PointInRectMargin(v.BoundingBox, p, 0); };
  // Appends a point; an on-curve point equal to the on-curve point just
  // before it is left out, so that pieces meeting at one node give one point.
  auto add = [&v](const TCoordinatePoint& p, bool aOnCurve) {
    const TContour& c = *v.Contour;
    if (aOnCurve && c.Count() > 0 && c.Last()->OnCurve && c.Last()->Coordinate.IsEqual(p)) return;
    v.PerformAddToContour(p, aOnCurve);
  };
  auto eq = [](const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.IsEqual(b); };
  // Each segment adds its start and controls; the first point its walk has
  // not reached yet.
  int32_t notReached = 0;
  IterateSegments(
      [&](const TContourSegment& s, void*, bool&) {
        // A segment leaves its end point to the segment that follows. A real end point at
        // LastIndex is therefore still open, whereas after a virtual one the next open index is
        // LastIndex + 1. A lone point leaves nothing over.
        notReached = s.SegmentType == TSegmentType::stPoint ? Count()
                     : s.LastPointVirtual()                 ? s.LastIndex + 1
                                                            : s.LastIndex;
        switch (s.SegmentType) {
          case TSegmentType::stPoint:
          case TSegmentType::stLine: add(s.fPoint1, true); break;
          case TSegmentType::stQuadratic: {
            const TCoordinatePoint P1 = s.fPoint1, P2 = s.fPoint2, P3 = s.fPoint3;
            bool startIsExtreme = false;
            if (s.FirstPointVirtual() && (v.Local || outside(P1))) {
              TContourSegment q = s.GetPrevSegment();
              if (v.Round) q.RoundAllIncludingVirtual();
              if (q.SegmentType == TSegmentType::stQuadratic) {
                // An implied start can itself be an extreme where two curves meet. Both controls
                // must share its rounded X, making the tangent vertical, and both far ends must
                // lie on the same side. With P1 (0,50), controls (0,20) and (0,80) and far ends
                // (40,0) and (40,100), the product is 40 * 40 > 0, so P1 is the leftmost point.
                // inY does the same for a horizontal tangent.
                const bool inX = RoundToInt(P1.X) == RoundToInt(P2.X) && RoundToInt(P1.X) == RoundToInt(q.fPoint2.X) &&
                                 (P3.X - P1.X) * (q.fPoint1.X - P1.X) > 0;
                const bool inY = RoundToInt(P1.Y) == RoundToInt(P2.Y) && RoundToInt(P1.Y) == RoundToInt(q.fPoint2.Y) &&
                                 (P3.Y - P1.Y) * (q.fPoint1.Y - P1.Y) > 0;
                if (inX || inY) {
                  startIsExtreme = true;
                  v.AddToExtremeList(P1);
                }
              }
            }
            TExtremes ts;
            TIntersecting::CalcExtremesQuadratic(ts, s.ToBezierRecQuadratic());
            if (ts.empty()) {
              // An implied start stays implied unless it is an extreme, since the unchanged
              // controls on both sides still define it.
              if (!s.FirstPointVirtual() || startIsExtreme) add(P1, true);
              add(P2, false);
              break;
            }
            // The end of the curve closes the last piece. The loop cuts from a to b, so it relies
            // on the parameters being in ascending order.
            ts.push_back(1);
            double a = 0;
            for (size_t k = 0; k < ts.size(); ++k) {
              const double b = ts[k];
              const bool final = k + 1 == ts.size();
              // A skipped extreme leaves a where it was, so the next piece covers it. With 0.3,
              // 0.6 and 1, and 0.3 rejected, the pieces are 0 to 0.6 and 0.6 to 1.
              if (!(final || v.Local || outside(QuadraticBezierPoint(P1, P2, P3, b)))) continue;
              const TBezierQuadratic piece = QuadraticSubCurve(P1, P2, P3, a, b);
              a = b;
              // A piece whose control coincides with one end is a straight line and adds only its
              // start; a piece shrunk to one point adds nothing.
              if (!eq(piece.PointA, piece.PointB)) {
                add(piece.PointA, true);
                if (eq(piece.PointB, piece.PointC)) continue;
                add(piece.PointB, false);
                if (!eq(piece.PointA, P1)) v.AddToExtremeList(piece.PointA);
                if (!eq(piece.PointC, P3)) v.AddToExtremeList(piece.PointC);
                // Splitting moved the last control closer to the end, so the middle between it and
                // the next segment's control is no longer the old implied point. Writing the end
                // explicitly keeps the curve in place; if the next segment adds the same point,
                // add drops it.
                if (final && s.LastPointVirtual()) add(piece.PointC, true);
              } else if (!eq(piece.PointB, piece.PointC)) {
                add(piece.PointA, true);
              }
            }
            break;
          }
          case TSegmentType::stCubic: {
            const TCoordinatePoint P1 = s.fPoint1, P2 = s.fPoint2, P3 = s.fPoint3, P4 = s.fPoint4;
            TExtremes ts;
            TIntersecting::CalcExtremesCubic(ts, P1, P2, P3, P4);
            if (ts.empty()) {
              add(P1, true);
              add(P2, false);
              add(P3, false);
              break;
            }
            ts.push_back(1);
            double a = 0;
            for (size_t k = 0; k < ts.size(); ++k) {
              const double b = ts[k];
              const bool final = k + 1 == ts.size();
              if (!(final || v.Local || outside(CubicBezierPoint(P1, P2, P3, P4, b)))) continue;
              const TBezierCubic piece = CubicSubCurve(P1, P2, P3, P4, a, b);
              a = b;
              // As for quadratics, a piece with both controls on the same end becomes a line and
              // adds only its start, and one with all four points equal adds nothing.
              if (!eq(piece.PointA, piece.PointB) || !eq(piece.PointA, piece.PointC)) {
                add(piece.PointA, true);
                if (eq(piece.PointB, piece.PointD) && eq(piece.PointC, piece.PointD)) continue;
                add(piece.PointB, false);
                add(piece.PointC, false);
                if (!eq(piece.PointA, P1)) v.AddToExtremeList(piece.PointA);
                if (!eq(piece.PointD, P4)) v.AddToExtremeList(piece.PointD);
              } else if (!eq(piece.PointB, piece.PointD) || !eq(piece.PointC, piece.PointD)) {
                add(piece.PointA, true);
              }
            }
            break;
          }
          default: break;
        }
      },
      nullptr);
  if (v.ExtremesCount == 0) return false;
  // An open contour's walk stops before its end points, which are kept.
  if (!fClosed && notReached > 0)
    for (int32_t i = notReached; i < Count(); ++i) v.PerformAddToContour(Items(i)->Coordinate, Items(i)->OnCurve);
  if (PerformMethod) {
    // A closed contour whose last piece ended on its first node holds it once.
    if (fClosed) vc::DeleteLastPointIfEqualToFirst(*v.Contour);
    // The replacement comes last because the walk and the copying of the open end both still read
    // the old points.
    Assign(*v.Contour);
  }
  return true;
}

}  // namespace vc
