#include <gtest/gtest.h>

#include <cmath>

#include "geometry/bezier_records.h"
#include "geometry/contour_editing.h"
#include "geometry/intersecting.h"

namespace vc {
namespace {

TCoordinatePoint P(double x, double y) { return CoordinatePoint(x, y); }

void ExpectPoint(const TCoordinatePoint& actual, const TCoordinatePoint& expected, double tol = 1e-9) {
  EXPECT_NEAR(actual.X, expected.X, tol);
  EXPECT_NEAR(actual.Y, expected.Y, tol);
}

// Largest distance from samples of `a` to the curve `b`.
double MaxDeviation(const TBezierCubic& a, const TBezierCubic& b) {
  double worst = 0;
  for (int i = 0; i <= 50; ++i) {
    const TCoordinatePoint pt = CubicBezierPoint(a, i / 50.0);
    const auto r = TIntersecting::FindNearestPointOnBezierCubicMargin(b, pt, 0, 1, -1, {});
    worst = std::max(worst, r.Distance);
  }
  return worst;
}

TEST(ContourEditingGeometry, ReflectAndG1Position) {
  ExpectPoint(ReflectPoint(P(10, 10), P(13, 6)), P(7, 14));
  // A at distance 5 from N, opposite B on the line B-N.
  ExpectPoint(G1Position(P(0, 20), P(10, 10), P(30, 10)), P(10 - 14.142135623730951 * 1, 10));
  ExpectPoint(G1Position(P(3, 4), P(0, 0), P(0, -10)), P(0, 5));
  // Too short on either side: A stays.
  ExpectPoint(G1Position(P(0.3, 0), P(0, 0), P(0, -10)), P(0.3, 0));
  ExpectPoint(G1Position(P(3, 4), P(0, 0), P(0, -0.4)), P(3, 4));
}

TEST(ContourEditingGeometry, SmoothnessClasses) {
  struct Case {
    TCoordinatePoint a, n, b;
    int32_t expected;
  } cases[] = {
      {P(-10, 0), P(0, 0), P(10, 0), 2},     // mirror images: C1
      {P(-10.2, 0.1), P(0, 0), P(10, 0), 2}, // within |AN|/40
      {P(-20, 0), P(0, 0), P(10, 0), 1},     // collinear, other length: G1
      {P(-20, 0.4), P(0, 0), P(10, 0), 1},
      {P(-20, 3), P(0, 0), P(10, 0), 0},     // bent
      {P(0, 10), P(0, 0), P(10, 0), 0},      // corner
      {P(0, 0), P(0, 0), P(10, 0), 0},       // retracted handle
      {P(-20, 5), P(0, 0), P(0.3, 0), 1},    // opposite handle too short to tell
  };
  for (const Case& c : cases) EXPECT_EQ(SmoothnessClass(c.a, c.n, c.b), c.expected) << c.a.X << "," << c.a.Y;
}

TEST(ContourEditingGeometry, ProjectionOntoLine) {
  ExpectPoint(ProjectOntoLine(P(5, 7), P(0, 0), P(10, 0)), P(5, 0));
  ExpectPoint(ProjectOntoLine(P(0, 10), P(0, 0), P(10, 10)), P(5, 5));
  ExpectPoint(ProjectOntoLine(P(3, 4), P(1, 1), P(1, 1)), P(3, 4));
}

TEST(ContourEditingGeometry, QuadraticJoinControlUndoesASplit) {
  const TCoordinatePoint p0 = P(0, 0), c = P(120, 260), p2 = P(300, 0);
  for (double t : {0.2, 0.5, 0.73}) {
    const auto s = SplitQuadraticAt(p0, c, p2, t);
    TCoordinatePoint joined;
    ASSERT_TRUE(QuadraticJoinControl(s[0], s[1], s[2], s[3], s[4], joined)) << t;
    ExpectPoint(joined, c, 1e-9);
  }
  TCoordinatePoint unused = P(-1, -1);
  EXPECT_FALSE(QuadraticJoinControl(P(0, 0), P(10, 10), P(10, 10), P(20, 10), P(30, 0), unused));
  EXPECT_FALSE(QuadraticJoinControl(P(0, 0), P(10, 10), P(20, 10), P(20, 10), P(30, 0), unused));
  ExpectPoint(unused, P(-1, -1));
}

TEST(ContourEditingGeometry, CubicJoinRecoversASplitCurve) {
  const TBezierCubic original{P(0, 0), P(40, 180), P(260, 220), P(400, 60)};
  for (double t : {0.3, 0.5, 0.62}) {
    const auto s = SplitCubicAt(original, t);
    const TJoinResult join = GetJoinBezierCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], true, 1.0);
    ASSERT_TRUE(join.Found) << t;
    EXPECT_LT(join.Error, 0.1) << t;
    const TBezierCubic joined{s[0], join.Control1, join.Control2, s[6]};
    EXPECT_LT(MaxDeviation(joined, original), 0.5) << t;
    EXPECT_LT(MaxDeviation(original, joined), 0.5) << t;
  }
}

TEST(ContourEditingGeometry, CubicJoinRefusesCornersExtremesAndDegenerateNodes) {
  // Two curves meeting at a sharp corner cannot become one within 1 unit.
  const TJoinResult corner = GetJoinBezierCubic(P(0, 0), P(30, 60), P(70, 100), P(100, 100), P(100, 60), P(120, 30),
                                                P(160, 0), true, 1.0);
  EXPECT_FALSE(corner.Found);
  // The arch has a y extreme, so with extremes forbidden no candidate qualifies.
  const TBezierCubic arch{P(0, 0), P(0, 100), P(200, 100), P(200, 0)};
  const auto s = SplitCubicAt(arch, 0.5);
  EXPECT_TRUE(GetJoinBezierCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], true, 1.0).Found);
  EXPECT_FALSE(GetJoinBezierCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], false, 1.0).Found);
  // A retracted handle at the node gives no ratio to start from.
  EXPECT_FALSE(GetJoinBezierCubic(P(0, 0), P(10, 10), P(20, 20), P(20, 20), P(30, 30), P(40, 30), P(50, 0), true,
                                  5.0)
                   .Found);
}

}  // namespace
}  // namespace vc
