/*
 * Runs the contour repairs on small hand-made contours whose results can be worked out on paper,
 * at two levels. The first part calls free functions: joins of two quadratics into one, then
 * repairs on point lists built by Quad and Cubic and compared through their Text(). The second
 * part goes through TContour, where findings land in selections as pairs of contour number and
 * point index. ContourText copies a contour back into a point list, so both parts compare the same
 * text form. Several tests repeat a check after the repair, to show that nothing is left to find.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/bezier_records.h"
#include "owning_point_list.h"
#include "geometry/contour.h"
#include "geometry/contour_repair.h"
#include "geometry/coordinate_list.h"
#include "geometry/point_selection.h"

namespace vc {
namespace {

TCoordinatePoint P(double x, double y) { return CoordinatePoint(x, y); }
TCoordinatePoint Polar(double r, double deg) { return P(r * std::cos(deg * M_PI / 180), r * std::sin(deg * M_PI / 180)); }

// Splitting at 0.4 gives the controls (40,80) and (180,240) and the node (96,144). The line from
// the start through the first control and the line from the end through the second one meet again
// at the original control (100,200), which the join has to recover.
TEST(ContourRepairJoins, DirectJoinUndoesASplit) {
  // The control point lies inside the box of the ends (no extreme).
  const auto s = SplitQuadraticAt(P(0, 0), P(100, 200), P(300, 300), 0.4);
  // Permitting tangents must not change the result where the direct construction already succeeds.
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
  // The control of an arc lies where its end tangents cross, at r / cos(half the arc's angle).
  // With a half angle of 10 degrees that is a radius of about 304.63.
  const double k = r / std::cos(10 * M_PI / 180);
  const TCoordinatePoint p0 = Polar(r, 25), c1 = Polar(k, 35), n = Polar(r, 45), c2 = Polar(k, 55),
                         p4 = Polar(r, 65);
  EXPECT_FALSE(QuadraticJoinTest(p0, c1, n, c2, p4, false).Found);
  const TJoinResult j = QuadraticJoinTest(p0, c1, n, c2, p4, true);
  ASSERT_TRUE(j.Found);
  // The joined curve spans 40 degrees, so its control moves out to r / cos(20 degrees), about
  // 319.25, on the bisector at 45 degrees.
  const TCoordinatePoint x = Polar(r / std::cos(20 * M_PI / 180), 45);
  EXPECT_NEAR(j.Control1.X, x.X, 1e-6);
  EXPECT_NEAR(j.Control1.Y, x.Y, 1e-6);
  // One quadratic can't follow 40 degrees of the circle exactly. Its middle lies at radius (281.91
  // + 319.25) / 2 = 300.58, about 0.58 outside the node, so the error must be neither zero nor as
  // large as a unit.
  EXPECT_GT(j.Error, 0.1);
  EXPECT_LT(j.Error, 1.0);
  // Calling the tangent construction directly must give the same error as reaching it through
  // QuadraticJoinTest.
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


// ---- point-pattern repairs --------------------------------------------------

TRedundantAllowances Allow(bool on, bool off, double maxOn, double maxOff) { return {on, off, maxOn, maxOff}; }

// Sorts the reported indexes and drops repeats, so the expectations depend neither on the order of
// the findings nor on an index being reported twice.
std::vector<int32_t> Redundant(const TOwningPointList& l, const TRedundantAllowances& a) {
  std::vector<int32_t> r;
  FindRedundantPoints(l, a, r);
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

TEST(ContourRepairPoints, RedundantPointsOnStraightRuns) {
  struct Case {
    double by;
    TRedundantAllowances allow;
    std::vector<int32_t> expected;
  } cases[] = {
      {0, {}, {1}},
      {0.005, {}, {1}},                          // below 0.01 from the line
      {3, {}, {}},                               // off the line
      {3, Allow(true, false, 2.9, 0), {}},       // allowed, but too far
      {3, Allow(true, false, 3, 0), {1}},
      {3, Allow(false, true, 0, 5), {}},         // the allowance is for off-curve points
  };
  // Point 1 sits above the middle of the line from (0,0) to (100,0), so its distance from that
  // line is exactly c.by. The limit is inclusive: a distance of 3 passes with a maximum of 3 and
  // fails with 2.9.
  for (const Case& c : cases) {
    auto l = Quad({{0, 0, true}, {50, c.by, true}, {100, 0, true}, {100, 100, true}});
    EXPECT_EQ(Redundant(l, c.allow), c.expected) << c.by;
  }
  // Off-curve points on a straight line are redundant too.
  auto l = Quad({{0, 0, true}, {50, 0.7, false}, {100, 0, true}, {100, 100, true}});
  // At 0.7 from the line the control is beyond the default tolerance, and rounding it to (50,1)
  // doesn't bring it onto the line either. It takes the off-curve allowance to report it.
  EXPECT_EQ(Redundant(l, {}), std::vector<int32_t>{});
  EXPECT_EQ(Redundant(l, Allow(false, true, 0, 1)), std::vector<int32_t>{1});
  // Points that are in line only after rounding.
  auto r = Quad({{0, 0, true}, {50.3, 0.4, true}, {100, 0, true}, {100, 100, true}});
  // The point is 0.4 off the line, far more than 0.01, but it rounds to (50,0), which is on it.
  EXPECT_EQ(Redundant(r, {}), std::vector<int32_t>{1});
}

TEST(ContourRepairPoints, CollinearContourAndClosingRun) {
  // All in line: everything but the start of the last run.
  auto line = Quad({{0, 0, true}, {50, 0, true}, {100, 0, true}});
  // Index 1 is the one that stays. Reporting all three would leave nothing of the contour.
  EXPECT_EQ(Redundant(line, {}), (std::vector<int32_t>{0, 2}));
  auto closing = Quad({{0, 0, true}, {50, 0, true}, {100, 0, true}, {0, 0, true}});
  // The last point repeats the first, and still one index, again 1, is left out of the report.
  EXPECT_EQ(Redundant(closing, {}), (std::vector<int32_t>{0, 2, 3}));
  // Nothing to report on a triangle or on a contour without on-curve points.
  auto triangle = Quad({{0, 0, true}, {50, 80, true}, {100, 0, true}});
  EXPECT_TRUE(Redundant(triangle, {}).empty());
  auto circle = Quad({{-50, -50, false}, {-50, 50, false}, {50, 50, false}, {50, -50, false}});
  EXPECT_TRUE(Redundant(circle, {}).empty());
}

TEST(ContourRepairPoints, DeleteRedundantPointsKeepsOnePoint) {
  auto l = Quad({{0, 0, true}, {50, 0, true}, {100, 0, true}, {100, 100, true}, {50, 100, true}});
  EXPECT_TRUE(DeleteRedundantPoints(l, {}));
  // Only (50,0) goes. The last point (50,100) has (100,100) and, across the closing edge, (0,0) as
  // neighbours, and is not in line with them.
  EXPECT_EQ(l.Text(), "on(0,0) on(100,0) on(100,100) on(50,100)");
  EXPECT_FALSE(DeleteRedundantPoints(l, {}));
  auto flat = Quad({{0, 0, true}, {50, 0, true}, {100, 0, true}, {0, 0, true}});
  EXPECT_TRUE(DeleteRedundantPoints(flat, {}));
  // Same points as the closing run in the test before: three of the four are redundant, so a
  // single point remains and the list never becomes empty.
  EXPECT_EQ(flat.Count(), 1);
}

// Two neighbouring off-curve points of a quadratic contour imply an on-curve point halfway between
// them. Here (10,10) and (10.2,9.8) both round to (10,10), so the knots coincide on the integer
// grid. The report names the first point of the pair.
TEST(ContourRepairPoints, DuplicateKnots) {
  auto l = Quad({{0, 0, true}, {10, 10, false}, {10.2, 9.8, false}, {20, 0, true}});
  std::vector<int32_t> knots;
  CheckDuplicateKnots(l, knots);
  EXPECT_EQ(knots, std::vector<int32_t>{1});
  EXPECT_TRUE(FixDuplicateKnots(l));
  // The second point of the pair turns into an on-curve point and keeps its unrounded position.
  // Text() prints fractional coordinates with three decimals and whole ones without.
  EXPECT_EQ(l.Text(), "on(0,0) off(10,10) on(10.200,9.800) on(20,0)");
  knots.clear();
  CheckDuplicateKnots(l, knots);
  EXPECT_TRUE(knots.empty());
  EXPECT_FALSE(FixDuplicateKnots(l));

  // Equal knots inside a run of off-curve points become on-curve points.
  auto offs = Quad({{0, 0, true}, {10, 20, false}, {30, 40, false}, {30.2, 40.1, false}, {50, 20, false},
                    {60, 0, true}});
  // Cleared before each check, so that indexes from an earlier one can't decide the result.
  knots.clear();
  CheckDuplicateKnots(offs, knots);
  EXPECT_EQ(knots, std::vector<int32_t>{2});
  EXPECT_TRUE(FixDuplicateKnots(offs));
  // The pair at indexes 2 and 3 has off-curve neighbours on both sides, so the curves next to it
  // need end points of their own. (20.1,30.05) is the midpoint of (10,20) and (30.2,40.1), and
  // (40,30) is the midpoint of (30,40) and (50,20).
  EXPECT_EQ(offs.Text(), "on(0,0) off(10,20) on(20.100,30.050) on(30.200,40.100) on(40,30) off(50,20) on(60,0)");
  knots.clear();
  CheckDuplicateKnots(offs, knots);
  EXPECT_TRUE(knots.empty());
  // Cubic contours have no knots of this kind.
  auto cubic = Cubic({{0, 0, true}, {10, 10, false}, {10.2, 9.8, false}, {20, 0, true}});
  EXPECT_FALSE(FixDuplicateKnots(cubic));
}

TEST(ContourRepairPoints, PatternRepairs) {
  auto offoff = Quad({{0, 0, false}, {10, 0, false}, {10, 10, true}, {0, 10, false}});
  // Each pair of neighbouring off-curve points gets its midpoint, also the pair across the
  // contour's end: (0,10) and (0,0) give (0,5), which is appended as the last point.
  FixOffOff(offoff);
  EXPECT_EQ(offoff.Text(), "off(0,0) on(5,0) off(10,0) on(10,10) off(0,10) on(0,5)");
  // The inserted points are virtual and marked for deletion, which lets DeleteVirtualsEx restore
  // the original list below.
  for (int32_t i : {1, 5}) {
    EXPECT_TRUE(offoff[i]->IsVirtual());
    EXPECT_TRUE(offoff[i]->Flags.Contains(TTrueTypePointFlag::ttpfMarkForDeletion));
  }
  DeleteVirtualsEx(offoff);
  EXPECT_EQ(offoff.Text(), "off(0,0) off(10,0) on(10,10) off(0,10)");
  // This insertion gives the same coordinates as FixOffOff, but its points are real ones. The text
  // can't show that difference, hence the separate check of IsVirtual.
  AddOnCurvesBetweenOffCurves(offoff);
  EXPECT_EQ(offoff.Text(), "off(0,0) on(5,0) off(10,0) on(10,10) off(0,10) on(0,5)");
  EXPECT_FALSE(offoff[1]->IsVirtual());

  auto lone = Cubic({{0, 0, true}, {5, 10, false}, {10, 0, true}});
  // A cubic segment needs two controls, so a lone one is doubled.
  ForceValidCurve(lone);
  EXPECT_EQ(lone.Text(), "on(0,0) off(5,10) off(5,10) on(10,0)");
  auto three = Cubic({{0, 0, true}, {0, 10, false}, {10, 20, false}, {20, 20, false}, {30, 0, true}});
  // Three controls are too many for one cubic. The middle one becomes an on-curve point that ends
  // the first curve, whose only control (0,10) is doubled; a copy of the middle one then serves as
  // the first control of the second curve.
  ForceValidCurve(three);
  EXPECT_EQ(three.Text(), "on(0,0) off(0,10) off(0,10) on(10,20) off(10,20) off(20,20) on(30,0)");

  auto square = Cubic({{0, 0, true}, {0, 30, true}, {30, 30, true}});
  // Cubic edges get controls at one and two thirds of their length, quadratic edges one at the
  // middle. The closing edge from (30,30) back to (0,0) is treated too, and its controls go to the
  // end of the list. The cubic controls are virtual, the quadratic ones are not.
  AddOffCurvesBetweenOnCurves(square);
  EXPECT_EQ(square.Text(), "on(0,0) off(0,10) off(0,20) on(0,30) off(10,30) off(20,30) on(30,30) off(20,20) "
                           "off(10,10)");
  EXPECT_TRUE(square[1]->IsVirtual());
  auto qsquare = Quad({{0, 0, true}, {0, 30, true}, {30, 30, true}});
  AddOffCurvesBetweenOnCurves(qsquare);
  EXPECT_EQ(qsquare.Text(), "on(0,0) off(0,15) on(0,30) off(15,30) on(30,30) off(15,15)");
  EXPECT_FALSE(qsquare[1]->IsVirtual());
}

TEST(ContourRepairPoints, RemoveCloseOnOffOn) {
  auto l = Quad({{-30, -40, true}, {0, 0, true}, {2, 0.5, false}, {4, 0, true}, {34, -40, true}});
  // The short curve from (0,0) to (4,0) has its control only 0.5 from the chord, so its three
  // points collapse into the chord's midpoint (2,0).
  RemoveCloseOnOffOn(l);
  EXPECT_EQ(l.Text(), "on(-30,-40) on(2,0) on(34,-40)");
  // Alignments that the collapse would lose keep the short curve.
  auto aligned = Quad({{0, -40, true}, {0, 0, true}, {2, 0.5, false}, {4, 0, true}, {34, -40, true}});
  // Here the edge from (0,-40) to (0,0) is vertical. Moving its end to x = 2 would tilt it, so all
  // five points stay.
  RemoveCloseOnOffOn(aligned);
  EXPECT_EQ(aligned.Count(), 5);
  auto tiny = Quad({{0, 0, true}, {2, 0.5, false}, {4, 0, true}});
  // The short curve is the whole contour; collapsing it would leave a single point.
  RemoveCloseOnOffOn(tiny);
  EXPECT_EQ(tiny.Count(), 3);
  // A control farther than a unit from the chord is a real bump.
  auto bump = Quad({{-30, -40, true}, {0, 0, true}, {2, 1.5, false}, {4, 0, true}, {34, -40, true}});
  RemoveCloseOnOffOn(bump);
  EXPECT_EQ(bump.Count(), 5);
}

// The comparison has a tolerance, so 1e-8 counts as equal. Both ends must be on-curve, and a
// single point does not count as equal to itself.
TEST(ContourRepairPoints, FirstAndLastPoint) {
  auto l = Quad({{0, 0, true}, {10, 0, true}, {10, 10, true}, {0, 1e-8, true}});
  EXPECT_TRUE(EqualFirstLastOn(l));
  DeleteLastPointIfEqualToFirst(l);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_FALSE(EqualFirstLastOn(l));
  auto off = Quad({{0, 0, true}, {10, 0, true}, {0, 0, false}});
  EXPECT_FALSE(EqualFirstLastOn(off));
  auto single = Quad({{0, 0, true}});
  EXPECT_FALSE(EqualFirstLastOn(single));
}

}  // namespace
}  // namespace vc

// ---------------------------------------------------------------------------
// TContour's repair members

namespace vc {
namespace {

// The contour is closed unless the test calls SetClosed(false) on it. The caller owns the result.
std::unique_ptr<TContour> MakeContour(TBezierCurve aKind, const std::vector<TPt>& aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const TPt& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

// Copies just positions and on-curve states, so flags such as virtual don't show up in the
// comparison.
std::string ContourText(const TContour& c) {
  TOwningPointList l(c.BezierCurve());
  for (const TTrueTypePoint* p : c) l.AddPt(p->Coordinate.X, p->Coordinate.Y, p->OnCurve);
  return l.Text();
}

std::vector<TPointSelectionItem> Items(const TPointSelection& s) { return s.Items(); }

// The contour number passed to CheckRedundantPoints (4 here) comes back as the first half of each
// item, and the point index as the second.
TEST(ContourRepairMembers, RedundantPointsIntoASelection) {
  struct Case {
    const char* name;
    // Height of point 1 above the line from (0,0) to (100,0), which is its distance from it.
    double bY;
    bool allowOn;
    double maxOn;
    bool found;
  };
  const Case cases[] = {
      {"on the line", 0, false, 0, true},
      {"within 0.01", 0.005, false, 0, true},
      {"3 off the line", 3, false, 0, false},
      {"3 off, diagonals allowed up to 3", 3, true, 3, true},
      {"3 off, diagonals allowed up to 2.9", 3, true, 2.9, false},
  };
  for (const Case& k : cases) {
    auto c = MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {50, k.bY, true}, {100, 0, true}, {100, 100, true}});
    TPointSelection redundant;
    // The selection for suspicious points may be null when just the redundant ones are wanted.
    EXPECT_EQ(c->CheckRedundantPoints(4, &redundant, nullptr, k.allowOn, false, k.maxOn, 0), k.found) << k.name;
    const std::vector<TPointSelectionItem> expected =
        k.found ? std::vector<TPointSelectionItem>{{4, 1}} : std::vector<TPointSelectionItem>{};
    EXPECT_EQ(Items(redundant), expected) << k.name;
    // Checking changes nothing; removing with the same allowances does.
    EXPECT_EQ(c->Count(), 4);
    EXPECT_EQ(c->RemoveRedundantPoints(k.allowOn, false, k.maxOn, 0), k.found) << k.name;
    EXPECT_EQ(c->Count(), k.found ? 3 : 4) << k.name;
  }
  // Both diagonals allowed.
  auto d = MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {50, 3, true}, {100, 0, true}, {100, 100, true}});
  // Point 1 is 3 units off the line, so limits of 2 remove nothing and leave it for the second
  // call, whose limits of 3 just reach it.
  EXPECT_FALSE(d->DeleteRedundantPoints(2, 2));
  EXPECT_TRUE(d->DeleteRedundantPoints(3, 3));
  EXPECT_EQ(ContourText(*d), "on(0,0) on(100,0) on(100,100)");
}

// A point is suspicious where the outline doubles back on itself. The control at (150,0.2) lies
// almost on the chord but past its end at x = 100. In the two cases with a line, the node is
// reported: the line from (5,0) to (0,0) is followed by a curve that leaves towards (100,0), and
// the cubic arrives at (100,0) heading right before the line returns to (80,0).
TEST(ContourRepairMembers, SuspiciousPoints) {
  struct Case {
    const char* name;
    TBezierCurve kind;
    std::vector<TPt> points;
    std::vector<TPointSelectionItem> suspicious;
  };
  const Case cases[] = {
      {"quadratic control beyond the chord", TBezierCurve::bcQuadraticTTF,
       {{0, 0, true}, {150, 0.2, false}, {100, 0, true}, {50, -100, true}}, {{2, 1}}},
      {"cubic control behind the start", TBezierCurve::bcCubicCFF,
       {{0, 0, true}, {-30, 0, false}, {80, 0, false}, {100, 0, true}, {50, 100, true}}, {{2, 1}}},
      {"cubic controls on both sides", TBezierCurve::bcCubicCFF,
       {{0, 0, true}, {-30, 0, false}, {130, 0.3, false}, {100, 0, true}, {50, 100, true}}, {{2, 1}, {2, 2}}},
      {"line running back along the curve's start", TBezierCurve::bcQuadraticTTF,
       {{5, 0, true}, {0, 0, true}, {100, 0, false}, {100, 100, true}}, {{2, 1}}},
      {"line running back along the cubic's end", TBezierCurve::bcCubicCFF,
       {{0, 100, true}, {0, 0, false}, {0, 0, false}, {100, 0, true}, {80, 0, true}}, {{2, 3}}},
      {"clean arch", TBezierCurve::bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}}, {}},
  };
  for (const Case& k : cases) {
    auto c = MakeContour(k.kind, k.points);
    TPointSelection suspicious;
    c->CheckRedundantPoints(2, nullptr, &suspicious, false, false, 0, 0);
    EXPECT_EQ(Items(suspicious), k.suspicious) << k.name;
  }
}

TEST(ContourRepairMembers, DuplicateKnotsIntoASelection) {
  auto c = MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {10, 10, false}, {10.2, 9.8, false}, {20, 0, true}});
  TPointSelection knots;
  c->CheckDuplicateKnots(7, knots);
  EXPECT_EQ(Items(knots), (std::vector<TPointSelectionItem>{{7, 1}}));
  EXPECT_TRUE(c->FixDuplicateKnots());
  // A fresh selection, because the first one still holds the item found before the fix.
  TPointSelection none;
  c->CheckDuplicateKnots(7, none);
  EXPECT_EQ(none.Count(), 0);
}

TEST(ContourRepairMembers, ExtremePointsOfAnImpliedCircle) {
  auto c = MakeContour(TBezierCurve::bcQuadraticTTF,
                       {{-50, -50, false}, {-50, 50, false}, {50, 50, false}, {50, -50, false}});
  TCoordinateList extremes;
  EXPECT_TRUE(c->InsertOnCurveExtremePoints(true, &extremes, true, false, TDoubleRect{}));
  // The implied midpoints are the extremes, for example (-50,0) between (-50,-50) and (-50,50).
  // The contour now starts at an on-curve point, which moves the former first point to the end.
  EXPECT_EQ(ContourText(*c), "on(-50,0) off(-50,50) on(0,50) off(50,50) on(50,0) off(50,-50) on(0,-50) off(-50,-50)");
  EXPECT_EQ(extremes.Count(), 4);
}

TEST(ContourRepairMembers, ExtremePointsInsideCurves) {
  const std::vector<TPt> arch{{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}};
  struct Case {
    const char* name;
    bool perform;
    bool local;
    TDoubleRect box;
    bool found;
    const char* text;
  };
  // The arch peaks at t = 0.5 with y = 0.75 * 100 = 75. Halving the controls there gives (0,50),
  // (50,100) and (100,50), then (25,75) and (75,75), and at last the new node (50,75).
  const char* kSplit = "on(0,0) off(0,50) off(25,75) on(50,75) off(75,75) off(100,50) on(100,0)";
  const char* kAsIs = "on(0,0) off(0,100) off(100,100) on(100,0)";
  // With local set, the extreme counts without regard to the box. Otherwise it must lie outside
  // it: 75 is beyond an edge at 50, but not beyond one at 75.
  const Case cases[] = {
      {"every extreme", true, true, TDoubleRect{}, true, kSplit},
      {"extreme outside the glyph box", true, false, TDoubleRect{0, 0, 100, 50}, true, kSplit},
      {"extreme on the glyph box's edge", true, false, TDoubleRect{0, 0, 100, 75}, false, kAsIs},
      {"only asked", false, true, TDoubleRect{}, true, kAsIs},
  };
  for (const Case& k : cases) {
    auto c = MakeContour(TBezierCurve::bcCubicCFF, arch);
    TCoordinateList extremes;
    // The result tells whether an extreme was found, not whether the contour changed: with perform
    // off it is still true and the extreme is listed, while the points stay as they were.
    EXPECT_EQ(c->InsertOnCurveExtremePoints(k.perform, &extremes, k.local, false, k.box), k.found) << k.name;
    EXPECT_EQ(ContourText(*c), k.text) << k.name;
    if (k.found) {
      // An assertion rather than an expectation, since the next line reads the first element.
      ASSERT_EQ(extremes.Count(), 1) << k.name;
      EXPECT_TRUE(extremes[0].IsEqual(P(50, 75))) << k.name;
    }
  }
  // An open contour keeps its end point.
  auto open = MakeContour(TBezierCurve::bcCubicCFF, arch);
  open->SetClosed(false);
  // The list of extremes is optional.
  EXPECT_TRUE(open->InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{}));
  EXPECT_EQ(ContourText(*open), kSplit);
  EXPECT_FALSE(open->Closed());
  // No curve extremes: false and unchanged, even when performing.
  auto square = MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  EXPECT_FALSE(square->InsertOnCurveExtremePoints(true, nullptr, true, true, TDoubleRect{}));
  EXPECT_EQ(ContourText(*square), "on(0,0) on(0,100) on(100,100) on(100,0)");
}

}  // namespace
}  // namespace vc
