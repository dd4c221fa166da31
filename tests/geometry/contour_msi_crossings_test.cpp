#include "geometry/contour_msi_crossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/contour.h"
#include "runtime/utils_exceptions.h"

namespace vc {
namespace {

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;
constexpr TBezierCurve kC = TBezierCurve::bcCubicCFF;

struct P {
  double x, y;
  bool on;
};

std::unique_ptr<TContourMSI> MakeMSI(TBezierCurve aKind, std::initializer_list<P> aPoints) {
  TContour source(aKind);
  for (const P& p : aPoints) source.AddNewPointDouble(p.x, p.y, p.on);
  auto c = std::make_unique<TContourMSI>(aKind);
  c->Assign(source);
  return c;
}

std::unique_ptr<TContourMSI> Square(double x, double y, double s, TBezierCurve aKind = kQ) {
  return MakeMSI(aKind, {{x, y, true}, {x, y + s, true}, {x + s, y + s, true}, {x + s, y, true}});
}

// The index of the point object at aPoint, or -1.
int32_t IndexAt(const TContourMSI& c, const TCoordinatePoint& aPoint) {
  for (int32_t i = 0; i < c.Count(); ++i)
    if (c[i]->Coordinate.IsEqual(aPoint)) return i;
  return -1;
}

// Every connection of every point leads to an equal point of the contour it names.
void ExpectConnectionsConsistent(const TContourMSI& c) {
  for (const TTrueTypePointMSI* p : c)
    for (const auto& item : p->CrossContourPointList.TheList) {
      EXPECT_TRUE(item->Point->Coordinate.IsEqual(p->Coordinate));
      EXPECT_GE(item->Contour->IndexOf(item->Point), 0);
      EXPECT_TRUE(item->Point->IsConnectedWithPoint(p));
    }
}

TEST(ContourMSICrossings, TwoSquaresCrossingAtTwoPoints) {
  auto a = Square(0, 0, 100);
  auto b = Square(50, 50, 100);
  // Before each segment of a, the state still holds what the previous search recorded.
  TContourMSIIterationIntersecting state;
  std::vector<TCoordinatePoint> recorded;
  auto collect = [&] {
    for (const TCoordinatePoint& p : state.TheIntersectingPoints) recorded.push_back(p);
  };
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*a, *b, a->Count() + b->Count() + 20, false, collect, &state));
  EXPECT_EQ(a->Count(), 6);
  EXPECT_EQ(b->Count(), 6);
  for (const TCoordinatePoint& x : {TCoordinatePoint{50, 100}, TCoordinatePoint{100, 50}}) {
    const int32_t ia = IndexAt(*a, x), ib = IndexAt(*b, x);
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    EXPECT_TRUE((*a)[ia]->OnCurve);
    EXPECT_TRUE((*a)[ia]->IsConnectedWithPoint((*b)[ib]));
    EXPECT_TRUE((*b)[ib]->IsConnectedWithPoint((*a)[ia]));
    EXPECT_EQ((*a)[ia]->CrossContourPointList.Count(), 1);
    EXPECT_EQ((*a)[ia]->CrossContourPointList.Get(0)->Contour, b.get());
  }
  EXPECT_EQ(a->NumberOfConnectionsWithContour(b.get()), 2);
  EXPECT_EQ(b->NumberOfConnectionsWithContour(a.get()), 2);
  // The points inserted sit in order on the edges they split.
  EXPECT_EQ(IndexAt(*a, {50, 100}), IndexAt(*a, {0, 100}) + 1);
  EXPECT_EQ(IndexAt(*a, {100, 50}), IndexAt(*a, {100, 100}) + 1);
  // Each crossing was recorded once, by the search that inserted it; the
  // repeated search of the shortened segment records nothing.
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_TRUE(recorded[0].IsEqual({50, 100}));
  EXPECT_TRUE(recorded[1].IsEqual({100, 50}));
  EXPECT_EQ(state.TheIntersectingPoints.Count(), 0);
  ExpectConnectionsConsistent(*a);
  ExpectConnectionsConsistent(*b);

  // A second search finds nothing new.
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*a, *b, 100, false));
  EXPECT_EQ(a->Count(), 6);
  EXPECT_EQ(b->Count(), 6);
  EXPECT_EQ(a->NumberOfConnectionsWithContour(b.get()), 2);
}

TEST(ContourMSICrossings, CornerTouchConnectsWithoutACrossing) {
  auto a = Square(0, 0, 100);
  auto b = Square(100, 100, 50);
  TContourMSIIterationIntersecting state;
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*a, *b, 100, false, {}, &state));
  EXPECT_EQ(a->Count(), 4);
  EXPECT_EQ(b->Count(), 4);
  TTrueTypePointMSI* pa = (*a)[IndexAt(*a, {100, 100})];
  TTrueTypePointMSI* pb = (*b)[IndexAt(*b, {100, 100})];
  EXPECT_TRUE(pa->IsConnectedWithPoint(pb));
  EXPECT_TRUE(pb->IsConnectedWithPoint(pa));
  EXPECT_EQ(pa->CrossContourPointList.Count(), 1);
  EXPECT_EQ(a->NumberOfConnectionsWithContour(b.get()), 1);
  EXPECT_EQ(state.TheIntersectingPoints.Count(), 0);
}

TEST(ContourMSICrossings, CrossingAtALineEndReusesThePoint) {
  auto a = Square(0, 0, 100);
  TTrueTypePointMSI* corner = (*a)[IndexAt(*a, {100, 100})];
  corner->MarkVirtual();
  // A triangle whose first edge runs through the corner (100, 100).
  auto b = MakeMSI(kQ, {{50, 50, true}, {150, 150, true}, {150, 50, true}});
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*a, *b, 100, false));
  EXPECT_FALSE(corner->IsVirtual());
  EXPECT_EQ(IndexAt(*a, {100, 100}), 2);
  const int32_t ib = IndexAt(*b, {100, 100});
  ASSERT_GE(ib, 0);
  EXPECT_TRUE(corner->IsConnectedWithPoint((*b)[ib]));
  // The triangle's bottom edge also crosses the square's right edge at (100, 50).
  ExpectConnectionsConsistent(*a);
  ExpectConnectionsConsistent(*b);
  EXPECT_EQ(a->Count(), 5);  // only the new point at (100, 50)
}

TEST(ContourMSICrossings, CurvesAreSplitAtTheCrossingAndKeepTheirShape) {
  // Quadratic arc from (0, 0) over (50, 100) to (100, 0), closed by its chord.
  const TBezierQuadratic arc{{0, 0}, {50, 100}, {100, 0}};
  auto q = MakeMSI(kQ, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  // A vertical line through x = 30.
  auto cut = MakeMSI(kQ, {{30, -10, true}, {30, 200, true}});
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*cut, *q, 100, true));
  // The arc became (0,0) Q0 X Q1 (100,0) with X near t = 0.3; the chord got (30, 0).
  ASSERT_EQ(q->Count(), 6);
  const TCoordinatePoint q0 = (*q)[1]->Coordinate;
  const double t = q0.Y / 100;  // Q0 = P0 + t (P1 - P0)
  EXPECT_NEAR(t, 0.3, 1e-3);
  const std::array<TCoordinatePoint, 5> split = SplitQuadraticAt(arc, t);
  EXPECT_TRUE(q0.IsEqual(split[1]));
  EXPECT_FALSE((*q)[1]->OnCurve);
  EXPECT_TRUE((*q)[2]->OnCurve);
  // The node is the crossing point found, (30, 42), not the curve point at t.
  EXPECT_NEAR((*q)[2]->Coordinate.X, 30, 1e-3);
  EXPECT_NEAR((*q)[2]->Coordinate.Y, 42, 1e-3);
  EXPECT_TRUE((*q)[3]->Coordinate.IsEqual(split[3]));
  EXPECT_FALSE((*q)[3]->OnCurve);
  EXPECT_TRUE((*q)[4]->Coordinate.IsEqual({100, 0}));
  // The control points are those of the two halves of the original curve.
  for (double u = 0; u <= 1; u += 0.125) {
    const TCoordinatePoint h1 = QuadraticBezierPoint((*q)[0]->Coordinate, q0, split[2], u);
    const TCoordinatePoint h2 = QuadraticBezierPoint(split[2], (*q)[3]->Coordinate, (*q)[4]->Coordinate, u);
    const TCoordinatePoint o1 = QuadraticBezierPoint(arc, t * u);
    const TCoordinatePoint o2 = QuadraticBezierPoint(arc, t + (1 - t) * u);
    EXPECT_NEAR(h1.X, o1.X, 1e-9);
    EXPECT_NEAR(h1.Y, o1.Y, 1e-9);
    EXPECT_NEAR(h2.X, o2.X, 1e-9);
    EXPECT_NEAR(h2.Y, o2.Y, 1e-9);
  }
  // The cut line crosses the arc and the chord.
  EXPECT_EQ(cut->Count(), 4);
  EXPECT_TRUE((*cut)[1]->Coordinate.IsEqual({30, 0}));
  EXPECT_TRUE((*cut)[2]->IsConnectedWithPoint((*q)[2]));

  // The same with a cubic arc.
  const TBezierCubic cubicArc{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  auto c = MakeMSI(kC, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  auto cutC = MakeMSI(kC, {{70, -10, true}, {70, 200, true}});
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*cutC, *c, 100, true));
  ASSERT_EQ(c->Count(), 8);  // the arc split in two, and the chord cut
  const TCoordinatePoint x = (*c)[3]->Coordinate;
  EXPECT_NEAR(x.X, 70, 1e-6);
  EXPECT_TRUE((*c)[3]->OnCurve);
  for (double t = 0; t <= 1; t += 0.125) {
    const TCoordinatePoint h = CubicBezierPoint((*c)[3]->Coordinate, (*c)[4]->Coordinate, (*c)[5]->Coordinate,
                                               (*c)[6]->Coordinate, t);
    // The second half lies on the original arc: the nearest parameter reproduces it.
    double best = 1e9;
    for (double s = 0; s <= 1; s += 1e-4) {
      const TCoordinatePoint o = CubicBezierPoint(cubicArc, s);
      best = std::min(best, std::hypot(o.X - h.X, o.Y - h.Y));
    }
    EXPECT_LT(best, 0.02);
  }
}

TEST(ContourMSICrossings, SelfSearch) {
  // A plain square has nothing to find against itself.
  auto square = Square(0, 0, 100);
  TContourMSIIterationIntersecting state;
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*square, *square, 2 * square->Count(), false, {}, &state));
  EXPECT_EQ(square->Count(), 4);
  EXPECT_EQ(state.TheIntersectingPoints.Count(), 0);
  EXPECT_EQ(state.TouchingPoints.Count(), 0);

  // A bow tie crosses itself once: both crossing edges get a point there.
  auto bowTie = MakeMSI(kQ, {{0, 0, true}, {0, 100, true}, {100, 0, true}, {100, 100, true}});
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*bowTie, *bowTie, 2 * bowTie->Count(), false));
  ASSERT_EQ(bowTie->Count(), 6);
  int32_t atCross[2] = {-1, -1};
  int32_t found = 0;
  for (int32_t i = 0; i < bowTie->Count(); ++i)
    if ((*bowTie)[i]->Coordinate.IsEqual({50, 50}) && found < 2) atCross[found++] = i;
  ASSERT_EQ(found, 2);
  EXPECT_TRUE((*bowTie)[atCross[0]]->IsConnectedWithPoint((*bowTie)[atCross[1]]));
  EXPECT_TRUE((*bowTie)[atCross[1]]->IsConnectedWithPoint((*bowTie)[atCross[0]]));
  EXPECT_GE(bowTie->GetIndexOfEqualPoint(*bowTie, atCross[0], true), 0);
}

TEST(ContourMSICrossings, LimitsAndErrors) {
  // Growth beyond the limit stops the search; the points inserted stay.
  auto a = Square(0, 0, 100);
  auto b = Square(50, 50, 100);
  EXPECT_FALSE(PrepairConnectionsBetweenTwoContours(*a, *b, 4, false));
  EXPECT_EQ(b->Count(), 5);

  // The time check runs before every segment of the first contour and may stop the search.
  int calls = 0;
  auto c = Square(0, 0, 100);
  auto d = Square(200, 0, 10);
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*c, *d, 100, false, [&] { ++calls; }));
  EXPECT_EQ(calls, 4);
  EXPECT_THROW(PrepairConnectionsBetweenTwoContours(*c, *d, 100, false, [] { throw Exception("time"); }), Exception);

  // Quadratic and cubic curves do not combine; lines meet curves of either kind.
  auto qArc = MakeMSI(kQ, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  auto cArc = MakeMSI(kC, {{0, 60, true}, {30, -40, false}, {70, -40, false}, {100, 60, true}});
  try {
    PrepairConnectionsBetweenTwoContours(*qArc, *cArc, 100, false);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot combine cubic with quadratic curves");
  }
  auto cubicSquare = Square(20, -10, 20, kC);
  auto qArc2 = MakeMSI(kQ, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  EXPECT_NO_THROW(PrepairConnectionsBetweenTwoContours(*qArc2, *cubicSquare, 100, false));
}

TEST(ContourMSICrossings, OpenCutLineSkipsItsClosingSegment) {
  auto square = Square(0, 0, 100);
  auto cut = MakeMSI(kQ, {{-10, 50, true}, {110, 50, true}});
  ASSERT_TRUE(PrepairConnectionsBetweenTwoContours(*cut, *square, 2 * square->Count(), true));
  ASSERT_EQ(cut->Count(), 4);
  EXPECT_TRUE((*cut)[1]->Coordinate.IsEqual({0, 50}));
  EXPECT_TRUE((*cut)[2]->Coordinate.IsEqual({100, 50}));
  EXPECT_EQ(square->Count(), 6);
  EXPECT_EQ(cut->NumberOfConnectionsWithContour(square.get()), 2);
  ExpectConnectionsConsistent(*cut);
  ExpectConnectionsConsistent(*square);
}

}  // namespace
}  // namespace vc
