/*
 * Computes plane geometry on lines and on quadratic and cubic Bezier curves: tolerant comparisons,
 * distances, boxes, extremes, subdivision and nearest points. The TIntersecting functions work on
 * their arguments and build on one another. The nearest point of a quadratic comes from the roots
 * of a cubic equation, whose curve-dependent parts TQuadraticNearestPoints prepares once and
 * reuses for each point. Its margin tests run from cheap to exact, and a stage with an error bound
 * answers only when that bound settles the question. A vector kernel runs the cheap stages on
 * several points at once, while cubics are searched by sampling.
 */
#include "geometry/intersecting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "geometry/true_type_point.h"

namespace vc {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Orders the sides so that Left <= Right and Top <= Bottom. PointInRect needs this, as it finds no
// point inside a rectangle with reversed sides.
TDoubleRect NormalizedRect(const TDoubleRect& r) {
  return DoubleRect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                    std::max(r.Top, r.Bottom));
}

// Equality within Delphi's default tolerance for doubles (1e-12 relative to the
// smaller magnitude, at least 1e-12).
bool SameValueDefault(double a, double b) {
  // The floor of 1e-12 leaves some tolerance near 0, where a relative one shrinks to nothing. For
  // 1000 and 1000.0000000005 the tolerance is 1e-9 and the difference 5e-10, so they count as
  // equal.
  const double eps = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  if (a > b) return a - b <= eps;
  return b - a <= eps;
}

double Dot(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.X * b.X + a.Y * b.Y; }

// Newton steps on the full cubic, kept only while they bring the value closer to 0.
double PolishCubicRoot(double a, double b, double c, double d, double t) {
  auto f = [&](double x) { return ((a * x + b) * x + c) * x + d; };
  double ft = f(t);
  // Ends after 16 steps, at an exact root, at a flat or non-finite slope, or at the first step
  // that fails to shrink |f|, so the result is never worse than the t passed in.
  for (int i = 0; i < 16 && ft != 0; ++i) {
    const double df = (3 * a * t + 2 * b) * t + c;
    if (df == 0 || !std::isfinite(df)) break;
    const double next = t - ft / df;
    const double fnext = f(next);
    // Negated so that a NaN also ends the loop and leaves the last good t in place.
    if (!(std::fabs(fnext) < std::fabs(ft))) break;
    t = next;
    ft = fnext;
  }
  return t;
}

// SameValueE7, here where the root finder and the nearest-point search
// can inline it.
inline bool NearE7(double a, double b) { return std::fabs(a - b) <= 1e-7; }

// A cube root of x with a bound on its distance to std::cbrt(x), without
// the library's call: a guess from the bit pattern within a few percent,
// aSteps Halley steps (one gives about five digits, two about twelve), and
// the bound from the residual. False where there is no bound (zero, not
// finite, far outside the normal range, or a residual of a quarter).
bool BoundedCbrt(double x, int aSteps, double& aRoot, double& aError) {
  const double ax = std::fabs(x);
  // The negated form turns away NaN as well. Within this range the exponent is a normal one, which
  // the bit arithmetic below relies on.
  if (!(ax > 1e-280 && ax < 1e280)) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &ax, sizeof bits);
  // A third of the exponent: bits / 3 by a multiply.
  bits = static_cast<uint64_t>((static_cast<unsigned __int128>(bits) * 0xAAAAAAAAAAAAAAABULL) >> 65) +
         0x2A9F7893782DA1CEULL;
  double y = 0;
  std::memcpy(&y, &bits, sizeof y);
  for (int i = 0; i < aSteps; ++i) {
    // One Halley step for y^3 = ax. With ax = 8 and y = 2.1, y3 is 9.261 and the step gives 2.1 *
    // 25.261 / 26.522, about 2.00015.
    const double y3 = y * y * y;
    y = y * (y3 + 2 * ax) / (2 * y3 + ax);
  }
  // y^3 = ax (1 + r) puts y within |r| / (3 (1 - |r|)) of the cube root
  // (relative); y * y * y rounds twice, and std::cbrt is within an ulp.
  const double r = std::fabs(y * y * y - ax) / ax * (1 + 1e-15) + 5e-16;
  if (!(r < 0.25)) return false;
  const double e = r / (3 * (1 - r)) + 3e-16;
  // The work was done on |x|. The cube root is an odd function, so the sign simply goes back on.
  aRoot = x < 0 ? -y : y;
  aError = e * std::fabs(y) * (1 + 2 * e);
  return true;
}

// BoundedCbrt with one Halley step and the bound taken without dividing:
// the residual is scaled by the power of two at or below |x| (so by at least
// 1 / |x|), and r / (3 (1 - r)) is bounded by r (1 + 2 r) / 3 for r below a
// quarter. The bound is at most twice BoundedCbrt's.
inline bool QuickBoundedCbrt(double x, double& aRoot, double& aError) {
  const double ax = std::fabs(x);
  if (!(ax > 1e-280 && ax < 1e280)) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &ax, sizeof bits);
  // 2^-e for the exponent e of ax: at least 1 / ax, within a factor of two.
  const uint64_t inverseBits = (2046 - (bits >> 52)) << 52;
  // For ax = 10 the exponent is 3 and inverse becomes 2^-3 = 0.125, which is no less than 1 / 10.
  // Scaling the residual by it can therefore overstate the relative error but not understate it.
  double inverse = 0;
  std::memcpy(&inverse, &inverseBits, sizeof inverse);
  bits = static_cast<uint64_t>((static_cast<unsigned __int128>(bits) * 0xAAAAAAAAAAAAAAABULL) >> 65) +
         0x2A9F7893782DA1CEULL;
  double y = 0;
  std::memcpy(&y, &bits, sizeof y);
  const double g3 = y * y * y;
  y = y * (g3 + 2 * ax) / (2 * g3 + ax);
  const double r = std::fabs(y * y * y - ax) * inverse * (1 + 1e-15) + 5e-16;
  if (!(r < 0.25)) return false;
  const double e = r * (1 + 2 * r) * 0.33333333333333337 * (1 + 1e-15) + 3e-16;
  aRoot = x < 0 ? -y : y;
  aError = e * y * (1 + 2 * e);
  return true;
}

// Gathers the parts of the root formula that depend on a and b alone, so that cubics sharing them
// need this work once. It divides by a; both callers here make sure that |a| > 1e-4 first.
TCubicLead CubicLead(double a, double b) {
  TCubicLead lead;
  lead.m = b / a;
  lead.mm3 = lead.m * lead.m / 3;
  lead.m2m = 2 * lead.m * lead.m;
  lead.shift = -lead.m / 3;
  return lead;
}

// The real roots of a*t^3 + b*t^2 + c*t + d = 0, each passed to aVisit(t,
// error) as it is computed; aVisit returns true to stop (the remaining roots
// are then not computed). aLead, where given, is CubicLead(a, b); aSteps
// the Halley steps of BoundedCbrt.
// Exact (Bounded false): the roots as this finder has always computed them,
// error 0. Bounded: the same formulas with BoundedCbrt for the cube roots,
// each root with a bound on its distance to the exact one; false (at once, or
// after roots already passed) where no bound is had: the branches of three
// real roots and of a negligible cubic term, and cube roots that BoundedCbrt
// does not assure.
template <bool Bounded, typename Visit>
bool ForCubicRootsWith(double a, double b, double c, double d, const TCubicLead* aLead, int aSteps, Visit aVisit) {
  constexpr double kSumError = 1e-15;  // rounding of a sum of the roots' terms, against their magnitudes
  auto cbrt = [aSteps](double x, double& aRoot, double& aError) {
    if constexpr (Bounded) {
      if (!BoundedCbrt(x, aSteps, aRoot, aError)) return false;
    } else {
      aRoot = std::cbrt(x);
      aError = 0;
    }
    return true;
  };
  // Substituting t = x - m / 3 removes the squared term and leaves x^3 + p x + q = 0, where the
  // sign of D tells one real root from three. For a smaller |a| the divisions by a would magnify
  // rounding, so the quadratic branch below takes over.
  if (std::fabs(a) > 1e-4) {
    const TCubicLead lead = aLead ? *aLead : CubicLead(a, b);
    const double m = lead.m;
    const double n = c / a;
    const double o = d / a;
    const double p = n - lead.mm3;
    const double q = m * (lead.m2m - 9 * n) / 27 + o;
    const double D = q * q + 4 * p * p * p / 27;
    const double shift = lead.shift;
    // A repeated root. For t^3 - 6t^2 + 9t - 4, p = -3 and q = -2 give D = 0 and h = 1; with shift
    // = 2 the roots are 2h + 2 = 4 and the double root 2 - 1 = 1, which is passed once. With q
    // near 0 as well, h stays 0 and the same root is passed twice.
    if (NearE7(D, 0)) {
      double h = 0, eh = 0;
      if (!NearE7(q, 0) && !cbrt(-q / 2, h, eh)) return false;
      const double sum = Bounded ? kSumError * (3 * std::fabs(h) + std::fabs(shift)) : 0;
      if (aVisit(2 * h + shift, 2 * eh + sum)) return true;
      aVisit(shift - h, eh + sum);
    } else if (D > 0) {
      // One real root, the sum of two cube roots. For t^3 - 6t - 9, p = -6 and q = -9 give D = 81
      // - 32 = 49, so argU = 8 and argV = 1, and the root is 2 + 1 + 0 = 3.
      const double s = std::sqrt(D);
      const double argU = (s - q) / 2;
      const double argV = (-q - s) / 2;
      double u = 0, eu = 0, v = 0, ev = 0;
      // Terms within 1e-7 of 0 are dropped. TestMarginQuick and the vector kernel use the same
      // threshold; if one of them changed, its root could differ from this one by more than its
      // error bound allows.
      if (!NearE7(argU, 0) && !cbrt(argU, u, eu)) return false;
      if (!NearE7(argV, 0) && !cbrt(argV, v, ev)) return false;
      const double sum = Bounded ? kSumError * (2 * std::fabs(u) + 2 * std::fabs(v) + std::fabs(shift)) : 0;
      aVisit(u + v + shift, eu + ev + sum);
    } else {
      if constexpr (Bounded) return false;
      // Three real roots by the cosine formula, in no sorted order. For t^3 - 6t^2 + 11t - 6, p =
      // -1, q = 0 and shift = 2, so phi is 30 degrees and the roots come out as 3, 1, 2.
      const double r = 2 * std::sqrt(-p / 3);
      // Rounding can push the cosine a hair outside [-1, 1].
      const double cosArg = std::clamp(-std::sqrt(-27 / (p * p * p)) * q / 2, -1.0, 1.0);
      const double phi = std::acos(cosArg) / 3;
      if (aVisit(r * std::cos(phi) + shift, 0.0)) return true;
      if (aVisit(r * std::cos(phi + 2.0943951023931953) + shift, 0.0)) return true;
      aVisit(r * std::cos(phi + 4.1887902047863905) + shift, 0.0);
    }
    return true;
  }
  if constexpr (Bounded) return false;
  // The cubic term is negligible: solve b t^2 + c t + d = 0 (a true
  // quadratic for either sign of b), then polish on the full cubic.
  double roots[2];
  int count = 0;
  // With b negligible too the equation is linear, and with c negligible as well no root is passed,
  // whatever d is.
  if (std::fabs(b) <= 1e-7) {
    if (!NearE7(c, 0)) roots[count++] = -d / c;
  } else {
    const double delta = c * c - 4 * b * d;
    // The two roots have merged, so their common value is passed once. It also covers a slightly
    // negative delta, which has no square root.
    if (NearE7(delta, 0)) {
      roots[count++] = -c / (2 * b);
    } else if (delta > 0) {
      const double s = std::sqrt(delta);
      roots[count++] = (-c - s) / (2 * b);
      roots[count++] = (-c + s) / (2 * b);
    }
  }
  // When a is exactly 0 the quadratic is the whole equation and needs no polishing. Otherwise the
  // ignored cubic term has shifted the root a little, and the Newton steps correct for that.
  for (int i = 0; i < count; ++i)
    if (aVisit(a != 0 ? PolishCubicRoot(a, b, c, d, roots[i]) : roots[i], 0.0)) return true;
  return true;
}

// The exact roots, each passed to aVisit(t).
template <typename Visit>
void ForCubicRoots(double a, double b, double c, double d, Visit aVisit) {
  // Passing no prepared lead makes the finder derive it from a and b, and the step count of 0 is
  // not used because this variant calls std::cbrt.
  ForCubicRootsWith<false>(a, b, c, d, nullptr, 0, [&](double t, double) { return aVisit(t); });
}

}  // namespace

// ---------------------------------------------------------------------------
// Comparisons

bool TIntersecting::SameValueEx(double aValue1, double aValue2) { return std::fabs(aValue1 - aValue2) <= 0.001; }

// Values on either side of a rounding boundary differ here however close they are, so this is no
// substitute for a tolerance.
bool TIntersecting::SameRoundedValue(double aValue1, double aValue2) {
  return RoundToInt(aValue1) == RoundToInt(aValue2);
}

// Compares each coordinate separately, so the accepted area is a square and not a circle. The
// comparison is strict: with a margin of 0 even identical points are reported as different.
bool TIntersecting::SamePoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2, double aMargin) {
  return std::fabs(aPoint1.X - aPoint2.X) < aMargin && std::fabs(aPoint1.Y - aPoint2.Y) < aMargin;
}

bool TIntersecting::SamePointEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return SamePoint(aPoint1, aPoint2, 0.001);
}

bool TIntersecting::SamePointIntersecting(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return aPoint1.IsEqual(aPoint2);
}

bool TIntersecting::SameRoundedPoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return RoundToInt(aPoint1.X) == RoundToInt(aPoint2.X) && RoundToInt(aPoint1.Y) == RoundToInt(aPoint2.Y);
}

// Angles just either side of the half turn are brought together by adding a full turn to the
// negative one. -179.9998 becomes 180.0002 and then matches 179.9999, 0.0003 away. Angles a full
// turn apart elsewhere, such as 0 and 360, are not matched.
bool TIntersecting::SameAngle(double aDeg1, double aDeg2) {
  if (aDeg1 < -179 && aDeg2 > 179) aDeg1 += 360;
  if (aDeg2 < -179 && aDeg1 > 179) aDeg2 += 360;
  return std::fabs(aDeg1 - aDeg2) <= 0.001;
}

// Compares squares to spare the square root: 0.01 stands for a length of 0.1.
bool TIntersecting::IsShortLine(const TLineDouble& aLine) {
  const double dx = aLine[1].X - aLine[0].X;
  const double dy = aLine[1].Y - aLine[0].Y;
  return dx * dx + dy * dy < 0.01;
}

// Requires both a narrow parameter range and a control point within 1e-4 of the chord. If aTDiff
// starts at 1 and is halved each time, seven halvings (1/128) are the first to pass the range
// test. The distance is to the segment, so a control point in line with the chord but beyond its
// ends does not count as flat.
bool TIntersecting::Flat(const TBezierQuadratic& TheBezier, double aTDiff) {
  if (aTDiff > 0.01) return false;
  return DistancePointToLineEx(TheBezier.PointB, TLineDouble{TheBezier.PointA, TheBezier.PointC}) < 1e-4;
}

// Two ways to be flat, each with its own range limit: a control polygon shorter than 0.01 from
// aTDiff 0.01 down, or nearly even spacing of the control points from 1e-4 down.
bool TIntersecting::FlatCubic(const TBezierCubic& TheBezierCubic, double aTDiff) {
  const TCoordinatePoint& p0 = TheBezierCubic.PointA;
  const TCoordinatePoint& p1 = TheBezierCubic.PointB;
  const TCoordinatePoint& p2 = TheBezierCubic.PointC;
  const TCoordinatePoint& p3 = TheBezierCubic.PointD;
  if (aTDiff > 0.01) return false;
  // A leg of the control polygon longer than this in one coordinate makes
  // the polygon's length 0.01 or more whatever the rounding: no need for the
  // square roots.
  constexpr double kLongLeg = 0.0101;
  const bool longLeg = std::fabs(p1.X - p0.X) > kLongLeg || std::fabs(p1.Y - p0.Y) > kLongLeg ||
                       std::fabs(p2.X - p1.X) > kLongLeg || std::fabs(p2.Y - p1.Y) > kLongLeg ||
                       std::fabs(p3.X - p2.X) > kLongLeg || std::fabs(p3.Y - p2.Y) > kLongLeg;
  if (!longLeg &&
      DistanceBetweenPoints(p0, p1) + DistanceBetweenPoints(p1, p2) + DistanceBetweenPoints(p2, p3) < 0.01)
    return true;
  // The sums below are second differences, which are all 0 when the control points are evenly
  // spaced on a straight line. With aTDiff halved from 1, this test is first reached after 14
  // halvings, at about 6.1e-5.
  if (aTDiff > 1e-4) return false;
  return std::fabs(p0.X + p2.X - 2 * p1.X) + std::fabs(p1.X + p3.X - 2 * p2.X) + std::fabs(p0.Y + p2.Y - 2 * p1.Y) +
             std::fabs(p1.Y + p3.Y - 2 * p2.Y) <
         0.05;
}

// The flag decides how a value that equals a limit within tolerance is treated: accepted when
// true, refused when false. Root 1e-13 against the limits 0 and 1 therefore counts as 0 itself and
// is refused in the exclusive form, which keeps curve ends out of the extremes.
bool TIntersecting::ValueBetween(double aValue, double aMin, double aMax, bool aIncludeMinMax) {
  if (aIncludeMinMax)
    return (aValue > aMin || SameValueDefault(aValue, aMin)) && (aValue < aMax || SameValueDefault(aValue, aMax));
  return aValue > aMin && !SameValueDefault(aValue, aMin) && aValue < aMax && !SameValueDefault(aValue, aMax);
}

// ---------------------------------------------------------------------------
// Distances

double TIntersecting::DistanceBetweenPoints(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  const double dx = aPoint2.X - aPoint1.X;
  const double dy = aPoint2.Y - aPoint1.Y;
  return std::sqrt(dx * dx + dy * dy);
}

double TIntersecting::DistanceBetweenPoints(const TPoint& aPoint1, const TPoint& aPoint2) {
  // The differences in 64 bits, the squares as doubles: the squared distance
  // of two 32-bit points overflows 32-bit (and at the extremes 64-bit) integers.
  const auto dx = static_cast<double>(static_cast<int64_t>(aPoint2.X) - aPoint1.X);
  const auto dy = static_cast<double>(static_cast<int64_t>(aPoint2.Y) - aPoint1.Y);
  return std::sqrt(dx * dx + dy * dy);
}

// Measures to the foot of the perpendicular. If ClosestPointOnLine finds no foot it hands back
// aPoint itself, and the distance is then 0.
double TIntersecting::DistancePointToLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                          const TCoordinatePoint& aPoint) {
  return DistanceBetweenPoints(aPoint, ClosestPointOnLine(aLinePoint, aLineAngle, aPoint));
}

// Measures to the line extended without end, using the form slope * x - y + intercept = 0. With
// slope 0.75, intercept 0 and the point (0, 5), this is 5 / 1.25 = 4. A vertical line has no slope
// and is handled by the difference in X.
double TIntersecting::DistancePointToLine(const TCoordinatePoint& ThePoint, const TLineDouble& TheLine) {
  double slope = 0;
  double intercept = 0;
  bool vertical = false;
  LineSlopeIntercept(TheLine, slope, intercept, vertical);
  if (vertical) return std::fabs(ThePoint.X - TheLine[0].X);
  return std::fabs(slope * ThePoint.X - ThePoint.Y + intercept) / std::sqrt(slope * slope + 1);
}

// aT receives the position of the foot along the line without clamping, so the caller can tell
// whether the point lies beyond an end, while the distance is to the nearer end in that case. For
// (0, 0)-(10, 0) and the point (12, 3), aT is 1.2 and the distance is the root of 4 + 9, about
// 3.61.
double TIntersecting::DistancePointToSegment(const TCoordinatePoint& aPoint, const TLineDouble& aLine, double& aT) {
  const TCoordinatePoint& a = aLine[0];
  const TCoordinatePoint& b = aLine[1];
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  // A segment this short is treated as a point, which also keeps the division below away from 0.
  if (SameValueE7(dx, 0) && SameValueE7(dy, 0)) {
    aT = 0;
    return std::hypot(a.X - aPoint.X, a.Y - aPoint.Y);
  }
  const double g = (dx * (aPoint.X - a.X) + dy * (aPoint.Y - a.Y)) / (dx * dx + dy * dy);
  aT = g;
  if (g <= 0) return DistanceBetweenPoints(aPoint, a);
  if (g >= 1) return DistanceBetweenPoints(aPoint, b);
  return DistanceBetweenPoints(aPoint, CoordinatePoint(a.X + g * dx, a.Y + g * dy));
}

// Unlike DistancePointToLine, this measures to the segment and drops the position along it.
double TIntersecting::DistancePointToLineEx(const TCoordinatePoint& aPoint, const TLineDouble& aLine) {
  double t = 0;
  return DistancePointToSegment(aPoint, aLine, t);
}

double TIntersecting::LineLength(const TLineDouble& TheLine) { return DistanceBetweenPoints(TheLine[0], TheLine[1]); }

double TIntersecting::MaxHorVerDistanceBetweenPoints(const TCoordinatePoint& aPoint1,
                                                     const TCoordinatePoint& aPoint2) {
  return std::max(std::fabs(aPoint2.X - aPoint1.X), std::fabs(aPoint2.Y - aPoint1.Y));
}

// ---------------------------------------------------------------------------
// Points

TCoordinatePoint TIntersecting::PointBetween(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return CoordinatePoint((aPoint1.X + aPoint2.X) / 2, (aPoint1.Y + aPoint2.Y) / 2);
}

// aT = 0 gives aPoint1 and 1 gives aPoint2. It is not clamped, so values outside [0, 1] continue
// along the line beyond them.
TCoordinatePoint TIntersecting::PointBetweenEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                               double aT) {
  return CoordinatePoint((1 - aT) * aPoint1.X + aT * aPoint2.X, (1 - aT) * aPoint1.Y + aT * aPoint2.Y);
}

// Mirrors aPoint1 through aPoint2, so that aPoint2 is the middle: (1, 1) and (3, 2) give (5, 3).
TCoordinatePoint TIntersecting::PointExtended(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return CoordinatePoint(2 * aPoint2.X - aPoint1.X, 2 * aPoint2.Y - aPoint1.Y);
}

TCoordinatePoint TIntersecting::RoundPoint(const TCoordinatePoint& aPoint) {
  return CoordinatePoint(static_cast<double>(RoundToInt(aPoint.X)), static_cast<double>(RoundToInt(aPoint.Y)));
}

// Takes the angle in degrees, builds the line and its perpendicular from unit steps (c, s) and
// (-s, c), and intersects them. Without an intersection the point itself is returned.
TCoordinatePoint TIntersecting::ClosestPointOnLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                                   const TCoordinatePoint& aPoint) {
  const double a = aLineAngle * kPi / 180;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const TLineDouble line{aLinePoint, CoordinatePoint(aLinePoint.X + c, aLinePoint.Y + s)};
  const TLineDouble perpendicular{aPoint, CoordinatePoint(aPoint.X - s, aPoint.Y + c)};
  TCoordinatePoint foot;
  if (!IntersectingFullLines(line, perpendicular, foot)) return aPoint;
  return foot;
}

// The rectangle serves as a line from (Left, Top) to (Right, Bottom), so its sides must not be
// reordered beforehand: that could change the slope's sign.
TCoordinatePoint TIntersecting::ClosestPointOnLine(const TDoubleRect& aLine, const TCoordinatePoint& aPoint) {
  const TLineDouble line{CoordinatePoint(aLine.Left, aLine.Top), CoordinatePoint(aLine.Right, aLine.Bottom)};
  // The direction turned by a right angle: (dx, dy) becomes (dy, -dx). For a line without
  // direction both lines collapse to points, which the sameLine test below covers by returning
  // aPoint.
  const TLineDouble perpendicular{
      aPoint, CoordinatePoint(aPoint.X + (aLine.Bottom - aLine.Top), aPoint.Y + (aLine.Left - aLine.Right))};
  TCoordinatePoint foot;
  bool sameLine = false;
  if (!IntersectingFullLines(line, perpendicular, foot, sameLine) || sameLine) return aPoint;
  return foot;
}

// ---------------------------------------------------------------------------
// Boxes and clipping

TDoubleRect TIntersecting::BezierGlyfBoundingBox(const TBezierQuadratic& TheBezier) {
  // The box of the control points holds the whole curve but can be larger. Control points with Y
  // of 0, 10 and 0 give a height of 10, although the curve reaches 5; MakeBoundingBoxFromQuadratic
  // gives the tight box.
  const TCoordinatePoint& a = TheBezier.PointA;
  const TCoordinatePoint& b = TheBezier.PointB;
  const TCoordinatePoint& c = TheBezier.PointC;
  return DoubleRect(std::min({a.X, b.X, c.X}), std::min({a.Y, b.Y, c.Y}), std::max({a.X, b.X, c.X}),
                    std::max({a.Y, b.Y, c.Y}));
}

TDoubleRect TIntersecting::BezierCubicGlyfBoundingBox(const TBezierCubic& TheBezier) {
  const TCoordinatePoint& a = TheBezier.PointA;
  const TCoordinatePoint& b = TheBezier.PointB;
  const TCoordinatePoint& c = TheBezier.PointC;
  const TCoordinatePoint& d = TheBezier.PointD;
  return DoubleRect(std::min({a.X, b.X, c.X, d.X}), std::min({a.Y, b.Y, c.Y, d.Y}),
                    std::max({a.X, b.X, c.X, d.X}), std::max({a.Y, b.Y, c.Y, d.Y}));
}

// A negative margin shrinks the rectangle, and one of more than half its size leaves the sides
// reversed.
TDoubleRect TIntersecting::BoundingBoxAddMargin(const TDoubleRect& aRect, double aMargin) {
  return DoubleRect(aRect.Left - aMargin, aRect.Top - aMargin, aRect.Right + aMargin, aRect.Bottom + aMargin);
}

// Clamps each coordinate on its own. The box needs its sides in order; with Left > Right the
// result is Right whatever the point.
TCoordinatePoint TIntersecting::ForcePointInBoundingBox(const TDoubleRect& aBB, const TCoordinatePoint& aPoint) {
  return CoordinatePoint(std::min(aBB.Right, std::max(aBB.Left, aPoint.X)),
                         std::min(aBB.Bottom, std::max(aBB.Top, aPoint.Y)));
}

TDoubleRect TIntersecting::MakeBoundingBox(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return DoubleRect(std::min(aPoint1.X, aPoint2.X), std::min(aPoint1.Y, aPoint2.Y), std::max(aPoint1.X, aPoint2.X),
                    std::max(aPoint1.Y, aPoint2.Y));
}

TDoubleRect TIntersecting::MakeBoundingBoxFromSinglePoint(const TCoordinatePoint& aPoint) { return PointRect(aPoint); }

// The tight box of the curve. The ends alone suffice when the control point lies in their box,
// because the curve stays within the triangle of the three points. Otherwise the turning points
// are added: Y values 0, 10, 0 turn at t = 0.5, where Y is 5, and the box grows to that height.
TDoubleRect TIntersecting::MakeBoundingBoxFromQuadratic(const TBezierQuadratic& aBezier) {
  TDoubleRect box = MakeBoundingBox(aBezier.PointA, aBezier.PointC);
  if (PointInRect(box, aBezier.PointB)) return box;
  TExtremes extremes;
  CalcExtremesQuadratic(extremes, aBezier);
  for (double t : extremes) box = MergeBoundingBoxAndPoint(box, QuadraticBezierPoint(aBezier, t));
  return box;
}

// Works as the quadratic version does, except that both inner control points must lie in the box
// of the ends for the shortcut. Each axis can add up to two turning points.
TDoubleRect TIntersecting::MakeBoundingBoxFromCubic(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                                    const TCoordinatePoint& aPoint3,
                                                    const TCoordinatePoint& aPoint4) {
  TDoubleRect box = MakeBoundingBox(aPoint1, aPoint4);
  if (PointInRect(box, aPoint2) && PointInRect(box, aPoint3)) return box;
  TExtremes extremes;
  CalcExtremesCubic(extremes, aPoint1, aPoint2, aPoint3, aPoint4);
  for (double t : extremes)
    box = MergeBoundingBoxAndPoint(box, CubicBezierPoint(aPoint1, aPoint2, aPoint3, aPoint4, t));
  return box;
}

TDoubleRect TIntersecting::MakeBoundingBoxFromCubic(const TBezierCubic& aBezier) {
  return MakeBoundingBoxFromCubic(aBezier.PointA, aBezier.PointB, aBezier.PointC, aBezier.PointD);
}

TDoubleRect TIntersecting::MergeBoundingBoxes(const TDoubleRect& aBB1, const TDoubleRect& aBB2) {
  return UnionRect(aBB1, aBB2);
}

TDoubleRect TIntersecting::MergeBoundingBoxAndPoint(const TDoubleRect& aBB, const TCoordinatePoint& aPoint) {
  return UnionRectPoint(aBB, aPoint);
}

// All four borders count as inside. A rectangle with reversed sides contains no point, nor does
// any rectangle contain a point with a NaN coordinate.
bool TIntersecting::PointInRect(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint) {
  return TheRect.Left <= ThePoint.X && ThePoint.X <= TheRect.Right && TheRect.Top <= ThePoint.Y &&
         ThePoint.Y <= TheRect.Bottom;
}

// The sides are put in order before the margin is added, as otherwise the margin would move
// reversed sides towards each other.
bool TIntersecting::PointInRectMargin(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint, double Margin) {
  return PointInRect(BoundingBoxAddMargin(NormalizedRect(TheRect), Margin), ThePoint);
}

// Each edge coordinate is compared alone, so a point level with an edge but beyond its ends is
// accepted too.
bool TIntersecting::PointOnBoundingRect(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint,
                                        double aMargin) {
  return std::fabs(TheRect.Left - ThePoint.X) <= aMargin || std::fabs(TheRect.Right - ThePoint.X) <= aMargin ||
         std::fabs(TheRect.Top - ThePoint.Y) <= aMargin || std::fabs(TheRect.Bottom - ThePoint.Y) <= aMargin;
}

// Boxes that merely touch count as overlapping. Both sides of aBB1 are tested against each limit,
// so aBB1 may have its sides either way round, but aBB2 needs Left <= Right and Top <= Bottom.
bool TIntersecting::OverlappingBoundingBoxesReal(const TDoubleRect& aBB1, const TDoubleRect& aBB2) {
  if (aBB1.Left < aBB2.Left && aBB1.Right < aBB2.Left) return false;
  if (aBB1.Left > aBB2.Right && aBB1.Right > aBB2.Right) return false;
  if (aBB1.Top < aBB2.Top && aBB1.Bottom < aBB2.Top) return false;
  if (aBB1.Top > aBB2.Bottom && aBB1.Bottom > aBB2.Bottom) return false;
  return true;
}

namespace {
// False when the box lies wholly on one side of both line end points.
bool BoxMeetsLineBox(const TDoubleRect& box, const TLineDouble& line) {
  const TCoordinatePoint& p = line[0];
  const TCoordinatePoint& q = line[1];
  // A quick rejection, not a proof of contact. For a box from (0, 0) to (10, 10), the line from
  // (-2, 9) to (1, 12) passes outside the corner at (0, 10), yet none of the four tests rejects
  // it.
  if (p.X < box.Left && q.X < box.Left) return false;
  if (p.X > box.Right && q.X > box.Right) return false;
  if (p.Y < box.Top && q.Y < box.Top) return false;
  if (p.Y > box.Bottom && q.Y > box.Bottom) return false;
  return true;
}
}  // namespace

bool TIntersecting::OverlappingBoundingBoxAndLine(const TBezierQuadratic& TheBezier,
                                                  const TLineDouble& TheLineDouble) {
  // The small margin keeps a line along the very edge of the box, or along a curve whose box has
  // no height, from being lost to rounding.
  return BoxMeetsLineBox(BoundingBoxAddMargin(BezierGlyfBoundingBox(TheBezier), 1e-5), TheLineDouble);
}

bool TIntersecting::OverlappingBoundingBoxBezierCubicAndLine(const TBezierCubic& TheBezier,
                                                             const TLineDouble& TheLineDouble) {
  return BoxMeetsLineBox(BoundingBoxAddMargin(BezierCubicGlyfBoundingBox(TheBezier), 0.001), TheLineDouble);
}

// Intersects the line with the edges in the order left, right, top, bottom and takes the first two
// crossings. On a false return aSegment[0] may already hold a crossing, so the caller must not
// count on its old value.
bool TIntersecting::SegmentInRect(const TLineDouble& aLine, const TDoubleRect& aRect, TLineDouble& aSegment) {
  const TCoordinatePoint lt = CoordinatePoint(aRect.Left, aRect.Top);
  const TCoordinatePoint lb = CoordinatePoint(aRect.Left, aRect.Bottom);
  const TCoordinatePoint rt = CoordinatePoint(aRect.Right, aRect.Top);
  const TCoordinatePoint rb = CoordinatePoint(aRect.Right, aRect.Bottom);
  const TLineDouble edges[4] = {{lt, lb}, {rt, rb}, {lt, rt}, {lb, rb}};
  int found = 0;
  for (const TLineDouble& edge : edges) {
    TCoordinatePoint cross;
    if (!IntersectingFullLines(aLine, edge, cross)) continue;
    aSegment[found++] = cross;
    if (found == 2) return true;
  }
  return false;
}

// Cuts the line with two opposite sides of the visible area, chosen by its steepness.
TLineDouble TIntersecting::GetDiagonalGuidelineSegment(const TDoubleRect& vRect, const TLineDouble& TheLineD) {
  const double dx = TheLineD[1].X - TheLineD[0].X;
  const double dy = TheLineD[1].Y - TheLineD[0].Y;
  // A nearly vertical line is answered directly, before the slope would divide by a dx close to 0.
  if (std::fabs(dx) <= 1e-8)
    return TLineDouble{CoordinatePoint(TheLineD[0].X, vRect.Bottom), CoordinatePoint(TheLineD[0].X, vRect.Top)};
  const double slope = dy / dx;
  TLineDouble first, second;
  // A shallow line meets the left and right sides at moderate heights, while its crossings with
  // top and bottom could be very far away; for a steep line it is the reverse. With slope 2
  // through (0, 0) and a square from 0 to 10, the result runs from (5, 10) to (0, 0).
  if (std::fabs(slope) <= 1) {
    first = {CoordinatePoint(vRect.Left, vRect.Bottom), CoordinatePoint(vRect.Left, vRect.Top)};
    second = {CoordinatePoint(vRect.Right, vRect.Bottom), CoordinatePoint(vRect.Right, vRect.Top)};
  } else {
    first = {CoordinatePoint(vRect.Left, vRect.Bottom), CoordinatePoint(vRect.Right, vRect.Bottom)};
    second = {CoordinatePoint(vRect.Left, vRect.Top), CoordinatePoint(vRect.Right, vRect.Top)};
  }
  TLineDouble result{};
  // A visible area without width or height has no crossing: the zero segment.
  if (!IntersectingFullLines(TheLineD, first, result[0]) || !IntersectingFullLines(TheLineD, second, result[1]))
    return TLineDouble{};
  return result;
}

// ---------------------------------------------------------------------------
// Extremes, subdivision and curve tests

void TIntersecting::CalcExtremesQuadratic(TExtremes& vExtremes, const TBezierQuadratic& aBezier) {
  // Solves for the parameter at which one coordinate stops rising or falling. For 0, 10, 0, d is
  // -20 and t = -10 / -20 = 0.5. Axes that barely vary are skipped, as rounding would decide where
  // they turn.
  auto axis = [&](double p0, double p1, double p2) {
    if (SameValueE4(p1, p0) && SameValueE4(p2, p0)) return;
    const double d = p0 - 2 * p1 + p2;
    // The coordinate changes at a constant rate, so it has no turning point and the division has
    // no meaning.
    if (std::fabs(d) <= 1e-12) return;
    const double t = (p0 - p1) / d;
    if (ValueBetween(t, 0, 1, false)) vExtremes.push_back(t);
  };
  axis(aBezier.PointA.X, aBezier.PointB.X, aBezier.PointC.X);
  axis(aBezier.PointA.Y, aBezier.PointB.Y, aBezier.PointC.Y);
  // vExtremes is appended to, not cleared, so values already in it are sorted along with the new
  // ones. When both axes turn at the same t, that value appears twice.
  std::sort(vExtremes.begin(), vExtremes.end());
}

void TIntersecting::CalcExtremesCubic(TExtremes& vExtremes, const TCoordinatePoint& aPoint1,
                                      const TCoordinatePoint& aPoint2, const TCoordinatePoint& aPoint3,
                                      const TCoordinatePoint& aPoint4) {
  auto axis = [&](double p0, double p1, double p2, double p3) {
    if (std::fabs(p1 - p0) <= 0.01 && std::fabs(p2 - p0) <= 0.01 && std::fabs(p3 - p0) <= 0.01) return;
    // Coefficients of the derivative a t^2 + b t + c. For 0, 3, -2, 1 they are 48, -48 and 9,
    // whose roots are 0.25 and 0.75.
    const double a = 3 * (3 * p1 - p0 - 3 * p2 + p3);
    const double b = 6 * (p0 - 2 * p1 + p2);
    const double c = 3 * (p1 - p0);
    TSolutions roots;
    SolveQuadraticEquation(a, b, c, roots);
    for (double t : roots)
      if (ValueBetween(t, 0, 1, false)) vExtremes.push_back(t);
  };
  axis(aPoint1.X, aPoint2.X, aPoint3.X, aPoint4.X);
  axis(aPoint1.Y, aPoint2.Y, aPoint3.Y, aPoint4.Y);
  std::sort(vExtremes.begin(), vExtremes.end());
}

// Splits at t = 0.5 by repeated midpoints. Both halves share the point abc exactly, so no gap can
// open between them. One coordinate 0, 10, 0 gives 0, 5, 5 and 5, 5, 0.
void TIntersecting::SubDivideBezier(const TBezierQuadratic& TheBezier, TBezierQuadratic& TheBezierLeft,
                                    TBezierQuadratic& TheBezierRight) {
  const TCoordinatePoint ab = PointBetween(TheBezier.PointA, TheBezier.PointB);
  const TCoordinatePoint bc = PointBetween(TheBezier.PointB, TheBezier.PointC);
  const TCoordinatePoint abc = PointBetween(ab, bc);
  const TBezierQuadratic src = TheBezier;  // the outputs may alias the input
  TheBezierLeft = TBezierQuadratic{src.PointA, ab, abc};
  TheBezierRight = TBezierQuadratic{abc, bc, src.PointC};
}

void TIntersecting::SubDivideBezierCubic(const TBezierCubic& TheBezier, TBezierCubic& TheBezierLeft,
                                         TBezierCubic& TheBezierRight) {
  // Copied before anything is written, so that either output may be the input object itself.
  const TBezierCubic src = TheBezier;
  const TCoordinatePoint ab = PointBetween(src.PointA, src.PointB);
  const TCoordinatePoint bc = PointBetween(src.PointB, src.PointC);
  const TCoordinatePoint cd = PointBetween(src.PointC, src.PointD);
  const TCoordinatePoint abc = PointBetween(ab, bc);
  const TCoordinatePoint bcd = PointBetween(bc, cd);
  const TCoordinatePoint abcd = PointBetween(abc, bcd);
  TheBezierLeft = TBezierCubic{src.PointA, ab, abc, abcd};
  TheBezierRight = TBezierCubic{abcd, bcd, cd, src.PointD};
}

// True when each inner control point coincides with one of the ends. All four points then lie on
// the line through the ends, and the curve has no bend.
bool TIntersecting::IsDegenerateCubic(const TBezierCubic& aBezier) {
  const TCoordinatePoint& a = aBezier.PointA;
  const TCoordinatePoint& d = aBezier.PointD;
  return (SamePointEx(aBezier.PointB, a) || SamePointEx(aBezier.PointB, d)) &&
         (SamePointEx(aBezier.PointC, a) || SamePointEx(aBezier.PointC, d));
}

// The array holds both halves of a split cubic with the middle point stored once: the left half is
// elements 0 to 3 and the right half 3 to 6.
bool TIntersecting::IsDegenerateCubicRightHalf(const std::array<TCoordinatePoint, 7>& aSplit) {
  return IsDegenerateCubic(TBezierCubic{aSplit[3], aSplit[4], aSplit[5], aSplit[6]});
}

bool TIntersecting::IsDegenerateQuadratic(const TBezierQuadratic& aBezier) {
  return SamePointEx(aBezier.PointB, aBezier.PointA) || SamePointEx(aBezier.PointB, aBezier.PointC);
}

// Here the shared middle point is element 2, so the right half is elements 2 to 4.
bool TIntersecting::IsDegenerateQuadraticRightHalf(const std::array<TCoordinatePoint, 5>& aSplit) {
  return IsDegenerateQuadratic(TBezierQuadratic{aSplit[2], aSplit[3], aSplit[4]});
}

// Needs aLine1 to end at the crossing and takes aLine2 as the line that goes on from there,
// without testing its start. The product is negative when one line rises and the other falls; a
// horizontal line makes it 0 and the answer false.
bool TIntersecting::IsLocalTopOrBottomLL(const TDoubleRect& aLine1, const TDoubleRect& aLine2,
                                         const TCoordinatePoint& aCrossPoint) {
  if (!SameValueE7(aLine1.Right, aCrossPoint.X) || !SameValueE7(aLine1.Bottom, aCrossPoint.Y)) return false;
  return (aLine1.Top - aLine1.Bottom) * (aLine2.Top - aLine2.Bottom) < 0;
}

// Reads the points as two quadratics joined at P3. Each one's bend is the turn at its middle
// point, and opposite signs mean that the bend changes side at the joint. The limit of 0.1 keeps
// nearly straight pieces, whose sign is down to rounding, from counting.
bool TIntersecting::IsInflection(const TCoordinatePoint& P1, const TCoordinatePoint& P2, const TCoordinatePoint& P3,
                                 const TCoordinatePoint& P4, const TCoordinatePoint& P5) {
  const TCoordinatePoint m1 = QuadraticBezierPoint(P1, P2, P3, 0.5);
  const TCoordinatePoint m2 = QuadraticBezierPoint(P3, P4, P5, 0.5);
  const double a = TurnAngle(P1, m1, P3);
  const double b = TurnAngle(P3, m2, P5);
  return std::fabs(a) > 0.1 && std::fabs(b) > 0.1 && a * b < 0;
}

// Decides whether aPoint3 can be dropped from an outline. In TrueType two successive off-curve
// points imply an on-curve point halfway between them, so an explicit point close to that middle
// adds almost nothing.
bool TIntersecting::IsRedundantOnBetweenOffs(const TTrueTypePoint& aPoint1, const TTrueTypePoint& aPoint2,
                                             const TTrueTypePoint& aPoint3, const TTrueTypePoint& aPoint4,
                                             const TTrueTypePoint& aPoint5) {
  if (aPoint2.OnCurve || !aPoint3.OnCurve || aPoint4.OnCurve) return false;
  const TCoordinatePoint& p1 = aPoint1.Coordinate;
  const TCoordinatePoint& p2 = aPoint2.Coordinate;
  const TCoordinatePoint& p3 = aPoint3.Coordinate;
  const TCoordinatePoint& p4 = aPoint4.Coordinate;
  const TCoordinatePoint& p5 = aPoint5.Coordinate;
  // A point on the border of the box of its neighbours is an extreme and stays.
  if (PointOnBoundingRect(BoundsOfFourPoints(p1, p2, p4, p5), p3, 0.1)) return false;
  // Written as a negated comparison so that a NaN distance keeps the point.
  if (!(DistancePointToLine(p3, TLineDouble{p2, p4}) < 1)) return false;
  const TCoordinatePoint m = PointBetween(p2, p4);
  // When the outer neighbour is off-curve, the segment starts at the implied middle between the
  // two off-curve points.
  const TCoordinatePoint s1 = aPoint1.OnCurve ? p1 : PointBetween(p1, p2);
  // The end of a quadratic has a weight of 1/4 at t = 0.5, so a shift of less than 0.5 there means
  // that the point lies less than 2 units from the middle m.
  if (!(DistanceBetweenPoints(QuadraticBezierPoint(s1, p2, p3, 0.5), QuadraticBezierPoint(s1, p2, m, 0.5)) < 0.5))
    return false;
  const TCoordinatePoint s2 = aPoint5.OnCurve ? p5 : PointBetween(p4, p5);
  return DistanceBetweenPoints(QuadraticBezierPoint(s2, p4, p3, 0.5), QuadraticBezierPoint(s2, p4, m, 0.5)) < 0.5;
}

// Compares two corners by the directions of their arms from the middle point, Point2. It answers
// true when both arms of the second lie on the same side of the first, and false when one lies on
// each side, which is a real crossing, or when two arms share a direction.
bool TIntersecting::TouchingCrossAreas(const TCrossArea& aArea1, const TCrossArea& aArea2) {
  const double a1 = PointAngle(aArea1.Point2, aArea1.Point1);
  const double b1 = PointAngle(aArea1.Point2, aArea1.Point3);
  const double a2 = PointAngle(aArea2.Point2, aArea2.Point1);
  const double b2 = PointAngle(aArea2.Point2, aArea2.Point3);
  if (SameAngle(a1, a2) || SameAngle(a1, b2) || SameAngle(b1, a2) || SameAngle(b1, b2)) return false;
  const double lo = std::min(a1, b1);
  const double hi = std::max(a1, b1);
  // The two arms of the first corner split the circle into two sectors. With arms at 0 and 90
  // degrees, arms at 30 and 60 or at 120 and 200 give true, while 45 and 180 give false. It makes
  // no difference which sector is the one between lo and hi.
  const bool inA = lo <= a2 && a2 <= hi;
  const bool inB = lo <= b2 && b2 <= hi;
  return inA == inB;
}

// ---------------------------------------------------------------------------
// Cubic root finder

bool TIntersecting::SolveCubicEquation(double a, double b, double c, double d, TSolutions& aSolutions) {
  // Cleared first, so the solutions of an earlier call do not remain. The roots are neither sorted
  // nor limited to [0, 1], and a double root can appear once or twice.
  aSolutions.clear();
  ForCubicRoots(a, b, c, d, [&](double t) {
    aSolutions.push_back(t);
    return false;
  });
  return !aSolutions.empty();
}

// ---------------------------------------------------------------------------
// Nearest points

TNearestPointOnLineResult TIntersecting::FindNearestPointOnLine(
    const TLineDouble& TheLineDouble, const TCoordinatePoint& aPoint, double aMargin,
    const TNearestPointOnLineResult& aNearestPointOnLineResult) {
  // Starts from the incoming result and returns it unchanged when no foot qualifies. A foot that
  // does qualify replaces it without comparing distances, even if the incoming one was nearer.
  TNearestPointOnLineResult result = aNearestPointOnLineResult;
  const TCoordinatePoint& p1 = TheLineDouble[0];
  const TCoordinatePoint& p2 = TheLineDouble[1];
  const TLineDouble perpendicular{aPoint, CoordinatePoint(aPoint.X + (p1.Y - p2.Y), aPoint.Y + (p2.X - p1.X))};
  TCoordinatePoint foot;
  bool sameLine = false;
  // A line without direction has no perpendicular foot (the solver would
  // report it as one line with its own perpendicular).
  if (!IntersectingFullLines(TheLineDouble, perpendicular, foot, sameLine) || sameLine) return result;
  // The foot is taken on the endless line, so this test is what keeps out points well past the
  // ends. For (0, 0)-(10, 0) and margin 3, the point (14, 1) is refused although it is 1 away from
  // the line.
  if (aMargin >= 0 && !PointInRectMargin(MakeBoundingBox(p1, p2), aPoint, aMargin)) return result;
  const double d = DistanceBetweenPoints(aPoint, foot);
  // A negative margin means no limit: any foot is accepted, and the box test above is skipped as
  // well.
  if (aMargin >= d || aMargin < 0) {
    result.Found = true;
    result.PointOnCurve = foot;
    result.Distance = d;
  }
  return result;
}

TNearestPointOnBezierQuadraticResult TIntersecting::FindNearestPointOnBezierMargin(
    const TBezierQuadratic& TheBezier, const TCoordinatePoint& aPoint, double /*TStart*/, double /*TEnd*/,
    double aMargin, const TNearestPointOnBezierQuadraticResult& aNearestPointOnBezierQuadraticResult) {
  // The parameter range is ignored and the whole curve is searched. The curve's constants are
  // computed anew on each call, so for many points on one curve a single TQuadraticNearestPoints
  // saves work.
  return TQuadraticNearestPoints(TheBezier).Find(aPoint, aMargin, aNearestPointOnBezierQuadraticResult);
}

// Prepares what does not depend on the point. With w = A - point, the offset to the curve is w +
// 2t fD + t^2 fB. At a nearest point it is perpendicular to the direction fD + t fB, which gives
// the cubic fA3 t^3 + fA2 t^2 + (fDD2 + w.fB) t + w.fD = 0.
TQuadraticNearestPoints::TQuadraticNearestPoints(const TBezierQuadratic& aCurve) : fCurve(aCurve) {
  const TCoordinatePoint& A = aCurve.PointA;
  const TCoordinatePoint& B = aCurve.PointB;
  const TCoordinatePoint& C = aCurve.PointC;
  // The curve counts as straight when its control point lies within 0.5 of the chord and in the
  // chord's box widened by as much. Searches then use the chord instead of the roots. With A and C
  // equal there is no chord, and the curve is not straight.
  fStraight =
      TIntersecting::FindNearestPointOnLine(TLineDouble{A, C}, B, 0.5, TNearestPointOnLineResult{}).Found;
  fD = CoordinatePoint(B.X - A.X, B.Y - A.Y);
  fB = CoordinatePoint(A.X - 2 * B.X + C.X, A.Y - 2 * B.Y + C.Y);
  fA3 = Dot(fB, fB);
  fA2 = 3 * Dot(fD, fB);
  fDD2 = 2 * Dot(fD, fD);
  fBoxed = true;
  double extent = 0;
  for (const TCoordinatePoint* p : {&A, &B, &C}) {
    // One non-finite coordinate switches off the box, and with it the rejection in Outside and the
    // bounded tests; the searches then go by the roots or the chord alone.
    if (!std::isfinite(p->X) || !std::isfinite(p->Y)) fBoxed = false;
    extent = std::max({extent, std::fabs(p->X), std::fabs(p->Y)});
  }
  if (fBoxed) {
    fBox = DoubleRect(std::min({A.X, B.X, C.X}), std::min({A.Y, B.Y, C.Y}), std::max({A.X, B.X, C.X}),
                      std::max({A.Y, B.Y, C.Y}));
    // Every candidate is a point of the curve at a parameter in [0, 1], a
    // convex combination of the control points: in their box but for a few
    // units in the last place of the largest coordinate.
    fSlack = 1e-9 * (1 + extent);
    // |Q'(t)| = 2 |(B - A) + t (A - 2B + C)|, largest at an end.
    const TCoordinatePoint cb = CoordinatePoint(C.X - B.X, C.Y - B.Y);
    fSpeed = 2 * std::sqrt(std::max(Dot(fD, fD), Dot(cb, cb)));
  }
  // The same limit as in the root finder, as below it the finder leaves the cubic formula that
  // fLead belongs to.
  if (std::fabs(fA3) > 1e-4) {
    fLead = CubicLead(fA3, fA2);
    // TestMarginQuick and the kernel read fBox, fLead, fSlack and fSpeed without checking, so they
    // may run only when this flag is set.
    fBounded = fBoxed && !fStraight;
  }
}

template <typename Visit>
void TQuadraticNearestPoints::ForCandidates(const TCoordinatePoint& aPoint, Visit aVisit) const {
  const TCoordinatePoint& A = fCurve.PointA;
  const TCoordinatePoint& B = fCurve.PointB;
  const TCoordinatePoint& C = fCurve.PointC;
  const TCoordinatePoint w = CoordinatePoint(A.X - aPoint.X, A.Y - aPoint.Y);
  // The first two coefficients are fixed for the curve; the last two change with the point through
  // w.
  ForCubicRoots(fA3, fA2, fDD2 + Dot(w, fB), Dot(w, fD), [&](double t) {
    if (std::isnan(t)) return false;
    // A root beyond an end of the curve becomes that end, so the ends are offered as candidates
    // without a separate step.
    t = std::clamp(t, 0.0, 1.0);
    // QuadraticBezierPoint and DistanceBetweenPoints, term for term.
    const double u = 1 - t;
    const TCoordinatePoint pt = CoordinatePoint(u * u * A.X + 2 * t * u * B.X + t * t * C.X,
                                                u * u * A.Y + 2 * t * u * B.Y + t * t * C.Y);
    const double dx = aPoint.X - pt.X;
    const double dy = aPoint.Y - pt.Y;
    // The visitor's answer goes back to the root finder, so a visitor that has seen enough spares
    // the remaining roots.
    return aVisit(pt, t, std::sqrt(dx * dx + dy * dy));
  });
}

std::optional<TQuadraticNearestPoints::TMarginTest> TQuadraticNearestPoints::TestMarginQuick(
    const TCoordinatePoint& aPoint, double aMargin) const {
  // ForCubicRootsWith's one-root branch, term for term up to the cube
  // roots, which QuickBoundedCbrt takes; the distance compared squared.
  // Anything else is left to TestMarginBounded.
  const TCoordinatePoint& A = fCurve.PointA;
  const TCoordinatePoint& B = fCurve.PointB;
  const TCoordinatePoint& C = fCurve.PointC;
  const TCoordinatePoint w = CoordinatePoint(A.X - aPoint.X, A.Y - aPoint.Y);
  const double c = fDD2 + Dot(w, fB);
  const double d = Dot(w, fD);
  const double m = fLead.m;
  const double n = c / fA3;
  const double o = d / fA3;
  const double p = n - fLead.mm3;
  const double q = m * (fLead.m2m - 9 * n) / 27 + o;
  const double D = q * q + 4 * p * p * p / 27;
  // Also leaves NaN and the cases of repeated or three real roots to the slower tests.
  if (!(D > 0) || NearE7(D, 0)) return std::nullopt;
  const double s = std::sqrt(D);
  const double argU = (s - q) / 2;
  const double argV = (-q - s) / 2;
  double u = 0, eu = 0, v = 0, ev = 0;
  if (!NearE7(argU, 0) && !QuickBoundedCbrt(argU, u, eu)) return std::nullopt;
  if (!NearE7(argV, 0) && !QuickBoundedCbrt(argV, v, ev)) return std::nullopt;
  const double shift = fLead.shift;
  // The bounds of both cube roots plus the rounding of the sum. Clamping t to [0, 1] cannot
  // enlarge the error, since the exact root is clamped in the same way.
  const double tError = eu + ev + 1e-15 * (2 * std::fabs(u) + 2 * std::fabs(v) + std::fabs(shift));
  const double t = std::clamp(u + v + shift, 0.0, 1.0);
  const double tu = 1 - t;
  const double dx = aPoint.X - (tu * tu * A.X + 2 * t * tu * B.X + t * t * C.X);
  const double dy = aPoint.Y - (tu * tu * A.Y + 2 * t * tu * B.Y + t * t * C.Y);
  const double d2 = dx * dx + dy * dy;
  // TestMarginBounded's allowance but for its part in the distance, which
  // the factors on the squares cover with the rounding of the square root.
  const double error = fSpeed * tError + 4 * fSlack;
  // Inside is claimed only if the largest possible distance is still below the margin. The sign
  // must be checked before squaring: with margin 0 and error 1e-6, below is negative but its
  // square is positive. A point exactly on the margin is never settled here.
  const double below = aMargin - error;
  if (below > 0 && d2 < below * below * (1 - 1e-14)) return mtInside;
  const double above = aMargin + error;
  if (d2 > above * above * (1 + 1e-14)) return mtOutside;
  return std::nullopt;
}

// Outside, then TestMarginQuick, of N points in the lanes of vector
// operations: each lane computed as the scalar code computes it, but for the
// cube roots' guess, taken from the high word of the bit pattern (a third of
// it by a multiply, fdlibm's bias), which the bound covers alike.
// |x| on every lane (the sign bit cleared); a macro, for vectors wider
// than the base instruction set do not pass by value.
#define VC_LANES_ABS(x) reinterpret_cast<V>(reinterpret_cast<M>(x) & INT64_MAX)

// Codes judges N points at once, Cbrt supplies its cube roots, and First walks an array with it.
// Lanes cannot branch separately, so every lane is computed to the end and masks pick out the
// results that count.
struct TNearestKernel {
  template <int N>
  struct TLanes {
    typedef double V __attribute__((vector_size(8 * N)));
    typedef int64_t M __attribute__((vector_size(8 * N)));
    typedef uint64_t U __attribute__((vector_size(8 * N)));
  };

  template <int N>
  [[gnu::always_inline]] static inline void Codes(const TQuadraticNearestPoints& aNearest, const double* aX,
                                                  const double* aY, double aMargin, int64_t* aCodes) {
    using V = typename TLanes<N>::V;
    using M = typename TLanes<N>::M;
    using U = typename TLanes<N>::U;
    const TCoordinatePoint& A = aNearest.fCurve.PointA;
    const TCoordinatePoint& B = aNearest.fCurve.PointB;
    const TCoordinatePoint& C = aNearest.fCurve.PointC;
    const TDoubleRect& box = aNearest.fBox;
    const TCubicLead& lead = aNearest.fLead;
    V px, py;
    // Copying the bytes lets aX and aY start at any double, without vector alignment, but N values
    // must be readable from each.
    std::memcpy(&px, aX, sizeof px);
    std::memcpy(&py, aY, sizeof py);
    const V zero = px * 0.0 - px * 0.0 + 0.0;  // all lanes 0 (any finite point)
    const V one = zero + 1.0;
    const double reach = aMargin + aNearest.fSlack + 1e-9 * std::fabs(aMargin);
    // The same rejection as in Outside. A vector comparison sets a lane to all ones where it holds
    // and to 0 elsewhere, so the masks combine with | and &.
    const M away = (px < box.Left - reach) | (px > box.Right + reach) | (py < box.Top - reach) |
                   (py > box.Bottom + reach);
    const V wx = A.X - px;
    const V wy = A.Y - py;
    const V c = aNearest.fDD2 + (wx * aNearest.fB.X + wy * aNearest.fB.Y);
    const V d = wx * aNearest.fD.X + wy * aNearest.fD.Y;
    const double m = lead.m;
    const V n = c / aNearest.fA3;
    const V o = d / aNearest.fA3;
    const V p = n - lead.mm3;
    const V q = m * (lead.m2m - 9.0 * n) / 27.0 + o;
    const V D = q * q + 4.0 * p * p * p / 27.0;
    M open = D > 1e-7;  // D > 0 and not NearE7(D, 0)
    // Lanes outside the one-root case get 1 in place of D, so no square root of a negative number
    // is taken. Their results mean nothing and are masked out by open.
    const V rooted = open ? D : one;
    V s;
#if defined(__SSE2__)
    // Correctly rounded as std::sqrt, two lanes at a time.
    for (int i = 0; i < N; i += 2) {
      typedef double TTwo __attribute__((vector_size(16)));
      TTwo two;
      std::memcpy(&two, reinterpret_cast<const double*>(&rooted) + i, sizeof two);
      two = __builtin_ia32_sqrtpd(two);
      std::memcpy(reinterpret_cast<double*>(&s) + i, &two, sizeof two);
    }
#else
    for (int i = 0; i < N; ++i) s[i] = std::sqrt(rooted[i]);
#endif
    const V argU = (s - q) / 2.0;
    const V argV = (-q - s) / 2.0;
    V u, eu, v, ev;
    M validU, validV;
    Cbrt<N>(argU, one, u, eu, validU);
    Cbrt<N>(argV, one, v, ev, validV);
    // A term near zero is dropped, as the root finder drops it.
    const M nearU = VC_LANES_ABS(argU) <= 1e-7;
    const M nearV = VC_LANES_ABS(argV) <= 1e-7;
    u = nearU ? zero : u;
    eu = nearU ? zero : eu;
    v = nearV ? zero : v;
    ev = nearV ? zero : ev;
    // A lane stays open only if each of its two terms was either dropped or has a valid bound.
    open &= (nearU | validU) & (nearV | validV);
    const double shift = lead.shift;
    const V tError = eu + ev + 1e-15 * (2.0 * VC_LANES_ABS(u) + 2.0 * VC_LANES_ABS(v) + std::fabs(shift));
    V t = u + v + shift;
    t = t < zero ? zero : (one < t ? one : t);
    const V tu = 1.0 - t;
    const V dx = px - (tu * tu * A.X + 2.0 * t * tu * B.X + t * t * C.X);
    const V dy = py - (tu * tu * A.Y + 2.0 * t * tu * B.Y + t * t * C.Y);
    const V d2 = dx * dx + dy * dy;
    const V error = aNearest.fSpeed * tError + 4.0 * aNearest.fSlack;
    const V below = aMargin - error;
    const V above = aMargin + error;
    // A NaN in any term makes these comparisons false, so such a lane is not called inside.
    const M inside = open & (below > 0.0) & (d2 < below * below * (1.0 - 1e-14));
    const M outside = away | (open & (d2 > above * above * (1.0 + 1e-14)));
    // 1 inside, -1 outside, 0 not told.
    const M codes = (inside & 1) | outside;
    std::memcpy(aCodes, &codes, sizeof codes);
    (void)sizeof(U);
  }


  // FirstNotInside for a bounded curve and a margin below 9999, N points at
  // a time; the lanes the quick test cannot tell go through TestMargin.
  template <int N>
  [[gnu::always_inline]] static inline TQuadraticNearestPoints::TMarginTest First(
      const TQuadraticNearestPoints& aNearest, const double* aX, const double* aY, size_t aCount, double aMargin) {
    size_t i = 0;
    // Runs over full groups only, because Codes reads N values; the loop after this one tests the
    // remainder singly.
    for (; i + N <= aCount; i += N) {
      int64_t codes[N];
      Codes<N>(aNearest, aX + i, aY + i, aMargin, codes);
      // No code exceeds 1, so the sum reaches N exactly when every lane is inside, and the group
      // is passed over at once. Codes 1, 1, 0, 1 add up to 3, and the lanes are then looked at one
      // by one.
      int64_t inside = 0;
      for (int k = 0; k < N; ++k) inside += codes[k];
      if (inside == N) continue;
      // Taken in array order, so that the result belongs to the first point that is not inside,
      // even if a later lane is already known to be outside.
      for (int k = 0; k < N; ++k) {
        if (codes[k] > 0) continue;
        if (codes[k] < 0) return TQuadraticNearestPoints::mtOutside;
        const auto test = aNearest.TestMargin(CoordinatePoint(aX[i + k], aY[i + k]), aMargin);
        if (test != TQuadraticNearestPoints::mtInside) return test;
      }
    }
    for (; i < aCount; ++i) {
      const auto test = aNearest.TestMargin(CoordinatePoint(aX[i], aY[i]), aMargin);
      if (test != TQuadraticNearestPoints::mtInside) return test;
    }
    return TQuadraticNearestPoints::mtInside;
  }

  // QuickBoundedCbrt on every lane; aValid is all ones where its bound holds.
  template <int N>
  [[gnu::always_inline]] static inline void Cbrt(const typename TLanes<N>::V& x, const typename TLanes<N>::V& one,
                                                 typename TLanes<N>::V& aRoot, typename TLanes<N>::V& aError,
                                                 typename TLanes<N>::M& aValid) {
    using V = typename TLanes<N>::V;
    using M = typename TLanes<N>::M;
    using U = typename TLanes<N>::U;
    const V ax = VC_LANES_ABS(x);
    const M inRange = (ax > 1e-280) & (ax < 1e280);
    // Lanes out of range compute with 1, which keeps the exponent arithmetic meaningful; aValid
    // marks them as unusable afterwards.
    const V a = inRange ? ax : one;
    const U bits = reinterpret_cast<U>(a);
    // 2^-e for the exponent e of a: at least 1 / a, within a factor of two.
    const V inverse = reinterpret_cast<V>((2046 - (bits >> 52)) << 52);
    // Only 32 bits remain, so the multiplication that divides by 3 fits in a 64-bit lane and needs
    // no 128-bit product. The guess loses its low word, which the Halley step makes up for.
    const U high = bits >> 32;
    V y = reinterpret_cast<V>((((high * 0xAAAAAAABULL) >> 33) + 0x2A9F7893ULL) << 32);
    const V g3 = y * y * y;
    y = y * (g3 + 2.0 * a) / (2.0 * g3 + a);
    const V r = VC_LANES_ABS(y * y * y - a) * inverse * (1.0 + 1e-15) + 5e-16;
    const V e = r * (1.0 + 2.0 * r) * 0.33333333333333337 * (1.0 + 1e-15) + 3e-16;
    aError = e * y * (1.0 + 2.0 * e);
    aValid = inRange & (r < 0.25);
    aRoot = x < 0.0 ? -y : y;
  }
};

#undef VC_LANES_ABS

namespace {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Defined where the compiler can build a single function for AVX2, so that the rest of the program
// still runs on processors without it.
#define VC_NEAREST_AVX2 1
// Four lanes in the 256-bit registers of AVX2 (without FMA: every product
// and sum rounds on its own, as in the scalar code).
__attribute__((target("avx2"))) TQuadraticNearestPoints::TMarginTest NearestFirstAvx2(
    const TQuadraticNearestPoints& aNearest, const double* aX, const double* aY, size_t aCount, double aMargin) {
  // Must be called only after HasAvx2 has returned true, as the processor would otherwise meet
  // instructions it does not have. The kernel is forced inline so that it is compiled for AVX2
  // here.
  return TNearestKernel::First<4>(aNearest, aX, aY, aCount, aMargin);
}

bool HasAvx2() {
  // Asks the processor once, at the first call, and keeps the answer.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

void TQuadraticNearestPoints::TestMarginQuickCodes(const double* aX, const double* aY, double aMargin,
                                                   int64_t (&aCodes)[2]) const {
  // Needs fBounded and a margin below 9999, which this function does not check; TestMarginPair
  // does so before calling.
  TNearestKernel::Codes<2>(*this, aX, aY, aMargin, aCodes);
}

std::array<TQuadraticNearestPoints::TMarginTest, 2> TQuadraticNearestPoints::TestMarginPair(
    const TCoordinatePoint& aFirst, const TCoordinatePoint& aSecond, double aMargin) const {
  // Negated so that a NaN margin also takes the scalar path.
  if (!fBounded || !(aMargin < 9999)) return {TestMargin(aFirst, aMargin), TestMargin(aSecond, aMargin)};
  const double xs[2] = {aFirst.X, aSecond.X};
  const double ys[2] = {aFirst.Y, aSecond.Y};
  int64_t codes[2];
  TestMarginQuickCodes(xs, ys, aMargin, codes);
  std::array<TMarginTest, 2> tests{};
  for (int i = 0; i < 2; ++i)
    tests[i] = codes[i] > 0 ? mtInside : codes[i] < 0 ? mtOutside : TestMargin(CoordinatePoint(xs[i], ys[i]), aMargin);
  return tests;
}

// Returns the result of the first point that is not inside, or mtInside when all are, which
// includes an empty array. The points after the first failure are not tested.
TQuadraticNearestPoints::TMarginTest TQuadraticNearestPoints::FirstNotInside(const double* aX, const double* aY,
                                                                             size_t aCount, double aMargin) const {
  if (fBounded && aMargin < 9999) {
#if defined(VC_NEAREST_AVX2)
    if (HasAvx2()) return NearestFirstAvx2(*this, aX, aY, aCount, aMargin);
#endif
    return TNearestKernel::First<2>(*this, aX, aY, aCount, aMargin);
  }
  for (size_t i = 0; i < aCount; ++i) {
    const TMarginTest test = TestMargin(CoordinatePoint(aX[i], aY[i]), aMargin);
    if (test != mtInside) return test;
  }
  return mtInside;
}

std::optional<TQuadraticNearestPoints::TMarginTest> TQuadraticNearestPoints::TestMarginBounded(
    const TCoordinatePoint& aPoint, double aMargin) const {
  // The distance of each candidate of ForCandidates lies within the bound
  // of this one's: the parameter within the root's bound, the curve moving
  // at most fSpeed per unit of it, and the evaluation's rounding.
  const TCoordinatePoint& A = fCurve.PointA;
  const TCoordinatePoint& B = fCurve.PointB;
  const TCoordinatePoint& C = fCurve.PointC;
  const TCoordinatePoint w = CoordinatePoint(A.X - aPoint.X, A.Y - aPoint.Y);
  // The visitor below records its finding in test and decided. A false return means that this
  // candidate is surely outside and the next root must be tried; true stops the search, either
  // with mtInside or undecided.
  TMarginTest test = mtOutside;
  bool decided = false;
  auto visit = [&](double t, double aError) {
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1 - t;
    const double dx = aPoint.X - (u * u * A.X + 2 * t * u * B.X + t * t * C.X);
    const double dy = aPoint.Y - (u * u * A.Y + 2 * t * u * B.Y + t * t * C.Y);
    const double dist = std::sqrt(dx * dx + dy * dy);
    const double error = fSpeed * aError + 4 * fSlack + 1e-15 * dist;
    // One candidate surely inside settles the matter, whatever the remaining ones are. With margin
    // 3, a distance of 2.99 and an error of 0.001 this holds; at 2.9995 it does not, and the
    // second pass has to narrow the error.
    if (dist + error < aMargin) {
      test = mtInside;
      return true;
    }
    if (dist - error > aMargin) return false;
    decided = false;  // also for a parameter or distance that is not a number
    return true;
  };
  // One Halley step decides most points; two where a candidate lies nearer
  // the margin or the cube roots cancel.
  for (int steps = 1; steps <= 2; ++steps) {
    // Both are reset for each pass, since the first may have ended undecided. If no candidate
    // objects, mtOutside stands.
    test = mtOutside;
    decided = true;
    // Without a bound from the root finder another Halley step is not tried, and the caller turns
    // to the exact roots.
    if (!ForCubicRootsWith<true>(fA3, fA2, fDD2 + Dot(w, fB), Dot(w, fD), &fLead, steps, visit)) break;
    if (decided) return test;
  }
  return std::nullopt;
}

TNearestPointOnBezierQuadraticResult TQuadraticNearestPoints::Find(
    const TCoordinatePoint& aPoint, double aMargin, const TNearestPointOnBezierQuadraticResult& aIncoming) const {
  TNearestPointOnBezierQuadraticResult result = aIncoming;
  // The incoming distance does not compete with this curve's candidates; the other incoming fields
  // remain when no candidate qualifies. The start value is also a ceiling: a candidate at 9999 or
  // more is not taken even if the margin allows it.
  result.Distance = 9999;
  if (Outside(aPoint, aMargin)) return result;
  auto offer = [&](const TCoordinatePoint& pt, double t, double dist) {
    // The margin itself is included. Of two candidates at the same distance the first stays, since
    // the second is not nearer.
    if (dist <= aMargin && dist < result.Distance) {
      result.Found = true;
      result.PointOnCurve = pt;
      result.TPossible = t;
      result.Distance = dist;
    }
  };
  if (fStraight) {
    const TNearestPointOnLineResult onChord = TIntersecting::FindNearestPointOnLine(
        TLineDouble{fCurve.PointA, fCurve.PointC}, aPoint, aMargin, TNearestPointOnLineResult{});
    // A foot on the chord is reported with the parameter 0.5 wherever it lies, so TPossible is no
    // exact position for a straight curve.
    if (onChord.Found) offer(onChord.PointOnCurve, 0.5, onChord.Distance);
    return result;
  }
  ForCandidates(aPoint, [&](const TCoordinatePoint& pt, double t, double dist) {
    offer(pt, t, dist);
    return false;
  });
  return result;
}

bool TQuadraticNearestPoints::Outside(const TCoordinatePoint& aPoint, double aMargin) const {
  // A point farther than the margin from the box of the control points is
  // farther than it from every candidate (the chord's foot is offered only
  // within the margin of the chord's box). The allowance grows with the
  // margin for the rounding of distances near it.
  const double reach = aMargin + fSlack + 1e-9 * std::fabs(aMargin);
  // Without a usable box the answer is false, which means not rejected and leaves the decision to
  // the full search. The comparisons also let a NaN point through.
  return fBoxed && (aPoint.X < fBox.Left - reach || aPoint.X > fBox.Right + reach ||
                    aPoint.Y < fBox.Top - reach || aPoint.Y > fBox.Bottom + reach);
}

TQuadraticNearestPoints::TMarginTest TQuadraticNearestPoints::TestMargin(const TCoordinatePoint& aPoint,
                                                                         double aMargin) const {
  // The candidates of Find, until one lies inside the margin.
  if (!(aMargin < 9999)) {
    // For such margins the ceiling of 9999 in Find affects the outcome, so Find itself decides. A
    // NaN margin comes this way as well.
    const TNearestPointOnBezierQuadraticResult r = Find(aPoint, aMargin, TNearestPointOnBezierQuadraticResult{});
    if (!r.Found) return mtOutside;
    return r.Distance < aMargin ? mtInside : mtOnMargin;
  }
  if (Outside(aPoint, aMargin)) return mtOutside;
  if (fStraight) {
    const TNearestPointOnLineResult onChord = TIntersecting::FindNearestPointOnLine(
        TLineDouble{fCurve.PointA, fCurve.PointC}, aPoint, aMargin, TNearestPointOnLineResult{});
    if (!onChord.Found || !(onChord.Distance <= aMargin)) return mtOutside;
    return onChord.Distance < aMargin ? mtInside : mtOnMargin;
  }
  if (fBounded) {
    // Either stage returns nothing when its error bound leaves doubt, so the exact roots below are
    // computed only for points very near the margin or where no bound exists.
    if (const std::optional<TMarginTest> quick = TestMarginQuick(aPoint, aMargin)) return *quick;
    if (const std::optional<TMarginTest> bounded = TestMarginBounded(aPoint, aMargin)) return *bounded;
  }
  TMarginTest test = mtOutside;
  // Lying on the margin does not end the search, because a later candidate may still be inside;
  // lying inside does.
  ForCandidates(aPoint, [&](const TCoordinatePoint&, double, double dist) {
    if (dist < aMargin) {
      test = mtInside;
      return true;
    }
    if (dist <= aMargin) test = mtOnMargin;
    return false;
  });
  return test;
}

TNearestPointOnBezierQuadraticResult TIntersecting::FindNearestPointOnBezier(
    const TBezierQuadratic& TheBezier, const TCoordinatePoint& aPoint, double TStart, double TEnd,
    const TNearestPointOnBezierQuadraticResult& aNearestPointOnBezierQuadraticResult) {
  // The variant with a fixed margin of 3 units.
  return FindNearestPointOnBezierMargin(TheBezier, aPoint, TStart, TEnd, 3.0, aNearestPointOnBezierQuadraticResult);
}

TNearestPointOnBezierCubicResult TIntersecting::FindNearestPointOnBezierCubicMargin(
    const TBezierCubic& TheBezier, const TCoordinatePoint& aPoint, double TStart, double TEnd, double aMargin,
    const TNearestPointOnBezierCubicResult& aNearestPointOnBezierCubicResult) {
  // The box of the control points holds the whole curve, so a point farther from it than the
  // margin cannot be near enough. A negative margin turns this test off.
  if (aMargin >= 0 && !PointInRectMargin(BezierCubicGlyfBoundingBox(TheBezier), aPoint, aMargin))
    return aNearestPointOnBezierCubicResult;
  const double step = (TEnd - TStart) / 40;
  TNearestPointOnBezierCubicResult best;
  bool sampled = false;
  double t = TStart;
  // Samples up to 41 points. Rounding in the running sum can push the last t just past TEnd, which
  // skips that sample; when TEnd lies before TStart nothing is sampled at all.
  for (int i = 0; i <= 40 && t <= TEnd; ++i, t += step) {
    const TCoordinatePoint pt = CubicBezierPoint(TheBezier, t);
    const double dist = DistanceBetweenPoints(pt, aPoint);
    if (!sampled || dist < best.Distance) {
      best.Found = true;
      best.PointOnCurve = pt;
      best.T = t;
      best.Distance = dist;
      sampled = true;
    }
  }
  if (!sampled) return aNearestPointOnBezierCubicResult;
  // Searches again one step either side of the best sample, kept within [0, 1]. From the range 0
  // to 1 the steps are 0.025, 0.00125 and 0.0000625, so the third level is the last. The best
  // sample goes along as the incoming result, so a finer level can improve on it but not lose it.
  if (step > 1e-4)
    best = FindNearestPointOnBezierCubicMargin(TheBezier, aPoint, std::max(0.0, best.T - step),
                                               std::min(1.0, best.T + step), aMargin, best);
  const TNearestPointOnBezierCubicResult& incoming = aNearestPointOnBezierCubicResult;
  // Here the margin itself is excluded, and the incoming result stays unless this curve is
  // strictly nearer. A caller can therefore pass one result from curve to curve and end with the
  // nearest.
  if ((aMargin > best.Distance || aMargin < 0) && (!incoming.Found || incoming.Distance > best.Distance))
    return best;
  return incoming;
}

TNearestPointOnBezierCubicResult TIntersecting::FindNearestPointOnBezierCubic(
    const TBezierCubic& TheBezier, const TCoordinatePoint& aPoint, double TStart, double TEnd,
    const TNearestPointOnBezierCubicResult& aNearestPointOnBezierCubicResult) {
  return FindNearestPointOnBezierCubicMargin(TheBezier, aPoint, TStart, TEnd, 3.0, aNearestPointOnBezierCubicResult);
}

}  // namespace vc
