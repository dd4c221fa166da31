#pragma once
// Static plane geometry on points, lines and quadratic or cubic Bezier
// segments: tolerant comparisons, distances, bounding boxes, flatness,
// clipping, nearest points, extremes and curve intersections.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/bezier_records.h"
#include "geometry/coordinate_list.h"

namespace vc {

class TTrueTypePoint;

struct TNearestPointOnLineResult {
  bool Found = false;
  TCoordinatePoint PointOnCurve{};
  double Distance = 0;
};

struct TNearestPointOnBezierQuadraticResult {
  bool Found = false;
  TCoordinatePoint PointOnCurve{};
  double TPossible = 0;  // curve parameter; 0.5 when the curve was taken as its chord
  double Distance = 0;
};

struct TNearestPointOnBezierCubicResult {
  bool Found = false;
  TCoordinatePoint PointOnCurve{};
  double T = 0;
  double Distance = 0;
};

struct TInflectionItem {
  bool Found = false;
  int32_t Index = 0;
  double T = 0;
  void Init() { Found = false; }
};

struct TComparedContours {
  bool Valid = true;
  bool SameDirection = true;
  int32_t StartIndex = 0;
  double Score = 0;
  void Init() {
    Valid = true;
    SameDirection = true;
    StartIndex = 0;
    Score = 0;
  }
};

struct TBoundingRects {
  TDoubleRect BoundingBoxPoint{};
  TDoubleRect BoundingBoxInk{};
  TDoubleRect BoundingBoxOn{};
  TDoubleRect BoundingBoxRevSlanted{};
  void Init() { *this = TBoundingRects{}; }
};

// One crossing of a curve with a circle.
struct TIntersectingDataMatch {
  double T = 0;      // curve parameter
  double Delta = 0;  // how far the point is from the circle
  TCoordinatePoint Point{};
};

// Circle results: up to four matches, filled from the first.
struct TIntersectingData {
  int32_t NumberOfMatches = 0;
  std::array<TIntersectingDataMatch, 4> Match{};
};

struct TIntersectingMatchLineBezier {
  TCoordinatePoint CrossPoint{};
  double CrossT = 0;  // parameter on the Bezier segment
  // Parameters within 0.01 and points within 0.01 per coordinate (strict).
  bool IsEqual(const TIntersectingMatchLineBezier& aOther) const;
};

struct TIntersectingMatchBeziers {
  TCoordinatePoint CrossPoint{};
  double CrossT1 = 0;  // parameter on the first segment
  double CrossT2 = 0;  // parameter on the second segment
  double Score = 0;    // CrossT1 * CrossT2
  bool IsEqual(const TIntersectingMatchBeziers& aOther) const;
};

// Collects the crossings of one Bezier segment with one line: at most three,
// kept in parameter order.
class TIntersectingLineBezier {
public:
  std::vector<TIntersectingMatchLineBezier> Match;

  void AddMatch(double aCrossT, const TCoordinatePoint& aCrossPoint);
  // A stored match with a parameter within 0.01 and a point within 0.001.
  bool Exists(double aCrossT, const TCoordinatePoint& aCrossPoint) const;
  // Deletes every match at (within 0.001 of) a point of aExcludes.
  void Exclude(const TCoordinateList& aExcludes);
  void Consolidate(bool aOnlyHeadOrTail);
  bool FoundIt() const { return !Match.empty(); }
};

// Collects the crossings of two Bezier segments.
class TIntersectingBeziers {
public:
  std::vector<TIntersectingMatchBeziers> Match;

  void AddMatch(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint);
  bool Exists(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint) const;
  void Exclude(const TCoordinateList& aExcludes);
  void Consolidate(bool aOnlyHeadOrTail);
  bool FoundIt() const { return !Match.empty(); }
};

// Upper bound of the halvings of one curve (or line) in the recursive
// searches; font-sized input needs fewer than 25.
constexpr int32_t kMaxSubdivisionDepth = 48;

class TIntersecting {
public:
  TIntersecting() = delete;

  // Comparisons.
  static bool SameValueEx(double aValue1, double aValue2);  // within 0.001
  static bool SameRoundedValue(double aValue1, double aValue2);
  static bool SamePoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2, double aMargin);
  static bool SamePointEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static bool SamePointIntersecting(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static bool SameRoundedPoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static bool SameAngle(double aDeg1, double aDeg2);
  static bool IsShortLine(const TLineDouble& aLine);
  static bool Flat(const TBezierQuadratic& TheBezier, double aTDiff);
  static bool FlatCubic(const TBezierCubic& TheBezierCubic, double aTDiff);
  static bool ValueBetween(double aValue, double aMin, double aMax, bool aIncludeMinMax);

  // Distances.
  static double DistanceBetweenPoints(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static double DistanceBetweenPoints(const TPoint& aPoint1, const TPoint& aPoint2);
  static double DistancePointToLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                    const TCoordinatePoint& aPoint);
  static double DistancePointToLine(const TCoordinatePoint& ThePoint, const TLineDouble& TheLine);
  static double DistancePointToSegment(const TCoordinatePoint& aPoint, const TLineDouble& aLine, double& aT);
  static double DistancePointToLineEx(const TCoordinatePoint& aPoint, const TLineDouble& aLine);
  static double LineLength(const TLineDouble& TheLine);
  static double MaxHorVerDistanceBetweenPoints(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);

  // Points.
  static TCoordinatePoint PointBetween(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static TCoordinatePoint PointBetweenEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                         double aT);
  static TCoordinatePoint PointExtended(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static TCoordinatePoint RoundPoint(const TCoordinatePoint& aPoint);
  static TCoordinatePoint ClosestPointOnLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                             const TCoordinatePoint& aPoint);
  static TCoordinatePoint ClosestPointOnLine(const TDoubleRect& aLine, const TCoordinatePoint& aPoint);

  // Boxes and clipping.
  static TDoubleRect BezierGlyfBoundingBox(const TBezierQuadratic& TheBezier);
  static TDoubleRect BezierCubicGlyfBoundingBox(const TBezierCubic& TheBezier);
  static TDoubleRect BoundingBoxAddMargin(const TDoubleRect& aRect, double aMargin);
  static TCoordinatePoint ForcePointInBoundingBox(const TDoubleRect& aBB, const TCoordinatePoint& aPoint);
  static TDoubleRect MakeBoundingBox(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static TDoubleRect MakeBoundingBoxFromSinglePoint(const TCoordinatePoint& aPoint);
  static TDoubleRect MakeBoundingBoxFromQuadratic(const TBezierQuadratic& aBezier);
  static TDoubleRect MakeBoundingBoxFromCubic(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                              const TCoordinatePoint& aPoint3, const TCoordinatePoint& aPoint4);
  static TDoubleRect MakeBoundingBoxFromCubic(const TBezierCubic& aBezier);
  static TDoubleRect MergeBoundingBoxes(const TDoubleRect& aBB1, const TDoubleRect& aBB2);
  static TDoubleRect MergeBoundingBoxAndPoint(const TDoubleRect& aBB, const TCoordinatePoint& aPoint);
  static bool PointInRect(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint);
  static bool PointInRectMargin(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint, double Margin);
  static bool PointOnBoundingRect(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint, double aMargin);
  static bool OverlappingBoundingBoxesReal(const TDoubleRect& aBB1, const TDoubleRect& aBB2);
  static bool OverlappingBoundingBoxAndLine(const TBezierQuadratic& TheBezier, const TLineDouble& TheLineDouble);
  static bool OverlappingBoundingBoxBezierCubicAndLine(const TBezierCubic& TheBezier,
                                                       const TLineDouble& TheLineDouble);
  static bool SegmentInRect(const TLineDouble& aLine, const TDoubleRect& aRect, TLineDouble& aSegment);
  static TLineDouble GetDiagonalGuidelineSegment(const TDoubleRect& vRect, const TLineDouble& TheLineD);

  // Extremes, subdivision and curve tests.
  static void CalcExtremesQuadratic(TExtremes& vExtremes, const TBezierQuadratic& aBezier);
  static void CalcExtremesCubic(TExtremes& vExtremes, const TCoordinatePoint& aPoint1,
                                const TCoordinatePoint& aPoint2, const TCoordinatePoint& aPoint3,
                                const TCoordinatePoint& aPoint4);
  static void SubDivideBezier(const TBezierQuadratic& TheBezier, TBezierQuadratic& TheBezierLeft,
                              TBezierQuadratic& TheBezierRight);
  static void SubDivideBezierCubic(const TBezierCubic& TheBezier, TBezierCubic& TheBezierLeft,
                                   TBezierCubic& TheBezierRight);
  static bool IsDegenerateCubic(const TBezierCubic& aBezier);
  static bool IsDegenerateCubicRightHalf(const std::array<TCoordinatePoint, 7>& aSplit);
  static bool IsDegenerateQuadratic(const TBezierQuadratic& aBezier);
  static bool IsDegenerateQuadraticRightHalf(const std::array<TCoordinatePoint, 5>& aSplit);
  // Line 1 ends at the cross point and the lines run one up, one down there.
  static bool IsLocalTopOrBottomLL(const TDoubleRect& aLine1, const TDoubleRect& aLine2,
                                   const TCoordinatePoint& aCrossPoint);
  static bool IsInflection(const TCoordinatePoint& P1, const TCoordinatePoint& P2, const TCoordinatePoint& P3,
                           const TCoordinatePoint& P4, const TCoordinatePoint& P5);
  static bool IsRedundantOnBetweenOffs(const TTrueTypePoint& aPoint1, const TTrueTypePoint& aPoint2,
                                       const TTrueTypePoint& aPoint3, const TTrueTypePoint& aPoint4,
                                       const TTrueTypePoint& aPoint5);
  static bool TouchingCrossAreas(const TCrossArea& aArea1, const TCrossArea& aArea2);

  // Real roots of a*t^3 + b*t^2 + c*t + d = 0 (aSolutions is cleared first).
  static bool SolveCubicEquation(double a, double b, double c, double d, TSolutions& aSolutions);

  // Nearest points.
  static TNearestPointOnLineResult FindNearestPointOnLine(const TLineDouble& TheLineDouble,
                                                          const TCoordinatePoint& aPoint, double aMargin,
                                                          const TNearestPointOnLineResult& aNearestPointOnLineResult);
  static TNearestPointOnBezierQuadraticResult FindNearestPointOnBezierMargin(
      const TBezierQuadratic& TheBezier, const TCoordinatePoint& aPoint, double TStart, double TEnd, double aMargin,
      const TNearestPointOnBezierQuadraticResult& aNearestPointOnBezierQuadraticResult);
  static TNearestPointOnBezierQuadraticResult FindNearestPointOnBezier(
      const TBezierQuadratic& TheBezier, const TCoordinatePoint& aPoint, double TStart, double TEnd,
      const TNearestPointOnBezierQuadraticResult& aNearestPointOnBezierQuadraticResult);
  static TNearestPointOnBezierCubicResult FindNearestPointOnBezierCubicMargin(
      const TBezierCubic& TheBezier, const TCoordinatePoint& aPoint, double TStart, double TEnd, double aMargin,
      const TNearestPointOnBezierCubicResult& aNearestPointOnBezierCubicResult);
  static TNearestPointOnBezierCubicResult FindNearestPointOnBezierCubic(
      const TBezierCubic& TheBezier, const TCoordinatePoint& aPoint, double TStart, double TEnd,
      const TNearestPointOnBezierCubicResult& aNearestPointOnBezierCubicResult);

  // Lines.
  static bool IntersectingFullLines(const TLineDouble& aLine1, const TLineDouble& aLine2,
                                    TCoordinatePoint& TheCrossPoint);
  static bool IntersectingFullLines(const TLineDouble& aLine1, const TLineDouble& aLine2,
                                    TCoordinatePoint& TheCrossPoint, bool& SameLine);
  static bool IntersectingFullLines(const TDoubleRect& aLine1, const TDoubleRect& aLine2,
                                    TCoordinatePoint& TheCrossPoint);
  static bool IntersectingFullLines(const TDoubleRect& aLine1, const TDoubleRect& aLine2,
                                    TCoordinatePoint& TheCrossPoint, bool& SameLine);
  static bool IntersectingLines(const TLineDouble& aLine1, const TLineDouble& aLine2,
                                const TCoordinateList& aExcludes, TCoordinatePoint& aCrossPoint);

  // Curve intersections. aIntersectingPoints is handed through and not used.
  static void IntersectingBezierWithDoubleLine(const TBezierQuadratic& aBezier, const TLineDouble& aLine,
                                               const TCoordinateList& aExcludes, TCoordinateList& aIntersectingPoints,
                                               TIntersectingLineBezier& aIntersectingLineBezier);
  static void IntersectingBezierCubicWithDoubleLine(const TBezierCubic& aBezier, const TLineDouble& aLine,
                                                    const TCoordinateList& aExcludes,
                                                    TCoordinateList& aIntersectingPoints,
                                                    TIntersectingLineBezier& aIntersectingLineBezier);
  static void IntersectingBeziers(const TBezierQuadratic& aBezier1, const TBezierQuadratic& aBezier2,
                                  const TCoordinateList& aExcludes, TCoordinateList& aIntersectingPoints,
                                  TIntersectingBeziers& aIntersectingBeziers);
  static void IntersectingBeziersCubic(const TBezierCubic& aBezier1, const TBezierCubic& aBezier2,
                                       const TCoordinateList& aExcludes, TCoordinateList& aIntersectingPoints,
                                       TIntersectingBeziers& aIntersectingBeziers);
  static void IntersectingBezierQuadraticCubic(const TBezierQuadratic& aBezier1, const TBezierCubic& aBezier2,
                                               const TCoordinateList& aExcludes, TCoordinateList& aIntersectingPoints,
                                               TIntersectingBeziers& aIntersectingBeziers);
  static TIntersectingData IntersectingBezierWithCircle(const TBezierQuadratic& TheBezier,
                                                        const TCoordinatePoint& aCircleMid, double aCircleRadius);
  static TIntersectingData IntersectingBezierCubicWithCircle(const TBezierCubic& TheBezier,
                                                             const TCoordinatePoint& aCircleMid,
                                                             double aCircleRadius);
};

// The terms of the depressed form of a t^3 + b t^2 + c t + d that depend on
// a and b alone: m = b / a, m * m / 3, 2 * m * m and -m / 3.
struct TCubicLead {
  double m = 0, mm3 = 0, m2m = 0, shift = 0;
};

// Nearest points on one quadratic for many query points: the answers of
// TIntersecting::FindNearestPointOnBezierMargin (which runs through this),
// with the work that depends on the curve alone done once: the test of the
// control point against the chord, the leading coefficients of the cubic
// whose roots are the candidate parameters, and the box of the curve.
class TQuadraticNearestPoints {
public:
  explicit TQuadraticNearestPoints(const TBezierQuadratic& aCurve);
  TNearestPointOnBezierQuadraticResult Find(const TCoordinatePoint& aPoint, double aMargin,
                                            const TNearestPointOnBezierQuadraticResult& aIncoming) const;
  // Where the distance that Find would report lies against the margin: no
  // nearest point (outside), exactly at the margin, or below it. Stops at the
  // first candidate below the margin.
  enum TMarginTest { mtOutside, mtOnMargin, mtInside };
  TMarginTest TestMargin(const TCoordinatePoint& aPoint, double aMargin) const;
  // TestMargin of two points, most of the work done for both at once.
  std::array<TMarginTest, 2> TestMarginPair(const TCoordinatePoint& aFirst, const TCoordinatePoint& aSecond,
                                            double aMargin) const;
  // TestMargin of the points (aX[i], aY[i]) in order up to the first answer
  // that is not mtInside, which it returns; mtInside when there is none.
  TMarginTest FirstNotInside(const double* aX, const double* aY, size_t aCount, double aMargin) const;

private:
  // TestMargin's answer where the candidates, taken with cube roots of a
  // bounded error, lie clearly inside or outside the margin; none where one
  // lies too close to it to tell, or where a branch of the root finder has
  // no bound (three real roots). Only where fBounded.
  std::optional<TMarginTest> TestMarginBounded(const TCoordinatePoint& aPoint, double aMargin) const;
  // The same for the common case of one real root, cheaper: none where
  // TestMarginBounded might still tell.
  std::optional<TMarginTest> TestMarginQuick(const TCoordinatePoint& aPoint, double aMargin) const;
  // Outside, then TestMarginQuick, of the two points (aX[i], aY[i]) in the
  // lanes of vector operations: per point 1 inside, -1 outside, 0 where it
  // cannot tell. Only where fBounded.
  void TestMarginQuickCodes(const double* aX, const double* aY, double aMargin, int64_t (&aCodes)[2]) const;
  friend struct TNearestKernel;
  // True when no candidate can lie within the margin.
  bool Outside(const TCoordinatePoint& aPoint, double aMargin) const;
  // The candidates of the cubic's roots, each passed to aVisit (point,
  // parameter, distance), which returns true to stop.
  template <typename Visit>
  void ForCandidates(const TCoordinatePoint& aPoint, Visit aVisit) const;

  TBezierQuadratic fCurve;
  bool fStraight = false;          // the control point lies within 0.5 of the chord
  TCoordinatePoint fD{}, fB{};     // B - A and A - 2B + C
  double fA3 = 0, fA2 = 0, fDD2 = 0;
  bool fBoxed = false;             // finite curve: fBox holds its control points
  TDoubleRect fBox{};
  double fSlack = 0;               // rounding allowance of points evaluated on the curve
  double fSpeed = 0;               // bound on |Q'(t)| over [0, 1] (boxed curves)
  TCubicLead fLead{};              // of the candidates' cubic, where its cubic term counts
  bool fBounded = false;           // TestMarginBounded applies: boxed, not straight, cubic term counts
};

}  // namespace vc
