/*
 * Reshapes outline contours: it moves, converts and deletes points, joins or splits curves, and
 * drags segments. Deletion and selection moves run as two passes, where a prepare pass reads the
 * untouched geometry and leaves flags on the points, and a perform pass acts on those flags, so
 * the prepare pass has to come first. The free functions work on a point list, and several
 * TContour members only forward to them. Position-based edits first look for a segment near a
 * position and then change the points around it. Because inserting and deleting shift indexes,
 * points are held by pointer and looked up again by identity.
 */
#include "geometry/contour_editing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/contour.h"
#include "geometry/contour_iteration.h"
#include "geometry/contour_repair.h"
#include "geometry/intersecting.h"
#include "runtime/utils_performancemanager.h"

namespace vc {

namespace {

TCoordinatePoint Lin(double a, const TCoordinatePoint& P, double b, const TCoordinatePoint& Q) {
  return {a * P.X + b * Q.X, a * P.Y + b * Q.Y};
}

bool Finite(const TCoordinatePoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// Passes of the cubic join search; the step rule ends it long before this
// for real outlines.
constexpr int32_t kMaxJoinPasses = 2000;

// Fixed input of one join search: the two cubics being replaced, the node they share, and the
// distance limit handed to the nearest-point searches. Only the two inner controls vary between
// candidates.
struct TJoinSearch {
  TBezierCubic First;
  TBezierCubic Second;
  TCoordinatePoint Node;
  bool AllowExtremes = false;
  double Margin = 0;
};

// Rates the candidate (P0, C1, C2, P6) against the best so far; the best is
// replaced when the candidate is at least as good.
void GetJoinBezierCubicErrorInfo(const TJoinSearch& aSearch, const TCoordinatePoint& C1, const TCoordinatePoint& C2,
                                 TJoinResult& aBest) {
  TPerformanceManager::StartTimer("GetJoinBezierCubicErrorInfo", "");
  struct TTimerPause {
    // The destructor pauses the timer on whichever return is taken, so the early exits below need
    // no timer code of their own.
    ~TTimerPause() { TPerformanceManager::PauseTimer("GetJoinBezierCubicErrorInfo"); }
  } pause;
  const TBezierCubic candidate{aSearch.First.PointA, C1, C2, aSearch.Second.PointD};
  if (!aSearch.AllowExtremes) {
    // Unless extremes are allowed, a candidate with an extreme reported for it is dropped before
    // the costlier distance searches.
    TExtremes extremes;
    TIntersecting::CalcExtremesCubic(extremes, candidate.PointA, candidate.PointB, candidate.PointC,
                                     candidate.PointD);
    if (!extremes.empty()) return;
  }
  const TNearestPointOnBezierCubicResult node = TIntersecting::FindNearestPointOnBezierCubicMargin(
      candidate, aSearch.Node, 0, 1, aSearch.Margin, TNearestPointOnBezierCubicResult{});
  if (!node.Found) return;
  // The final error is the largest of three distances and so cannot be below the node distance. A
  // candidate that already loses on the node alone needs no further sampling.
  if (aBest.Found && node.Distance > aBest.Error) return;
  // Distance from the candidate at t to the nearer of the two old curves. It fails when neither
  // curve lies within the margin, which rejects the whole candidate.
  auto deviation = [&](double t, double& aDistance) {
    const TCoordinatePoint pt = CubicBezierPoint(candidate, t);
    bool found = false;
    for (const TBezierCubic* piece : {&aSearch.First, &aSearch.Second}) {
      const TNearestPointOnBezierCubicResult r = TIntersecting::FindNearestPointOnBezierCubicMargin(
          *piece, pt, 0, 1, aSearch.Margin, TNearestPointOnBezierCubicResult{});
      if (!r.Found) continue;
      aDistance = found ? std::min(aDistance, r.Distance) : r.Distance;
      found = true;
    }
    return found;
  };
  double dq = 0;
  double dt = 0;
  if (!deviation(0.25, dq) || !deviation(0.75, dt)) return;
  // The candidate is judged at three places: the old node, t = 0.25 and t = 0.75. With distances
  // 0.4, 0.9 and 0.2 the error is 0.9.
  const double error = std::max({node.Distance, dq, dt});
  if (!std::isfinite(error)) return;
  if (!aBest.Found || error <= aBest.Error) {
    aBest.Found = true;
    aBest.Error = error;
    aBest.Control1 = C1;
    aBest.Control2 = C2;
  }
}

}  // namespace

TCoordinatePoint ReflectPoint(const TCoordinatePoint& N, const TCoordinatePoint& B) {
  return {2 * N.X - B.X, 2 * N.Y - B.Y};
}

// Turns A around N until it lies straight opposite B, keeping A's own distance from N. With N
// (0,0), B (10,0) and A (0,5), f is 0.5 and the result is (-5,0). If either distance is 0.5 or
// less the direction is too weak to use and A comes back unchanged; the negated test also catches
// NaN.
TCoordinatePoint G1Position(const TCoordinatePoint& A, const TCoordinatePoint& N, const TCoordinatePoint& B) {
  const double an = PointDistance(A, N);
  const double nb = PointDistance(N, B);
  if (!(an > 0.5 && nb > 0.5)) return A;
  const double f = an / nb;
  return {N.X - (B.X - N.X) * f, N.Y - (B.Y - N.Y) * f};
}

// Returns 2 when A mirrors B through N, 1 when A is only in line with N and B, and 0 for a corner.
// The mirror test comes first because a mirrored handle is also in line. The tolerance grows with
// the handle: one 80 units long may be off by 2 units.
int32_t SmoothnessClass(const TCoordinatePoint& A, const TCoordinatePoint& N, const TCoordinatePoint& B) {
  const double tolerance = PointDistance(A, N) / 40;
  if (TIntersecting::SamePoint(A, ReflectPoint(N, B), tolerance)) return 2;
  if (TIntersecting::SamePoint(A, G1Position(A, N, B), tolerance)) return 1;
  return 0;
}

// Foot of the perpendicular from P on the endless line through A and B; u is not limited to 0 ..
// 1, so the foot may lie beyond either point. When A and B practically coincide there is no line,
// and P is returned as it is.
TCoordinatePoint ProjectOntoLine(const TCoordinatePoint& P, const TCoordinatePoint& A, const TCoordinatePoint& B) {
  const double dx = B.X - A.X;
  const double dy = B.Y - A.Y;
  const double len2 = dx * dx + dy * dy;
  if (!(len2 > 1e-14)) return P;
  const double u = ((P.X - A.X) * dx + (P.Y - A.Y) * dy) / len2;
  const TCoordinatePoint foot{A.X + u * dx, A.Y + u * dy};
  return Finite(foot) ? foot : P;
}

bool QuadraticJoinControl(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                          const TCoordinatePoint& P3, const TCoordinatePoint& P4, TCoordinatePoint& aControl) {
  // Undoes a split of one quadratic at P2. The lengths on both sides of P2 stand in the ratio t :
  // (1 - t), so r gives the split parameter without solving for it. A zero length on either side
  // leaves no ratio, and aControl is then left untouched.
  const double d1 = PointDistance(P1, P2);
  const double d2 = PointDistance(P2, P3);
  if (!(d1 > 0 && d2 > 0)) return false;
  const double r = d2 / d1;
  // Both outer legs are stretched back to the control they were cut from, and the two answers are
  // averaged because they agree only for a true split. For (0,0) (5,10) (10,10) (15,10) (20,0), r
  // is 1 and A and B are both (10,20).
  const TCoordinatePoint A = Lin(1 + r, P1, -r, P0);
  const TCoordinatePoint B = Lin((1 + r) / r, P3, -1 / r, P4);
  const TCoordinatePoint control = MidPoint(A, B);
  if (!Finite(control)) return false;
  aControl = control;
  return true;
}

TJoinResult GetJoinBezierCubic(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                               const TCoordinatePoint& P3, const TCoordinatePoint& P4, const TCoordinatePoint& P5,
                               const TCoordinatePoint& P6, bool aAllowExtremes, double aTolerance) {
  TJoinResult best;
  const double d1 = PointDistance(P2, P3);
  const double d2 = PointDistance(P3, P4);
  if (!(d1 > 0 && d2 > 0)) return best;
  // The starting guess assumes both cubics came from splitting one curve at P3. The handle lengths
  // at P3 give the ratio, and the outer handles are lengthened by it: with r = 1, C1 is 2 * P1 -
  // P0, twice the old handle.
  const double r = d2 / d1;
  TCoordinatePoint C1 = Lin(1 + r, P1, -r, P0);
  TCoordinatePoint C2 = Lin((1 + r) / r, P5, -1 / r, P6);
  if (!Finite(C1) || !Finite(C2)) return best;
  // The search moves the controls only along the old outer handles, so the directions at P0 and P6
  // are kept and just the handle lengths change.
  const TCoordinatePoint D1 = P1.Subtract(P0);
  const TCoordinatePoint D2 = P5.Subtract(P6);
  // The margin is twice the tolerance so that a candidate that is still too far off can seed the
  // search and be improved; the real limit is applied at the end.
  const TJoinSearch search{{P0, P1, P2, P3}, {P3, P4, P5, P6}, P3, aAllowExtremes, 2 * aTolerance};
  double u = 0.1;
  bool havePrevious = false;
  double previousError = 0;
  for (int32_t pass = 0; pass < kMaxJoinPasses; ++pass) {
    // Candidates for a pass are built from C1 and C2 as they stood at its start: one handle longer
    // or shorter by u, or both together. u is a fraction of the old handle, so 0.1 changes a 50
    // unit handle by 5.
    const TCoordinatePoint a1p = Lin(1, C1, u, D1), a1m = Lin(1, C1, -u, D1);
    const TCoordinatePoint a2p = Lin(1, C2, u, D2), a2m = Lin(1, C2, -u, D2);
    const TCoordinatePoint candidates[8][2] = {{a1p, C2},  {a1m, C2},  {C1, a2p},  {C1, a2m},
                                               {a1p, a2p}, {a1m, a2p}, {a1p, a2m}, {a1m, a2m}};
    for (const auto& c : candidates) GetJoinBezierCubicErrorInfo(search, c[0], c[1], best);
    if (best.Found) {
      C1 = best.Control1;
      C2 = best.Control2;
      // The step is halved once a pass improves the error by less than one percent. The test on
      // previousError keeps the division away from zero.
      if (havePrevious && previousError > 0 && best.Error / previousError > 0.99) u /= 2;
      havePrevious = true;
      previousError = best.Error;
    } else {
      u /= 2;
    }
    // The step falls from 0.1 to about 0.0008 in seven halvings, so a search that finds no
    // candidate ends after seven passes. An error under 0.1 counts as good enough to stop early.
    if (u < 0.001 || (best.Found && best.Error < 0.1)) break;
  }
  // Found is narrowed to results strictly below the tolerance, while the controls and error of a
  // rejected search stay in the result. Callers have to test Found before using them.
  best.Found = best.Found && aTolerance > best.Error;
  return best;
}

// ---------------------------------------------------------------------------
// Point editing on the point list of a contour

namespace {

using F = TTrueTypePointFlag;

TTrueTypePoint* NewPoint(const TCoordinatePoint& aCoordinate, bool aOnCurve) {
  return new TTrueTypePoint(aCoordinate, aOnCurve);
}

// Offsets may run past either end because the list is read as a ring. In a short contour different
// offsets can therefore give the same point.
TTrueTypePoint* Near(const TOutlinePointList& aList, int64_t aIndex, int64_t aOffset) {
  return aList.RealPoint(aIndex + aOffset);
}

bool Has(const TTrueTypePoint* p, TTrueTypePointFlag f) { return p->Flags.Contains(f); }
bool Selected(const TTrueTypePoint* p) { return Has(p, F::ttpfSelected); }
bool Marked(const TTrueTypePoint* p) { return Has(p, F::ttpfMarkForDeletion); }

void DeleteFlagged(TOutlinePointList& aList, TTrueTypePointFlag aFlag) {
  // Runs from the back so that a deletion does not shift the indexes still to be visited.
  for (int32_t i = aList.Count() - 1; i >= 0; --i)
    if (aList[i]->Flags.Contains(aFlag)) aList.Delete(i);
}

// The first point after (or before) aIndex that is not marked for deletion;
// the walk is not wrapped, points are read cyclically.
bool NextUnmarked(const TOutlinePointList& aList, int64_t aIndex, int64_t aStep, int64_t& aFound) {
  const TTrueTypePoint* start = aList.RealPoint(aIndex);
  for (int64_t k = aIndex + aStep;; k += aStep) {
    const TTrueTypePoint* p = aList.RealPoint(k);
    // Coming back to the starting point ends the walk, so a contour with no other unmarked point
    // yields false and leaves aFound as it was.
    if (p == start) return false;
    if (!Marked(p)) {
      aFound = k;
      return true;
    }
  }
}

// Turns a handle onto the vertical or horizontal through its node, keeping its length and side.
// With the node at (100,100) and the handle at (103,104), the length is 5 and the vertical case
// gives (100,105). A handle level with the node on that axis goes to the positive side.
void SquareHandle(TTrueTypePoint* aHandle, const TTrueTypePoint* aNode, bool aVertical) {
  const double d = PointDistance(aHandle->Coordinate, aNode->Coordinate);
  const TCoordinatePoint n = aNode->Coordinate;
  if (aVertical)
    aHandle->Coordinate = {n.X, aHandle->Coordinate.Y < n.Y ? n.Y - d : n.Y + d};
  else
    aHandle->Coordinate = {aHandle->Coordinate.X < n.X ? n.X - d : n.X + d, n.Y};
}

void DeletePoint(TOutlinePointList& aList, const TTrueTypePoint* aPoint) {
  const int32_t i = aList.IndexOf(aPoint);
  if (i >= 0) aList.Delete(i);
}

TCoordinatePoint Moved(const TCoordinatePoint& p, double dx, double dy) { return {p.X + dx, p.Y + dy}; }

}  // namespace

// Applies an edit to the selected points and then restores the relations flagged by
// TransformSelectedPointsPrepare. The steps build on each other: constraints are solved from
// positions already moved, converted and aligned. No point is inserted or deleted here, so an
// index means the same point throughout.
void TransformSelectedPointsPerform(TOutlinePointList& aList, double aOffsetX, double aOffsetY,
                                    TPointActions aActions) {
  const int32_t count = aList.Count();
  if (count == 0) return;
  const bool cubic = aList.BezierCurve() == TBezierCurve::bcCubicCFF;
  auto has = [&](TPointAction a) { return aActions.Contains(a); };
  // 1. Positions before anything moves.
  std::vector<TCoordinatePoint> before;
  before.reserve(static_cast<size_t>(count));
  for (const TTrueTypePoint* p : aList) before.push_back(p->Coordinate);
  // 2, 3. Move (or place) the selected points, rounding when asked.
  for (TTrueTypePoint* p : aList) {
    if (!Selected(p)) continue;
    // With either set action the offsets are absolute coordinates, and an axis that is not set
    // keeps its value. Only without both are they added as a distance.
    if (has(TPointAction::paSetPosX)) p->Coordinate.X = aOffsetX;
    if (has(TPointAction::paSetPosY)) p->Coordinate.Y = aOffsetY;
    if (!has(TPointAction::paSetPosX) && !has(TPointAction::paSetPosY))
      p->Coordinate = Moved(p->Coordinate, aOffsetX, aOffsetY);
    if (has(TPointAction::paSetForceRound)) p->Coordinate = p->Coordinate.Round();
  }
  // 4. On- and off-curve conversions.
  for (int32_t i = 0; i < count; ++i) {
    TTrueTypePoint* p0 = Near(aList, i, 0);
    TTrueTypePoint* p1 = Near(aList, i, 1);
    TTrueTypePoint* p2 = Near(aList, i, 2);
    if (!Selected(p1)) continue;
    if (has(TPointAction::paSetOnCurve) && !p1->OnCurve) {
      if (!cubic) {
        p1->OnCurve = true;
      } else {
        // A cubic handle cannot simply become a node, since curves are stored with two handles
        // between nodes. It is laid on its neighbouring node instead, which flattens its pull but
        // keeps the point pattern; if both neighbours are nodes, the following one wins.
        if (p0->OnCurve) p1->Coordinate = p0->Coordinate;
        if (p2->OnCurve) p1->Coordinate = p2->Coordinate;
      }
    } else if (has(TPointAction::paSetOffCurve) && p1->OnCurve && !cubic) {
      p1->OnCurve = false;
    }
  }
  // 5. Horizontal and vertical alignment.
  if (has(TPointAction::paForceAlign)) {
    for (int32_t i = 0; i < count; ++i) {
      TTrueTypePoint* p = Near(aList, i, 0);
      TTrueTypePoint* q = Near(aList, i, 1);
      if (!(p->OnCurve && q->OnCurve && Has(p, F::ttpfAlign) && Has(q, F::ttpfAlign))) continue;
      // A flagged straight segment is turned about its midpoint onto the nearer axis and keeps its
      // length. From (0,0) to (8,6) the midpoint is (4,3) and half the length is 5, giving (-1,3)
      // and (9,3). A slope of exactly 45 degrees is made horizontal.
      const TCoordinatePoint m = MidPoint(p->Coordinate, q->Coordinate);
      const double half = PointDistance(p->Coordinate, q->Coordinate) / 2;
      if (std::fabs(q->Coordinate.Y - p->Coordinate.Y) > std::fabs(q->Coordinate.X - p->Coordinate.X)) {
        TTrueTypePoint* low = q->Coordinate.Y > p->Coordinate.Y ? p : q;
        TTrueTypePoint* high = low == p ? q : p;
        low->Coordinate = {m.X, m.Y - half};
        high->Coordinate = {m.X, m.Y + half};
      } else {
        TTrueTypePoint* left = q->Coordinate.X > p->Coordinate.X ? p : q;
        TTrueTypePoint* right = left == p ? q : p;
        left->Coordinate = {m.X - half, m.Y};
        right->Coordinate = {m.X + half, m.Y};
      }
    }
    for (int32_t i = 0; i < count; ++i) {
      TTrueTypePoint* p0 = Near(aList, i, 0);
      TTrueTypePoint* p1 = Near(aList, i, 1);
      TTrueTypePoint* p2 = Near(aList, i, 2);
      if (!p1->OnCurve || (p0->OnCurve && p2->OnCurve)) continue;
      if (!(Has(p0, F::ttpfAlign) && Has(p1, F::ttpfAlign) && Has(p2, F::ttpfAlign))) continue;
      if (!cubic) {
        // The axis along which the neighbours lie further apart is kept, and the other coordinate
        // of the three points is set to its rounded mean: heights 10, 11 and 14 become 12. Points
        // that already round to that value are left alone, fractions included.
        const bool level = std::fabs(p0->Coordinate.X - p2->Coordinate.X) > std::fabs(p0->Coordinate.Y - p2->Coordinate.Y);
        auto coord = [level](TTrueTypePoint* p) -> double& { return level ? p->Coordinate.Y : p->Coordinate.X; };
        const int64_t v = RoundToInt((coord(p0) + coord(p1) + coord(p2)) / 3);
        if (RoundToInt(coord(p0)) == v && RoundToInt(coord(p1)) == v && RoundToInt(coord(p2)) == v) continue;
        coord(p0) = coord(p1) = coord(p2) = static_cast<double>(v);
      } else if (!p0->OnCurve && !p2->OnCurve) {
        // One axis is chosen for both handles from the line between them, so they stay in line
        // with each other through the node.
        const bool vertical = std::fabs(p2->Coordinate.Y - p0->Coordinate.Y) > std::fabs(p2->Coordinate.X - p0->Coordinate.X);
        SquareHandle(p0, p1, vertical);
        SquareHandle(p2, p1, vertical);
      } else if (!p0->OnCurve) {
        // With a single handle the straight side decides the axis, so that the handle continues
        // that line.
        SquareHandle(p0, p1,
                     std::fabs(p2->Coordinate.Y - p1->Coordinate.Y) > std::fabs(p2->Coordinate.X - p1->Coordinate.X));
      } else {
        SquareHandle(p2, p1,
                     std::fabs(p1->Coordinate.Y - p0->Coordinate.Y) > std::fabs(p1->Coordinate.X - p0->Coordinate.X));
      }
    }
  }
  // 6. Smoothness constraints.
  for (int32_t i = 0; i < count; ++i) {
    TTrueTypePoint* p0 = Near(aList, i, 0);
    TTrueTypePoint* p1 = Near(aList, i, 1);
    TTrueTypePoint* p2 = Near(aList, i, 2);
    if (!cubic) {
      if (!Has(p1, F::ttpfG1)) continue;
      // In a quadratic outline the node gives way instead of its neighbours: it drops onto the
      // line between them, but only if it is off by more than about half a unit, which avoids tiny
      // repeated shifts.
      const TCoordinatePoint foot = ProjectOntoLine(p1->Coordinate, p0->Coordinate, p2->Coordinate);
      if (!TIntersecting::SamePoint(foot, p1->Coordinate, 0.5)) p1->Coordinate = foot;
      continue;
    }
    if (!p0->OnCurve && p1->OnCurve && !p2->OnCurve) {
      const TCoordinatePoint n = p1->Coordinate;
      if (Has(p0, F::ttpfC1BS) && Has(p2, F::ttpfC1BS)) {
        // Both handles share the correction: each becomes the mean of itself and the mirror of the
        // other, which leaves them symmetric about n. With n (0,0), a (-4,2) and b (6,0) the
        // results are (-5,1) and (5,-1). The offset cancels out in this case. Copies are needed
        // because the second result must not use the first.
        const TCoordinatePoint a = Moved(p0->Coordinate, aOffsetX, aOffsetY);
        const TCoordinatePoint b = Moved(p2->Coordinate, aOffsetX, aOffsetY);
        p0->Coordinate = MidPoint(a, ReflectPoint(n, b));
        p2->Coordinate = MidPoint(b, ReflectPoint(n, a));
      } else if (Has(p0, F::ttpfG1BS) && Has(p2, F::ttpfG1BS)) {
        const TCoordinatePoint a = Moved(p0->Coordinate, aOffsetX, aOffsetY);
        const TCoordinatePoint b = Moved(p2->Coordinate, aOffsetX, aOffsetY);
        // As above, but each handle is averaged with its own position turned opposite the other,
        // so the two lengths are not forced to match. Here the offset does count, as it carries
        // the handles along with the node.
        p0->Coordinate = MidPoint(a, G1Position(a, n, b));
        p2->Coordinate = MidPoint(b, G1Position(b, n, a));
      } else {
        if (Has(p0, F::ttpfC1)) p0->Coordinate = ReflectPoint(n, p2->Coordinate);
        if (Has(p2, F::ttpfC1)) p2->Coordinate = ReflectPoint(n, p0->Coordinate);
      }
    }
    if (p1->OnCurve) {
      // The flagged handle swings into line with whatever lies on the other side of the node, a
      // handle or the next node of a straight segment, and keeps its length.
      if (Has(p0, F::ttpfG1)) p0->Coordinate = G1Position(p0->Coordinate, p1->Coordinate, p2->Coordinate);
      if (Has(p2, F::ttpfG1)) p2->Coordinate = G1Position(p2->Coordinate, p1->Coordinate, p0->Coordinate);
    }
  }
  // 7. Keep a moved point on the line of its smooth node.
  if (cubic && has(TPointAction::paKeepOnInLine)) {
    for (int32_t i = 0; i < count; ++i) {
      TTrueTypePoint* p0 = Near(aList, i, 0);
      TTrueTypePoint* p1 = Near(aList, i, 1);
      TTrueTypePoint* p2 = Near(aList, i, 2);
      if (p0->OnCurve || !p1->OnCurve || p2->OnCurve) continue;
      const bool s0 = Selected(p0), s1 = Selected(p1), s2 = Selected(p2);
      const bool smooth = Has(p1, F::ttpIsSmooth);
      if (s0 && !s1 && !s2) {
        // A handle dragged alone may only slide. At a smooth node the line runs through the
        // opposite handle; at a corner it runs through the handle's own position before the move.
        // With the node at (0,0) and the handle pulled from (10,0) to (14,3), it ends at (14,0).
        const TCoordinatePoint& other = smooth ? p2->Coordinate : before[static_cast<size_t>(aList.RealIndex(i))];
        p0->Coordinate = ProjectOntoLine(p0->Coordinate, p1->Coordinate, other);
      } else if (!s0 && s1 && !s2) {
        // A node moved alone slides along the line between its two handles, which did not move.
        p1->Coordinate = ProjectOntoLine(p1->Coordinate, p0->Coordinate, p2->Coordinate);
      } else if (!s0 && !s1 && s2) {
        const TCoordinatePoint& other =
            smooth ? p0->Coordinate : before[static_cast<size_t>(aList.RealIndex(static_cast<int64_t>(i) + 2))];
        p2->Coordinate = ProjectOntoLine(p2->Coordinate, p1->Coordinate, other);
      }
    }
  }
}

// Extends the deletion marks of a cubic contour so that what remains still reads as nodes with
// handle pairs; nothing is deleted yet. Around a marked point, a and b are the two nearest
// surviving points before it, and c and d the two after it.
void DeleteSelectedPointsPrepare(TOutlinePointList& aList) {
  if (aList.BezierCurve() != TBezierCurve::bcCubicCFF) return;
  int32_t i = 0;
  while (i < aList.Count()) {
    int64_t ia = 0, ib = 0, ic = 0, id = 0;
    bool marked = false;
    if (Marked(aList[i]) && NextUnmarked(aList, i, -1, ia) && NextUnmarked(aList, ia, -1, ib) &&
        NextUnmarked(aList, i, 1, ic) && NextUnmarked(aList, ic, 1, id)) {
      TTrueTypePoint* a = aList.RealPoint(ia);
      TTrueTypePoint* b = aList.RealPoint(ib);
      TTrueTypePoint* c = aList.RealPoint(ic);
      TTrueTypePoint* d = aList.RealPoint(id);
      auto mark = [&marked](TTrueTypePoint* p) {
        // Only a point that was not marked before counts as a change. The same index is examined
        // again after a change, so this is what lets the loop end.
        if (!Marked(p)) marked = true;
        p->MarkForDeletion();
      };
      if (a->OnCurve) {
        // A surviving handle that lies on its own node bends nothing, so it goes too and a
        // straight segment remains.
        if (!c->OnCurve && c->Coordinate.IsEqual(d->Coordinate)) mark(c);
      } else if (!c->OnCurve) {
        // Removing the node between two curves would leave four handles in a row. The inner two
        // are marked and the outer two stay, which makes one curve out of the pair.
        if (!b->OnCurve) mark(a);
        if (!d->OnCurve) mark(c);
      } else if (b->Coordinate.IsEqual(a->Coordinate)) {
        mark(a);
      }
    }
    if (!marked) ++i;
  }
}

// Deletes the marked points. In smart mode the neighbouring curves are first refitted to stay
// close to the old shape. Where no fit is found the points still go, and the remaining controls
// keep their positions.
void DeleteSelectedPointsPerform(TOutlinePointList& aList, bool aSmart, double aMargin) {
  const bool cubic = aList.BezierCurve() == TBezierCurve::bcCubicCFF;
  if (aSmart && cubic) {
    int32_t i = 0;
    while (i < aList.Count()) {
      TTrueTypePoint* p[7];
      for (int32_t k = 0; k < 7; ++k) p[k] = Near(aList, i, k);
      auto c = [&](int k) { return p[k]->Coordinate; };
      // Two cubics whose shared node and inner handles are marked. On success the three points are
      // removed at once and the same index is tried again, so a run of deleted nodes can fold into
      // one curve step by step.
      if (p[0]->OnCurve && !p[1]->OnCurve && !p[2]->OnCurve && Marked(p[2]) && p[3]->OnCurve && Marked(p[3]) &&
          !p[4]->OnCurve && Marked(p[4]) && !p[5]->OnCurve && p[6]->OnCurve) {
        const TJoinResult join = GetJoinBezierCubic(c(0), c(1), c(2), c(3), c(4), c(5), c(6), true, aMargin);
        if (join.Found) {
          p[1]->Coordinate = join.Control1;
          p[5]->Coordinate = join.Control2;
          p[2]->MarkProcessed();
          p[3]->MarkProcessed();
          p[4]->MarkProcessed();
          DeleteFlagged(aList, F::ttpfProcessed);
          continue;
        }
      } else if (p[0]->OnCurve && !Marked(p[0]) && p[1]->OnCurve && Marked(p[1]) && !p[2]->OnCurve &&
                 !p[3]->OnCurve && p[4]->OnCurve && !Marked(p[2]) && !Marked(p[3]) && !Marked(p[4])) {
        // A straight segment followed by a curve. The line enters the join as a cubic with both
        // controls at its midpoint, and the new controls go into the existing handles. The marked
        // node itself is left for the common deletion after the loop.
        const TCoordinatePoint m = MidPoint(c(0), c(1));
        const TJoinResult join = GetJoinBezierCubic(c(0), m, m, c(1), c(2), c(3), c(4), true, aMargin);
        if (join.Found) {
          p[2]->Coordinate = join.Control1;
          p[3]->Coordinate = join.Control2;
        }
      } else if (p[0]->OnCurve && !Marked(p[0]) && !p[1]->OnCurve && !Marked(p[1]) && !p[2]->OnCurve &&
                 !Marked(p[2]) && p[3]->OnCurve && Marked(p[3]) && p[4]->OnCurve && !Marked(p[4])) {
        // The mirrored case, with the curve first and the line after the deleted node.
        const TCoordinatePoint m = MidPoint(c(3), c(4));
        const TJoinResult join = GetJoinBezierCubic(c(0), c(1), c(2), c(3), m, m, c(4), true, aMargin);
        if (join.Found) {
          p[1]->Coordinate = join.Control1;
          p[2]->Coordinate = join.Control2;
        }
      }
      ++i;
    }
  } else if (aSmart) {
    FixOffOff(aList);
    int32_t i = 0;
    while (i < aList.Count()) {
      TTrueTypePoint* p[5];
      for (int32_t k = 0; k < 5; ++k) p[k] = Near(aList, i, k);
      auto c = [&](int k) { return p[k]->Coordinate; };
      TCoordinatePoint j;
      if (!p[1]->OnCurve && p[2]->OnCurve && Marked(p[2]) && !p[3]->OnCurve &&
          !(!Marked(p[1]) && !Marked(p[3]) && p[2]->IsVirtual())) {
        if (QuadraticJoinControl(c(0), c(1), c(2), c(3), c(4), j)) {
          p[1]->MarkForDeletion();
          p[1]->MarkProcessed();
          p[3]->MarkForDeletion();
          p[3]->MarkProcessed();
          // The marked node is reused as the control of the joined curve while both old controls
          // are removed. Clearing its flags drops its deletion mark; without that, the deletion
          // after the loop would take the new control away.
          p[2]->Coordinate = j;
          p[2]->OnCurve = false;
          p[2]->Flags.Clear();
          DeleteFlagged(aList, F::ttpfProcessed);
          continue;
        }
      } else if (p[0]->OnCurve && p[1]->OnCurve && Marked(p[1]) && !p[2]->OnCurve) {
        // A line before a curve is treated as a quadratic with its control at the midpoint, and
        // only the curve's own control moves.
        if (QuadraticJoinControl(c(0), MidPoint(c(0), c(1)), c(1), c(2), c(3), j)) p[2]->Coordinate = j;
      } else if (!p[1]->OnCurve && p[2]->OnCurve && Marked(p[2]) && p[3]->OnCurve) {
        if (QuadraticJoinControl(c(0), c(1), c(2), MidPoint(c(2), c(3)), c(3), j)) p[1]->Coordinate = j;
      }
      ++i;
    }
  }
  DeleteFlagged(aList, F::ttpfMarkForDeletion);
  if (!cubic) return;
  // Deleting one handle of a pair leaves a curve with a single control. The flags on the nodes
  // tell which side the survivor belongs to, and the missing handle is added on top of the
  // opposite node. Going backwards keeps the insertions from shifting indexes still to come.
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    if (i >= aList.Count()) continue;
    const TTrueTypePoint* prev = Near(aList, i, -1);
    const TTrueTypePoint* cur = aList[i];
    const TTrueTypePoint* next = Near(aList, i, 1);
    if (!(prev->OnCurve && !cur->OnCurve && next->OnCurve)) continue;
    if (Has(prev, F::ttpfNextIsOff))
      aList.Insert(i + 1, NewPoint(next->Coordinate, false));
    else if (Has(next, F::ttpfPrevIsOff))
      aList.Insert(i, NewPoint(prev->Coordinate, false));
  }
}

// Splits the quadratic held in the first three points at TheT, so the list must have at least
// three. The limits on TheT keep the two tangent samples, 0.001 to either side, inside the curve.
void AddPoint(TOutlinePointList& aList, double TheT) {
  TTrueTypePoint* p0 = aList[0];
  TTrueTypePoint* p1 = aList[1];
  TTrueTypePoint* p2 = aList[2];
  if (!(p0->OnCurve && !p1->OnCurve && p2->OnCurve) || !(TheT >= 0.001 && TheT <= 0.999)) return;
  // The coordinates are copied because p1 itself becomes the new node below, while its old
  // position is still needed for the second crossing.
  const TCoordinatePoint P0 = p0->Coordinate, P1 = p1->Coordinate, P2 = p2->Coordinate;
  const TCoordinatePoint B = QuadraticBezierPoint(P0, P1, P2, TheT);
  const TLineDouble tangent{QuadraticBezierPoint(P0, P1, P2, TheT - 0.001),
                            QuadraticBezierPoint(P0, P1, P2, TheT + 0.001)};
  TCoordinatePoint X1, X2;
  // The new controls are where the tangent at the split crosses the two old legs. For (0,0)
  // (50,100) (100,0) at 0.5 the new node is (50,50) and the controls are about (25,50) and
  // (75,50). If a crossing is not found, that control is left out.
  if (TIntersecting::IntersectingFullLines(TLineDouble{P0, P1}, tangent, X1)) aList.Insert(1, NewPoint(X1, false));
  p1->Coordinate = B;
  p1->OnCurve = true;
  if (TIntersecting::IntersectingFullLines(tangent, TLineDouble{P1, P2}, X2))
    aList.Insert(aList.IndexOf(p1) + 1, NewPoint(X2, false));
}

// Replaces the four points of a cubic by the seven of its two halves. The index must still match
// the list, so the inflection has to be looked up after the latest edit.
void SplitCubicCurve(TOutlinePointList& aList, const TInflectionItem& aInflectionItem) {
  if (!aInflectionItem.Found || aList.Count() < 4) return;
  const int64_t index = aInflectionItem.Index;
  TTrueTypePoint* old[4];
  for (int32_t k = 0; k < 4; ++k) old[k] = aList.RealPoint(index + k);
  const auto s = SplitCubicAt(old[0]->Coordinate, old[1]->Coordinate, old[2]->Coordinate, old[3]->Coordinate,
                              aInflectionItem.T);
  static constexpr bool kOn[7] = {true, false, false, true, false, false, true};
  const int32_t at = aList.RealIndex(index) + 1;
  // Inserting from last to first at one fixed position leaves the seven in order, directly behind
  // the old first point. The old four are removed afterwards by identity, which still works when
  // the curve runs over the end of the list.
  for (int32_t k = 6; k >= 0; --k) aList.Insert(at, NewPoint(ClampPointToFontRange(s[static_cast<size_t>(k)]), kOn[k]));
  for (TTrueTypePoint* p : old) DeletePoint(aList, p);
}

}  // namespace vc

// ---------------------------------------------------------------------------
// TContour's editing members

namespace vc {

namespace {

// The search margin used when the caller sets no limit (a negative margin).
constexpr double kUnlimitedMargin = 1e15;

// The first segment of a contour that passes within a margin of a position,
// with the nearest point and its parameter on that segment.
struct TSegmentHit {
  bool Found = false;
  TContourSegment Segment{};
  TCoordinatePoint Point{};
  double T = 0;
};

// Takes the first match in contour order, not the closest one, so the margin decides how precise
// the hit is. A negative margin skips the box test and accepts practically any distance. Point and
// T may hold leftovers when nothing matched, so Found has to be checked first.
TSegmentHit FindSegmentNear(const TContour& aContour, const TCoordinatePoint& aPos, double aMargin) {
  TSegmentHit hit;
  if (aContour.Count() < 2) return hit;
  if (aMargin >= 0 && !TIntersecting::PointInRectMargin(aContour.CalculateFullBoundingBox(), aPos, aMargin))
    return hit;
  const double margin = aMargin < 0 ? kUnlimitedMargin : aMargin;
  aContour.IterateSegments(
      [&](const TContourSegment& s, void*, bool& abort) {
        if (s.SameLocation()) return;
        switch (s.SegmentType) {
          case TSegmentType::stLine: {
            const TNearestPointOnLineResult r =
                TIntersecting::FindNearestPointOnLine(s.ToLine(), aPos, margin, TNearestPointOnLineResult{});
            if (!r.Found) return;
            hit.Point = r.PointOnCurve;
            // The foot's parameter along the line; outside 0 .. 1 when the
            // foot lies beyond an end.
            const TCoordinatePoint d = s.fPoint2.Subtract(s.fPoint1);
            const double len2 = d.X * d.X + d.Y * d.Y;
            const TCoordinatePoint f = r.PointOnCurve.Subtract(s.fPoint1);
            hit.T = len2 > 0 ? (f.X * d.X + f.Y * d.Y) / len2 : 0;
            break;
          }
          case TSegmentType::stQuadratic: {
            const TNearestPointOnBezierQuadraticResult r = TIntersecting::FindNearestPointOnBezierMargin(
                s.ToBezierRecQuadratic(), aPos, 0, 1, margin, TNearestPointOnBezierQuadraticResult{});
            if (!r.Found) return;
            hit.Point = r.PointOnCurve;
            hit.T = r.TPossible;
            break;
          }
          case TSegmentType::stCubic: {
            const TNearestPointOnBezierCubicResult r = TIntersecting::FindNearestPointOnBezierCubicMargin(
                s.ToBezierRecCubic(), aPos, 0, 1, margin, TNearestPointOnBezierCubicResult{});
            if (!r.Found) return;
            hit.Point = r.PointOnCurve;
            hit.T = r.T;
            break;
          }
          default: return;
        }
        // An unusable result does not end the search; the next segment is tried.
        if (!Finite(hit.Point) || !std::isfinite(hit.T)) return;
        hit.Found = true;
        hit.Segment = s;
        abort = true;
      },
      nullptr);
  return hit;
}

TCoordinatePoint Clamped(const TCoordinatePoint& p) { return ClampPointToFontRange(p); }

// Where on its segment a hit lies: at the start node, at the end node or
// between them.
enum class THitPlace { hpInside, hpStart, hpEnd };

// Sorts a hit to an end by its parameter or by coinciding with it. Callers rely on hpInside
// meaning that T is strictly between 0 and 1, which also covers a line foot that lies beyond an
// end.
THitPlace PlaceOf(const TSegmentHit& aHit) {
  const TContourSegment& s = aHit.Segment;
  if (aHit.T <= 0 || TIntersecting::SamePointEx(aHit.Point, s.fPoint1)) return THitPlace::hpStart;
  if (aHit.T >= 1 || TIntersecting::SamePointEx(aHit.Point, s.LastPoint())) return THitPlace::hpEnd;
  return THitPlace::hpInside;
}

// The node at the hit's end of its segment, moved to aTo. An implied node
// (between two quadratic controls) becomes a real on-curve point.
TTrueTypePoint* PlaceNode(TContour& aContour, const TSegmentHit& aHit, THitPlace aPlace, const TCoordinatePoint& aTo) {
  const TContourSegment& s = aHit.Segment;
  const bool atStart = aPlace == THitPlace::hpStart;
  if (atStart ? s.FirstPointVirtual() : s.LastPointVirtual()) {
    // The implied node comes right after the stored point at this index. Behind the last point the
    // index wraps to 0, and the node is then appended: with 6 points and index 5 it goes in at 6,
    // not before the first point.
    const int32_t at = aContour.RealIndex(static_cast<int64_t>(atStart ? s.FirstIndex : s.LastIndex) + 1);
    return aContour.InsertNewCoordinatePoint(at == 0 ? aContour.Count() : at, Clamped(aTo), true);
  }
  TTrueTypePoint* node = aContour.RealPoint(atStart ? s.FirstIndex : s.LastIndex);
  if (!node->Coordinate.IsEqual(aTo)) node->Coordinate = Clamped(aTo);
  return node;
}

// Removes the given points (found by identity) from the contour.
void RemovePoints(TContour& aContour, std::initializer_list<const TTrueTypePoint*> aPoints) {
  for (const TTrueTypePoint* p : aPoints)
    if (p) DeletePoint(aContour, p);
}

}  // namespace

// Reads the geometry before an edit and records as flags which relations the perform pass must
// restore; no coordinate changes here. It needs the old positions, since after a move a smooth
// node could no longer be told from a corner. The three points are judged around the middle one,
// p1.
void TContour::TransformSelectedPointsPrepare(TPointActions aActions) {
  const int32_t count = Count();
  if (count < 3) return;
  const bool cubic = fBezierCurve == TBezierCurve::bcCubicCFF;
  auto has = [&](TPointAction a) { return aActions.Contains(a); };
  auto add = [](TTrueTypePoint* p, TTrueTypePointFlag f) { p->Flags.Include(f); };
  for (int32_t i = 0; i < count; ++i) {
    TTrueTypePoint* p0 = PointNear(i, 0);
    TTrueTypePoint* p1 = PointNear(i, 1);
    TTrueTypePoint* p2 = PointNear(i, 2);
    const int32_t i1 = RealIndex(static_cast<int64_t>(i) + 1);
    const bool s0 = Selected(p0), s1 = Selected(p1), s2 = Selected(p2);
    if (p1->OnCurve && (s0 || s1 || s2)) {
      if (SmoothnessClass(p0->Coordinate, p1->Coordinate, p2->Coordinate) != 0) add(p1, F::ttpIsSmooth);
      // Only bends within 30 degrees of straight qualify: an angle of 165 is 15 off and is forced
      // smooth or aligned, while a sharper corner is left as drawn.
      if (std::fabs(AngleAtIndex(i1) - 180) < 30) {
        if (has(TPointAction::paForceAlign) && AlmostHorizontalOrVerticalAtIndex(i1)) {
          if ((!p0->OnCurve && (s0 || s1)) || (!p2->OnCurve && (s2 || s1)))
            for (TTrueTypePoint* p : {p0, p1, p2}) add(p, F::ttpfAlign);
        } else if (has(TPointAction::paForceAlign) || has(TPointAction::paSetForceG1)) {
          if (!cubic) {
            // A quadratic node is corrected itself, whereas in cubic outlines the flags go to the
            // handles.
            add(p1, F::ttpfG1);
          } else if (p0->OnCurve || p2->OnCurve || !(s0 || s1 || s2)) {
            if (!p0->OnCurve && (s0 || s1)) add(p0, F::ttpfG1);
            if (!p2->OnCurve && (s2 || s1)) add(p2, F::ttpfG1);
          } else if (s1 || (s0 && s2)) {
            // If the node or both handles are being moved, the correction is shared by the two
            // handles; if just one handle is selected, that one is brought into line with the
            // other.
            add(p0, F::ttpfG1BS);
            add(p2, F::ttpfG1BS);
          } else {
            add(s0 ? p0 : p2, F::ttpfG1);
          }
        }
      }
    }
    if (!(cubic && !p0->OnCurve && p1->OnCurve && !p2->OnCurve)) continue;
    if (!s1) {
      if (s0 == s2) continue;
      // When one handle is dragged, the opposite one is the one to follow. With both or neither
      // selected there is nothing to follow and the node is skipped.
      TTrueTypePoint* target = s0 ? p2 : p0;
      if (has(TPointAction::paMoveForceC1)) {
        add(target, F::ttpfC1);
        continue;
      }
      switch (SmoothnessClass(p0->Coordinate, p1->Coordinate, p2->Coordinate)) {
        case 1:
          if (has(TPointAction::paMoveForceG1) || has(TPointAction::paKeepG1)) add(target, F::ttpfG1);
          break;
        case 2:
          // For a mirrored pair, keeping the symmetry takes precedence over merely forcing a
          // straight line.
          if (has(TPointAction::paKeepC1))
            add(target, F::ttpfC1);
          else if (has(TPointAction::paMoveForceG1))
            add(target, F::ttpfG1);
          break;
        default:
          if (has(TPointAction::paMoveForceG1)) add(target, F::ttpfG1);
          break;
      }
    } else if (!has(TPointAction::paSet)) {
      if (has(TPointAction::paMoveForceC1)) {
        add(p0, F::ttpfC1BS);
        add(p2, F::ttpfC1BS);
      } else if (has(TPointAction::paMoveForceG1)) {
        add(p0, F::ttpfG1BS);
        add(p2, F::ttpfG1BS);
      } else if (!s0 && !s2 && !has(TPointAction::paForceAlign) && !has(TPointAction::paKeepOnInLine) &&
                 (has(TPointAction::paKeepG1) || has(TPointAction::paKeepC1))) {
        // When the node alone is moved and its smoothness must be kept, selecting both handles
        // makes them travel by the same offset, so their angle and lengths do not change.
        add(p0, F::ttpfSelected);
        add(p2, F::ttpfSelected);
      }
    }
  }
}

void TContour::TransformSelectedPointsPerform(double aOffsetX, double aOffsetY, TPointActions aActions) {
  vc::TransformSelectedPointsPerform(*this, aOffsetX, aOffsetY, aActions);
}

void TContour::DeleteSelectedPointsPrepare() { vc::DeleteSelectedPointsPrepare(*this); }

void TContour::DeleteSelectedPointsPerform(bool aSmart, double aMargin) {
  vc::DeleteSelectedPointsPerform(*this, aSmart, aMargin);
}

// Makes sure there is a real node where the position meets the outline, and returns its index.
// aPointIndex is written only on success, and it is looked up at the end because the insertions
// and removals shift indexes.
bool TContour::SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin, int32_t& aPointIndex) {
  const TSegmentHit hit = FindSegmentNear(*this, aPos, aMargin);
  if (!hit.Found) return false;
  const TContourSegment& s = hit.Segment;
  const int32_t first = s.FirstIndex;
  const TTrueTypePoint* node = nullptr;
  // At a node there is nothing to split: that node is the answer (an implied
  // one becomes real); a split there would only add a coincident point.
  const THitPlace place = PlaceOf(hit);
  if (place != THitPlace::hpInside) {
    const TTrueTypePoint* existing = PlaceNode(*this, hit, place, place == THitPlace::hpStart ? s.fPoint1 : s.LastPoint());
    aPointIndex = IndexOf(existing);
    return true;
  }
  switch (s.SegmentType) {
    case TSegmentType::stLine:
      node = InsertNewCoordinatePoint(first + 1, Clamped(hit.Point), true);
      break;
    case TSegmentType::stQuadratic: {
      // An implied end has no stored point to remove, hence the null, which RemovePoints skips.
      // The stored points are captured now because the insertions below move their indexes.
      const TTrueTypePoint* oldStart = s.FirstPointVirtual() ? nullptr : RealPoint(first);
      const TTrueTypePoint* oldControl = RealPoint(static_cast<int64_t>(first) + 1);
      const TTrueTypePoint* oldEnd = s.LastPointVirtual() ? nullptr : RealPoint(static_cast<int64_t>(first) + 2);
      const auto q = SplitQuadraticAt(s.ToBezierRecQuadratic(), hit.T);
      // A control that coincides with an end of its half would add a needless point, so that half
      // is stored as a straight segment.
      const bool keepQ0 = !(TIntersecting::SamePointEx(q[1], q[0]) || TIntersecting::SamePointEx(q[1], q[2]));
      const bool keepQ1 = !(TIntersecting::SamePointEx(q[3], q[2]) || TIntersecting::SamePointEx(q[3], q[4]));
      int32_t at = first + 1;
      InsertNewCoordinatePoint(at++, Clamped(q[0]), true);
      if (keepQ0) InsertNewCoordinatePoint(at++, Clamped(q[1]), false);
      node = InsertNewCoordinatePoint(at++, q[2], true);
      if (keepQ1) InsertNewCoordinatePoint(at++, Clamped(q[3]), false);
      InsertNewCoordinatePoint(at, Clamped(q[4]), true);
      RemovePoints(*this, {oldStart, oldControl, oldEnd});
      break;
    }
    case TSegmentType::stCubic: {
      const TTrueTypePoint* old[4];
      for (int32_t k = 0; k < 4; ++k) old[k] = RealPoint(static_cast<int64_t>(first) + k);
      const auto c = SplitCubicAt(s.ToBezierRecCubic(), hit.T);
      auto degenerate = [&c](size_t a, size_t b, size_t e1, size_t e2) {
        auto atEnd = [&](size_t k) {
          return TIntersecting::SamePointEx(c[k], c[e1]) || TIntersecting::SamePointEx(c[k], c[e2]);
        };
        return atEnd(a) && atEnd(b);
      };
      // A half loses its handles only if both lie on its ends. With just one there, both are kept,
      // because a cubic needs the pair.
      const bool keepFirst = !degenerate(1, 2, 0, 3);
      const bool keepSecond = !degenerate(4, 5, 3, 6);
      int32_t at = first + 1;
      InsertNewCoordinatePoint(at++, Clamped(c[0]), true);
      if (keepFirst) {
        InsertNewCoordinatePoint(at++, Clamped(c[1]), false);
        InsertNewCoordinatePoint(at++, Clamped(c[2]), false);
      }
      node = InsertNewCoordinatePoint(at++, Clamped(c[3]), true);
      if (keepSecond) {
        InsertNewCoordinatePoint(at++, Clamped(c[4]), false);
        InsertNewCoordinatePoint(at++, Clamped(c[5]), false);
      }
      InsertNewCoordinatePoint(at, Clamped(c[6]), true);
      RemovePoints(*this, {old[0], old[1], old[2], old[3]});
      break;
    }
    default: return false;
  }
  aPointIndex = IndexOf(node);
  return true;
}

// Bends the segment under aPosStart by the drag to aPosEnd, or moves the node if the drag began on
// one. Lines become curves: cubic contours get two handles, others one control.
bool TContour::PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd,
                                  double aMargin) {
  const TSegmentHit hit = FindSegmentNear(*this, aPosStart, aMargin);
  if (!hit.Found) return false;
  const TContourSegment& s = hit.Segment;
  const int32_t first = s.FirstIndex;
  const TCoordinatePoint V = aPosEnd.Subtract(aPosStart);
  const TCoordinatePoint start = s.fPoint1;
  const TCoordinatePoint end = s.LastPoint();
  // A drag that starts at a node moves that node: the bending formulas below
  // divide by the parameter's distance from the segment's ends.
  const THitPlace place = PlaceOf(hit);
  if (place != THitPlace::hpInside) {
    PlaceNode(*this, hit, place, Moved(place == THitPlace::hpStart ? start : end, V.X, V.Y));
    return true;
  }
  const double t = hit.T;
  // The control that makes a quadratic from P0 to P2 pass through aPosEnd at t.
  auto controlThrough = [&](const TCoordinatePoint& P0, const TCoordinatePoint& P2) {
    // A quadratic point is a weighted mean of C, on the chord, and the control; solving for the
    // control gives this formula. At t = 0.5, k is 1 and the control is twice aPosEnd minus the
    // chord's middle: for (0,0) and (100,0) dragged to (50,30) it is (50,60), and the curve passes
    // through height 30.
    const double s2 = t * t + (1 - t) * (1 - t);
    const double u = (1 - t) * (1 - t) / s2;
    const double k = std::fabs((s2 - 1) / s2);
    const TCoordinatePoint C = Lin(u, P0, 1 - u, P2);
    return Clamped({aPosEnd.X - (C.X - aPosEnd.X) / k, aPosEnd.Y - (C.Y - aPosEnd.Y) / k});
  };
  const bool cubic = fBezierCurve == TBezierCurve::bcCubicCFF;
  switch (s.SegmentType) {
    case TSegmentType::stLine:
      if (cubic) {
        const TCoordinatePoint h1 = Lin(1, MidPoint(start, hit.Point), 0.6 / t, V);
        const TCoordinatePoint h2 = Lin(1, MidPoint(hit.Point, end), 0.6 / (1 - t), V);
        // The second handle goes in first, so that inserting the other at the same index puts it
        // in front.
        InsertNewCoordinatePoint(first + 1, Clamped(h2), false);
        InsertNewCoordinatePoint(first + 1, Clamped(h1), false);
      } else {
        InsertNewCoordinatePoint(first + 1, controlThrough(start, end), false);
      }
      break;
    case TSegmentType::stQuadratic: {
      TTrueTypePoint* control = RealPoint(static_cast<int64_t>(first) + 1);
      control->Coordinate = controlThrough(start, end);
      // An implied node lies midway between two controls and would move along with this one,
      // bending the neighbouring curve. Storing it at its old position stops that.
      if (s.FirstPointVirtual()) InsertNewCoordinatePointBefore(control, Clamped(start), true);
      if (s.LastPointVirtual()) InsertNewCoordinatePointAfter(control, Clamped(end), true);
      break;
    }
    case TSegmentType::stCubic: {
      TTrueTypePoint* h1 = RealPoint(static_cast<int64_t>(first) + 1);
      TTrueTypePoint* h2 = RealPoint(static_cast<int64_t>(first) + 2);
      // The handle nearer to the grabbed place takes the larger share of the drag. At t = 0.5 both
      // move by 1.2 times V, and as the handles weigh 3/8 each there, the curve follows by 0.9
      // times V.
      h1->Coordinate = Clamped(Lin(1, h1->Coordinate, 0.6 / t, V));
      h2->Coordinate = Clamped(Lin(1, h2->Coordinate, 0.6 / (1 - t), V));
      break;
    }
    default: return false;
  }
  return true;
}

void TContour::AddPoint(double TheT) { vc::AddPoint(*this, TheT); }

// Stops at the first cubic in contour order that has an inflection and reports the first parameter
// found on it, in the form SplitCubicCurve takes. Lines and quadratics are passed over.
TInflectionItem TContour::FindFirstInflection() const {
  TContourIterationFirstInflection visitor;
  IterateSegments(
      [&visitor](const TContourSegment& s, void*, bool& abort) {
        if (s.SegmentType != TSegmentType::stCubic) return;
        TExtremes found;
        if (!FindCubicInflections(s.ToBezierRecCubic(), found) || found.empty()) return;
        visitor.Inflection.Found = true;
        visitor.Inflection.Index = s.FirstIndex;
        visitor.Inflection.T = found.front();
        abort = true;
      },
      nullptr);
  return visitor.Inflection;
}

void TContour::SplitCubicCurve(const TInflectionItem& aInflectionItem) { vc::SplitCubicCurve(*this, aInflectionItem); }

}  // namespace vc
