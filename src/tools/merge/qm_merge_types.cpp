/*
 * Small geometry helpers for the merge: boxes that grow around points, distances, a tolerance
 * comparison and interpolation. They keep no state outside the box they are called on.
 */
#include "tools/merge/qm_merge_types.h"

#include <algorithm>

namespace vc::merge {

TMergeRect TMergeRect::FromPoints(const TMergePoint& aP1, const TMergePoint& aP2) {
  return {std::min(aP1.X, aP2.X), std::min(aP1.Y, aP2.Y), std::max(aP1.X, aP2.X), std::max(aP1.Y, aP2.Y)};
}

void TMergeRect::Include(const TMergePoint& aP) {
  // An empty box has no edges worth keeping; taking minima and maxima with them would stretch the
  // result beyond the points.
  if (IsEmpty()) {
    *this = {aP.X, aP.Y, aP.X, aP.Y};
    return;
  }
  Left = std::min(Left, aP.X);
  Top = std::min(Top, aP.Y);
  Right = std::max(Right, aP.X);
  Bottom = std::max(Bottom, aP.Y);
}

void TMergeRect::Inflate(double aDelta) {
  if (IsEmpty()) return;
  Left -= aDelta;
  Top -= aDelta;
  Right += aDelta;
  Bottom += aDelta;
}

bool TMergeRect::Intersects(const TMergeRect& aR) const {
  if (IsEmpty() || aR.IsEmpty()) return false;
  // Touching counts as intersecting: a box ending at X = 10 meets one starting at 10.
  return !(aR.Left > Right || aR.Right < Left || aR.Top > Bottom || aR.Bottom < Top);
}

double MergeDistanceSquared(const TMergePoint& aA, const TMergePoint& aB) {
  const double dx = aA.X - aB.X, dy = aA.Y - aB.Y;
  return dx * dx + dy * dy;
}

double MergeDistance(const TMergePoint& aA, const TMergePoint& aB) { return std::sqrt(MergeDistanceSquared(aA, aB)); }

// Compares per axis, so the accepted area is a square with its border included. A NaN coordinate
// never matches.
bool MergeSamePoint(const TMergePoint& aA, const TMergePoint& aB, double aTolerance) {
  return std::fabs(aA.X - aB.X) <= aTolerance && std::fabs(aA.Y - aB.Y) <= aTolerance;
}

double MergeClosestPointOnSegment(const TMergePoint& aP, const TMergePoint& aA, const TMergePoint& aB) {
  const TMergePoint d = aB - aA;
  const double len2 = d.X * d.X + d.Y * d.Y;
  if (len2 <= 1e-30) return MergeDistance(aP, aA);
  const TMergePoint w = aP - aA;
  const double u = (w.X * d.X + w.Y * d.Y) / len2;
  return MergeDistance(aP, aA + d * u);
}

// aT is not clamped, so values outside 0 to 1 extrapolate.
TMergePoint MergeLerp(const TMergePoint& aA, const TMergePoint& aB, double aT) { return aA * (1 - aT) + aB * aT; }

}  // namespace vc::merge
