#pragma once
// The quadratic and cubic Bezier records passed by value between the geometry
// routines, and the curve helpers on them: points at a parameter, splits,
// sub-curves, arc length, inflections and the approximation of cubic segments
// by quadratic ones.

#include <array>
#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

// Ordered lists of doubles: curve parameters and equation roots.
using TExtremes = std::vector<double>;
using TSolutions = std::vector<double>;

struct TBezierQuadratic {
  TCoordinatePoint PointA{};  // start
  TCoordinatePoint PointB{};  // control point
  TCoordinatePoint PointC{};  // end

  // Length of the control polygon |AB| + |BC|.
  double Length() const;
  // Reverses the curve.
  void Swap();
  // Sampled arc length (about 0.1% short: the last thousandth is not measured).
  double ArcLength() const;
};

struct TBezierCubic {
  TCoordinatePoint PointA{};  // start
  TCoordinatePoint PointB{};  // first control point
  TCoordinatePoint PointC{};  // second control point
  TCoordinatePoint PointD{};  // end

  // Reverses the curve.
  void Swap();
  double ArcLength() const;
  // The cubic equal to the quadratic P0, P1, P2 (degree elevation).
  static TBezierCubic FromQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                    const TCoordinatePoint& P2);
  // Number of equal pieces (1..20) whose one-piece quadratic approximations
  // are all found; 21 when no count up to 20 works.
  int32_t QuadraticPieceCount(double aTolerance) const;
  // max(aFloor, QuadraticPieceCount(aTolerance)).
  int32_t QuadraticPieceCountAtLeast(double aTolerance, int32_t aFloor) const;
};

inline TBezierQuadratic BezierQuadratic(const TCoordinatePoint& a, const TCoordinatePoint& b,
                                        const TCoordinatePoint& c) {
  return TBezierQuadratic{a, b, c};
}
inline TBezierCubic BezierCubic(const TCoordinatePoint& a, const TCoordinatePoint& b, const TCoordinatePoint& c,
                                const TCoordinatePoint& d) {
  return TBezierCubic{a, b, c, d};
}

struct TQuadraticApproximation {
  bool Found = false;
  TCoordinatePoint ControlPoint{};
  double Deviation = 0;
};

// One point produced by the cubic-to-quadratic conversion, in contour order.
struct TQuadraticOutlinePoint {
  TCoordinatePoint Point{};
  bool OnCurve = false;
};

// Real roots of a*t^2 + b*t + c = 0 appended to aSolutions (not sorted);
// false when none.
bool SolveQuadraticEquation(double a, double b, double c, TSolutions& aSolutions);
// The cubic moved so that PointA is at the origin and PointD on the x axis.
TBezierCubic AlignCubicToAxis(const TBezierCubic& aCubic);
// Appends the inflection parameters in [0.01, 0.99]; true when any was added.
bool FindCubicInflections(const TBezierCubic& aCubic, TExtremes& aExtremes);
// Sampled length of x(t) = ax t^3 + bx t^2 + cx t + dx, y(t) alike.
double PolynomialCurveLength(double ax, double bx, double cx, double dx, double ay, double by, double cy, double dy);

TCoordinatePoint QuadraticControlFromStart(const TBezierCubic& aCubic);
TCoordinatePoint QuadraticControlFromEnd(const TBezierCubic& aCubic);
// Crossing of the start and end tangents.
bool TangentIntersection(const TBezierCubic& aCubic, TCoordinatePoint& aPoint);
// Sampled maximum distance from the cubic to the quadratic (9999 when a sample
// lies farther than aTolerance from it).
double CubicQuadraticDeviation(const TBezierQuadratic& aQuadratic, const TBezierCubic& aCubic, double aTolerance);
// One quadratic control point for the whole cubic.
TQuadraticApproximation ApproximateCubicByQuadratic(const TBezierCubic& aCubic, double aTolerance);

// The quadratic points that replace one cubic segment of a contour: an
// on-curve point at each piece's start and an off-curve point at its control
// point; the cubic's end point is never included (the next segment starts
// there). The tolerance-driven form splits at inflections first.
void CubicAsQuadraticPoints(const TBezierCubic& aCubic, double aTolerance,
                            std::vector<TQuadraticOutlinePoint>& aPoints);
// The same with a prescribed number of equal pieces.
void CubicAsQuadraticPiecesPoints(const TBezierCubic& aCubic, double aTolerance, int32_t aCount,
                                  std::vector<TQuadraticOutlinePoint>& aPoints);
// Upper bound of the piece-count search of the tolerance-driven conversion.
constexpr int32_t kMaxQuadraticPieces = 100;

// Points and splits.
TCoordinatePoint QuadraticBezierPoint(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                      const TCoordinatePoint& P2, double t);
TCoordinatePoint QuadraticBezierPoint(const TBezierQuadratic& aCurve, double t);
TCoordinatePoint CubicBezierPoint(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                  const TCoordinatePoint& P2, const TCoordinatePoint& P3, double t);
TCoordinatePoint CubicBezierPoint(const TBezierCubic& aCurve, double t);
// P0, Q0, B(t), Q1, P2.
std::array<TCoordinatePoint, 5> SplitQuadraticAt(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                                 const TCoordinatePoint& P2, double t);
std::array<TCoordinatePoint, 5> SplitQuadraticAt(const TBezierQuadratic& aCurve, double t);
// P0, Q0, R0, S, R1, Q2, P3 (de Casteljau).
std::array<TCoordinatePoint, 7> SplitCubicAt(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                             const TCoordinatePoint& P2, const TCoordinatePoint& P3, double t);
std::array<TCoordinatePoint, 7> SplitCubicAt(const TBezierCubic& aCurve, double t);
TBezierQuadratic QuadraticSubCurve(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                   const TCoordinatePoint& P2, double a, double b);
TBezierQuadratic QuadraticSubCurve(const TBezierQuadratic& aCurve, double a, double b);
// The piece from a to b (both may lie outside [0, 1]) by the polar form.
TBezierCubic CubicSubCurve(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                           const TCoordinatePoint& P3, double a, double b);
TBezierCubic CubicSubCurve(const TBezierCubic& aCurve, double a, double b);
TCoordinatePoint PointNearQuadraticStart(const TBezierQuadratic& aCurve);
TCoordinatePoint PointNearQuadraticEnd(const TBezierQuadratic& aCurve);
TCoordinatePoint PointNearCubicStart(const TBezierCubic& aCurve);
TCoordinatePoint PointNearCubicEnd(const TBezierCubic& aCurve);
// The same quadratic over the parameter range [0, 2].
TBezierQuadratic ExtendedQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                   const TCoordinatePoint& P2);
TBezierQuadratic ExtendedQuadratic(const TBezierQuadratic& aCurve);
// The curve continued past its end to the circle of radius 50 around it.
TBezierQuadratic ExtendQuadraticToCircle(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                         const TCoordinatePoint& P2);
TBezierQuadratic ExtendQuadraticToCircle(const TBezierQuadratic& aCurve);
TBezierCubic ExtendCubicToCircle(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                 const TCoordinatePoint& P3);
TBezierCubic ExtendCubicToCircle(const TBezierCubic& aCurve);
// The point x units past B on the line A -> B.
TCoordinatePoint PointBeyond(const TCoordinatePoint& A, const TCoordinatePoint& B, double x);
bool PointsCollinear(const TCoordinatePoint& P1, const TCoordinatePoint& P2, const TCoordinatePoint& P3);
bool QuadraticIsStraight(const TBezierQuadratic& aCurve);
bool CubicIsStraight(const TBezierCubic& aCurve);
// b - a + 180, brought into (-180, 180].
double AngleDifference(double a, double b);
// Distance of two integer points, computed in 64 bits.
double IntPointDistance(const TPoint& p, const TPoint& q);

}  // namespace vc
