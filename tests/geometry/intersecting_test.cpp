/*
 * Checks the geometry routines of TIntersecting, from tolerant comparisons, distances and boxes
 * through curve halving and root finding to nearest-point searches and crossings of lines, curves
 * and circles. The later searches build on the earlier ideas: a curve is halved until its pieces
 * are flat, and the crossings found are gathered in a collector or a small result structure.
 * Expected values come from curves that are easy to work out by hand, such as the arch whose top
 * lies at half its handle's height. Rectangles are written left, top, right, bottom, with Bottom
 * as the larger y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/intersecting.h"
#include "geometry/true_type_point.h"

namespace vc {
namespace {

using TI = TIntersecting;

// The default tolerance suits values computed directly; results of the iterative searches are
// compared with a looser one passed in.
void ExpectPoint(const TCoordinatePoint& aActual, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(aActual.X, x, tol);
  EXPECT_NEAR(aActual.Y, y, tol);
}

void ExpectRect(const TDoubleRect& r, double l, double t, double rr, double b, double tol = 1e-9) {
  EXPECT_NEAR(r.Left, l, tol);
  EXPECT_NEAR(r.Top, t, tol);
  EXPECT_NEAR(r.Right, rr, tol);
  EXPECT_NEAR(r.Bottom, b, tol);
}

TEST(Intersecting, Comparisons) {
  // A difference equal to the tolerance does not count as the same here, whereas SameValueEx just
  // below accepts exactly 0.001.
  EXPECT_FALSE(TI::SamePoint({0, 0}, {0.001, 0}, 0.001));
  EXPECT_TRUE(TI::SamePoint({0, 0}, {0.0009, -0.0009}, 0.001));
  EXPECT_TRUE(TI::SameValueEx(0, 0.001));
  EXPECT_FALSE(TI::SameValueEx(0, 0.0011));
  EXPECT_TRUE(TI::SamePointEx({5, 5}, {5.0005, 4.9995}));
  EXPECT_TRUE(TI::SamePointIntersecting({5, 5}, {5 + 5e-8, 5}));
  EXPECT_FALSE(TI::SamePointIntersecting({5, 5}, {5 + 2e-7, 5}));
  // Halves round to the even neighbour: 0.5 and -0.4 both give 0, and 2.5 and 1.6 both give 2.
  EXPECT_TRUE(TI::SameRoundedPoint({0.5, 2.5}, {-0.4, 1.6}));
  struct Angle {
    double a, b;
    bool same;
  };
  // -179.9995 and 180 are only 0.0005 apart across the seam and match in either order. The pair
  // -179 and 181 does not match.
  for (const Angle& c : {Angle{-179.9995, 180.0, true}, Angle{-179, 181, false}, Angle{180, -179.9995, true},
                         Angle{45, 45.001, true}, Angle{45, 45.0011, false}, Angle{-90, 90, false}})
    EXPECT_EQ(TI::SameAngle(c.a, c.b), c.same) << c.a << " " << c.b;
  struct Rounded {
    double a, b;
    bool same;
  };
  // With halves going to even, 0.5 becomes 0 but 1.5 becomes 2, and 1.5 and 2.5 meet at 2. A hair
  // above 2.5 rounds to 3 and parts from 2.5 itself.
  for (const Rounded& c : {Rounded{0.5, 1.5, false}, Rounded{1.5, 2.5, true}, Rounded{-0.5, 0.4, true},
                           Rounded{2.5000001, 2.5, false}})
    EXPECT_EQ(TI::SameRoundedValue(c.a, c.b), c.same) << c.a << " " << c.b;
  // The two lines are about 0.099 and 0.1005 long, so they bracket a limit near 0.1 from both
  // sides.
  EXPECT_TRUE(TI::IsShortLine({{{0, 0}, {0.07, 0.07}}}));
  EXPECT_FALSE(TI::IsShortLine({{{0, 0}, {0.1, 0.01}}}));
}

TEST(Intersecting, ValueBetween) {
  EXPECT_TRUE(TI::ValueBetween(0.5, 0, 1, false));
  EXPECT_FALSE(TI::ValueBetween(0, 0, 1, false));
  // With the ends excluded, a value within rounding distance of an end is also out. With them
  // included, the same 1e-13 is forgiven on the outer side.
  EXPECT_FALSE(TI::ValueBetween(1 - 1e-13, 0, 1, false));
  EXPECT_TRUE(TI::ValueBetween(1 + 1e-13, 0, 1, true));
  EXPECT_FALSE(TI::ValueBetween(1.001, 0, 1, true));
}

TEST(Intersecting, Flatness) {
  // The same curve is flat at a width of 0.01 and not at 0.011, so the width can decide alone. A
  // handle 0.001 off the chord then fails even at the much smaller width of 0.001.
  const TBezierQuadratic straight{{0, 0}, {0.5, 0.00001}, {1, 0}};
  EXPECT_TRUE(TI::Flat(straight, 0.01));
  EXPECT_FALSE(TI::Flat(straight, 0.011));
  EXPECT_FALSE(TI::Flat({{0, 0}, {0.5, 0.001}, {1, 0}}, 0.001));
  const TBezierCubic line{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  // A wide piece is never flat, however straight.
  EXPECT_FALSE(TI::FlatCubic(line, 0.02));
  EXPECT_FALSE(TI::FlatCubic(line, 0.005));  // long enough to need the small-width test
  EXPECT_TRUE(TI::FlatCubic(line, 1e-4));
  EXPECT_TRUE(TI::FlatCubic({{0, 0}, {0.002, 0}, {0.004, 0.001}, {0.003, 0}}, 0.005));  // tiny control polygon
  // A handle 0.05 off the chord is enough to refuse flatness, although the width is smaller than
  // the one accepted for the straight curve.
  EXPECT_FALSE(TI::FlatCubic({{0, 0}, {1, 0.05}, {2, 0}, {3, 0}}, 1e-5));
}

TEST(Intersecting, Distances) {
  double t = 0;
  EXPECT_DOUBLE_EQ(TI::DistancePointToSegment({5, 5}, {{{0, 0}, {10, 0}}}, t), 5);
  EXPECT_DOUBLE_EQ(t, 0.5);
  // The distance goes to the nearer end, 5 from a 3-4-5 triangle, but t is the unclamped
  // projection, -0.3 here and 1.3 past the other end. Callers can therefore tell from t that the
  // foot lies off the segment.
  EXPECT_DOUBLE_EQ(TI::DistancePointToSegment({-3, 4}, {{{0, 0}, {10, 0}}}, t), 5);
  EXPECT_DOUBLE_EQ(t, -0.3);
  EXPECT_DOUBLE_EQ(TI::DistancePointToSegment({13, 4}, {{{0, 0}, {10, 0}}}, t), 5);
  EXPECT_DOUBLE_EQ(t, 1.3);
  // A segment of 5e-8 is treated as a single point: the distance goes to its start and t is 0,
  // with no direction to project on.
  EXPECT_DOUBLE_EQ(TI::DistancePointToSegment({3, 4}, {{{0, 0}, {0, 5e-8}}}, t), 5);
  EXPECT_EQ(t, 0);
  EXPECT_DOUBLE_EQ(TI::DistancePointToLineEx({-3, 4}, {{{0, 0}, {10, 0}}}), 5);
  // Infinite lines: vertical branch and slope form.
  EXPECT_DOUBLE_EQ(TI::DistancePointToLine(TCoordinatePoint{7, 100}, TLineDouble{{{2, 0}, {2, 1}}}), 5);
  EXPECT_NEAR(TI::DistancePointToLine(TCoordinatePoint{0, 2}, TLineDouble{{{0, 0}, {1, 1}}}), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(TI::DistancePointToLine(TCoordinatePoint{50, 7}, TLineDouble{{{0, 0}, {1, 0}}}), 7, 1e-12);
  // This form takes a point on the line, its angle in degrees and the point to measure. The foot
  // of (0, 2) on the diagonal is (1, 1), at a distance of sqrt(2).
  EXPECT_NEAR(TI::DistancePointToLine({0, 0}, 45.0, {0, 2}), std::sqrt(2.0), 1e-12);
  ExpectPoint(TI::ClosestPointOnLine({0, 0}, 45.0, {0, 2}), 1, 1, 1e-12);
  ExpectPoint(TI::ClosestPointOnLine(DoubleRect(0, 0, 10, 0), {3, 8}), 3, 0);
  ExpectPoint(TI::ClosestPointOnLine(DoubleRect(4, 4, 4, 4), {3, 8}), 3, 8);  // no direction: the point itself
  EXPECT_DOUBLE_EQ(TI::LineLength({{{1, 1}, {4, 5}}}), 5);
  // The larger axis distance counts: 3 across against 6 down.
  EXPECT_DOUBLE_EQ(TI::MaxHorVerDistanceBetweenPoints({1, 1}, {4, -5}), 6);
}

TEST(Intersecting, IntegerDistanceDoesNotOverflow) {
  EXPECT_DOUBLE_EQ(TI::DistanceBetweenPoints(TPoint{0, 0}, TPoint{3, 4}), 5);
  // 32-bit arithmetic overflows from about 46,341 onwards.
  EXPECT_DOUBLE_EQ(TI::DistanceBetweenPoints(TPoint{0, 0}, TPoint{50000, 0}), 50000);
  // The differences are 60000 and 80000; the square of the latter, 6.4e9, no longer fits in 32
  // bits.
  EXPECT_DOUBLE_EQ(TI::DistanceBetweenPoints(TPoint{-30000, -40000}, TPoint{30000, 40000}), 100000);
  // Here even the difference, 4294967295, exceeds 32 bits, and its square exceeds a signed 64-bit
  // integer. The subtraction itself must be done in a wider type, and the squares in floating
  // point.
  const double far = TI::DistanceBetweenPoints(TPoint{INT32_MIN, INT32_MIN}, TPoint{INT32_MAX, INT32_MAX});
  EXPECT_NEAR(far, std::sqrt(2.0) * 4294967295.0, 1);
  EXPECT_DOUBLE_EQ(IntPointDistance(TPoint{0, 0}, TPoint{60000, 80000}), 100000);
}

TEST(Intersecting, PointsAndRects) {
  ExpectPoint(TI::PointBetween({0, 0}, {4, -2}), 2, -1);
  ExpectPoint(TI::PointBetweenEx({0, 0}, {4, -2}, 0.25), 1, -0.5);
  // The second point is carried on by the same step: (3, 2) plus (2, 1) gives (5, 3).
  ExpectPoint(TI::PointExtended({1, 1}, {3, 2}), 5, 3);
  ExpectPoint(TI::RoundPoint({2.5, -1.5}), 2, -2);
  ExpectRect(TI::MakeBoundingBox({5, -1}, {2, 3}), 2, -1, 5, 3);
  ExpectRect(TI::MakeBoundingBoxFromSinglePoint({5, -1}), 5, -1, 5, -1);
  ExpectRect(TI::MergeBoundingBoxes(DoubleRect(0, 0, 1, 1), DoubleRect(-1, 0.5, 0.5, 3)), -1, 0, 1, 3);
  ExpectRect(TI::MergeBoundingBoxAndPoint(DoubleRect(0, 0, 1, 1), {4, -2}), 0, -2, 4, 1);
  ExpectRect(TI::BoundingBoxAddMargin(DoubleRect(0, 0, 1, 1), 2), -2, -2, 3, 3);
  ExpectPoint(TI::ForcePointInBoundingBox(DoubleRect(0, 0, 10, 10), {-5, 15}), 0, 10);
  // Left is greater than Right. PointInRect takes the sides as given and finds nothing inside,
  // while PointInRectMargin accepts them in either order.
  const TDoubleRect flipped = DoubleRect(10, 0, 0, 10);
  EXPECT_FALSE(TI::PointInRect(flipped, {5, 5}));
  EXPECT_TRUE(TI::PointInRectMargin(flipped, {5, 5}, 0));
  EXPECT_TRUE(TI::PointInRectMargin(flipped, {-0.5, 10.5}, 0.5));
  EXPECT_FALSE(TI::PointInRectMargin(flipped, {-0.6, 5}, 0.5));
  EXPECT_TRUE(TI::PointInRect(DoubleRect(0, 0, 10, 10), {10, 0}));
  EXPECT_TRUE(TI::PointOnBoundingRect(DoubleRect(0, 0, 10, 10), {5, 9.95}, 0.1));
  EXPECT_FALSE(TI::PointOnBoundingRect(DoubleRect(0, 0, 10, 10), {5, 5}, 0.1));
  // Boxes that share just a corner overlap; a gap of 0.01 separates them.
  EXPECT_TRUE(TI::OverlappingBoundingBoxesReal(DoubleRect(0, 0, 1, 1), DoubleRect(1, 1, 2, 2)));
  EXPECT_FALSE(TI::OverlappingBoundingBoxesReal(DoubleRect(0, 0, 1, 1), DoubleRect(1.01, 0, 2, 1)));
  EXPECT_FALSE(TI::OverlappingBoundingBoxesReal(DoubleRect(0, 2, 1, 3), DoubleRect(0, 0, 1, 1)));
  // These boxes also cover the off-curve points, so the arch reaches 100 here although the curve
  // itself stops at 50.
  ExpectRect(TI::BezierGlyfBoundingBox({{0, 0}, {50, 100}, {100, 0}}), 0, 0, 100, 100);
  ExpectRect(TI::BezierCubicGlyfBoundingBox({{0, 0}, {-5, 100}, {50, -7}, {100, 0}}), -5, -7, 100, 100);
}

TEST(Intersecting, CurveBoundingBoxesAndExtremes) {
  // At t = 0.5 the handle weighs one half, giving 0.5 * 100 = 50 for the height.
  ExpectRect(TI::MakeBoundingBoxFromQuadratic({{0, 0}, {50, 100}, {100, 0}}), 0, 0, 100, 50);
  ExpectRect(TI::MakeBoundingBoxFromQuadratic({{0, 0}, {50, 10}, {100, 100}}), 0, 0, 100, 100);
  // Both handles weigh 3/8 at t = 0.5, giving 0.75 * 100 = 75 for the height.
  ExpectRect(TI::MakeBoundingBoxFromCubic({0, 0}, {0, 100}, {100, 100}, {100, 0}), 0, 0, 100, 75);
  TExtremes e;
  TI::CalcExtremesCubic(e, {0, 0}, {30, 100}, {60, -100}, {100, 0});  // x-monotone: only y extremes
  EXPECT_EQ(e.size(), 2u);
  for (double t : e) {
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 1);
  }
  EXPECT_LT(e[0], e[1]);
  TExtremes flat;
  // The y values stray by no more than 0.005 from 5, and such tiny waves yield no extremes.
  TI::CalcExtremesCubic(flat, {0, 5}, {30, 5.004}, {60, 4.996}, {100, 5.001});
  EXPECT_TRUE(flat.empty());
  TExtremes atEnds;  // derivative zero exactly at t = 0 and t = 1
  // In x the derivative vanishes at the two ends alone, and ends are not reported; what remains is
  // the top in y at 0.5.
  TI::CalcExtremesCubic(atEnds, {0, 0}, {0, 50}, {100, 50}, {100, 0});
  ASSERT_EQ(atEnds.size(), 1u);
  EXPECT_DOUBLE_EQ(atEnds[0], 0.5);
  TExtremes q;
  // In x the turning point is (0 - 150) / (0 - 300 + 100) = 0.75, and in y it is 0.5 by symmetry.
  TI::CalcExtremesQuadratic(q, {{0, 0}, {150, 100}, {100, 0}});
  ASSERT_EQ(q.size(), 2u);
  EXPECT_DOUBLE_EQ(q[0], 0.5);  // y
  EXPECT_DOUBLE_EQ(q[1], 0.75);  // x
}

TEST(Intersecting, SegmentInRectAndGuidelines) {
  TLineDouble seg{};
  // The two input points only give a direction: the line is extended to span the rectangle from
  // Left to Right.
  ASSERT_TRUE(TI::SegmentInRect({{{0, 5}, {1, 5}}}, DoubleRect(0, 0, 10, 10), seg));
  ExpectPoint(seg[0], 0, 5);
  ExpectPoint(seg[1], 10, 5);
  // The line y = 2x is evaluated at Left and Right and not cut at Bottom, so its end (10, 20) lies
  // outside the rectangle. The vertical line below is the one that ends at Top and Bottom.
  ASSERT_TRUE(TI::SegmentInRect({{{0, 0}, {1, 2}}}, DoubleRect(0, 0, 10, 10), seg));
  ExpectPoint(seg[0], 0, 0);
  ExpectPoint(seg[1], 10, 20);
  ASSERT_TRUE(TI::SegmentInRect({{{3, 0}, {3, 1}}}, DoubleRect(0, 0, 10, 10), seg));
  ExpectPoint(seg[0], 3, 0);
  ExpectPoint(seg[1], 3, 10);

  const TDoubleRect view = DoubleRect(-100, -50, 100, 50);
  TLineDouble g = TI::GetDiagonalGuidelineSegment(view, {{{0, 0}, {1, 1}}});
  ExpectPoint(g[0], -100, -100);
  ExpectPoint(g[1], 100, 100);
  // At slope 2 the ends are taken at y = 50 and y = -50, where x is 25 and -25. The slope 1 line
  // above ended at the left and right edges instead, beyond the view's height.
  g = TI::GetDiagonalGuidelineSegment(view, {{{0, 0}, {1, 2}}});
  ExpectPoint(g[0], 25, 50);  // bottom edge line first (Bottom is the larger y)
  ExpectPoint(g[1], -25, -50);
  g = TI::GetDiagonalGuidelineSegment(view, {{{7, 0}, {7, 1}}});
  ExpectPoint(g[0], 7, 50);
  ExpectPoint(g[1], 7, -50);
  // A view without width gives two zero points, not a failure.
  g = TI::GetDiagonalGuidelineSegment(DoubleRect(0, 0, 0, 10), {{{0, 0}, {1, 3}}});
  ExpectPoint(g[0], 0, 0);
  ExpectPoint(g[1], 0, 0);
}

TEST(Intersecting, SubdivisionAndDegenerates) {
  TBezierQuadratic l, r;
  // Each half takes its handle from a midpoint: (0, 0) and (50, 100) give (25, 50), the other side
  // gives (75, 50), and the midpoint of those is the split point (50, 50).
  TI::SubDivideBezier({{0, 0}, {50, 100}, {100, 0}}, l, r);
  ExpectPoint(l.PointB, 25, 50);
  ExpectPoint(l.PointC, 50, 50);
  ExpectPoint(r.PointB, 75, 50);
  TBezierCubic cl, cr;
  const TBezierCubic c{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  // Three rounds of midpoints: (0, 50), (50, 100), (100, 50), then (25, 75), (75, 75), then (50,
  // 75), which both halves share.
  TI::SubDivideBezierCubic(c, cl, cr);
  ExpectPoint(cl.PointD, 50, 75);
  ExpectPoint(cr.PointA, 50, 75);
  ExpectPoint(cl.PointC, 25, 75);
  ExpectPoint(cr.PointB, 75, 75);
  // A cubic is degenerate when both handles sit on end points, whether on their own end or on the
  // opposite one as in the next case. One such handle is not enough.
  EXPECT_TRUE(TI::IsDegenerateCubic({{0, 0}, {0.0005, 0}, {10, 0.0009}, {10, 0}}));
  EXPECT_TRUE(TI::IsDegenerateCubic({{0, 0}, {10, 0}, {0, 0}, {10, 0}}));
  EXPECT_FALSE(TI::IsDegenerateCubic({{0, 0}, {0, 0}, {5, 0}, {10, 0}}));
  EXPECT_TRUE(TI::IsDegenerateQuadratic({{0, 0}, {10, 0.0001}, {10, 0}}));
  EXPECT_FALSE(TI::IsDegenerateQuadratic({{0, 0}, {5, 0}, {10, 0}}));
  // Splitting at 1 leaves a right half without length, which must count as degenerate.
  EXPECT_TRUE(TI::IsDegenerateCubicRightHalf(SplitCubicAt({0, 0}, {0, 0}, {10, 0}, {10, 0}, 1)));
  EXPECT_FALSE(TI::IsDegenerateQuadraticRightHalf(SplitQuadraticAt({0, 0}, {5, 5}, {10, 0}, 0.5)));
  // The rectangles serve as line segments from (Left, Top) to (Right, Bottom). Here y goes 0, 5, 0
  // and turns at the join; in the second case it rises on to 10, and in the third the tested point
  // is not the join.
  EXPECT_TRUE(TI::IsLocalTopOrBottomLL(DoubleRect(0, 0, 5, 5), DoubleRect(5, 5, 10, 0), {5, 5}));
  EXPECT_FALSE(TI::IsLocalTopOrBottomLL(DoubleRect(0, 0, 5, 5), DoubleRect(5, 5, 10, 10), {5, 5}));
  EXPECT_FALSE(TI::IsLocalTopOrBottomLL(DoubleRect(0, 0, 5, 5), DoubleRect(5, 5, 10, 0), {5, 5.1}));
}

TEST(Intersecting, InflectionAndTouching) {
  EXPECT_TRUE(TI::IsInflection({0, 0}, {50, 50}, {100, 0}, {150, -50}, {200, 0}));   // S
  EXPECT_FALSE(TI::IsInflection({0, 0}, {50, 50}, {100, 0}, {150, 50}, {200, 0}));  // C-pair bends one way
  EXPECT_FALSE(TI::IsInflection({0, 0}, {50, 0.05}, {100, 0}, {150, -0.05}, {200, 0}));  // turns below 0.1 degree

  // A curve touching a horizontal line from above at (0, 0) versus one crossing it.
  const TCrossArea line{{-10, 0}, {0, 0}, {10, 0}};
  // Both arms of the second curve lie on the same side of the line, so it touches; with arms on
  // opposite sides it crosses.
  EXPECT_TRUE(TI::TouchingCrossAreas(line, {{-10, 5}, {0, 0}, {10, 5}}));
  EXPECT_FALSE(TI::TouchingCrossAreas(line, {{-10, -5}, {0, 0}, {10, 5}}));
  EXPECT_FALSE(TI::TouchingCrossAreas(line, {{-10, 0}, {0, 0}, {10, 7}}));  // shares a direction
}

TEST(Intersecting, RedundantOnBetweenOffs) {
  auto pt = [](double x, double y, bool on) { return std::make_unique<TTrueTypePoint>(CoordinatePoint(x, y), on); };
  // An on-curve point exactly where the implied one would be.
  auto p1 = pt(0, 0, true), p2 = pt(100, 100, false), p3 = pt(200, 100, true), p4 = pt(300, 100, false),
       p5 = pt(400, 0, true);
  // p3 lies on the top edge of the box of the others: it is an extreme and stays.
  EXPECT_FALSE(TI::IsRedundantOnBetweenOffs(*p1, *p2, *p3, *p4, *p5));
  // The midpoint of the two off-curve points is (200, 150), exactly q3, and TrueType implies an
  // on-curve point there by itself. It also lies inside the box of the others, so q3 can go
  // without changing the outline.
  auto q2 = pt(100, 100, false), q3 = pt(200, 150, true), q4 = pt(300, 200, false), q5 = pt(400, 400, true);
  EXPECT_TRUE(TI::IsRedundantOnBetweenOffs(*p1, *q2, *q3, *q4, *q5));
  auto q3off = pt(200, 155, true);  // 5 units off the line through the handles
  EXPECT_FALSE(TI::IsRedundantOnBetweenOffs(*p1, *q2, *q3off, *q4, *q5));
  auto q3far = pt(150, 125, true);  // on the handle line but far from the midpoint
  EXPECT_FALSE(TI::IsRedundantOnBetweenOffs(*p1, *q2, *q3far, *q4, *q5));
  q3->OnCurve = false;
  EXPECT_FALSE(TI::IsRedundantOnBetweenOffs(*p1, *q2, *q3, *q4, *q5));
}

TEST(Intersecting, CubicRootFinder) {
  struct Case {
    double a, b, c, d;
    std::vector<double> roots;
  };
  // Coefficients run from the cubic term down to the constant. The triple root 1 is expected
  // twice, but the double root of -(t - 1)^2 just once, so a caller must cope with repeated
  // values.
  const Case cases[] = {
      {1, -6, 11, -6, {1, 2, 3}},    // three real roots
      {1, 0, 0, -8, {2}},            // one real root
      {1, -3, 3, -1, {1, 1}},        // triple root (D = 0)
      {0, -1, 2, -1, {1}},           // near-zero leading coefficient, negative b: the true double root
      {0, 1, -3, 2, {1, 2}},         // quadratic
      {0, 0, 2, -1, {0.5}},          // linear
      {0, 0, 0, 1, {}},              // constant
      {0, 1, 0, 1, {}},              // no real roots
      {0.00005, 1, -3, 2, {}},       // tiny cubic term: roots near 1 and 2 (checked below)
  };
  for (const Case& c : cases) {
    TSolutions s;
    const bool any = TI::SolveCubicEquation(c.a, c.b, c.c, c.d, s);
    // The roots of the full cubic sum to -1 / 0.00005 = -20000, so a third one lies far out on the
    // negative side and is not among the two expected. Those two must satisfy the whole cubic:
    // dropping the small term would leave an error of 0.00005 at t = 1.
    if (c.a == 0.00005) {
      ASSERT_EQ(s.size(), 2u);
      for (double t : s) EXPECT_NEAR(((c.a * t + c.b) * t + c.c) * t + c.d, 0, 1e-12);
      continue;
    }
    EXPECT_EQ(any, !c.roots.empty());
    std::vector<double> got(s.begin(), s.end());
    // Sorting keeps the comparison independent of the order in which the solver delivers its
    // roots.
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), c.roots.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.roots[i], 1e-6);
  }
  // The stale 42 shows that the output is emptied even when there is no root to store.
  TSolutions cleared{42};
  TI::SolveCubicEquation(0, 0, 0, 1, cleared);
  EXPECT_TRUE(cleared.empty());
}

TEST(Intersecting, NearestPointOnLine) {
  const TLineDouble line{{{0, 0}, {10, 0}}};
  // A margin of -1 sets no limit, and the line counts as infinite: the foot (500, 0) lies far
  // beyond its end.
  TNearestPointOnLineResult r = TI::FindNearestPointOnLine(line, {500, 3}, -1, {});
  EXPECT_TRUE(r.Found);
  ExpectPoint(r.PointOnCurve, 500, 0);
  EXPECT_DOUBLE_EQ(r.Distance, 3);
  // The point is 3 away with a margin of 2, so nothing is found.
  r = TI::FindNearestPointOnLine(line, {5, 3}, 2, {});
  EXPECT_FALSE(r.Found);
  r = TI::FindNearestPointOnLine(line, {11, 2}, 2, {});  // beyond the end, inside the grown box
  EXPECT_TRUE(r.Found);
  ExpectPoint(r.PointOnCurve, 11, 0);
  TNearestPointOnLineResult incoming{true, {1, 1}, 0.5};
  // A line without direction has no foot to offer, so the incoming result comes back as it was.
  r = TI::FindNearestPointOnLine({{{3, 3}, {3, 3}}}, {3, 4}, -1, incoming);  // no direction
  EXPECT_TRUE(r.Found);
  ExpectPoint(r.PointOnCurve, 1, 1);
}

TEST(Intersecting, NearestPointOnQuadratic) {
  // The curve rises by only 0.15 at its middle, and the search answers as for a straight line.
  // TPossible is then 0.5 for x = 10 and x = 70 alike, so it must not be read as the position on
  // the curve.
  const TBezierQuadratic nearlyStraight{{0, 0}, {50, 0.3}, {100, 0}};
  for (double x : {10.0, 70.0}) {
    const auto r = TI::FindNearestPointOnBezier(nearlyStraight, {x, 1}, 0, 1, {});
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.TPossible, 0.5);
    EXPECT_NEAR(r.PointOnCurve.X, x, 1e-9);
  }
  const TBezierQuadratic arch{{0, 0}, {50, 100}, {100, 0}};
  // The top of the arch is (50, 50). A distance of 4 is too far for the default margin and leaves
  // Distance at 9999, while the distance of 2 below is accepted.
  auto r = TI::FindNearestPointOnBezier(arch, {50, 54}, 0, 1, {});
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.Distance, 9999);
  r = TI::FindNearestPointOnBezier(arch, {50, 52}, 0, 1, {});
  EXPECT_TRUE(r.Found);
  EXPECT_NEAR(r.TPossible, 0.5, 1e-9);
  EXPECT_NEAR(r.Distance, 2, 1e-9);
  // A negative margin finds nothing here.
  EXPECT_FALSE(TI::FindNearestPointOnBezierMargin(arch, {50, 50}, 0, 1, -1, {}).Found);
  // Off the end: the clamped parameter.
  r = TI::FindNearestPointOnBezierMargin(arch, {-1, -1}, 0, 1, 5, {});
  EXPECT_TRUE(r.Found);
  EXPECT_NEAR(r.TPossible, 0, 1e-12);
}

TEST(Intersecting, NearestPointOnCubic) {
  const TBezierCubic c{{0, 0}, {2, 8}, {8, 8}, {10, 0}};
  // The probes are points of the curve itself, so the search has to lead back to the parameter
  // each was made from.
  for (double t : {0.1, 0.333, 0.5, 0.77}) {
    const TCoordinatePoint p = CubicBezierPoint(c, t);
    const auto r = TI::FindNearestPointOnBezierCubic(c, p, 0, 1, {});
    EXPECT_TRUE(r.Found);
    EXPECT_LT(r.Distance, 1e-3);
    EXPECT_NEAR(r.T, t, 1e-4);
  }
  EXPECT_FALSE(TI::FindNearestPointOnBezierCubic(c, {5, 20}, 0, 1, {}).Found);  // outside the grown box
  EXPECT_FALSE(TI::FindNearestPointOnBezierCubic(c, {5, 3}, 0, 1, {}).Found);   // inside the box, too far
  // For cubics a margin of -1 lifts the limit, whereas the quadratic search finds nothing with the
  // same value. The top is (5, 6), hence 20 - 6 = 14.
  const auto any = TI::FindNearestPointOnBezierCubicMargin(c, {5, 20}, 0, 1, -1, {});
  EXPECT_TRUE(any.Found);
  EXPECT_NEAR(any.T, 0.5, 1e-4);
  EXPECT_NEAR(any.Distance, 14, 1e-6);
  // A closer incoming result stays.
  const TNearestPointOnBezierCubicResult closer{true, {1, 1}, 0.2, 0.5};
  EXPECT_EQ(TI::FindNearestPointOnBezierCubicMargin(c, {5, 20}, 0, 1, -1, closer).T, 0.2);
}

TEST(Intersecting, FullLinesAndSegments) {
  TCoordinatePoint p;
  bool same = false;
  EXPECT_FALSE(TI::IntersectingFullLines(TLineDouble{{{0, 0}, {10, 0}}}, TLineDouble{{{0, 1}, {10, 1}}}, p, same));
  EXPECT_FALSE(same);
  // Both lines are the x axis. They count as crossing with same set, and the point returned is the
  // first of the second line, although the two segments do not meet.
  ASSERT_TRUE(TI::IntersectingFullLines(TLineDouble{{{0, 0}, {10, 0}}}, TLineDouble{{{20, 0}, {30, 0}}}, p, same));
  EXPECT_TRUE(same);
  ExpectPoint(p, 20, 0);
  ASSERT_TRUE(TI::IntersectingFullLines(DoubleRect(0, 0, 1, 1), DoubleRect(0, 10, 1, 9), p));
  ExpectPoint(p, 5, 5);

  TCoordinateList none;
  // For overlapping segments one end of the shared stretch from 5 to 10 stands in for the
  // crossing. Excluding (5, 0) moves the answer to (10, 0), and excluding both leaves none.
  ASSERT_TRUE(TI::IntersectingLines({{{0, 0}, {10, 0}}}, {{{5, 0}, {20, 0}}}, none, p));
  ExpectPoint(p, 5, 0);
  TCoordinateList ex;
  ex.Add({5, 0});
  ASSERT_TRUE(TI::IntersectingLines({{{0, 0}, {10, 0}}}, {{{5, 0}, {20, 0}}}, ex, p));
  ExpectPoint(p, 10, 0);
  ex.Add({10, 0});
  EXPECT_FALSE(TI::IntersectingLines({{{0, 0}, {10, 0}}}, {{{5, 0}, {20, 0}}}, ex, p));
  EXPECT_FALSE(TI::IntersectingLines({{{0, 0}, {10, 0}}}, {{{10, 0}, {20, 0}}}, ex, p));  // touching at an excluded end
  ASSERT_TRUE(TI::IntersectingLines({{{0, 0}, {10, 10}}}, {{{10, 10}, {20, 0}}}, none, p));  // shared end
  ExpectPoint(p, 10, 10);
  ASSERT_TRUE(TI::IntersectingLines({{{0, 0}, {10, 10}}}, {{{0, 10}, {10, 0}}}, none, p));
  ExpectPoint(p, 5, 5);
  EXPECT_FALSE(TI::IntersectingLines({{{0, 0}, {4, 4}}}, {{{0, 10}, {10, 0}}}, none, p));  // lines cross outside
  // The shared stretch runs from y = 5 to y = 10; the vertical case has no slope and needs its own
  // check.
  ASSERT_TRUE(TI::IntersectingLines({{{3, 0}, {3, 10}}}, {{{3, 20}, {3, 5}}}, none, p));  // vertical overlap
  ExpectPoint(p, 3, 5);
  EXPECT_FALSE(TI::IntersectingLines({{{0, 0}, {1, 0}}}, {{{2, 0}, {3, 0}}}, none, p));
}

TEST(Intersecting, QuadraticWithLine) {
  TCoordinateList none, pass;
  const TBezierQuadratic arch{{0, 0}, {50, 100}, {100, 0}};
  TIntersectingLineBezier twice;
  // The height is 200 * t * (1 - t), which reaches 20 at t of about 0.113 and 0.887.
  TI::IntersectingBezierWithDoubleLine(arch, {{{-10, 20}, {110, 20}}}, none, pass, twice);
  ASSERT_EQ(twice.Match.size(), 2u);
  EXPECT_LT(twice.Match[0].CrossT, twice.Match[1].CrossT);
  for (const auto& m : twice.Match) {
    EXPECT_NEAR(m.CrossPoint.Y, 20, 1e-3);
    ExpectPoint(QuadraticBezierPoint(arch, m.CrossT), m.CrossPoint.X, m.CrossPoint.Y, 0.05);
  }
  TIntersectingLineBezier apex;
  // The line touches the arch at its top, where pieces on both sides can meet it; these must end
  // up as a single match.
  TI::IntersectingBezierWithDoubleLine(arch, {{{0, 50}, {100, 50}}}, none, pass, apex);
  ASSERT_EQ(apex.Match.size(), 1u);
  ExpectPoint(apex.Match[0].CrossPoint, 50, 50, 0.05);
  TIntersectingLineBezier miss;
  TI::IntersectingBezierWithDoubleLine(arch, {{{-10, 60}, {110, 60}}}, none, pass, miss);
  EXPECT_FALSE(miss.FoundIt());

  const TBezierQuadratic straight{{0, 0}, {5, 0}, {10, 0}};
  TIntersectingLineBezier sameEnds;
  // The line and the straight curve join the same two ends in opposite directions. They coincide,
  // and no single crossing is reported.
  TI::IntersectingBezierWithDoubleLine(straight, {{{10, 0}, {0, 0}}}, none, pass, sameEnds);
  EXPECT_FALSE(sameEnds.FoundIt());
  TIntersectingLineBezier endOnLine;
  // The curve's end lies in the middle of the line, and its parameter must be exactly 1, not
  // merely close to it.
  TI::IntersectingBezierWithDoubleLine(straight, {{{10, -5}, {10, 5}}}, none, pass, endOnLine);
  ASSERT_EQ(endOnLine.Match.size(), 1u);
  EXPECT_EQ(endOnLine.Match[0].CrossT, 1);
  // A straight curve crossed in its middle: the head-or-tail filter of the
  // line collector leaves a single match alone.
  TIntersectingLineBezier crossMiddle;
  TI::IntersectingBezierWithDoubleLine(straight, {{{5, -5}, {5, 5}}}, none, pass, crossMiddle);
  ASSERT_EQ(crossMiddle.Match.size(), 1u);
  ExpectPoint(crossMiddle.Match[0].CrossPoint, 5, 0, 1e-6);
}

TEST(Intersecting, CubicWithLine) {
  TCoordinateList none, pass;
  // The curve is symmetric about (50, 0), so the middle one of its three crossings with the x axis
  // falls at t = 0.5.
  const TBezierCubic s{{0, -5}, {100, 200}, {0, -200}, {100, 5}};
  TIntersectingLineBezier three;
  TI::IntersectingBezierCubicWithDoubleLine(s, {{{-50, 0}, {150, 0}}}, none, pass, three);
  ASSERT_EQ(three.Match.size(), 3u);
  for (const auto& m : three.Match) {
    EXPECT_NEAR(m.CrossPoint.Y, 0, 1e-3);
    ExpectPoint(CubicBezierPoint(s, m.CrossT), m.CrossPoint.X, m.CrossPoint.Y, 0.05);
  }
  EXPECT_NEAR(three.Match[1].CrossT, 0.5, 1e-3);
  const TBezierCubic straight{{0, 0}, {3, 0}, {6, 0}, {9, 0}};
  TIntersectingLineBezier onLine;
  TI::IntersectingBezierCubicWithDoubleLine(straight, {{{9, 0}, {0, 0}}}, none, pass, onLine);
  EXPECT_FALSE(onLine.FoundIt());
  TIntersectingLineBezier start;
  TI::IntersectingBezierCubicWithDoubleLine(straight, {{{0, -1}, {0, 1}}}, none, pass, start);
  ASSERT_EQ(start.Match.size(), 1u);
  EXPECT_EQ(start.Match[0].CrossT, 0);
  TCoordinateList ex;
  // This is the crossing found just above; listing it as excluded empties the result.
  ex.Add({0, 0});
  TIntersectingLineBezier excluded;
  TI::IntersectingBezierCubicWithDoubleLine(straight, {{{0, -1}, {0, 1}}}, ex, pass, excluded);
  EXPECT_FALSE(excluded.FoundIt());
}

TEST(Intersecting, TwoCurves) {
  TCoordinateList none, pass;
  const TBezierQuadratic q{{0, 0}, {50, 100}, {100, 0}};
  TIntersectingBeziers same;
  // A curve laid on itself meets everywhere, yet the result is one match at the common end, with
  // both parameters 1.
  TI::IntersectingBeziers(q, q, none, pass, same);
  ASSERT_EQ(same.Match.size(), 1u);
  EXPECT_EQ(same.Match[0].CrossT1, 1);
  EXPECT_EQ(same.Match[0].CrossT2, 1);
  TBezierQuadratic reversed = q;
  // The same shape traced backwards gives no match at all, unlike the case above.
  reversed.Swap();
  TIntersectingBeziers rev;
  TI::IntersectingBeziers(q, reversed, none, pass, rev);
  EXPECT_FALSE(rev.FoundIt());
  TIntersectingBeziers straightShared;
  TI::IntersectingBeziers({{0, 0}, {5, 0}, {10, 0}}, {{10, 0}, {2, 0}, {0, 0}}, none, pass, straightShared);
  EXPECT_FALSE(straightShared.FoundIt());
  TIntersectingBeziers meetAtEnd;
  // The first curve ends where the second one starts, which gives the parameters 1 and 0.
  TI::IntersectingBeziers({{0, 0}, {5, 0}, {10, 0}}, {{10, 0}, {10, 5}, {10, 10}}, none, pass, meetAtEnd);
  ASSERT_EQ(meetAtEnd.Match.size(), 1u);
  EXPECT_EQ(meetAtEnd.Match[0].CrossT1, 1);
  EXPECT_EQ(meetAtEnd.Match[0].CrossT2, 0);
  TIntersectingBeziers crossMiddles;
  // Between two straight curves only a meeting at an end is kept. Both parameters are 0.5 here, so
  // the crossing is dropped, while a straight curve crossed by a plain line keeps its lone match.
  TI::IntersectingBeziers({{0, 0}, {5, 0}, {10, 0}}, {{5, -5}, {5, 0}, {5, 5}}, none, pass, crossMiddles);
  EXPECT_FALSE(crossMiddles.FoundIt());
  TIntersectingBeziers arches;  // two arches crossing twice
  // The heights are 200 * t * (1 - t) and 60 minus the same amount, with equal x for equal t, so
  // the arches meet twice at y = 30.
  TI::IntersectingBeziers(q, {{0, 60}, {50, -40}, {100, 60}}, none, pass, arches);
  ASSERT_EQ(arches.Match.size(), 2u);
  for (const auto& m : arches.Match) EXPECT_NEAR(m.CrossPoint.Y, 30, 0.01);

  const TBezierCubic c{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  TIntersectingBeziers cs;
  TI::IntersectingBeziersCubic(c, c, none, pass, cs);
  ASSERT_EQ(cs.Match.size(), 1u);
  TBezierCubic cr = c;
  cr.Swap();
  TIntersectingBeziers crev;
  TI::IntersectingBeziersCubic(c, cr, none, pass, crev);
  EXPECT_FALSE(crev.FoundIt());
  TIntersectingBeziers mixed;  // the cubic arch peaks at 75: a flat quadratic at 50 crosses it twice
  TI::IntersectingBezierQuadraticCubic({{-10, 50}, {50, 50}, {110, 50}}, c, none, pass, mixed);
  ASSERT_EQ(mixed.Match.size(), 2u);
  for (const auto& m : mixed.Match) {
    EXPECT_NEAR(m.CrossPoint.Y, 50, 0.01);
    ExpectPoint(CubicBezierPoint(c, m.CrossT2), m.CrossPoint.X, m.CrossPoint.Y, 0.05);
  }
}

TEST(Intersecting, CurveWithCircle) {
  // The curve is straight with x = 300t, and the circle spans x from 50 to 250, so the crossings
  // fall at t = 1/6 and 5/6, in that order.
  const TIntersectingData d = TI::IntersectingBezierWithCircle({{0, 0}, {150, 0}, {300, 0}}, {150, 0}, 100);
  ASSERT_EQ(d.NumberOfMatches, 2);
  EXPECT_LT(d.Match[0].T, d.Match[1].T);
  ExpectPoint(d.Match[0].Point, 50, 0, 0.05);
  ExpectPoint(d.Match[1].Point, 250, 0, 0.05);
  EXPECT_NEAR(d.Match[0].T, 1.0 / 6, 1e-3);
  const TIntersectingData c =
      TI::IntersectingBezierCubicWithCircle({{0, 0}, {100, 0}, {200, 0}, {300, 0}}, {150, 0}, 100);
  ASSERT_EQ(c.NumberOfMatches, 2);
  EXPECT_NEAR(c.Match[1].Point.X, 250, 0.05);
  // A wave that meets the circle more than four times keeps four.
  const TBezierCubic wave{{-200, -20}, {-50, 400}, {50, -400}, {200, 20}};
  const TIntersectingData many = TI::IntersectingBezierCubicWithCircle(wave, {0, 0}, 40);
  // The exact number is left open; each match kept must still lie on the circle of radius 40.
  EXPECT_LE(many.NumberOfMatches, 4);
  for (int i = 0; i < many.NumberOfMatches; ++i)
    EXPECT_NEAR(TI::DistanceBetweenPoints(many.Match[i].Point, {0, 0}), 40, 0.1);
  EXPECT_EQ(TI::IntersectingBezierWithCircle({{0, 0}, {1, 1}, {2, 0}}, {100, 100}, 5).NumberOfMatches, 0);
}

TEST(Intersecting, NonFiniteCurvesAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  // Comparisons with NaN come out false, so tests on boxes and flatness cannot be relied on to end
  // a search over such input.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TCoordinateList none, pass;
  // Both calls share this collector, so one check at the end covers the infinite and the NaN
  // curve.
  TIntersectingBeziers b;
  TI::IntersectingBeziersCubic({{0, 0}, {inf, 0}, {1, 1}, {2, 2}}, {{0, 2}, {1, 1}, {2, 1}, {2, 0}}, none, pass, b);
  TI::IntersectingBeziers({{0, 0}, {nan, 0}, {2, 2}}, {{0, 2}, {1, 1}, {2, 0}}, none, pass, b);
  EXPECT_FALSE(b.FoundIt());
  TIntersectingLineBezier l;
  TI::IntersectingBezierWithDoubleLine({{0, 0}, {1, 1}, {2, 0}}, {{{0, nan}, {2, 0}}}, none, pass, l);
  TI::IntersectingBezierCubicWithDoubleLine({{0, 0}, {1, 1}, {2, 1}, {inf, 0}}, {{{0, 0}, {2, 0}}}, none, pass, l);
  EXPECT_FALSE(l.FoundIt());
  EXPECT_EQ(TI::IntersectingBezierWithCircle({{0, 0}, {1, inf}, {2, 0}}, {0, 0}, 1).NumberOfMatches, 0);
}

TEST(Intersecting, HugeCoordinatesEndAtTheDepthLimit) {
  // Far beyond font sizes: the flatness tests cannot end the halving, the depth limit does.
  TCoordinateList none, pass;
  // Squares of 1e300 overflow to infinity, so no result is checked. The test passes by returning
  // from both calls.
  TIntersectingBeziers b;
  TI::IntersectingBeziersCubic({{0, 0}, {1e300, 1e300}, {-1e300, 1e300}, {1e290, 0}},
                               {{0, 1e299}, {1e300, -1e300}, {-1e300, -1e300}, {1e290, 1e299}}, none, pass, b);
  TIntersectingLineBezier l;
  TI::IntersectingBezierWithDoubleLine({{0, 0}, {1e300, 1e300}, {1e300, 0}}, {{{-1e300, 1e299}, {1e300, 1e299}}},
                                       none, pass, l);
  SUCCEED();
}

}  // namespace
}  // namespace vc
