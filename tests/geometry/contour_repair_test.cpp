#include <gtest/gtest.h>

#include <cmath>

#include "geometry/bezier_records.h"
#include "geometry/contour_repair.h"

namespace vc {
namespace {

TCoordinatePoint P(double x, double y) { return CoordinatePoint(x, y); }
TCoordinatePoint Polar(double r, double deg) { return P(r * std::cos(deg * M_PI / 180), r * std::sin(deg * M_PI / 180)); }

TEST(ContourRepairJoins, DirectJoinUndoesASplit) {
  // The control point lies inside the box of the ends (no extreme).
  const auto s = SplitQuadraticAt(P(0, 0), P(100, 200), P(300, 300), 0.4);
  for (bool tangents : {false, true}) {
    const TJoinResult j = QuadraticJoinTest(s[0], s[1], s[2], s[3], s[4], tangents);
    ASSERT_TRUE(j.Found);
    EXPECT_NEAR(j.Control1.X, 100, 1e-9);
    EXPECT_NEAR(j.Control1.Y, 200, 1e-9);
    EXPECT_LT(j.Error, 1e-6);
  }
}

TEST(ContourRepairJoins, TangentJoinForTwoArcsOfACircle) {
  // Two 20-degree quadratic arcs of a circle of radius 300 between 25 and 65
  // degrees: the direct construction misses by more than a unit, the
  // tangents cross at X.
  const double r = 300;
  const double k = r / std::cos(10 * M_PI / 180);
  const TCoordinatePoint p0 = Polar(r, 25), c1 = Polar(k, 35), n = Polar(r, 45), c2 = Polar(k, 55),
                         p4 = Polar(r, 65);
  EXPECT_FALSE(QuadraticJoinTest(p0, c1, n, c2, p4, false).Found);
  const TJoinResult j = QuadraticJoinTest(p0, c1, n, c2, p4, true);
  ASSERT_TRUE(j.Found);
  const TCoordinatePoint x = Polar(r / std::cos(20 * M_PI / 180), 45);
  EXPECT_NEAR(j.Control1.X, x.X, 1e-6);
  EXPECT_NEAR(j.Control1.Y, x.Y, 1e-6);
  EXPECT_GT(j.Error, 0.1);
  EXPECT_LT(j.Error, 1.0);
  const TJoinResult t = QuadraticTangentJoin(p0, c1, n, c2, p4);
  EXPECT_TRUE(t.Found);
  EXPECT_DOUBLE_EQ(t.Error, j.Error);
}

TEST(ContourRepairJoins, CornersAndBentNodesAreNotJoined) {
  // A corner at N: neither construction applies.
  EXPECT_FALSE(QuadraticJoinTest(P(0, 0), P(0, 50), P(0, 100), P(50, 100), P(100, 100), true).Found);
  // A node bent by 30 degrees fails the tangent rule.
  const TCoordinatePoint n = P(0, 0);
  EXPECT_FALSE(QuadraticTangentJoin(P(-100, -30), P(-50, 0), n, Polar(50, 30), Polar(100, 20)).Found);
  // Coincident node and control.
  EXPECT_FALSE(QuadraticJoinTest(P(0, 0), P(10, 10), P(10, 10), P(20, 10), P(30, 0), false).Found);
}

}  // namespace
}  // namespace vc
