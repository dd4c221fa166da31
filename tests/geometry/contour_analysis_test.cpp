/*
 * Puts contours whose answers can be worked out by hand through the analysis methods of TContour:
 * direction, inside and outline tests, crossings, equality and matching. Small helpers build the
 * contours from literal points, and many tests then walk a table of cases, with a trace that names
 * the failing row. TContourMSI is run beside TContour where both answer the same question, which
 * also checks that its cached direction follows a reversal. The last test repeats the direction,
 * inside and matching checks on real glyph contours, with expected values read from a JSON file
 * that runs parallel to the contour file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geometry/contour.h"
#include "geometry/contour_msi.h"

namespace vc {
namespace {

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;
constexpr TBezierCurve kC = TBezierCurve::bcCubicCFF;

// An aggregate, so a contour can be written as a plain list of {x, y, on}. With on false the point
// is a control point that the curve does not have to pass through.
struct P {
  double x, y;
  bool on;
};

// Points are added in list order. That order fixes both the indexes and the drawing direction that
// the tests rely on, so reordering a literal changes what is tested.
std::unique_ptr<TContour> Make(TBezierCurve aKind, std::initializer_list<P> aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const P& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

// Square (x, y) .. (x + s, y + s), clockwise in font coordinates.
std::unique_ptr<TContour> Square(double x, double y, double s, TBezierCurve aKind = kQ) {
  // Starts at the lower left corner, goes up the left side, along the top and down the right.
  // Square(50, 50, 100) therefore runs (50, 50), (50, 150), (150, 150), (150, 50).
  return Make(aKind, {{x, y, true}, {x, y + s, true}, {x + s, y + s, true}, {x + s, y, true}});
}

// ChangeDirection works in place, so the contour is copied first and the argument stays usable for
// comparison with the result.
std::unique_ptr<TContour> Reversed(const TContour& aContour) {
  auto c = std::make_unique<TContour>(aContour.BezierCurve());
  c->Assign(aContour);
  c->ChangeDirection();
  return c;
}

// The turning angle is signed and in degrees: one clockwise loop sums to 360, the same loop
// reversed to -360, and loops that turn opposite ways cancel to 0, which is reported as cdUnknown.
TEST(ContourAnalysis, DirectionsByTurningAngle) {
  TContour qCircle(kQ), cCircle(kC);
  qCircle.AsEllipse(0, 0, 50, 30);
  cCircle.AsEllipse(0, 0, 50, 30);
  auto square = Square(0, 0, 100);
  auto cubicSquare = Square(0, 0, 100, kC);
  // Bow tie: its two halves turn opposite ways.
  auto bowTie = Make(kQ, {{0, 0, true}, {0, 100, true}, {100, 0, true}, {100, 100, true}});
  // Figure eight of two quadratic loops.
  auto eight = Make(kQ, {{0, 0, true}, {-50, 50, false}, {0, 100, true}, {50, 150, false}, {0, 200, true},
                         {-50, 150, false}, {0, 100, true}, {50, 50, false}});
  struct Case {
    const char* name;
    const TContour* c;
    // The eight gets a slack of a whole degree, while the other shapes must hit their angle to
    // 1e-6.
    double angle, slack;
    TContourDirection direction;
    // The expected common direction depends on the curve kind: clockwise for quadratic contours,
    // counter-clockwise for cubic ones. A clockwise square is thus true as kQ and false as kC.
    bool common;
  } cases[] = {
      {"quadratic square", square.get(), 360, 1e-6, TContourDirection::cdClockwise, true},
      {"cubic square", cubicSquare.get(), 360, 1e-6, TContourDirection::cdClockwise, false},
      {"quadratic circle", &qCircle, 360, 1e-6, TContourDirection::cdClockwise, true},
      {"cubic circle", &cCircle, 360, 1e-6, TContourDirection::cdClockwise, false},
      {"bow tie", bowTie.get(), 0, 1e-6, TContourDirection::cdUnknown, false},
      {"eight", eight.get(), 0, 1, TContourDirection::cdUnknown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.c->CalcContourAngleInternal(), c.angle, c.slack);
    EXPECT_EQ(c.c->ContourDirection(), c.direction);
    EXPECT_EQ(c.c->CommonDirection(), c.common);
    // Contours whose turns cancel are left out, because reversing an angle of 0 gives 0 again and
    // no counter-clockwise answer.
    if (c.direction != TContourDirection::cdUnknown) {
      EXPECT_EQ(c.c->TryGetContourDirection(), c.direction);
      auto r = Reversed(*c.c);
      EXPECT_NEAR(r->CalcContourAngleInternal(), -c.angle, 1e-6);
      EXPECT_EQ(r->ContourDirection(), TContourDirection::cdCounterClockwise);
      // Each kind accepts one of the two directions, so reversing a contour with a known direction
      // must flip the answer.
      EXPECT_EQ(r->CommonDirection(), !c.common);
    }
  }
  // Two points enclose no area, so there is no direction to report.
  EXPECT_EQ(Make(kQ, {{0, 0, true}, {1, 1, true}})->ContourDirection(), TContourDirection::cdUnknown);

  // ContourDirectionTmp is read after UpdateDirection here, so the order of these two calls
  // matters.
  square->UpdateDirection();
  EXPECT_EQ(square->ContourDirectionTmp(), TContourDirection::cdClockwise);
  auto r = Reversed(*square);
  r->UpdateDirection();
  EXPECT_EQ(r->ContourDirectionTmp(), TContourDirection::cdCounterClockwise);

  // The boolean-operation form caches what it computed.
  TContourMSI msi(kQ);
  // Direction and angle are asked for before the reversal on purpose: they fill the cache, so a
  // value that ReverseDirection failed to renew would show up in the last check.
  msi.Assign(*r);
  EXPECT_EQ(msi.ContourDirection(), TContourDirection::cdCounterClockwise);
  EXPECT_NEAR(msi.CalcContourAngle(), -360, 1e-6);
  msi.ReverseDirection();
  EXPECT_EQ(msi.ContourDirection(), TContourDirection::cdClockwise);
}

TEST(ContourAnalysis, InsideTestByCrossings) {
  // The left and right corners lie at y = 10, the height of the first two test points, so a ray at
  // that height runs straight through a vertex.
  auto diamond = Make(kQ, {{0, 0, true}, {-10, 10, true}, {0, 20, true}, {10, 10, true}});
  // A bar 30 wide and 10 high with a gap cut into its top from x = 10 to 20, down to y = 5. So
  // (15, 7) lies in the gap and is outside, while (15, 4) is below its floor and inside.
  auto notch = Make(kQ, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 5, true}, {20, 5, true}, {20, 10, true},
                         {30, 10, true}, {30, 0, true}});
  TContour circle(kQ), cubicCircle(kC);
  // The circle spans 0 to 100 both ways. The point (96, 75) is within that box but about 52.3 from
  // the centre, beyond the radius of 50, so a bounding box test alone would get it wrong.
  circle.AsEllipse(50, 50, 50, 50);
  cubicCircle.AsEllipse(50, 50, 50, 50);
  struct Case {
    const TContour* c;
    TCoordinatePoint p;
    bool inside;
  } cases[] = {
      // Level with two vertices: each vertex crossing counts once.
      {diamond.get(), {5, 10}, true},
      {diamond.get(), {-5, 10}, true},
      {diamond.get(), {0, 19.5}, true},
      {diamond.get(), {9, 1}, false},
      // A ray along horizontal edges and through a local bottom.
      {notch.get(), {5, 5}, true},
      {notch.get(), {15, 7}, false},
      {notch.get(), {25, 7}, true},
      {notch.get(), {15, 4}, true},
      // Level with the curve extremes and close inside the curves.
      {&circle, {50, 50}, true},
      {&circle, {1.5, 50}, true},
      {&circle, {50, 99}, true},
      {&circle, {96, 75}, false},
      {&cubicCircle, {99, 50}, true},
      {&cubicCircle, {10, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    EXPECT_EQ(c.c->PointInContourInternally(c.p, 0), c.inside);
  }
  // A contour of two points has no interior, so even a point on its segment counts as outside.
  EXPECT_FALSE(Make(kQ, {{0, 0, true}, {10, 0, true}})->PointInContourInternally({5, 0}, 0));
}

TEST(ContourAnalysis, OnOutlineWithinAMargin) {
  auto square = Square(0, 0, 100);
  struct Case {
    TCoordinatePoint p;
    double margin;
    // A point near the outline counts as in the contour too, even from outside: (100.5, 50) is
    // half a unit off the right edge, so margin 1 accepts it for both questions and margin 0.25
    // for neither.
    bool inContour, onOutline;
  } cases[] = {
      {{100.5, 50}, 1, true, true},  {{100.5, 50}, 0.25, false, false}, {{50, -0.5}, 1, true, true},
      {{50, 50}, 1, true, false},    {{-3, -3}, 1, false, false},      {{0, 0}, 1e-4, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y << " margin " << c.margin);
    EXPECT_EQ(square->PointInContour(c.p, c.margin), c.inContour);
    EXPECT_EQ(square->PointOnOutline(c.p, c.margin), c.onOutline);
  }
  TContour circle(kC);
  circle.AsEllipse(0, 0, 100, 100);
  // Cubic curves only approximate a circle, so the exact point at radius 100 needs some margin.
  // The next point, at radius 99, is about 1 away and must fall outside the margin of 0.2.
  EXPECT_TRUE(circle.PointOnOutline({100 * std::cos(0.4), 100 * std::sin(0.4)}, 0.2));
  EXPECT_FALSE(circle.PointOnOutline({99 * std::cos(0.4), 99 * std::sin(0.4)}, 0.2));
  // A single point forms no edge, so nothing lies on its outline, not even its own position.
  EXPECT_FALSE(Make(kQ, {{0, 0, true}})->PointOnOutline({0, 0}, 1));
}

TEST(ContourAnalysis, CrossingsTouchesAndContainment) {
  auto large = Square(0, 0, 100);
  auto crossing = Square(50, 50, 100);
  auto corner = Square(100, 100, 50);  // touches at (100, 100) from outside
  auto small = Square(20, 20, 10);
  TCoordinateList crossings, touches;
  EXPECT_TRUE(large->OverlapsWithContourInternaly(*crossing, true, &crossings, &touches));
  // The assertion stops the test here if the count is wrong. The two squares overlap between 50
  // and 100, so their edges meet at (50, 100) and (100, 50).
  ASSERT_EQ(crossings.Count(), 2);
  EXPECT_TRUE(crossings.HasEqual({50, 100}));
  EXPECT_TRUE(crossings.HasEqual({100, 50}));

  // Emptied so that the count of 0 below speaks for the next call alone.
  crossings.Clear();
  // Contact from outside is no overlap: the shared corner goes to the touches and leaves the
  // crossings empty.
  EXPECT_FALSE(large->OverlapsWithContourInternaly(*corner, true, &crossings, &touches));
  EXPECT_EQ(crossings.Count(), 0);
  EXPECT_TRUE(touches.HasEqual({100, 100}));
  EXPECT_FALSE(large->OverlapsWithContourInternaly(*Square(300, 0, 10), true, &crossings, nullptr));

  // Quadratic and cubic curves crossing lines.
  TContour circle(kQ), cubicCircle(kC);
  // Centred on the right edge of the large square with radius 30, so the curves cross x = 100 at y
  // = 20 and y = 80, right at their top and bottom extremes.
  circle.AsEllipse(100, 50, 30, 30);
  cubicCircle.AsEllipse(100, 50, 30, 30);
  for (const TContour* c : {&circle, &cubicCircle}) {
    TCoordinateList found;
    EXPECT_TRUE(large->OverlapsWithContourInternaly(*c, true, &found, nullptr));
    // The same question with the roles swapped must also be true, and both result lists may be
    // left out.
    EXPECT_TRUE(c->OverlapsWithContourInternaly(*large, true, nullptr, nullptr));
    ASSERT_EQ(found.Count(), 2);
    for (const TCoordinatePoint& p : found) {
      EXPECT_NEAR(p.X, 100, 1e-3);
      EXPECT_NEAR(std::fabs(p.Y - 50), 30, 1e-3);
    }
  }

  // Containment has a direction: the small square is in the large one but not the reverse. Partial
  // overlap and a touch from outside do not count as contained either.
  EXPECT_TRUE(small->InContour(*large));
  EXPECT_FALSE(large->InContour(*small));
  EXPECT_FALSE(crossing->InContour(*large));
  EXPECT_FALSE(corner->InContour(*large));

  TCoordinateList self;
  // The second edge, (0, 100) to (100, 0), meets the closing edge, (100, 100) to (0, 0), at (50,
  // 50).
  auto bowTie = Make(kQ, {{0, 0, true}, {0, 100, true}, {100, 0, true}, {100, 100, true}});
  EXPECT_TRUE(bowTie->SelfIntersecting(&self));
  ASSERT_EQ(self.Count(), 1);
  EXPECT_TRUE(self[0].IsEqual({50, 50}));
  self.Clear();
  // Neighbouring edges share a node in every contour, and that must not be taken for a
  // self-intersection.
  EXPECT_FALSE(large->SelfIntersecting(&self));
  EXPECT_FALSE(circle.SelfIntersecting(&self));
  EXPECT_EQ(self.Count(), 0);
}

TEST(ContourAnalysis, PointsNotInAListAndCoincidingNodes) {
  auto c = Make(kQ, {{0, 0, true}, {10, 0, true}, {10, 10, false}, {0, 10, false}});
  TCoordinateList list;
  TCoordinatePoint p;
  // The list names points to avoid. Each result is added to it below, which forces the next call
  // on to a later candidate and so pins the order: nodes first, then midpoints.
  ASSERT_TRUE(c->GetPointNotInList(list, p));
  EXPECT_TRUE(p.IsEqual({0, 0}));
  list.Add({0, 0});
  ASSERT_TRUE(c->GetPointNotInList(list, p));
  EXPECT_TRUE(p.IsEqual({10, 0}));
  list.Add({10, 0});
  ASSERT_TRUE(c->GetPointNotInList(list, p));
  EXPECT_TRUE(p.IsEqual({5, 0}));  // midpoint of two nodes
  list.Add({5, 0});
  ASSERT_TRUE(c->GetPointNotInList(list, p));
  EXPECT_TRUE(p.IsEqual({5, 10}));  // then of two control points
  list.Add({5, 10});
  // All four candidates are now in the list, so the search ends with false.
  EXPECT_FALSE(c->GetPointNotInList(list, p));

  // Nodes 1 and 4 coincide after rounding; 0 and the last are neighbours.
  auto loop = Make(kQ, {{0, 0, true}, {50, 50.3, true}, {100, 0, true}, {100, 100, true}, {49.8, 50, true},
                        {0, 100, true}, {0.2, 0, true}});
  TCoordinateList found;
  EXPECT_TRUE(loop->EqualCoordinates(&found));
  // Rounding takes both (50, 50.3) and (49.8, 50) to (50, 50). The last node, (0.2, 0), also
  // rounds onto node 0 but is its neighbour, so one pair remains.
  ASSERT_EQ(found.Count(), 1);
  EXPECT_TRUE(found[0].IsEqual({50, 50.3}));
  EXPECT_TRUE(loop->EqualCoordinates(nullptr));
  EXPECT_FALSE(Square(0, 0, 10)->EqualCoordinates(&found));
  // Neighbouring equal nodes are not reported.
  EXPECT_FALSE(Make(kQ, {{0, 0, true}, {5, 5, true}, {5, 5, true}, {10, 0, true}})->EqualCoordinates(nullptr));
}

TEST(ContourAnalysis, EqualityAndCompatibility) {
  auto square = Square(0, 0, 100);
  // The same square from another corner, the other way round, coordinates off by less than a half.
  auto other = Make(kQ, {{100.2, 99.9, true}, {0, 100.4, true}, {0, 0, true}, {100, 0, true}});
  // The coordinates are those of the square, but one corner is a control point, so a comparison of
  // positions alone would wrongly pass.
  auto offCurve = Make(kQ, {{100, 100, false}, {100, 0, true}, {0, 0, true}, {0, 100, true}});
  EXPECT_TRUE(square->Equals(*other));
  EXPECT_TRUE(other->Equals(*square));
  EXPECT_FALSE(square->Equals(*offCurve));
  EXPECT_FALSE(square->Equals(*Square(0, 0, 100, kC)));
  EXPECT_FALSE(square->Equals(*Square(0, 0, 101)));
  // Two empty contours do not count as equal.
  EXPECT_FALSE(TContour(kQ).Equals(TContour(kQ)));

  EXPECT_TRUE(square->CompatibleNodes(*other));
  EXPECT_FALSE(square->CompatibleNodes(*offCurve));
  // A different number of points rules out compatible nodes.
  EXPECT_FALSE(square->CompatibleNodes(*Make(kQ, {{0, 0, true}})));
  EXPECT_TRUE(square->CompatibleFlavour(*other));
  EXPECT_FALSE(square->CompatibleFlavour(*Square(0, 0, 100, kC)));

  // Twelve points on a line (and the closing edge back). Lifting a point
  // above its predecessor turns one edge by a right angle.
  auto line = [](std::initializer_list<int> aLifted) {
    auto c = std::make_unique<TContour>(kQ);
    for (int i = 0; i < 12; ++i) c->AddNewPointDouble(i * 10, 0, true);
    // With k = 3 the point moves from (30, 0) to (20, 50), straight above point 2 at (20, 0).
    for (int k : aLifted) c->Items(k)->Coordinate = CoordinatePoint((k - 1) * 10, 50);
    return c;
  };
  auto base = line({});
  EXPECT_TRUE(base->CompatibleAngles(*line({})));
  EXPECT_TRUE(base->CompatibleAngles(*line({3})));
  // Two of twelve edges turned: a sixth is already too many.
  EXPECT_FALSE(base->CompatibleAngles(*line({3, 7})));
  EXPECT_FALSE(line({3, 7})->CompatibleAngles(*base));
  auto slightly = line({});
  // Lifting one point by 2 over a spacing of 10 tilts the edges beside it by about 11 degrees,
  // which is still tolerated.
  slightly->Items(5)->Coordinate.Y += 2;
  EXPECT_TRUE(base->CompatibleAngles(*slightly));
  // Twelve points against four: contours with different counts are not compatible.
  EXPECT_FALSE(base->CompatibleAngles(*square));
}

TEST(ContourAnalysis, PointInfoAndDistances) {
  auto c = Make(kC, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {150, 100, false},
                     {200, 50, false}, {200, 0, true}});
  struct Case {
    int32_t index;
    bool on, smooth;
  } cases[] = {{3, true, true}, {6, true, false}, {0, true, false}, {1, false, false}, {-4, true, true}};
  // Indexes wrap around the seven points, so -4 means 3, as does 10 further down. Point 3 is
  // smooth because its handles (50, 100) and (150, 100) lie on one line with it, while points 0
  // and 6 are corners.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    const TPointInfo info = c->GetPointInfo(k.index);
    EXPECT_EQ(info.OnCurve, k.on);
    EXPECT_EQ(info.IsSmooth, k.smooth);
  }
  EXPECT_TRUE(c->GetPointInfo(10).Coordinate.IsEqual({100, 100}));
  EXPECT_FALSE(Make(kQ, {{0, 0, true}, {1, 1, true}})->GetPointInfo(0).IsSmooth);

  EXPECT_DOUBLE_EQ(Square(0, 0, 100)->DistanceBetweenContours(*Square(130, 100, 10)), 30);
  // The nearest corners are (100, 100) and (103, 104), so the distance is the hypotenuse of 3 and
  // 4.
  EXPECT_DOUBLE_EQ(Square(0, 0, 100)->DistanceBetweenContours(*Square(103, 104, 10)), 5);
  // A single point flattens into no polygon at all.
  EXPECT_DOUBLE_EQ(Square(0, 0, 100)->DistanceBetweenContours(*Make(kQ, {{500, 500, true}})), -1);

  auto a = Square(0, 0, 10);
  auto b = Make(kQ, {{110, 110, true}, {100, 110, true}, {100, 100, true}, {110, 100, true}});
  // Filled in by hand instead of by CompareEx, so the distance is checked without depending on the
  // search.
  TComparedContours match;
  match.SameDirection = false;
  match.StartIndex = 2;
  // b read backwards from index 2 is a moved by (100, 100).
  EXPECT_NEAR(TContour::ComparedContoursDistance(match, *a, *b, {0, 0}, {100, 100}), 0, 1e-9);
  match.SameDirection = true;
  // Read forwards from index 2, b gives (110, 100) as its second point where a has (0, 10), so the
  // shapes no longer line up.
  EXPECT_GT(TContour::ComparedContoursDistance(match, *a, *b, {0, 0}, {100, 100}), 0);
  // -1 marks contours that cannot be compared, here because their point counts differ, and is not
  // a distance.
  EXPECT_DOUBLE_EQ(TContour::ComparedContoursDistance(match, *a, *Make(kQ, {{0, 0, true}}), {}, {}), -1);
}

TEST(ContourAnalysis, SureDirectionsNeedASimpleContour) {
  auto square = Square(0, 0, 100);
  TContour circle(kC);
  circle.AsEllipse(0, 0, 40, 20);
  auto bowTie = Make(kQ, {{0, 0, true}, {0, 100, true}, {100, 0, true}, {100, 100, true}});
  auto eight = Make(kQ, {{0, 0, true}, {-50, 50, false}, {0, 100, true}, {50, 150, false}, {0, 200, true},
                         {-50, 150, false}, {0, 100, true}, {50, 50, false}});
  auto reversed = Reversed(*square);
  auto twoPoints = Make(kQ, {{0, 0, true}, {100, 0, true}});
  struct Case {
    const char* name;
    const TContour* c;
    // Contours that cross themselves, meet themselves at a node or have only two points give
    // cdNotCalculated here, not the cdUnknown that ContourDirection gives for them.
    TContourDirection sure;
  } cases[] = {
      {"square", square.get(), TContourDirection::cdClockwise},
      {"reversed square", reversed.get(), TContourDirection::cdCounterClockwise},
      {"cubic ellipse", &circle, TContourDirection::cdClockwise},
      {"bow tie", bowTie.get(), TContourDirection::cdNotCalculated},
      {"eight", eight.get(), TContourDirection::cdNotCalculated},
      {"two points", twoPoints.get(), TContourDirection::cdNotCalculated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.c->ContourDirectionSure(), c.sure);
  }
}

TEST(ContourAnalysis, CompareExFindsTheBestStartAndDirection) {
  // The shape has no symmetry, so a single start and direction fits it exactly and the expected
  // StartIndex is unambiguous.
  auto shape = Make(kQ, {{0, 0, true}, {0, 100, true}, {40, 160, false}, {100, 100, true}, {120, 0, true}});
  TComparedContours m = shape->CompareEx(*shape);
  EXPECT_TRUE(m.Valid);
  EXPECT_TRUE(m.SameDirection);
  EXPECT_EQ(m.StartIndex, 0);
  EXPECT_DOUBLE_EQ(m.Score, 0);

  // The same shape, moved, started at its fourth point.
  auto moved = std::make_unique<TContour>(kQ);
  for (int32_t i = 0; i < 5; ++i) {
    // RealPoint wraps past the end: i = 2 asks for index 5 of five points and gets point 0, which
    // is why the match below starts at 2.
    const TTrueTypePoint* p = shape->RealPoint(i + 3);
    moved->AddNewPointDouble(p->Coordinate.X + 500, p->Coordinate.Y - 30, p->OnCurve);
  }
  m = shape->CompareEx(*moved);
  EXPECT_TRUE(m.Valid);
  EXPECT_TRUE(m.SameDirection);
  EXPECT_EQ(m.StartIndex, 2);  // shape's point 0 is moved's point 2
  EXPECT_NEAR(m.Score, 0, 1e-9);

  // Drawn the other way round: the backward match wins, the directions differ.
  auto reversed = Reversed(*shape);
  m = shape->CompareEx(*reversed);
  ASSERT_TRUE(m.Valid);
  EXPECT_FALSE(m.SameDirection);
  EXPECT_NEAR(m.Score, 0, 1e-9);
  // The match found by CompareEx is handed on with the centres of both contours as reference
  // points, and must give the same zero distance as the score.
  EXPECT_NEAR(TContour::ComparedContoursDistance(m, *shape, *reversed, shape->CalcCenter(), reversed->CalcCenter()), 0,
              1e-9);

  // No match: different counts, a box too thin, or on-curve flags that never line up.
  EXPECT_FALSE(shape->CompareEx(*Square(0, 0, 100)).Valid);
  // Both contours are identical, so it is the box, only 1 wide, that makes the match invalid.
  EXPECT_FALSE(Make(kQ, {{0, 0, true}, {0, 100, true}, {1, 100, true}, {1, 0, true}})
                   ->CompareEx(*Make(kQ, {{0, 0, true}, {0, 100, true}, {1, 100, true}, {1, 0, true}}))
                   .Valid);
  // Three on-curve points and one control point against four on-curve points: no start or
  // direction can pair the flags.
  auto oneOff = Make(kQ, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, false}});
  EXPECT_FALSE(Square(0, 0, 100)->CompareEx(*oneOff).Valid);
  EXPECT_FALSE(TContour(kQ).CompareEx(TContour(kQ)).Valid);

  // Contours of fewer than three distinct points take start 0 forward when it fits.
  auto flat = Make(kQ, {{0, 0, true}, {10, 10, true}, {0, 0, true}, {10, 10, true}});
  m = flat->CompareEx(*flat);
  EXPECT_TRUE(m.Valid);
  EXPECT_TRUE(m.SameDirection);
  EXPECT_EQ(m.StartIndex, 0);
}

// Directions and inside answers on real glyph contours against fontTools:
// AreaPen is negative for a clockwise contour; PointInsidePen gives the
// even-odd answer for points that are not on the outline.
TEST(ContourAnalysis, RealGlyphsAgreeWithFontTools) {
  std::ifstream contoursIn(std::string(VC_TEST_DATA_DIR) + "/geometry_contours.json");
  std::ifstream oracleIn(std::string(VC_TEST_DATA_DIR) + "/geometry_contour_analysis.json");
  ASSERT_TRUE(contoursIn && oracleIn);
  const nlohmann::json contours = nlohmann::json::parse(contoursIn);
  const nlohmann::json oracle = nlohmann::json::parse(oracleIn);
  // The two files are matched by position alone, so a glyph added to one must be added to the
  // other at the same place.
  ASSERT_EQ(contours.size(), oracle.size());
  int checkedPoints = 0;
  for (size_t g = 0; g < contours.size(); ++g) {
    const auto& glyph = contours[g];
    const TBezierCurve kind = glyph["kind"] == "quadratic" ? kQ : kC;
    for (size_t k = 0; k < glyph["contours"].size(); ++k) {
      SCOPED_TRACE(glyph["font"].get<std::string>() + " " + glyph["glyph"].get<std::string>() + " contour " +
                   std::to_string(k));
      TContour c(kind);
      for (const auto& p : glyph["contours"][k]) c.AddNewPointDouble(p[0], p[1], p[2]);
      const auto& expected = oracle[g]["contours"][k];
      const double area = expected["area"];
      const TContourDirection d = area < 0 ? TContourDirection::cdClockwise : TContourDirection::cdCounterClockwise;
      EXPECT_EQ(c.ContourDirection(), d);
      EXPECT_EQ(c.TryGetContourDirection(), d);
      EXPECT_EQ(c.ContourDirectionSure(), d);
      // The contour started three points later is matched at the right start.
      TContour rotated(kind);
      const int32_t n = c.Count();
      // Point i of the copy is point i + 3 of the original, wrapping at the end.
      for (int32_t i = 0; i < n; ++i) rotated.AddCopy(*c.RealPoint(i + 3));
      const TComparedContours m = c.CompareEx(rotated);
      EXPECT_TRUE(m.Valid);
      EXPECT_TRUE(m.SameDirection);
      // The original's point 0 sits three places before the end of the copy: with n = 10 that is
      // index 7. The outer remainder turns n into 0 when n divides 3, as with n = 3.
      EXPECT_EQ(m.StartIndex, (n - 3 % n) % n);
      EXPECT_NEAR(m.Score, 0, 1e-6);
      TContourMSI msi(kind);
      msi.Assign(c);
      EXPECT_EQ(msi.ContourDirection(), d);
      for (const auto& s : expected["samples"]) {
        const TCoordinatePoint p{s[0], s[1]};
        // Samples within 1 unit of the outline are skipped, since the even-odd answer is not
        // meaningful there.
        if (c.PointOnOutline(p, 1.0)) continue;
        SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
        const bool inside = s[2];
        EXPECT_EQ(c.PointInContourInternally(p, 0), inside);
        EXPECT_EQ(msi.PointInContour(p.X, p.Y), inside);
        ++checkedPoints;
      }
    }
  }
  // Guards against a run in which every sample was skipped and the inside checks passed without
  // testing anything.
  EXPECT_GT(checkedPoints, 0);
}

}  // namespace
}  // namespace vc
