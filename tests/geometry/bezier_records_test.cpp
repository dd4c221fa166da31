#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/intersecting.h"

namespace vc {
namespace {

using TI = TIntersecting;

void ExpectPoint(const TCoordinatePoint& aActual, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(aActual.X, x, tol);
  EXPECT_NEAR(aActual.Y, y, tol);
}

TEST(BezierRecords, LengthSwapAndElevation) {
  TBezierQuadratic q{{0, 0}, {3, 4}, {3, 10}};
  EXPECT_DOUBLE_EQ(q.Length(), 11);
  q.Swap();
  ExpectPoint(q.PointA, 3, 10);
  ExpectPoint(q.PointC, 0, 0);
  TBezierCubic c{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  c.Swap();
  ExpectPoint(c.PointA, 3, 3);
  ExpectPoint(c.PointB, 2, 2);
  ExpectPoint(c.PointD, 0, 0);
  const TBezierCubic e = TBezierCubic::FromQuadratic({0, 0}, {30, 60}, {90, 0});
  ExpectPoint(e.PointB, 20, 40);
  ExpectPoint(e.PointC, 50, 40);
  for (double t : {0.1, 0.5, 0.8}) {
    const TCoordinatePoint a = QuadraticBezierPoint({0, 0}, {30, 60}, {90, 0}, t);
    ExpectPoint(CubicBezierPoint(e, t), a.X, a.Y, 1e-9);
  }
}

TEST(BezierRecords, ArcLengthLeavesOutTheLastThousandth) {
  const double len = TBezierQuadratic{{0, 0}, {50, 0}, {100, 0}}.ArcLength();
  EXPECT_NEAR(len, 99.9, 1e-6);
  // y = 50 t^3 along a line: measured up to t = 0.999.
  EXPECT_NEAR((TBezierCubic{{0, 0}, {0, 0}, {0, 0}, {0, 50}}).ArcLength(), 50 * std::pow(0.999, 3), 1e-6);
}

TEST(BezierRecords, SolveQuadraticEquation) {
  struct Case {
    double a, b, c;
    bool result;
    std::vector<double> roots;  // in the order added
  };
  const Case cases[] = {
      {0, 0, 5, false, {}},       {0, 2, -4, true, {2}},      {1, -3, 2, true, {2, 1}},
      {1, 0, 1, false, {}},       {1, 0, 0, true, {0}},       {2, 0, -8, true, {-2, 2}},
      {1e-13, 2, -4, true, {2}},
  };
  for (const Case& c : cases) {
    TSolutions s{7};  // existing entries stay
    EXPECT_EQ(SolveQuadraticEquation(c.a, c.b, c.c, s), c.result);
    ASSERT_EQ(s.size(), c.roots.size() + 1) << c.a << " " << c.b << " " << c.c;
    for (size_t i = 0; i < c.roots.size(); ++i) EXPECT_NEAR(s[i + 1], c.roots[i], 1e-12);
  }
}

TEST(BezierRecords, AlignmentAndInflections) {
  const TBezierCubic c{{10, 10}, {20, 40}, {40, 40}, {50, 50}};
  const TBezierCubic a = AlignCubicToAxis(c);
  ExpectPoint(a.PointA, 0, 0, 1e-9);
  EXPECT_NEAR(a.PointD.Y, 0, 1e-9);
  EXPECT_NEAR(std::fabs(a.PointD.X), std::hypot(40, 40), 1e-9);

  TExtremes none;
  EXPECT_FALSE(FindCubicInflections({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, none));  // straight
  EXPECT_FALSE(FindCubicInflections({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, none));  // C shape
  EXPECT_TRUE(none.empty());
  TExtremes sym;
  ASSERT_TRUE(FindCubicInflections({{0, 0}, {50, 100}, {50, -100}, {100, 0}}, sym));
  ASSERT_EQ(sym.size(), 1u);
  EXPECT_NEAR(sym[0], 0.5, 1e-9);
}

TEST(BezierRecords, PointsAndSplits) {
  const TBezierCubic c{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const auto s = SplitCubicAt(c, 0.25);
  ExpectPoint(s[3], CubicBezierPoint(c, 0.25).X, CubicBezierPoint(c, 0.25).Y);
  // Each half evaluates like the matching range of the whole.
  const TBezierCubic right{s[3], s[4], s[5], s[6]};
  ExpectPoint(CubicBezierPoint(right, 0.5), CubicBezierPoint(c, 0.625).X, CubicBezierPoint(c, 0.625).Y, 1e-9);
  const auto q = SplitQuadraticAt({0, 0}, {50, 100}, {100, 0}, 0.5);
  ExpectPoint(q[1], 25, 50);
  ExpectPoint(q[2], 50, 50);
  ExpectPoint(q[3], 75, 50);

  const TBezierCubic sub = CubicSubCurve(c, 0.2, 0.7);
  for (double u : {0.0, 0.3, 1.0}) {
    const TCoordinatePoint whole = CubicBezierPoint(c, 0.2 + 0.5 * u);
    ExpectPoint(CubicBezierPoint(sub, u), whole.X, whole.Y, 1e-9);
  }
  const TBezierCubic ext = CubicSubCurve(c, 0, 2);  // past the end
  ExpectPoint(CubicBezierPoint(ext, 0.75), CubicBezierPoint(c, 1.5).X, CubicBezierPoint(c, 1.5).Y, 1e-9);

  const TBezierQuadratic arch{{0, 0}, {50, 100}, {100, 0}};
  const TBezierQuadratic qs = QuadraticSubCurve(arch, 0.25, 0.75);
  for (double u : {0.0, 0.5, 1.0}) {
    const TCoordinatePoint whole = QuadraticBezierPoint(arch, 0.25 + 0.5 * u);
    ExpectPoint(QuadraticBezierPoint(qs, u), whole.X, whole.Y, 1e-9);
  }
  for (auto [a, b] : {std::pair{0.6, 0.4}, std::pair{-0.1, 0.5}, std::pair{1.0, 1.0}}) {
    const TBezierQuadratic d = QuadraticSubCurve(arch, a, b);
    const TCoordinatePoint at = QuadraticBezierPoint(arch, a);
    ExpectPoint(d.PointB, at.X, at.Y);
    ExpectPoint(d.PointC, at.X, at.Y);
  }
  const TBezierQuadratic e = ExtendedQuadratic(arch);
  ExpectPoint(QuadraticBezierPoint(e, 0.5), 100, 0, 1e-9);
  ExpectPoint(QuadraticBezierPoint(e, 1), QuadraticBezierPoint(arch, 2).X, QuadraticBezierPoint(arch, 2).Y, 1e-9);
}

TEST(BezierRecords, PointsNearTheEnds) {
  const TBezierQuadratic q{{0, 0}, {50, 100}, {100, 0}};
  const TCoordinatePoint ns = PointNearQuadraticStart(q);
  EXPECT_LT(TI::DistanceBetweenPoints(ns, q.PointA), 0.02);
  EXPECT_GT(TI::DistanceBetweenPoints(ns, q.PointA), 0.005);
  const TCoordinatePoint ne = PointNearQuadraticEnd(q);
  EXPECT_LT(TI::DistanceBetweenPoints(ne, q.PointC), 0.02);
  EXPECT_LT(ne.X, 100);  // before the end, on the curve's side
  const TBezierCubic c{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
  // Far too long to get within 0.02 before t drops below 1e-4: the point at that t.
  const TCoordinatePoint fs = PointNearCubicStart(c);
  const TCoordinatePoint expected = CubicBezierPoint(c, 0.5 / 8192);
  ExpectPoint(fs, expected.X, expected.Y);
  const TCoordinatePoint fe = PointNearCubicEnd({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  EXPECT_LT(TI::DistanceBetweenPoints(fe, {3, 0}), 0.02);
  EXPECT_LT(fe.X, 3);
}

TEST(BezierRecords, ExtendToCircle) {
  // A straight quadratic continues straight on: 50 units past its end.
  const TBezierQuadratic q = ExtendQuadraticToCircle({0, 0}, {50, 0}, {100, 0});
  ExpectPoint(q.PointA, 0, 0);
  ExpectPoint(q.PointC, 150, 0, 0.05);
  const TBezierCubic c = ExtendCubicToCircle({0, 0}, {100, 0}, {200, 0}, {300, 0});
  ExpectPoint(c.PointD, 350, 0, 0.05);
  // A curve too short to reach the circle: t = 0.75 of the extension.
  const TBezierQuadratic shortQ = ExtendQuadraticToCircle({0, 0}, {1, 0}, {2, 0});
  ExpectPoint(shortQ.PointC, 3, 0, 1e-9);
}

TEST(BezierRecords, SmallHelpers) {
  ExpectPoint(PointBeyond({0, 0}, {3, 4}, 5), 6, 8, 1e-12);
  EXPECT_TRUE(PointsCollinear({0, 0}, {1, 1}, {5, 5.00000001}));
  EXPECT_FALSE(PointsCollinear({0, 0}, {1, 1}, {5, 5.001}));
  EXPECT_TRUE(QuadraticIsStraight({{0, 0}, {20, 0}, {10, 0}}));
  EXPECT_TRUE(CubicIsStraight({{0, 0}, {-1, -1}, {5, 5}, {2, 2}}));
  EXPECT_FALSE(CubicIsStraight({{0, 0}, {1, 1}, {2, 2}, {3, 2}}));
  struct Case {
    double a, b, r;
  };
  for (const Case& c : {Case{0, 0, 180}, Case{10, 30, -160}, Case{30, 10, 160}, Case{0, 180, 0},
                        Case{-170, 170, 160}, Case{90, -90, 0}})
    EXPECT_DOUBLE_EQ(AngleDifference(c.a, c.b), c.r) << c.a << " " << c.b;
  ExpectPoint(QuadraticControlFromStart({{0, 0}, {2, 2}, {4, 2}, {6, 0}}), 3, 3);
  ExpectPoint(QuadraticControlFromEnd({{0, 0}, {2, 2}, {4, 2}, {6, 0}}), 3, 3);
}

TEST(BezierRecords, TangentIntersection) {
  TCoordinatePoint p;
  ASSERT_TRUE(TangentIntersection({{0, 0}, {0, 10}, {10, 20}, {20, 20}}, p));
  ExpectPoint(p, 0, 20, 1e-9);
  EXPECT_FALSE(TangentIntersection({{0, 0}, {0.0005, 0}, {10, 20}, {20, 20}}, p));
  EXPECT_FALSE(TangentIntersection({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, p));  // parallel tangents
  ASSERT_TRUE(TangentIntersection({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, p));   // one line
  ExpectPoint(p, 30, 0);
}

TEST(BezierRecords, OnePieceApproximation) {
  // An elevated quadratic comes back exactly.
  const TBezierCubic exact = TBezierCubic::FromQuadratic({0, 0}, {100, 200}, {300, 0});
  TQuadraticApproximation a = ApproximateCubicByQuadratic(exact, 0.5);
  EXPECT_TRUE(a.Found);
  ExpectPoint(a.ControlPoint, 100, 200, 1e-6);
  EXPECT_LT(a.Deviation, 1e-6);
  // A straight cubic: tangents coincide, the control point falls on the end point.
  a = ApproximateCubicByQuadratic({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 1);
  EXPECT_TRUE(a.Found);
  ExpectPoint(a.ControlPoint, 30, 0);
  // A tiny cubic is always accepted with deviation 0.
  a = ApproximateCubicByQuadratic({{0, 0}, {0.01, 0.02}, {0.02, -0.02}, {0.03, 0}}, 0.001);
  EXPECT_TRUE(a.Found);
  EXPECT_EQ(a.Deviation, 0);
  // A full half circle cannot be one quadratic within 1 unit.
  a = ApproximateCubicByQuadratic({{0, 0}, {0, 133}, {200, 133}, {200, 0}}, 1);
  EXPECT_FALSE(a.Found);
  EXPECT_GT(CubicQuadraticDeviation({{0, 0}, {100, 200}, {200, 0}}, {{0, 0}, {0, 133}, {200, 133}, {200, 0}}, 1), 1);
}

TEST(BezierRecords, QuadraticPieceCounts) {
  struct Case {
    TBezierCubic cubic;
    double tolerance;
    int pieces;
  };
  const double k = 0.5522847498;  // quarter circle
  const Case cases[] = {
      {TBezierCubic::FromQuadratic({0, 0}, {100, 200}, {300, 0}), 0.5, 1},
      {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 1, 1},
      {{{0, 0}, {0, 133}, {200, 133}, {200, 0}}, 1e-9, 21},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cubic.QuadraticPieceCount(c.tolerance), c.pieces);
  // Quarter circles: more pieces for a larger radius or a tighter tolerance, never fewer.
  int previous = 0;
  for (double r : {10.0, 100.0, 1000.0, 10000.0}) {
    const TBezierCubic quarter{{r, 0}, {r, k * r}, {k * r, r}, {0, r}};
    const int n = quarter.QuadraticPieceCount(0.5);
    EXPECT_GE(n, previous) << r;
    EXPECT_LE(n, 20);
    previous = n;
  }
  EXPECT_GT(previous, 1);
  const TBezierCubic quarter{{500, 0}, {500, k * 500}, {k * 500, 500}, {0, 500}};
  EXPECT_LE(quarter.QuadraticPieceCount(2), quarter.QuadraticPieceCount(0.1));
}

// The largest distance from the cubic to the polyline through dense samples of
// the converted quadratic pieces.
double MaxDeviation(const TBezierCubic& aCubic, const std::vector<TQuadraticOutlinePoint>& aPoints) {
  std::vector<TCoordinatePoint> poly;
  for (size_t i = 0; i < aPoints.size(); i += 2) {
    const TCoordinatePoint start = aPoints[i].Point;
    const TCoordinatePoint control = aPoints[i + 1].Point;
    const TCoordinatePoint next = i + 2 < aPoints.size() ? aPoints[i + 2].Point : aCubic.PointD;
    for (int s = 0; s < 200; ++s) poly.push_back(QuadraticBezierPoint(start, control, next, s / 200.0));
  }
  poly.push_back(aCubic.PointD);
  double worst = 0;
  for (int s = 0; s <= 400; ++s) {
    const TCoordinatePoint p = CubicBezierPoint(aCubic, s / 400.0);
    double best = 1e300;
    for (size_t j = 1; j < poly.size(); ++j)
      best = std::min(best, TI::DistancePointToLineEx(p, TLineDouble{poly[j - 1], poly[j]}));
    worst = std::max(worst, best);
  }
  return worst;
}

TEST(BezierRecords, CubicToQuadraticConversion) {
  const double k = 0.5522847498;
  const TBezierCubic quarter{{1000, 0}, {1000, k * 1000}, {k * 1000, 1000}, {0, 1000}};
  std::vector<TQuadraticOutlinePoint> pts;
  CubicAsQuadraticPoints(quarter, 0.5, pts);
  ASSERT_GE(pts.size(), 4u);
  ASSERT_EQ(pts.size() % 2, 0u);
  for (size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(pts[i].OnCurve, i % 2 == 0);
  ExpectPoint(pts[0].Point, 1000, 0);
  EXPECT_EQ(static_cast<int>(pts.size() / 2), quarter.QuadraticPieceCount(0.5));
  EXPECT_LT(MaxDeviation(quarter, pts), 0.5 + 0.1);

  // An S curve is split at its inflection: no piece crosses it.
  const TBezierCubic s{{0, 0}, {80, 150}, {30, -100}, {100, 0}};
  TExtremes infl;
  ASSERT_TRUE(FindCubicInflections(s, infl));
  const TCoordinatePoint inflection = CubicBezierPoint(s, infl[0]);
  std::vector<TQuadraticOutlinePoint> sp;
  CubicAsQuadraticPoints(s, 1, sp);
  bool startsAtInflection = false;
  for (size_t i = 0; i < sp.size(); i += 2)
    if (TI::DistanceBetweenPoints(sp[i].Point, inflection) < 1e-6) startsAtInflection = true;
  EXPECT_TRUE(startsAtInflection);
  EXPECT_LT(MaxDeviation(s, sp), 1.1);

  std::vector<TQuadraticOutlinePoint> fixed;
  CubicAsQuadraticPiecesPoints(quarter, 0.5, 3, fixed);
  ASSERT_EQ(fixed.size(), 6u);
  ExpectPoint(fixed[2].Point, CubicBezierPoint(quarter, 1.0 / 3).X, CubicBezierPoint(quarter, 1.0 / 3).Y, 1e-9);
  ExpectPoint(fixed[4].Point, CubicBezierPoint(quarter, 2.0 / 3).X, CubicBezierPoint(quarter, 2.0 / 3).Y, 1e-9);

  std::vector<TQuadraticOutlinePoint> line;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CubicAsQuadraticPoints({{0, 0}, {nan, 1}, {2, 2}, {3, 3}}, 1, line);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_TRUE(line[0].OnCurve);
}

// The conversion's shortcuts (piece counts from a known count, pieces kept
// from the count for the second pass) against the plain search on a thread
// that has counted nothing yet.
TEST(BezierRecords, PieceCountShortcutsGiveTheSearchedResults) {
  const double k = 0.5522847498;
  std::vector<TBezierCubic> cubics;
  for (double r : {10.0, 300.0, 2000.0}) cubics.push_back({{r, 0}, {r, k * r}, {k * r, r}, {0, r}});
  cubics.push_back({{0, 0}, {0, 133}, {200, 133}, {200, 0}});
  cubics.push_back({{0, 0}, {80, 150}, {30, -100}, {100, 0}});
  cubics.push_back({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  cubics.push_back({{5, 5}, {5.01, 5.02}, {5.03, 5.01}, {5.04, 5}});
  cubics.push_back({{112, 0}, {112, 180.5}, {241.25, 312}, {420, 312}});
  const double tolerances[] = {0.5, 0.1, 1e-9};
  struct TExpected {
    int32_t Count;
    std::vector<TQuadraticOutlinePoint> Points;
  };
  std::vector<TExpected> expected;
  std::thread([&] {
    for (const TBezierCubic& c : cubics)
      for (double tol : tolerances) {
        TExpected e;
        e.Count = c.QuadraticPieceCount(tol);
        CubicAsQuadraticPiecesPoints(c, tol, e.Count, e.Points);
        expected.push_back(e);
      }
  }).join();
  auto samePoints = [](const std::vector<TQuadraticOutlinePoint>& a, const std::vector<TQuadraticOutlinePoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].Point.X != b[i].Point.X || a[i].Point.Y != b[i].Point.Y || a[i].OnCurve != b[i].OnCurve) return false;
    return true;
  };
  size_t e = 0;
  for (size_t c = 0; c < cubics.size(); ++c)
    for (double tol : tolerances) {
      const TExpected& want = expected[e++];
      for (int32_t floor : {0, 1, 2, 3, 5, 20, 21, 25})
        EXPECT_EQ(cubics[c].QuadraticPieceCountAtLeast(tol, floor), std::max(floor, want.Count))
            << "cubic " << c << " tolerance " << tol << " floor " << floor;
      // Counted on this thread first: the pieces come from that count.
      EXPECT_EQ(cubics[c].QuadraticPieceCount(tol), want.Count);
      std::vector<TQuadraticOutlinePoint> points;
      CubicAsQuadraticPiecesPoints(cubics[c], tol, want.Count, points);
      EXPECT_TRUE(samePoints(points, want.Points)) << "cubic " << c << " tolerance " << tol;
      // Another count than the one found: computed afresh.
      points.clear();
      std::vector<TQuadraticOutlinePoint> fresh;
      CubicAsQuadraticPiecesPoints(cubics[c], tol, want.Count + 1, points);
      std::thread([&] { CubicAsQuadraticPiecesPoints(cubics[c], tol, want.Count + 1, fresh); }).join();
      EXPECT_TRUE(samePoints(points, fresh)) << "cubic " << c << " tolerance " << tol;
    }
}

// TestMargin tells what Find would report: nothing, a distance at the
// margin, or one below it; also at the exact margin and outside the curve's box.
TEST(BezierRecords, NearestPointMarginTestMatchesFind) {
  const TBezierQuadratic curves[] = {
      {{0, 0}, {50, 0.2}, {100, 0}},    // taken as its chord
      {{0, 0}, {50, 100}, {100, 0}},    // arch
      {{0, 0}, {0, 0}, {100, 40}},      // control on the start
      {{3, 3}, {3.01, 3.02}, {3.02, 3}},  // tiny
      {{-200, 50}, {400, -300}, {10, 90}},
  };
  std::vector<TCoordinatePoint> points;
  for (double x = -20; x <= 120; x += 3.7)
    for (double y = -20; y <= 70; y += 2.9) points.push_back({x, y});
  points.push_back({30, 0.5});   // 0.5 exactly from the chord of the first curve
  points.push_back({30, -0.5});
  points.push_back({1000, 1000});
  for (const TBezierQuadratic& q : curves) {
    const TQuadraticNearestPoints nearest(q);
    for (double margin : {0.5, 3.0, 40.0, -1.0})
      for (const TCoordinatePoint& p : points) {
        const TNearestPointOnBezierQuadraticResult r = TI::FindNearestPointOnBezierMargin(q, p, 0, 1, margin, {});
        const auto want = !r.Found ? TQuadraticNearestPoints::mtOutside
                          : r.Distance < margin ? TQuadraticNearestPoints::mtInside
                                                : TQuadraticNearestPoints::mtOnMargin;
        EXPECT_EQ(nearest.TestMargin(p, margin), want) << p.X << ", " << p.Y << " margin " << margin;
      }
  }
  const TQuadraticNearestPoints chord(curves[0]);
  EXPECT_EQ(chord.TestMargin({30, 0.5}, 0.5), TQuadraticNearestPoints::mtOnMargin);
  EXPECT_EQ(chord.TestMargin({30, 0.25}, 0.5), TQuadraticNearestPoints::mtInside);
  EXPECT_EQ(chord.TestMargin({30, 0.75}, 0.5), TQuadraticNearestPoints::mtOutside);
}

// The margin test takes most points through cube roots of a bounded error
// and only those it cannot tell through the root finder itself: points
// along the normals of curves at the margin, a hair and a little inside and
// outside it, points where one term of the root formula nearly vanishes (the
// finder then drops it) and points inside the evolute (three real roots),
// all told as Find tells them.
TEST(BezierRecords, NearestPointMarginTestMatchesFindNearTheMargin) {
  const TBezierQuadratic curves[] = {
      {{0, 0}, {50, 100}, {100, 0}},
      {{112, 0}, {112, 150}, {300, 312}},
      {{1500, -700}, {2400, 900}, {-300, 1200}},
      {{10, 10}, {14, 13}, {11, 19}},
      {{0, 0}, {400, 2}, {800, 40}},
  };
  for (const TBezierQuadratic& q : curves) {
    const TQuadraticNearestPoints nearest(q);
    std::vector<TCoordinatePoint> points;
    for (int i = 0; i <= 200; ++i) {
      const double t = i / 200.0;
      const double u = 1 - t;
      const TCoordinatePoint at{u * u * q.PointA.X + 2 * t * u * q.PointB.X + t * t * q.PointC.X,
                                u * u * q.PointA.Y + 2 * t * u * q.PointB.Y + t * t * q.PointC.Y};
      double dx = 2 * (u * (q.PointB.X - q.PointA.X) + t * (q.PointC.X - q.PointB.X));
      double dy = 2 * (u * (q.PointB.Y - q.PointA.Y) + t * (q.PointC.Y - q.PointB.Y));
      const double len = std::hypot(dx, dy);
      if (len == 0) continue;
      dx /= len;
      dy /= len;
      for (double side : {-1.0, 1.0})
        for (double off : {0.0, 0.2, 0.5 - 1e-3, 0.5 - 1e-9, 0.5, 0.5 + 1e-9, 0.5 + 1e-3, 0.9, 40.0})
          points.push_back({at.X - side * dy * off, at.Y + side * dx * off});
    }
    // A grid over the curve's box and around it, fine enough to cross the
    // bands where a cube root of the formula is dropped.
    const double left = std::min({q.PointA.X, q.PointB.X, q.PointC.X}) - 5;
    const double right = std::max({q.PointA.X, q.PointB.X, q.PointC.X}) + 5;
    const double bottom = std::min({q.PointA.Y, q.PointB.Y, q.PointC.Y}) - 5;
    const double top = std::max({q.PointA.Y, q.PointB.Y, q.PointC.Y}) + 5;
    for (int i = 0; i <= 300; ++i)
      for (int j = 0; j <= 300; ++j)
        points.push_back({left + (right - left) * i / 300.0, bottom + (top - bottom) * j / 300.0});
    int mismatches = 0;
    for (double margin : {0.5, 3.0, 40.0}) {
      std::vector<TQuadraticNearestPoints::TMarginTest> wants;
      for (const TCoordinatePoint& p : points) {
        const TNearestPointOnBezierQuadraticResult r = TI::FindNearestPointOnBezierMargin(q, p, 0, 1, margin, {});
        const auto want = !r.Found ? TQuadraticNearestPoints::mtOutside
                          : r.Distance < margin ? TQuadraticNearestPoints::mtInside
                                                : TQuadraticNearestPoints::mtOnMargin;
        wants.push_back(want);
        if (nearest.TestMargin(p, margin) != want && ++mismatches <= 10)
          ADD_FAILURE() << q.PointB.X << ": " << p.X << ", " << p.Y << " margin " << margin;
      }
      // The same points two at a time, each beside its neighbour in the list.
      for (size_t i = 0; i + 1 < points.size(); i += 2) {
        const auto tests = nearest.TestMarginPair(points[i], points[i + 1], margin);
        for (size_t k = 0; k < 2; ++k)
          if (tests[k] != wants[i + k] && ++mismatches <= 10)
            ADD_FAILURE() << q.PointB.X << ": pair " << points[i + k].X << ", " << points[i + k].Y << " margin "
                          << margin;
      }
      // Runs of nine points (four, four and one at a time): the first answer
      // that is not inside, as the points tested one by one give it.
      std::vector<double> xs, ys;
      for (const TCoordinatePoint& p : points) {
        xs.push_back(p.X);
        ys.push_back(p.Y);
      }
      for (size_t i = 0; i + 9 <= points.size(); i += 5) {
        auto want = TQuadraticNearestPoints::mtInside;
        for (size_t k = i; k < i + 9 && want == TQuadraticNearestPoints::mtInside; ++k) want = wants[k];
        if (nearest.FirstNotInside(xs.data() + i, ys.data() + i, 9, margin) != want && ++mismatches <= 10)
          ADD_FAILURE() << q.PointB.X << ": run from " << points[i].X << ", " << points[i].Y << " margin " << margin;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace vc
