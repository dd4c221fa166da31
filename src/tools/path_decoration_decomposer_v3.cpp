/*
 * Places a corner piece on a host corner from the piece's shape alone. ComputeCornerTransform
 * scales the piece, picks a rotation angle for its points from the alignment option, the mirroring
 * and the turn of the host path, and rotates them about the corner node. The first and last points
 * are then moved onto the host's edges with the two line helpers, and the result is range-checked
 * and rounded. Nothing is kept between calls, and an empty result means that nothing could be
 * placed.
 */
#include "tools/path_decoration_decomposer_v3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vc {

using namespace decoration_geometry;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCoordinateLimit = 1000000.0;

using P = TCoordinatePoint;

}  // namespace

// std::round(-0.3) gives -0; adding +0.0 turns that into +0 and leaves other values as they are.
double RoundHalfAway(double aValue) { return std::round(aValue) + 0.0; }

bool DecorationCoordinateInRange(const TCoordinatePoint& aPoint) {
  return std::isfinite(aPoint.X) && std::isfinite(aPoint.Y) && std::fabs(aPoint.X) <= kCoordinateLimit &&
         std::fabs(aPoint.Y) <= kCoordinateLimit;
}

bool CornerLineIntersection(const TCoordinatePoint& A, const TCoordinatePoint& B, const TCoordinatePoint& C,
                            const TCoordinatePoint& D, TCoordinatePoint& aResult) {
  const double det = Cross(Sub(A, B), Sub(C, D));
  // Negating the comparison makes a determinant that is not a number fail here too, instead of
  // reaching the division.
  if (!(std::fabs(det) >= 1e-12)) {
    aResult = {0, 0};
    return false;
  }
  const double ab = Cross(A, B), cd = Cross(C, D);
  aResult = {(ab * (C.X - D.X) - (A.X - B.X) * cd) / det, (ab * (C.Y - D.Y) - (A.Y - B.Y) * cd) / det};
  return true;
}

TCoordinatePoint ProjectPointOnLine(const TCoordinatePoint& A, const TCoordinatePoint& B, const TCoordinatePoint& P) {
  const TCoordinatePoint d = Sub(B, A);
  const double len2 = Dot(d, d);
  if (len2 == 0) return A;
  // The factor is not clamped, so the foot may lie beyond the segment: A (0, 0), B (10, 0), P (15,
  // 3) gives (15, 0).
  return Add(A, Mul(d, Dot(Sub(P, A), d) / len2));
}

std::vector<TDecomposedPointV3> TPathDecorationDecomposerV3::ComputeCornerTransform(const TCornerV3Input& aInput) {
  const size_t n = aInput.PieceNodes.size();
  if (n < 2) return {};
  const int32_t opt = aInput.Options;
  const bool aligned = opt == 0 || opt == 1 || opt == 2;
  const P& Pv = aInput.HostPrev;
  const P& T = aInput.HostTarget;
  const P& N = aInput.HostNext;

  // Scaling; a double mirror is undone unless the piece keeps its own
  // orientation.
  double sx = aInput.ScaleX, sy = aInput.ScaleY;
  if (sx < 0 && sy < 0 && opt != 4) {
    sx = -sx;
    sy = -sy;
  }
  std::vector<P> s(n);
  std::vector<bool> flags(n);
  for (size_t i = 0; i < n; ++i) {
    s[i] = {aInput.PieceNodes[i].X * sx, aInput.PieceNodes[i].Y * sy};
    flags[i] = i < aInput.PieceOnCurve.size() ? static_cast<bool>(aInput.PieceOnCurve[i]) : true;
  }
  const P F = s.front();
  const P L = s.back();
  const bool mirrored = aInput.ScaleX * aInput.ScaleY < 0;

  double m = std::atan2(-L.Y, L.X);
  std::vector<P> r = s;
  // Points and flags are reversed together, so r starts with L and ends with F; F and L keep
  // naming the ends of the unreversed piece.
  if (mirrored) {
    std::reverse(r.begin(), r.end());
    std::reverse(flags.begin(), flags.end());
    m += kPi / 2;
  }

  const double in = Angle(Sub(T, Pv));
  const double out = Angle(Sub(N, T));
  const double o = mirrored ? F.Y : L.X;
  const double B = Len(Sub(N, T));
  if (!(B >= 1e-9)) return {};
  const double D = Angle(Mul(Sub(N, T), o / B));
  const double e = mirrored ? -L.X : F.Y;
  const double J = Len(Sub(T, Pv));
  if (!(J >= 1e-9)) return {};
  const double E = e / J;
  const P Q = Add(T, Mul(Sub(Pv, T), E));
  // False only where Q falls on the node or on the previous point. A fraction such as 1.5, beyond
  // the edge, still counts.
  const bool onEdge = std::fabs(E) > 1e-9 && std::fabs(E - 1) > 1e-9;
  const double X = Angle(Sub(T, Q));

  double a = 0, h = 0, b = 0;
  if (mirrored) {
    const P nt = Sub(N, T), pt = Sub(Pv, T);
    const double R = std::atan2(Cross(F, nt), Dot(F, nt));
    const double S = std::atan2(Cross(L, pt), Dot(L, pt));
    h = R;
    b = S;
    a = opt == 0 ? R : opt == 1 ? S : opt == 2 ? (R + S) / 2 : 0;
  } else {
    a = opt == 0 ? m + D : opt == 1 ? X + kPi / 2 : opt == 2 ? m / 2 + (D + X + kPi / 2) / 2 : 0;
  }
  std::vector<double> angle(n, a);
  // 1 for a counterclockwise turn with y upwards; a straight continuation falls under -1.
  const int K = Cross(Sub(T, Pv), Sub(N, T)) > 0 ? 1 : -1;
  const double phiF = Angle(F), phiL = Angle(L), phi1 = Angle(s[1]);

  if (mirrored && aligned && K == -1 && n >= 3) {
    const double h1 = h + kPi, b1 = 2 * in - b;
    const double M = opt == 0   ? h1
                     : opt == 1 ? b1
                                : std::atan2(std::sin(h1) + std::sin(b1), std::cos(h1) + std::cos(b1));
    // With four points only index 1 gets M here; indices 2, 3 and 0 are set below.
    for (size_t i = 1; i + 3 <= n; ++i) angle[i] = M;
    angle[n - 2] = M + 2 * (Angle(F) - Angle(r[n - 2])) - kPi;
    angle[n - 1] = h;
    angle[0] = a;
  }
  if (!mirrored && aligned) {
    // For a counterclockwise turn, option 1, in = 0 and F straight up: the angle is 90 degrees,
    // which turns F to 180, back along the incoming edge.
    const double a2 = opt == 0   ? out - K * phiL
                      : opt == 1 ? in + K * phiF
                                 : (in + out) / 2 + K * (kPi / 2 - (phiF + phiL) / 2);
    std::fill(angle.begin(), angle.end(), a2);
    // The second point ends up in direction a2 - phi1, that is, reflected about the x axis before
    // the turn by a2.
    if (K == -1) angle[1] = a2 + 2 * kPi - 2 * phi1;
  }

  std::vector<P> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = Add(Rotate(r[i], angle[i]), T);

  // The first point.
  const double lenF = Len(F);
  P q0 = p[0];
  if (opt == 1 && !mirrored) {
    q0 = Add(T, Mul(Sub(Pv, T), lenF / J));
  } else if (opt == 1 && mirrored) {
    q0 = p[0];
  } else if (opt == 2 && !mirrored && K == -1) {
    const double k = std::cos(phiL / 2 + kPi / 4 - (in - out) / 2);
    if (std::fabs(k) > 1e-9) q0 = Add(T, Mul(Sub(Pv, T), (lenF / k) / J));
  } else if (mirrored && onEdge) {
    const double g = std::fabs(L.X) <= 1e-9 ? 0 : std::fabs(L.Y / L.X);
    if (opt == 4 && g > 2) {
      q0 = Add(Rotate(L, K * b), T);
    } else {
      P hit;
      if (CornerLineIntersection(Add(Rotate(r[0], b), T), Add(Rotate(r[1], b), T), Pv, T, hit)) q0 = hit;
    }
  } else if (!mirrored && onEdge) {
    P hit;
    if (CornerLineIntersection(p[0], p[1], Pv, T, hit)) q0 = hit;
  }

  // The last point.
  const double e2 = std::fabs(L.X) <= 1e-9 ? 0 : std::fabs(L.Y / L.X);
  enum { kNone, kLength, kX } rule = kNone;
  if (opt == 2 && !mirrored && K == -1) {
    // Steepness above 2 takes the length and up to 1 the corner's angle decides; in between no
    // rule is set and the point is projected.
    if (e2 > 2)
      rule = kLength;
    else if (e2 <= 1)
      rule = kPi - std::fabs(in - out) > kPi / 2 ? kX : kLength;
  } else if (opt == 4 && !mirrored && e2 > 2) {
    rule = kLength;
  } else if (opt == 0 && !mirrored) {
    rule = kLength;
  } else if (opt == 1 && !mirrored && e2 > 2) {
    rule = kLength;
  }
  P& last = p[n - 1];
  if (mirrored) {
    P hit;
    if (CornerLineIntersection(p[n - 2], p[n - 1], T, N, hit)) last = hit;
  } else if (rule == kLength) {
    last = Add(T, Mul(Sub(N, T), Len(L) / B));
  } else if (rule == kX) {
    last = Add(T, Mul(Sub(N, T), L.X / B));
  } else {
    last = ProjectPointOnLine(T, N, last);
  }
  // Stored only now, because for a mirrored piece of two points the last point's intersection
  // still reads p[0] as rotated.
  p[0] = q0;

  std::vector<TDecomposedPointV3> result(n);
  for (size_t i = 0; i < n; ++i) {
    if (!DecorationCoordinateInRange(p[i])) return {};
    result[i].Coordinate = {RoundHalfAway(p[i].X), RoundHalfAway(p[i].Y)};
    result[i].OnCurve = i == 0 ? aInput.TargetOnCurve : flags[i];
  }
  return result;
}

}  // namespace vc
