#include "geometry/contour_repair.h"

#include <cmath>

#include "geometry/bezier_records.h"
#include "geometry/intersecting.h"

namespace vc {

namespace {

// Distance of K, the middle of the joined curve, from the nearer of the two
// old pieces; only searches that find a point within their margin count.
TJoinResult RateQuadraticJoin(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                              const TCoordinatePoint& C2, const TCoordinatePoint& P4, const TCoordinatePoint& M) {
  TJoinResult result;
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

bool InGrownBox(const TCoordinatePoint& P0, const TCoordinatePoint& P4, const TCoordinatePoint& M) {
  return TIntersecting::PointInRectMargin(TIntersecting::MakeBoundingBox(P0, P4), M, 0.1);
}

}  // namespace

TJoinResult QuadraticJoinTest(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                              const TCoordinatePoint& C2, const TCoordinatePoint& P4, bool aUseTangents) {
  TJoinResult result;
  const double d1 = PointDistance(C1, N);
  const double d2 = PointDistance(N, C2);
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
  if (!(std::fabs(AngleDifference(PointAngle(N, C1), PointAngle(N, C2))) <= 20)) return {};
  if (!(TIntersecting::DistancePointToLine(N, TLineDouble{C1, C2}) < 2)) return {};
  TCoordinatePoint X;
  if (!TIntersecting::IntersectingFullLines(TLineDouble{P0, C1}, TLineDouble{P4, C2}, X)) return {};
  if (!std::isfinite(X.X) || !std::isfinite(X.Y) || !InGrownBox(P0, P4, X)) return {};
  return RateQuadraticJoin(P0, C1, N, C2, P4, X);
}

}  // namespace vc
