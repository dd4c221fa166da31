#include "geometry/contour_editing.h"

#include <cmath>

#include "geometry/bezier_records.h"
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
    ~TTimerPause() { TPerformanceManager::PauseTimer("GetJoinBezierCubicErrorInfo"); }
  } pause;
  const TBezierCubic candidate{aSearch.First.PointA, C1, C2, aSearch.Second.PointD};
  if (!aSearch.AllowExtremes) {
    TExtremes extremes;
    TIntersecting::CalcExtremesCubic(extremes, candidate.PointA, candidate.PointB, candidate.PointC,
                                     candidate.PointD);
    if (!extremes.empty()) return;
  }
  const TNearestPointOnBezierCubicResult node = TIntersecting::FindNearestPointOnBezierCubicMargin(
      candidate, aSearch.Node, 0, 1, aSearch.Margin, TNearestPointOnBezierCubicResult{});
  if (!node.Found) return;
  if (aBest.Found && node.Distance > aBest.Error) return;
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

TCoordinatePoint G1Position(const TCoordinatePoint& A, const TCoordinatePoint& N, const TCoordinatePoint& B) {
  const double an = PointDistance(A, N);
  const double nb = PointDistance(N, B);
  if (!(an > 0.5 && nb > 0.5)) return A;
  const double f = an / nb;
  return {N.X - (B.X - N.X) * f, N.Y - (B.Y - N.Y) * f};
}

int32_t SmoothnessClass(const TCoordinatePoint& A, const TCoordinatePoint& N, const TCoordinatePoint& B) {
  const double tolerance = PointDistance(A, N) / 40;
  if (TIntersecting::SamePoint(A, ReflectPoint(N, B), tolerance)) return 2;
  if (TIntersecting::SamePoint(A, G1Position(A, N, B), tolerance)) return 1;
  return 0;
}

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
  const double d1 = PointDistance(P1, P2);
  const double d2 = PointDistance(P2, P3);
  if (!(d1 > 0 && d2 > 0)) return false;
  const double r = d2 / d1;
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
  const double r = d2 / d1;
  TCoordinatePoint C1 = Lin(1 + r, P1, -r, P0);
  TCoordinatePoint C2 = Lin((1 + r) / r, P5, -1 / r, P6);
  if (!Finite(C1) || !Finite(C2)) return best;
  const TCoordinatePoint D1 = P1.Subtract(P0);
  const TCoordinatePoint D2 = P5.Subtract(P6);
  const TJoinSearch search{{P0, P1, P2, P3}, {P3, P4, P5, P6}, P3, aAllowExtremes, 2 * aTolerance};
  double u = 0.1;
  bool havePrevious = false;
  double previousError = 0;
  for (int32_t pass = 0; pass < kMaxJoinPasses; ++pass) {
    const TCoordinatePoint a1p = Lin(1, C1, u, D1), a1m = Lin(1, C1, -u, D1);
    const TCoordinatePoint a2p = Lin(1, C2, u, D2), a2m = Lin(1, C2, -u, D2);
    const TCoordinatePoint candidates[8][2] = {{a1p, C2},  {a1m, C2},  {C1, a2p},  {C1, a2m},
                                               {a1p, a2p}, {a1m, a2p}, {a1p, a2m}, {a1m, a2m}};
    for (const auto& c : candidates) GetJoinBezierCubicErrorInfo(search, c[0], c[1], best);
    if (best.Found) {
      C1 = best.Control1;
      C2 = best.Control2;
      if (havePrevious && previousError > 0 && best.Error / previousError > 0.99) u /= 2;
      havePrevious = true;
      previousError = best.Error;
    } else {
      u /= 2;
    }
    if (u < 0.001 || (best.Found && best.Error < 0.1)) break;
  }
  best.Found = best.Found && aTolerance > best.Error;
  return best;
}

}  // namespace vc
