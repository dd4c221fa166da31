/*
 * Tests two stages of outline handling: turning contours into integer device polygons, and merging
 * runs of Bezier pieces into fewer curves within a tolerance. The polygon tests feed point lists
 * to AddOutlines and read the shared vertex array back through the per-polygon counts. The
 * optimiser tests build a run or a whole contour, optimise it in place, and check its point count,
 * its text or its distance from a known shape. Circles and short hand-made outlines serve as input
 * because their extremes and distances can be worked out on paper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/intersecting.h"
#include "geometry/contour.h"
#include "geometry/poly_poly_gon_unit.h"
#include "contour_shape.h"
#include "owning_point_list.h"

namespace vc {
namespace {

TCoordinatePoint P(double x, double y) { return CoordinatePoint(x, y); }

// A point list that keeps its points alive.
struct TOwnedPoints {
  // Each point is a separate heap object, so its address in the list stays valid when the vector
  // reallocates.
  std::vector<std::unique_ptr<TTrueTypePoint>> store;
  TOutlinePointList list{TBezierCurve::bcQuadraticTTF};
  TOwnedPoints(std::initializer_list<TPt> aPoints) {
    for (const TPt& p : aPoints) Add(p.x, p.y, p.on);
  }
  void Add(double x, double y, bool on) {
    store.push_back(std::make_unique<TTrueTypePoint>(CoordinatePoint(x, y), on));
    list.Add(store.back().get());
  }
};

// The quadratic circle of eight on-curve extremes and diagonals, radius r.
TOwnedPoints QuadraticCircle(double r) {
  // Each control sits where the tangents of its two neighbours meet: for r = 500, k is about 207.1
  // and d about 353.6. The points run from the bottom over the left side to the top, which is
  // clockwise with y up.
  const double k = std::tan(M_PI / 8) * r;
  const double d = r / std::sqrt(2.0);
  return TOwnedPoints{{0, -r, true}, {-k, -r, false}, {-d, -d, true}, {-r, -k, false}, {-r, 0, true},
                      {-r, k, false}, {-d, d, true},  {-k, r, false},  {0, r, true},   {k, r, false},
                      {d, d, true},   {r, k, false},  {r, 0, true},    {r, -k, false}, {d, -d, true},
                      {k, -r, false}};
}

// Polygons lie back to back in PolysArray, so the start is the sum of the earlier counts: with
// counts 2 and 4, polygon 1 covers entries 2 to 5. aIndex must be below the number of polygons.
std::vector<TPoint> Polygon(const TPolyPolyGon& aPoly, int32_t aIndex) {
  int32_t start = 0;
  for (int32_t i = 0; i < aIndex; ++i) start += aPoly.PolyCountsArray[static_cast<size_t>(i)];
  return {aPoly.PolysArray.begin() + start,
          aPoly.PolysArray.begin() + start + aPoly.PolyCountsArray[static_cast<size_t>(aIndex)]};
}

TEST(PolyPolyGon, StartsEmptyAndClears) {
  TPolyPolyGon poly;
  EXPECT_EQ(poly.NumberOfPolygons(), 0);
  EXPECT_EQ(poly.FBufferSize, 0);
  EXPECT_FALSE(poly.CalculateExactBounding);
  EXPECT_DOUBLE_EQ(poly.MinScale, 1.0);
  TOwnedPoints square{{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}};
  poly.AddOutlines(square.list, 1);
  EXPECT_EQ(poly.NumberOfPolygons(), 1);
  EXPECT_EQ(poly.FBufferSize, 5000);
  poly.Clear();
  EXPECT_EQ(poly.NumberOfPolygons(), 0);
  EXPECT_EQ(poly.NumberOfPoints, 0);
  EXPECT_EQ(poly.FBufferSize, 0);
  EXPECT_TRUE(poly.PolysArray.empty());
  EXPECT_TRUE(poly.PolyCountsArray.empty());
}

TEST(PolyPolyGon, StoresEachOnCurvePointOnce) {
  TPolyPolyGon poly;
  TOwnedPoints two{{3, 4, true}, {20, 4, true}};
  poly.AddOutlines(two.list, 1);
  ASSERT_EQ(poly.NumberOfPolygons(), 1);
  // Device y grows downwards, so (3, 4) is stored as (3, -4). The start point is not repeated at
  // the end.
  EXPECT_EQ(Polygon(poly, 0), (std::vector<TPoint>{{3, -4}, {20, -4}}));

  TOwnedPoints square{{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}};
  poly.AddOutlines(square.list, 1);
  ASSERT_EQ(poly.NumberOfPolygons(), 2);
  EXPECT_EQ(Polygon(poly, 1), (std::vector<TPoint>{{0, 0}, {0, -10}, {10, -10}, {10, 0}}));
  // Closing raises the count of the last polygon from 4 to 5. The appended vertex equals the first
  // entry of the whole array, (3, -4), which belongs to polygon 0.
  poly.CloseOutline();
  EXPECT_EQ(poly.PolyCountsArray.back(), 5);
  EXPECT_EQ(poly.PolysArray[static_cast<size_t>(poly.NumberOfPoints - 1)], (TPoint{3, -4}));
}

TEST(PolyPolyGon, ShortPolygonsAreDroppedCoincidentOnesKept) {
  TPolyPolyGon poly;
  TOwnedPoints one{{5, 5, true}};
  poly.AddOutlines(one.list, 1);
  EXPECT_EQ(poly.NumberOfPolygons(), 0);
  // An on-curve point with a control point on top of it stores only its start.
  TOwnedPoints lone{{5, 5, true}, {5.2, 5.1, false}};
  poly.AddOutlines(lone.list, 1);
  EXPECT_EQ(poly.NumberOfPolygons(), 0);
  // Dropping a polygon must also take back its stored vertex; otherwise the next polygon would
  // begin at the wrong offset.
  EXPECT_EQ(poly.NumberOfPoints, 0);
  // Two points that round to the same integer still form a polygon.
  TOwnedPoints same{{0.2, 0.1, true}, {0.3, 0.4, true}};
  poly.AddOutlines(same.list, 1);
  ASSERT_EQ(poly.NumberOfPolygons(), 1);
  EXPECT_EQ(Polygon(poly, 0), (std::vector<TPoint>{{0, 0}, {0, 0}}));
  poly.CloseOutline();
  EXPECT_EQ(poly.PolyCountsArray[0], 3);
}

TEST(PolyPolyGon, OffCurveOnlyContourStartsAtMidpointOfFirstAndLast) {
  TPolyPolyGon poly;
  // The last control (50, -50) and the first (-50, -50) average to (0, -50), which serves as the
  // start since no point lies on the curve.
  TOwnedPoints circle{{-50, -50, false}, {-50, 50, false}, {50, 50, false}, {50, -50, false}};
  poly.AddOutlines(circle.list, 1);
  ASSERT_EQ(poly.NumberOfPolygons(), 1);
  EXPECT_EQ(poly.PolysArray[0], (TPoint{0, 50}));  // (0, -50) with y flipped
  const auto vertices = Polygon(poly, 0);
  EXPECT_GT(vertices.size(), 16u);
  for (const TPoint& v : vertices) {
    // The four implied curves stay inside the control square and outside the inscribed diamond.
    EXPECT_LE(std::abs(v.X), 50);
    EXPECT_LE(std::abs(v.Y), 50);
    EXPECT_GE(std::abs(v.X) + std::abs(v.Y), 49);
  }
}

TEST(PolyPolyGon, FlattenedCircleFollowsTheCurve) {
  const double r = 500;
  TOwnedPoints circle = QuadraticCircle(r);
  for (double density : {1.0, 0.1}) {
    TPolyPolyGon poly;
    poly.MinScale = 0.1;
    poly.AddOutlines(circle.list, density);
    ASSERT_EQ(poly.NumberOfPolygons(), 1);
    const auto v = Polygon(poly, 0);
    double maxGap = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const double d = std::hypot(v[i].X, v[i].Y);
      // The quadratic arcs bulge out by up to 0.32% of the radius; rounding adds 0.71.
      EXPECT_GE(d, r - 1) << i;
      EXPECT_LE(d, r * 1.0032 + 1) << i;
      // The modulo includes the gap from the last vertex back to the first, since the polygon is
      // stored open.
      const TPoint& w = v[(i + 1) % v.size()];
      maxGap = std::max(maxGap, std::hypot(w.X - v[i].X, w.Y - v[i].Y));
    }
    // Flat enough chords at density 1; a coarser polygon at 0.1 (chords up to ten units).
    EXPECT_LT(maxGap, density == 1.0 ? 6.0 : 30.0) << density;
    EXPECT_GT(v.size(), density == 1.0 ? 500u : 60u) << density;
  }
}

TEST(PolyPolyGon, DeviceTransform) {
  // An x of 0.6 exposes the order of steps: scaled before rounding it would give 100 + 2 * 10.6 =
  // 121.2, hence 121 and not 122. The second point gives 100 + 2 * 20 = 140 and 200 - 2 * 15 =
  // 170.
  TOwnedPoints two{{0.6, 2, true}, {10, 20, true}};
  TPolyPolyGon poly;
  poly.Origin = {100, 200};
  poly.Scale = 2;
  poly.OffsetX = 10;
  poly.OffsetY = -5;
  poly.AddOutlines(two.list, 1);
  // (0.6, 2) rounds to (1, 2) first: (100 + 2 * 11, 200 - 2 * -3).
  EXPECT_EQ(Polygon(poly, 0), (std::vector<TPoint>{{122, 206}, {140, 170}}));

  TPolyPolyGon swapped;
  // The point (10, 20) becomes (60, 10) and then (30, 10). The old x adds nothing to the new one:
  // with it the result would be (10 + 60) / 2 = 35.
  swapped.scale01 = 1;
  swapped.scale10 = 3;
  swapped.xscale = 0.5;
  swapped.AddOutlines(two.list, 1);
  // (x, y) -> (3y, x), then x * 0.5; y flipped on the device.
  EXPECT_EQ(Polygon(swapped, 0), (std::vector<TPoint>{{3, -1}, {30, -10}}));
}

TEST(PolyPolyGon, BufferGrowsInSteps) {
  TOwnedPoints many{};
  for (int i = 0; i < 6000; ++i) many.Add(i, (i % 2) * 3, true);
  TPolyPolyGon poly;
  poly.AddOutlines(many.list, 1);
  EXPECT_EQ(poly.NumberOfPoints, 6000);
  // 6000 points exceed the first 5000 entries, so a second step is added, and the points must
  // survive the growth as one polygon.
  EXPECT_EQ(poly.FBufferSize, 10000);
  EXPECT_EQ(poly.PolyCountsArray, std::vector<int32_t>{6000});
}

TEST(PolyPolyGon, BoundingRectIncludesCurveExtremes) {
  // The control at y = 100 is not on the curve. The arc peaks at t = 0.5 with y = 0.5 * 100 = 50,
  // and Bottom, the largest y, must report that.
  TOwnedPoints bump{{0, 0, true}, {50.5, 100, false}, {101, 0, true}};
  TPolyPolyGon poly;
  const TDoubleRect r = poly.CalculateBoundingRect(bump.list);
  EXPECT_TRUE(poly.CalculateExactBounding);
  EXPECT_NEAR(r.Left, 0, 1e-9);
  EXPECT_NEAR(r.Right, 101, 1e-9);
  EXPECT_NEAR(r.Top, 0, 1e-9);
  EXPECT_NEAR(r.Bottom, 50, 1e-3);
  EXPECT_EQ(poly.NumberOfPoints, 0);

  TOwnedPoints circle = QuadraticCircle(300);
  const TDoubleRect c = poly.CalculateBoundingRect(circle.list);
  for (double v : {-c.Left, -c.Top, c.Right, c.Bottom}) EXPECT_NEAR(v, 300, 1e-6);
}

TEST(PolyPolyGon, NonFiniteInputEndsTheWalk) {
  const double inf = std::numeric_limits<double>::infinity();
  // Step counts derived from infinite or NaN coordinates could keep a walk going without end. What
  // is drawn before the bad point is left open, so the checks set upper limits instead of exact
  // counts.
  TOwnedPoints bad{{0, 0, true}, {inf, 5, false}, {1e300, -1e300, true}, {std::nan(""), 0, false}};
  TPolyPolyGon poly;
  poly.CalculateExactBounding = true;
  poly.AddOutlines(bad.list, 1);
  EXPECT_LE(poly.NumberOfPolygons(), 1);
  EXPECT_LT(poly.NumberOfPoints, 1000);
}


// ---- runs of the outline optimiser ------------------------------------------------

TEST(OutlineSegment, BreakPoints) {
  struct Case {
    // c is the point under test, a and e are its neighbours. In the last case the lengths are
    // about 7.8 and 133.6, a ratio of 17.
    TCoordinatePoint a, c, e;
    bool expected;
  } cases[] = {
      {{0, 0}, {50, 60}, {100, 0}, true},     // extreme in y
      {{0, 0}, {50, 40}, {100, 100}, false},  // between both
      {{0, 0}, {0.05, 0.05}, {100, 100}, true},
      {{0, 0}, {0, 40}, {100, 100}, true},    // level in x with one neighbour only
      {{0, 0}, {5, 6}, {100, 100}, true},     // segment lengths differ more than tenfold
  };
  for (const Case& c : cases) EXPECT_EQ(IsOutlineBreakPoint(c.a, c.c, c.e), c.expected) << c.c.X << "," << c.c.Y;
}

TEST(OutlineSegment, MergesQuadraticQuarterCircle) {
  // A quarter circle of radius 500 drawn with four quadratic pieces.
  const double r = 500;
  TOutlineSegment run(TBezierCurve::bcQuadraticTTF);
  for (int k = 0; k <= 8; ++k) {
    const double a = k * M_PI / 16;
    // Odd k are controls at r / cos(11.25 degrees), about 509.8, where the tangents of on-curve
    // points 22.5 degrees apart meet. Such a piece strays from the circle by only about 0.1, so
    // the 2.5 allowed below is nearly all for the merge.
    const double rr = (k % 2) ? r / std::cos(M_PI / 16) : r;
    TTrueTypePoint p(CoordinatePoint(rr * std::cos(a), rr * std::sin(a)), k % 2 == 0);
    run.AddPoint(p);
  }
  ASSERT_EQ(run.Count(), 9);
  run.OptimizeSegment(2.0);
  EXPECT_LT(run.Count(), 9);
  EXPECT_TRUE(run.PointAt(0).Coordinate.IsEqual({r, 0}));
  EXPECT_TRUE(run.PointAt(run.Count() - 1).Coordinate.IsEqual({0, r}))
      << run.PointAt(run.Count() - 1).Coordinate.X << " " << run.PointAt(run.Count() - 1).Coordinate.Y << " "
      << run.Count();
  // The merged curves (consecutive controls imply an on-curve point between
  // them) stay close to the circle.
  for (int32_t i = 1; i + 1 < run.Count(); ++i) {
    const TTrueTypePoint& c = run.PointAt(i);
    if (c.OnCurve) continue;
    const TTrueTypePoint& a = run.PointAt(i - 1);
    const TTrueTypePoint& b = run.PointAt(i + 1);
    const TCoordinatePoint start = a.OnCurve ? a.Coordinate : MidPoint(a.Coordinate, c.Coordinate);
    const TCoordinatePoint end = b.OnCurve ? b.Coordinate : MidPoint(c.Coordinate, b.Coordinate);
    for (int s = 0; s <= 20; ++s) {
      const TCoordinatePoint pt = QuadraticBezierPoint(start, c.Coordinate, end, s / 20.0);
      EXPECT_NEAR(std::hypot(pt.X, pt.Y), r, 2.5);
    }
  }
  // A run of fewer than five points stays as it is.
  TOutlineSegment shortRun(TBezierCurve::bcQuadraticTTF);
  for (int k = 0; k < 3; ++k) shortRun.AddPoint(TTrueTypePoint(CoordinatePoint(k * 10, k % 2), k != 1));
  shortRun.OptimizeSegment(100);
  EXPECT_EQ(shortRun.Count(), 3);
}

TEST(OutlineSegment, MergesASplitCubic) {
  const TBezierCubic original{{0, 0}, {100, 20}, {260, 120}, {300, 300}};
  const auto s = SplitCubicAt(original, 0.4);
  TOutlineSegment run(TBezierCurve::bcCubicCFF);
  // The split yields two cubics that share the split point, seven points in all, with indexes 0, 3
  // and 6 on the curve.
  for (int k = 0; k < 7; ++k) run.AddPoint(TTrueTypePoint(s[k], k % 3 == 0));
  run.OptimizeSegment(1.0);
  ASSERT_EQ(run.Count(), 4);
  const TBezierCubic merged{run.PointAt(0).Coordinate, run.PointAt(1).Coordinate, run.PointAt(2).Coordinate,
                            run.PointAt(3).Coordinate};
  for (int i = 0; i <= 20; ++i) {
    // The merged cubic need not run at the same speed as the original, so each sample is compared
    // with the nearest point and not with the point at equal t.
    const auto r = TIntersecting::FindNearestPointOnBezierCubicMargin(original, CubicBezierPoint(merged, i / 20.0),
                                                                      0, 1, -1, {});
    EXPECT_LT(r.Distance, 1.0);
  }
}

TEST(OutlineSegment, CopiesAndContourOutput) {
  TOutlineSegment run(TBezierCurve::bcQuadraticTTF);
  TTrueTypePoint a(CoordinatePoint(1, 2), true);
  run.AddPoint(a);
  run.AddPoint(TTrueTypePoint(CoordinatePoint(3, 4), false));
  run.AddFirst();
  EXPECT_EQ(run.Count(), 3);
  // AddPoint and AddFirst store copies that keep the node id, so a point in a run can still be
  // traced to its source.
  EXPECT_EQ(run.PointAt(0).NodeId(), a.NodeId());
  EXPECT_EQ(run.PointAt(2).NodeId(), a.NodeId());
  EXPECT_NE(&run.PointAt(0), &a);
  TOutlineSegment copy(TBezierCurve::bcQuadraticTTF);
  copy.AddSegment(run);
  copy.Assign(run);
  EXPECT_EQ(copy.Count(), 3);
  TOwningPointList contour(TBezierCurve::bcQuadraticTTF);
  run.AddToContour(contour);
  // The last point of a run is not written. Here it repeats the first one, and writing it would
  // double the start of the contour.
  EXPECT_EQ(contour.Text(), "on(1,2) off(3,4)");
  EXPECT_FALSE(TOutlineSegment(TBezierCurve::bcCubicCFF).IsEmpty() == false);
}

// The quadratic circle of radius r with aSegments on-curve points (every
// 360 / aSegments degrees) and the controls where their tangents meet.
std::unique_ptr<TContour> QuadraticCircleContour(double r, int aSegments) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  const double step = 2 * M_PI / aSegments;
  // Each step adds one on-curve point and one control, so 16 segments give 32 points, with the
  // four extremes at k = 0, 4, 8 and 12.
  for (int k = 0; k < aSegments; ++k) {
    const double a = k * step;
    c->AddNewPointDouble(r * std::cos(a), r * std::sin(a), true);
    const double rc = r / std::cos(step / 2);
    c->AddNewPointDouble(rc * std::cos(a + step / 2), rc * std::sin(a + step / 2), false);
  }
  return c;
}

bool HasOnCurvePoint(const TContour& c, const TCoordinatePoint& aAt, double aTolerance) {
  return std::any_of(c.begin(), c.end(), [&](const TTrueTypePoint* p) {
    return p->OnCurve && PointDistance(p->Coordinate, aAt) <= aTolerance;
  });
}

TEST(OutlineOptimizer, QuadraticCircleMergesWithinQuarters) {
  const double r = 500;
  auto c = QuadraticCircleContour(r, 16);
  c->OptimizeContour(1.0, false);
  EXPECT_LT(c->Count(), 32);
  EXPECT_GE(c->Count(), 8);  // one curve per quarter at least
  for (const TCoordinatePoint& e : {P(r, 0), P(0, r), P(-r, 0), P(0, -r)})
    EXPECT_TRUE(HasOnCurvePoint(*c, e, 1e-6)) << e.X << "," << e.Y;
  for (const TCoordinatePoint& p : Polyline(*c, 50)) EXPECT_NEAR(std::hypot(p.X, p.Y), r, 2.5);
  EXPECT_TRUE(AllFinite(*c));
}

TEST(OutlineOptimizer, ShortStraightBetweenCurves) {
  // curve, straight (100, 0) - (104, y), curve, closed by a line across the top.
  auto make = [](double y) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TPt& p : std::vector<TPt>{{0, 100, true}, {0, 0, false}, {100, 0, true}, {104, y, true},
                                         {204, 0, false}, {204, 100, true}})
      c->AddNewPointDouble(p.x, p.y, p.on);
    return c;
  };
  // Exactly horizontal while the far ends lie above: it stays.
  auto level = make(0);
  level->OptimizeContour(2, false);
  EXPECT_TRUE(HasOnCurvePoint(*level, P(100, 0), 1e-9));
  EXPECT_TRUE(HasOnCurvePoint(*level, P(104, 0), 1e-9));
  // Slightly tilted and within the tolerance: collapsed to one point.
  auto tilted = make(0.5);
  tilted->OptimizeContour(2, false);
  EXPECT_FALSE(HasOnCurvePoint(*tilted, P(100, 0), 0.01));
  EXPECT_FALSE(HasOnCurvePoint(*tilted, P(104, 0.5), 0.01));
  EXPECT_LT(OutlineDistance(*make(0.5), *tilted), 2.5);
}

TEST(OutlineOptimizer, CubicContourIsRebuiltFromAnOnCurvePoint) {
  TContour c(TBezierCurve::bcCubicCFF);
  c.AsEllipse(0, 0, 300, 200);
  TContour original(TBezierCurve::bcCubicCFF);
  original.Assign(c);
  // Rotating by one puts a control first, so the optimiser has to find an on-curve start by
  // itself.
  c.SetFirstPoint(1);
  ASSERT_FALSE(c[0]->OnCurve);
  c.OptimizeContour(1, false);
  EXPECT_TRUE(c[0]->OnCurve);
  EXPECT_LT(OutlineDistance(original, c), 1.0);
  // Its four quarters meet at extremes, which the merge keeps.
  EXPECT_EQ(c.Count(), 12);
}

// Nothing merges (a corner at (100, 0)), so the run keeps its own points,
// cleaned of the control that hugs its chord.
TEST(OutlineSegment, UnmergedRunKeepsItsCleanedPoints) {
  TOutlineSegment run(TBezierCurve::bcQuadraticTTF);
  for (const TPt& p : std::vector<TPt>{{0, 0, true}, {50, 0.3, false}, {100, 0, true}, {100, 50, false},
                                       {150, 100, true}, {210, 150, false}, {200, 200, true}})
    run.AddPoint(TTrueTypePoint(CoordinatePoint(p.x, p.y), p.on));
  // The id is read at index 2 and expected at index 1 afterwards, because the control (50, 0.3),
  // only 0.3 away from its chord, is removed in front of it.
  const int64_t corner = run.PointAt(2).NodeId();
  run.OptimizeSegment(1);
  TOwningPointList out(TBezierCurve::bcQuadraticTTF);
  run.AddToContour(out);
  // AddToContour leaves out the final point, so it is added by hand to show the whole run in the
  // text.
  out.AddPt(run.PointAt(run.Count() - 1).Coordinate.X, run.PointAt(run.Count() - 1).Coordinate.Y, true);
  EXPECT_EQ(out.Text(), "on(0,0) on(100,0) off(100,50) on(150,100) off(210,150) on(200,200)");
  EXPECT_EQ(run.PointAt(1).NodeId(), corner);
}

TEST(OutlineOptimizer, ToleranceIsClampedAndOpenContoursStay) {
  auto quarter = [](double aTolerance) {
    TOutlineSegment run(TBezierCurve::bcQuadraticTTF);
    for (int k = 0; k <= 8; ++k) {
      const double a = k * M_PI / 16;
      const double rr = (k % 2) ? 200 / std::cos(M_PI / 16) : 200;
      // The y shifts of 0, 0.3 and 0.6 disturb the arc, so the outcome depends on the tolerance.
      run.AddPoint(TTrueTypePoint(CoordinatePoint(rr * std::cos(a), rr * std::sin(a) + 0.3 * (k % 3)), k % 2 == 0));
    }
    run.OptimizeSegment(aTolerance);
    TOwningPointList out(TBezierCurve::bcQuadraticTTF);
    run.AddToContour(out);
    return out.Text();
  };
  // 0.1 must act as 0.25 and 1000 as 500, while the check between them proves that the tolerance
  // does matter inside that range.
  EXPECT_EQ(quarter(0.1), quarter(0.25));
  EXPECT_NE(quarter(0.25), quarter(100));
  EXPECT_EQ(quarter(1000), quarter(500));

  auto open = QuadraticCircleContour(500, 16);
  open->SetClosed(false);
  open->OptimizeContour(1, false);
  EXPECT_EQ(open->Count(), 32);
}

}  // namespace
}  // namespace vc
