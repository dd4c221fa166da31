#pragma once
// Points and boxes of the path merge, in double precision and font units.
// The merge works on a small geometry model of its own (qm_merge_model.h);
// these are its value types and the distance helpers every merge step uses.
// Nothing here cares whether the y axis points up or down.

#include <cmath>
#include <limits>

namespace vc::merge {

struct TMergePoint {
  double X = 0;
  double Y = 0;
  static constexpr TMergePoint Create(double aX, double aY) { return {aX, aY}; }
  friend constexpr TMergePoint operator+(const TMergePoint& a, const TMergePoint& b) { return {a.X + b.X, a.Y + b.Y}; }
  friend constexpr TMergePoint operator-(const TMergePoint& a, const TMergePoint& b) { return {a.X - b.X, a.Y - b.Y}; }
  friend constexpr TMergePoint operator*(const TMergePoint& a, double s) { return {a.X * s, a.Y * s}; }
  friend constexpr TMergePoint operator*(double s, const TMergePoint& a) { return {a.X * s, a.Y * s}; }
  friend constexpr bool operator==(const TMergePoint&, const TMergePoint&) = default;
};

// Left/Top are the minimum X/Y, Right/Bottom the maximum. The empty box has
// +infinity minima and -infinity maxima.
struct TMergeRect {
  double Left = std::numeric_limits<double>::infinity();
  double Top = std::numeric_limits<double>::infinity();
  double Right = -std::numeric_limits<double>::infinity();
  double Bottom = -std::numeric_limits<double>::infinity();

  static constexpr TMergeRect Empty() { return {}; }
  // Component-wise minimum and maximum of the two points.
  static TMergeRect FromPoints(const TMergePoint& aP1, const TMergePoint& aP2);
  bool IsEmpty() const { return Left > Right || Top > Bottom; }
  // An empty box becomes the point box of aP; otherwise it widens to hold it.
  void Include(const TMergePoint& aP);
  // Grows by aDelta on every side; an empty box stays empty.
  void Inflate(double aDelta);
  // False when either box is empty; boxes that only touch intersect.
  bool Intersects(const TMergeRect& aR) const;
};

double MergeDistanceSquared(const TMergePoint& aA, const TMergePoint& aB);
double MergeDistance(const TMergePoint& aA, const TMergePoint& aB);
// A square test: both coordinate differences within aTolerance.
bool MergeSamePoint(const TMergePoint& aA, const TMergePoint& aB, double aTolerance);
// Distance from aP to the infinite line through aA and aB (the projection is
// not clamped); the distance to aA when the line is degenerate (|B-A|^2 <= 1e-30).
double MergeClosestPointOnSegment(const TMergePoint& aP, const TMergePoint& aA, const TMergePoint& aB);
// (1 - aT) * aA + aT * aB.
TMergePoint MergeLerp(const TMergePoint& aA, const TMergePoint& aB, double aT);

}  // namespace vc::merge
