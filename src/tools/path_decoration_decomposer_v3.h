#pragma once
// Placing a corner piece from its shape alone, for corner glyphs that carry
// none of the placement anchors. The piece is drawn with the corner node at
// the origin: its first point lies on the incoming edge at the distance of
// its y coordinate back from the corner, its last point on the outgoing edge
// at the distance of its x coordinate. The piece is rotated as the
// decoration's alignment option asks and its ends are snapped onto the
// host's edges; a mirrored piece (negative scale product) swaps the roles of
// its ends.

#include <cmath>
#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

struct TCornerV3Input {
  // The piece's first contour in font units, with its on-curve flags (a
  // missing flag reads as on-curve).
  std::vector<TCoordinatePoint> PieceNodes;
  std::vector<bool> PieceOnCurve;
  // The host node's previous point, the node and its next point.
  TCoordinatePoint HostPrev{};
  TCoordinatePoint HostTarget{};
  TCoordinatePoint HostNext{};
  bool TargetOnCurve = true;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  // 0 align out, 1 align in, 2 align middle, 4 no alignment; any other
  // value is placed without rotation.
  int32_t Options = 0;
};

struct TDecomposedPointV3 {
  TCoordinatePoint Coordinate{};
  bool OnCurve = true;
};

class TPathDecorationDecomposerV3 {
public:
  // As many points as the piece has, the first the host node's new place
  // (with TargetOnCurve), the others with the piece's flags; every
  // coordinate rounded to a whole number, halves away from zero. Empty for
  // a piece of fewer than 2 points, a host edge shorter than 1e-9, or a
  // placed coordinate that is not finite or lies beyond 1,000,000 units.
  static std::vector<TDecomposedPointV3> ComputeCornerTransform(const TCornerV3Input& aInput);
};

// The intersection of the infinite lines AB and CD; false and (0, 0) when
// the determinant (A - B) x (C - D) is below 1e-12 in magnitude.
bool CornerLineIntersection(const TCoordinatePoint& A, const TCoordinatePoint& B, const TCoordinatePoint& C,
                            const TCoordinatePoint& D, TCoordinatePoint& aResult);
// The perpendicular projection of P on the infinite line AB; A when A and B
// coincide.
TCoordinatePoint ProjectPointOnLine(const TCoordinatePoint& A, const TCoordinatePoint& B, const TCoordinatePoint& P);

// To the nearest whole number, halves away from zero (never -0).
double RoundHalfAway(double aValue);

// Plane vector arithmetic of the placements.
namespace decoration_geometry {
inline TCoordinatePoint Sub(const TCoordinatePoint& a, const TCoordinatePoint& b) { return {a.X - b.X, a.Y - b.Y}; }
inline TCoordinatePoint Add(const TCoordinatePoint& a, const TCoordinatePoint& b) { return {a.X + b.X, a.Y + b.Y}; }
inline TCoordinatePoint Mul(const TCoordinatePoint& a, double k) { return {a.X * k, a.Y * k}; }
inline double Cross(const TCoordinatePoint& u, const TCoordinatePoint& v) { return u.X * v.Y - u.Y * v.X; }
inline double Dot(const TCoordinatePoint& u, const TCoordinatePoint& v) { return u.X * v.X + u.Y * v.Y; }
inline double Len(const TCoordinatePoint& v) { return std::hypot(v.X, v.Y); }
// The direction of v, atan2(v.y, v.x).
inline double Angle(const TCoordinatePoint& v) { return std::atan2(v.Y, v.X); }
inline TCoordinatePoint Rotate(const TCoordinatePoint& v, double w) {
  const double c = std::cos(w), s = std::sin(w);
  return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}
}  // namespace decoration_geometry

// Whether a placed coordinate is usable: finite and within 1,000,000 units.
bool DecorationCoordinateInRange(const TCoordinatePoint& aPoint);

}  // namespace vc
