/*
 * Checks contour editing at three levels: geometry functions on bare coordinates, editing
 * functions on a TOwningPointList, and the same kinds of edit as members of TContour. Edits of
 * selected points run in two phases that share state through the flags on the points: a prepare
 * call turns the requested actions into constraint flags, and a perform call then moves points
 * according to those flags. Some tests set the flags by hand to exercise the perform phase alone,
 * others run both phases or stop after the first. Results are compared as text, as on/off
 * patterns, or by measuring the distance between curves where the exact points may differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/bezier_records.h"
#include "contour_shape.h"
#include "owning_point_list.h"
#include "geometry/contour.h"
#include "geometry/contour_editing.h"
#include "geometry/intersecting.h"

namespace vc {
namespace {

TCoordinatePoint P(double x, double y) { return CoordinatePoint(x, y); }

// The tolerance holds for X and Y separately, so a point may be off by up to tol times the square
// root of two in distance.
void ExpectPoint(const TCoordinatePoint& actual, const TCoordinatePoint& expected, double tol = 1e-9) {
  EXPECT_NEAR(actual.X, expected.X, tol);
  EXPECT_NEAR(actual.Y, expected.Y, tol);
}

// Largest distance from samples of `a` to the curve `b`.
double MaxDeviation(const TBezierCubic& a, const TBezierCubic& b) {
  double worst = 0;
  // The 51 samples include both ends of `a`. The measure runs one way: if `a` covered just a part
  // of `b` the result would still be near zero, so a full comparison needs a second call with the
  // curves swapped.
  for (int i = 0; i <= 50; ++i) {
    const TCoordinatePoint pt = CubicBezierPoint(a, i / 50.0);
    const auto r = TIntersecting::FindNearestPointOnBezierCubicMargin(b, pt, 0, 1, -1, {});
    worst = std::max(worst, r.Distance);
  }
  return worst;
}

TEST(ContourEditingGeometry, ReflectAndG1Position) {
  // Reflection through (10, 10) gives 2 * 10 - 13 = 7 and 2 * 10 - 6 = 14.
  ExpectPoint(ReflectPoint(P(10, 10), P(13, 6)), P(7, 14));
  // A at distance 5 from N, opposite B on the line B-N.
  ExpectPoint(G1Position(P(0, 20), P(10, 10), P(30, 10)), P(10 - 14.142135623730951 * 1, 10));
  // A is hypot(3, 4) = 5 from N and B lies straight below N, so A turns to straight above N and
  // keeps its length of 5.
  ExpectPoint(G1Position(P(3, 4), P(0, 0), P(0, -10)), P(0, 5));
  // Too short on either side: A stays.
  ExpectPoint(G1Position(P(0.3, 0), P(0, 0), P(0, -10)), P(0.3, 0));
  // Here B is the short side, 0.4 from N. Its direction is not used and A keeps its place although
  // the three points form a corner.
  ExpectPoint(G1Position(P(3, 4), P(0, 0), P(0, -0.4)), P(3, 4));
}

TEST(ContourEditingGeometry, SmoothnessClasses) {
  struct Case {
    TCoordinatePoint a, n, b;
    // 2 stands for mirrored handles, 1 for collinear ones, 0 for neither. In the second row the
    // mirror image of b is (-10, 0), which is 0.224 from a; the limit is 10.2 / 40 = 0.255, so the
    // row still counts as 2.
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
  // The foot of the perpendicular from (0, 10) on the diagonal is (5, 5), which checks a line that
  // is parallel to neither axis.
  ExpectPoint(ProjectOntoLine(P(0, 10), P(0, 0), P(10, 10)), P(5, 5));
  // Both line points coincide, so there is no direction to project on and the point comes back
  // unchanged.
  ExpectPoint(ProjectOntoLine(P(3, 4), P(1, 1), P(1, 1)), P(3, 4));
}

TEST(ContourEditingGeometry, QuadraticJoinControlUndoesASplit) {
  const TCoordinatePoint p0 = P(0, 0), c = P(120, 260), p2 = P(300, 0);
  for (double t : {0.2, 0.5, 0.73}) {
    // The split yields five points: start, first control, the node at t, second control, end.
    // Joining them must give back the one control the curve had, whatever t was.
    const auto s = SplitQuadraticAt(p0, c, p2, t);
    TCoordinatePoint joined;
    ASSERT_TRUE(QuadraticJoinControl(s[0], s[1], s[2], s[3], s[4], joined)) << t;
    ExpectPoint(joined, c, 1e-9);
  }
  // A value that no join would produce, so that the last check can tell whether a refused join
  // wrote to its output.
  TCoordinatePoint unused = P(-1, -1);
  // The first control coincides with the node here, the second control in the next call. With one
  // handle of length zero the two handle lengths give no usable split ratio, and the join is
  // refused.
  EXPECT_FALSE(QuadraticJoinControl(P(0, 0), P(10, 10), P(10, 10), P(20, 10), P(30, 0), unused));
  EXPECT_FALSE(QuadraticJoinControl(P(0, 0), P(10, 10), P(20, 10), P(20, 10), P(30, 0), unused));
  ExpectPoint(unused, P(-1, -1));
}

TEST(ContourEditingGeometry, CubicJoinRecoversASplitCurve) {
  const TBezierCubic original{P(0, 0), P(40, 180), P(260, 220), P(400, 60)};
  for (double t : {0.3, 0.5, 0.62}) {
    // Seven points come back: s[0] to s[3] are the first half, s[3] to s[6] the second, and s[3]
    // is the node they share.
    const auto s = SplitCubicAt(original, t);
    const TJoinResult join = GetJoinBezierCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], true, 1.0);
    ASSERT_TRUE(join.Found) << t;
    EXPECT_LT(join.Error, 0.1) << t;
    const TBezierCubic joined{s[0], join.Control1, join.Control2, s[6]};
    EXPECT_LT(MaxDeviation(joined, original), 0.5) << t;
    // Measured in both directions, because a joined curve that followed just a stretch of the
    // original would pass the first check alone.
    EXPECT_LT(MaxDeviation(original, joined), 0.5) << t;
  }
}

TEST(ContourEditingGeometry, CubicJoinRefusesCornersExtremesAndDegenerateNodes) {
  // Two curves meeting at a sharp corner cannot become one within 1 unit.
  const TJoinResult corner = GetJoinBezierCubic(P(0, 0), P(30, 60), P(70, 100), P(100, 100), P(100, 60), P(120, 30),
                                                P(160, 0), true, 1.0);
  // The left curve arrives at (100, 100) travelling horizontally and the right one leaves straight
  // down, a turn of 90 degrees that a single smooth cubic cannot follow closely.
  EXPECT_FALSE(corner.Found);
  // The arch has a y extreme, so with extremes forbidden no candidate qualifies.
  const TBezierCubic arch{P(0, 0), P(0, 100), P(200, 100), P(200, 0)};
  // By symmetry the arch peaks at t = 0.5, at (100, 75), so the node to be removed is itself the
  // extreme.
  const auto s = SplitCubicAt(arch, 0.5);
  // The two calls differ in one argument, which shows that the refusal in the second comes from
  // the ban on extremes and not from the fit.
  EXPECT_TRUE(GetJoinBezierCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], true, 1.0).Found);
  EXPECT_FALSE(GetJoinBezierCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], false, 1.0).Found);
  // A retracted handle at the node gives no ratio to start from.
  EXPECT_FALSE(GetJoinBezierCubic(P(0, 0), P(10, 10), P(20, 20), P(20, 20), P(30, 30), P(40, 30), P(50, 0), true,
                                  5.0)
                   .Found);
}


// ---- point editing on point lists ---------------------------------------------

using F = TTrueTypePointFlag;

// Adds the flag to those the points already have, so several calls can build up a combination on
// one point.
void Flag(TOwningPointList& l, std::initializer_list<int32_t> aIndexes, TTrueTypePointFlag aFlag) {
  for (int32_t i : aIndexes) l[i]->Flags.Include(aFlag);
}

TEST(ContourEditingPoints, MoveAndPlaceSelectedPoints) {
  auto l = Quad({{0, 0, true}, {10, 20, false}, {30, 0, true}});
  Flag(l, {0, 1}, F::ttpfSelected);
  // With paSetPosX the first number is a target and not an offset. The 7 has no effect because
  // paSetPosY is absent, so the points keep their heights 0 and 20.
  TransformSelectedPointsPerform(l, 100, 7, {TPointAction::paSetPosX});
  EXPECT_EQ(l.Text(), "on(100,0) off(100,20) on(30,0)");
  // Without a paSetPos action the numbers are offsets, and rounding comes after the move: (100.4,
  // -1.6) becomes (100, -2) and (100.4, 18.4) becomes (100, 18). The unselected third point is
  // neither moved nor rounded.
  TransformSelectedPointsPerform(l, 0.4, -1.6, {TPointAction::paSetForceRound});
  EXPECT_EQ(l.Text(), "on(100,-2) off(100,18) on(30,0)");
  TransformSelectedPointsPerform(l, 5, 6, {TPointAction::paSetPosX, TPointAction::paSetPosY});
  EXPECT_EQ(l.Text(), "on(5,6) off(5,6) on(30,0)");
}

TEST(ContourEditingPoints, OnAndOffCurveConversions) {
  auto q = Quad({{0, 0, true}, {10, 20, false}, {30, 0, true}});
  Flag(q, {1}, F::ttpfSelected);
  // The offset is zero, so the point's type changes while its coordinates stay. The selection flag
  // survives the call, which lets the next call turn the same point back.
  TransformSelectedPointsPerform(q, 0, 0, {TPointAction::paSetOnCurve});
  EXPECT_EQ(q.Text(), "on(0,0) on(10,20) on(30,0)");
  TransformSelectedPointsPerform(q, 0, 0, {TPointAction::paSetOffCurve});
  EXPECT_EQ(q.Text(), "on(0,0) off(10,20) on(30,0)");
  // A cubic handle is retracted into its node and stays a handle.
  auto c = Cubic({{0, 0, true}, {10, 20, false}, {20, 20, false}, {30, 0, true}});
  Flag(c, {1}, F::ttpfSelected);
  TransformSelectedPointsPerform(c, 0, 0, {TPointAction::paSetOnCurve, TPointAction::paSetOffCurve});
  EXPECT_EQ(c.Text(), "on(0,0) off(0,0) off(20,20) on(30,0)");
}

TEST(ContourEditingPoints, HandleConstraints) {
  // node (0, 0) between handle (-20, 0) and handle (10, 0) of two cubics
  struct Case {
    TTrueTypePointFlag flag;
    const char* expected;
  } cases[] = {
      // The moved handle (-20, 0) -> (-20, 10); the other follows.
      {F::ttpfG1, "on(-100,-50) off(-60,0) off(-20,10) on(0,0) off(8.944,-4.472) off(60,0) on(100,-50)"},
      {F::ttpfC1, "on(-100,-50) off(-60,0) off(-20,10) on(0,0) off(20,-10) off(60,0) on(100,-50)"},
  };
  for (const Case& c : cases) {
    auto l = Cubic({{-100, -50, true}, {-60, 0, false}, {-20, 0, false}, {0, 0, true}, {10, 0, false},
                    {60, 0, false}, {100, -50, true}});
    l[2]->Flags.Include(F::ttpfSelected);
    // The constraint flag sits on the handle that has to follow, not on the selected one that
    // moves. It is set by hand here, in place of the prepare phase.
    l[4]->Flags.Include(c.flag);
    // The moved handle ends at (-20, 10). Under G1 the other one keeps its length 10 on the
    // opposite ray: 10 * (20, -10) / 22.36 = (8.944, -4.472). Under C1 it takes the length as well
    // and becomes the mirror image (20, -10).
    TransformSelectedPointsPerform(l, 0, 10, {});
    EXPECT_EQ(l.Text(), c.expected);
  }
  // Both handles of a moved node stay mirrored (C1BS) or collinear (G1BS).
  auto bs = Cubic({{-100, -50, true}, {-60, 0, false}, {-20, 0, false}, {0, 0, true}, {10, 0, false},
                   {60, 0, false}, {100, -50, true}});
  Flag(bs, {3}, F::ttpfSelected);
  // These flags go on both handles of the selected node, unlike the one-sided flags above. The
  // handles lay 20 and 10 from the node; afterwards both lie 15 from it, half of the 30 between
  // them, at the node's new height.
  Flag(bs, {2, 4}, F::ttpfC1BS);
  TransformSelectedPointsPerform(bs, 0, 10, {});
  EXPECT_EQ(bs.Text(), "on(-100,-50) off(-60,0) off(-15,10) on(0,10) off(15,10) off(60,0) on(100,-50)");
  // Quadratic G1: the node moves back onto the line of its controls.
  auto q = Quad({{-20, 0, false}, {0, 0, true}, {20, 0, false}, {40, -40, true}});
  Flag(q, {1}, F::ttpfSelected);
  Flag(q, {1}, F::ttpfG1);
  // The offset alone would put the node at (3, 10). Projected on the line through the controls
  // (-20, 0) and (20, 0) it lands at (3, 0), so the movement along the line is kept and the one
  // across it is lost.
  TransformSelectedPointsPerform(q, 3, 10, {});
  EXPECT_EQ(q.Text(), "off(-20,0) on(3,0) off(20,0) on(40,-40)");
  TransformSelectedPointsPerform(q, 0, 0.3, {});  // within 0.5 of the line: stays
  // The text form writes whole numbers bare and other values with three decimals, hence 3 beside
  // 0.300.
  EXPECT_EQ(q.Text(), "off(-20,0) on(3,0.300) off(20,0) on(40,-40)");
}

TEST(ContourEditingPoints, ForceAlign) {
  // A nearly vertical line becomes vertical around its midpoint, keeping its length.
  auto l = Quad({{0, 0, true}, {2, 100, true}, {50, 100, true}});
  Flag(l, {0, 1}, F::ttpfAlign);
  TransformSelectedPointsPerform(l, 0, 0, {TPointAction::paForceAlign});
  EXPECT_NEAR(l[0]->Coordinate.X, 1, 1e-12);
  EXPECT_NEAR(l[1]->Coordinate.X, 1, 1e-12);
  // The vertical distance grows from 100 to hypot(2, 100), about 100.02, because the length of the
  // slanted line is what is kept.
  EXPECT_NEAR(l[1]->Coordinate.Y - l[0]->Coordinate.Y, std::hypot(2, 100), 1e-12);
  // Cubic handles around a node are squared.
  auto c = Cubic({{-100, -50, true}, {-30, 2, false}, {0, 0, true}, {40, -3, false}, {100, -50, true}});
  Flag(c, {1, 2, 3}, F::ttpfAlign);
  TransformSelectedPointsPerform(c, 0, 0, {TPointAction::paForceAlign});
  EXPECT_EQ(c[1]->Coordinate.Y, 0);
  // The handle keeps its distance of hypot(30, 2) from the node and its side of it, which is why
  // the expected value is negative.
  EXPECT_NEAR(c[1]->Coordinate.X, -std::hypot(30, 2), 1e-12);
  EXPECT_EQ(c[3]->Coordinate.Y, 0);
  EXPECT_NEAR(c[3]->Coordinate.X, std::hypot(40, 3), 1e-12);
  // Quadratic: the three points go onto one rounded horizontal.
  auto q = Quad({{-40, 1, false}, {0, 0, true}, {40, 3, false}, {0, -90, true}});
  Flag(q, {0, 1, 2}, F::ttpfAlign);
  // The heights 1, 0 and 3 become a common 1, which agrees with their mean of 1.33 after rounding.
  // The X values stay, and so does the fourth point, which has no align flag.
  TransformSelectedPointsPerform(q, 0, 0, {TPointAction::paForceAlign});
  EXPECT_EQ(q.Text(), "off(-40,1) on(0,1) off(40,1) on(0,-90)");
}

TEST(ContourEditingPoints, KeepOnInLine) {
  // Moving a handle of a smooth node slides it along the node's tangent.
  auto c = Cubic({{-100, -50, true}, {-30, 0, false}, {0, 0, true}, {40, 0, false}, {100, -50, true}});
  Flag(c, {1}, F::ttpfSelected);
  Flag(c, {2}, F::ttpIsSmooth);
  // The free move would give (-35, 8). The tangent of the smooth node runs along y = 0 through its
  // other handle, so the part of the move across it drops out and (-35, 0) remains.
  TransformSelectedPointsPerform(c, -5, 8, {TPointAction::paKeepOnInLine});
  EXPECT_EQ(c.Text(), "on(-100,-50) off(-35,0) on(0,0) off(40,0) on(100,-50)");
  // A corner node: the handle keeps its own direction.
  auto k = Cubic({{-100, -50, true}, {-30, -30, false}, {0, 0, true}, {40, 0, false}, {100, -50, true}});
  Flag(k, {1}, F::ttpfSelected);
  // Without the smooth flag the line is the handle's own, the diagonal through (0, 0) and (-30,
  // -30). The free position (-40, -30) projects to the mean of its coordinates, (-35, -35).
  TransformSelectedPointsPerform(k, -10, 0, {TPointAction::paKeepOnInLine});
  EXPECT_EQ(k.Text(), "on(-100,-50) off(-35,-35) on(0,0) off(40,0) on(100,-50)");
}

TEST(ContourEditingPoints, DeletingTheNodeOfASplitCubicJoinsIt) {
  const TBezierCubic original{{0, 0}, {30, 150}, {220, 200}, {300, 40}};
  const auto s = SplitCubicAt(original, 0.45);
  for (bool smart : {true, false}) {
    TOwningPointList l(TBezierCurve::bcCubicCFF);
    for (int k = 0; k < 7; ++k) l.AddPt(s[k].X, s[k].Y, k % 3 == 0);
    // An eighth point follows the two cubics, so the points being joined are not the whole list.
    l.AddPt(150, -100, true);
    l[3]->MarkForDeletion();
    // Marking the node is enough for the caller: for a cubic the prepare step also marks the
    // handles on both sides of it. Had they stayed, four handles would stand between two nodes.
    DeleteSelectedPointsPrepare(l);
    EXPECT_TRUE(l[2]->Flags.Contains(F::ttpfMarkForDeletion));
    EXPECT_TRUE(l[4]->Flags.Contains(F::ttpfMarkForDeletion));
    DeleteSelectedPointsPerform(l, smart, 1.0);
    // Three of the eight points go, the node and its two inner handles, with or without the smart
    // option. The option decides where the two remaining handles end up.
    ASSERT_EQ(l.Count(), 5);
    const TBezierCubic joined{l[0]->Coordinate, l[1]->Coordinate, l[2]->Coordinate, l[3]->Coordinate};
    double worst = 0;
    for (int i = 0; i <= 40; ++i) {
      const auto r = TIntersecting::FindNearestPointOnBezierCubicMargin(original, CubicBezierPoint(joined, i / 40.0),
                                                                        0, 1, -1, {});
      worst = std::max(worst, r.Distance);
    }
    if (smart) {
      EXPECT_LT(worst, 1.0);
    } else {
      // The outer handles stay where they were.
      EXPECT_TRUE(l[1]->Coordinate.IsEqual(s[1]));
      // The second handle of the joined curve is the last handle of the old right half, s[5],
      // since s[2], s[3] and s[4] are gone.
      EXPECT_TRUE(l[2]->Coordinate.IsEqual(s[5]));
      // Confirms that the plain deletion visibly changes the curve, so the bound met by the smart
      // one is not met by chance on this shape.
      EXPECT_GT(worst, 1.0);
    }
  }
}

TEST(ContourEditingPoints, DeletingAQuadraticNode) {
  const auto s = SplitQuadraticAt({0, 0}, {100, 200}, {300, 300}, 0.4);
  auto l = Quad({{s[0].X, s[0].Y, true}, {s[1].X, s[1].Y, false}, {s[2].X, s[2].Y, true}, {s[3].X, s[3].Y, false},
                 {s[4].X, s[4].Y, true}, {300, 0, true}});
  l[2]->MarkForDeletion();
  // One control replaces control, node and control, so six points become four, and the new control
  // is the (100, 200) that the split started from.
  DeleteSelectedPointsPerform(l, true, 1.0);
  ASSERT_EQ(l.Count(), 4);
  EXPECT_FALSE(l[1]->OnCurve);
  EXPECT_NEAR(l[1]->Coordinate.X, 100, 1e-9);
  EXPECT_NEAR(l[1]->Coordinate.Y, 200, 1e-9);
  // Implied points that no join used are gone again.
  auto offs = Quad({{0, 0, true}, {10, 40, false}, {50, 60, false}, {90, 40, false}, {100, 0, true}});
  // No point is marked here. The three controls in a row imply nodes at the midpoints (30, 50) and
  // (70, 50), and neither may remain in the list after the call.
  DeleteSelectedPointsPerform(offs, true, 1.0);
  EXPECT_EQ(offs.Text(), "on(0,0) off(10,40) off(50,60) off(90,40) on(100,0)");
  // Without the smart option the node just goes.
  auto plain = Quad({{0, 0, true}, {10, 40, false}, {50, 50, true}, {90, 40, false}, {100, 0, true}});
  plain[2]->MarkForDeletion();
  DeleteSelectedPointsPerform(plain, false, 1.0);
  // The outline does change: the two controls now imply a node at (50, 40), where the deleted one
  // lay at (50, 50).
  EXPECT_EQ(plain.Text(), "on(0,0) off(10,40) off(90,40) on(100,0)");
}

TEST(ContourEditingPoints, LoneHandleGetsATwinAfterDeletion) {
  // node, handle, handle, node: deleting one handle leaves a lone handle.
  auto l = Cubic({{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {100, 0, true}});
  // Starts from empty flags, so that the two neighbour flags set next are the only ones the
  // deletion sees besides the mark.
  for (TTrueTypePoint* p : l) p->Flags.Clear();
  // Flags as InitFlags sets them.
  l[0]->Flags.Include(F::ttpfNextIsOff);
  l[3]->Flags.Include(F::ttpfPrevIsOff);
  l[2]->MarkForDeletion();
  DeleteSelectedPointsPerform(l, false, 1.0);
  // The remaining handle at (0, 50) cannot describe a cubic alone. A second handle is put on the
  // node at (100, 100), which brings the segment back to two handles between its nodes.
  EXPECT_EQ(l.Text(), "on(0,0) off(0,50) off(100,100) on(100,100) on(100,0)");
}

TEST(ContourEditingPoints, AddPointSplitsTheQuadratic) {
  auto l = Quad({{0, 0, true}, {50, 100, false}, {100, 0, true}});
  AddPoint(l, 0.5);
  // At t = 0.5 the new controls are the midpoints of the old control's two legs, and the new node
  // is the midpoint between them.
  EXPECT_EQ(l.Text(), "on(0,0) off(25.000,50.000) on(50,50) off(75.000,50.000) on(100,0)");
  auto same = Quad({{0, 0, true}, {50, 100, false}, {100, 0, true}});
  // This close to the end a split would leave a tiny second piece, so the list stays as it was and
  // no error is raised.
  AddPoint(same, 0.9995);
  EXPECT_EQ(same.Count(), 3);
  auto two = Quad({{0, 0, true}, {50, 100, false}});
  // Two points do not hold the node, control and node that the split reads, and the call reports
  // that by throwing.
  EXPECT_THROW(AddPoint(two, 0.5), std::out_of_range);
}

TEST(ContourEditingPoints, SplitCubicAtItsInflection) {
  auto l = Cubic({{0, 0, true}, {100, 100, false}, {0, 100, false}, {100, 0, true}, {50, -50, true}});
  TExtremes inflections;
  ASSERT_TRUE(FindCubicInflections(BezierCubic(l[0]->Coordinate, l[1]->Coordinate, l[2]->Coordinate,
                                               l[3]->Coordinate), inflections));
  TInflectionItem item;
  item.Found = true;
  // Index is the position of the segment's first node; the split works on that node and the three
  // points after it.
  item.Index = 0;
  item.T = inflections[0];
  SplitCubicCurve(l, item);
  // The two old handles give way to four handles and a node: 5 - 2 + 5 = 8. Points 0 to 6 are the
  // two halves and point 7 is the node that followed the curve.
  ASSERT_EQ(l.Count(), 8);
  const bool on[8] = {true, false, false, true, false, false, true, true};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(l[i]->OnCurve, on[i]) << i;
  EXPECT_TRUE(l[3]->Coordinate.IsEqual(CubicBezierPoint({{0, 0}, {100, 100}, {0, 100}, {100, 0}}, item.T)));
}

}  // namespace
}  // namespace vc

// ---------------------------------------------------------------------------
// TContour's editing members

namespace vc {
namespace {

std::unique_ptr<TContour> MakeContour(TBezierCurve aKind, std::initializer_list<TPt> aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const TPt& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

// Goes through a TOwningPointList to get the same text form as the point-list tests, so the
// expected strings can be written alike in both.
std::string ContourText(const TContour& c) {
  TOwningPointList l(c.BezierCurve());
  for (const TTrueTypePoint* p : c) l.AddPt(p->Coordinate.X, p->Coordinate.Y, p->OnCurve);
  return l.Text();
}

// Two cubics meeting at the node (100, 100) with horizontal handles.
std::unique_ptr<TContour> SmoothCubicNode(double aLeftHandleX, double aRightHandleX) {
  // The node has index 3 and its handles 2 and 4. The arguments set the smoothness: 50 and 150
  // give handles of equal length 50 (C1), while 50 and 130 give lengths 50 and 30 (G1).
  return MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true},
                                                {0, 50, false},
                                                {aLeftHandleX, 100, false},
                                                {100, 100, true},
                                                {aRightHandleX, 100, false},
                                                {200, 50, false},
                                                {200, 0, true}});
}

TEST(ContourEditingMembers, MovingASmoothNodeTakesItsHandlesAlong) {
  auto c = SmoothCubicNode(50, 150);
  c->InitFlags();
  (*c)[3]->Flags.Include(F::ttpfSelected);
  // Prepare has to come before the move: it is what selects the two handles of the node, and
  // perform then shifts them like other selected points, by the same (10, 5).
  c->TransformSelectedPointsPrepare({TPointAction::paKeepG1});
  EXPECT_TRUE((*c)[2]->Flags.Contains(F::ttpfSelected));
  EXPECT_TRUE((*c)[4]->Flags.Contains(F::ttpfSelected));
  EXPECT_TRUE((*c)[3]->Flags.Contains(F::ttpIsSmooth));
  c->TransformSelectedPointsPerform(10, 5, {TPointAction::paKeepG1});
  EXPECT_EQ(ContourText(*c), "on(0,0) off(0,50) off(60,105) on(110,105) off(160,105) off(200,50) on(200,0)");

  // Keeping the node on the line of its handles leaves them where they are.
  auto d = SmoothCubicNode(50, 150);
  (*d)[3]->Flags.Include(F::ttpfSelected);
  // With paKeepOnInLine the handles define the line the node may slide on, so they must not be
  // selected. The free position (110, 105) falls back to (110, 100) on that line.
  d->TransformSelectedPointsPrepare({TPointAction::paKeepG1, TPointAction::paKeepOnInLine});
  EXPECT_FALSE((*d)[2]->Flags.Contains(F::ttpfSelected));
  d->TransformSelectedPointsPerform(10, 5, {TPointAction::paKeepG1, TPointAction::paKeepOnInLine});
  ExpectPoint((*d)[3]->Coordinate, P(110, 100));
  ExpectPoint((*d)[2]->Coordinate, P(50, 100));
}

TEST(ContourEditingMembers, MovingOneHandleTurnsTheOther) {
  // G1 node (handle lengths 50 and 30): the far handle turns and keeps its length.
  auto g = SmoothCubicNode(50, 130);
  (*g)[2]->Flags.Include(F::ttpfSelected);
  g->TransformSelectedPointsPrepare({TPointAction::paKeepG1});
  EXPECT_TRUE((*g)[4]->Flags.Contains(F::ttpfG1));
  g->TransformSelectedPointsPerform(0, -20, {TPointAction::paKeepG1});
  const TCoordinatePoint node = (*g)[3]->Coordinate, moved = (*g)[2]->Coordinate, far = (*g)[4]->Coordinate;
  ExpectPoint(moved, P(50, 80));
  EXPECT_NEAR(PointDistance(node, far), 30, 1e-9);
  // The cross product of the two handle directions is zero when they are collinear. With the moved
  // handle 50 left of and 20 below the node, the far one ends near (127.85, 111.14).
  EXPECT_NEAR((node.X - moved.X) * (far.Y - node.Y) - (node.Y - moved.Y) * (far.X - node.X), 0, 1e-6);

  // C1 node with paKeepC1: the far handle becomes the exact mirror.
  auto c = SmoothCubicNode(50, 150);
  (*c)[4]->Flags.Include(F::ttpfSelected);
  c->TransformSelectedPointsPrepare({TPointAction::paKeepC1});
  c->TransformSelectedPointsPerform(7, 30, {TPointAction::paKeepC1});
  ExpectPoint((*c)[4]->Coordinate, P(157, 130));
  // The node is at (100, 100) and the dragged handle 57 right of and 30 above it, so the mirror
  // lies 57 left and 30 below.
  ExpectPoint((*c)[2]->Coordinate, P(43, 70));

  // Without a keep action nothing else moves.
  auto n = SmoothCubicNode(50, 150);
  (*n)[4]->Flags.Include(F::ttpfSelected);
  n->TransformSelectedPointsPrepare({});
  n->TransformSelectedPointsPerform(7, 30, {});
  ExpectPoint((*n)[2]->Coordinate, P(50, 100));
}

// "on off on" for the contour's points.
std::string Pattern(const TContour& c) {
  std::string s;
  for (const TTrueTypePoint* p : c) s += std::string(s.empty() ? "" : " ") + (p->OnCurve ? "on" : "off");
  return s;
}

TEST(ContourEditingMembers, SplitSegmentAtPosition) {
  const std::vector<TPt> square{{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}};
  // The same square starting at another corner, so that its first segment is the top line and a
  // hit on that line's start must report index 0.
  const std::vector<TPt> squareFromTop{{0, 100, true}, {100, 100, true}, {100, 0, true}, {0, 0, true}};
  const std::vector<TPt> arch{{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}};
  // No point is on the curve; the nodes are implied at midpoints such as (-50, 0) and (0, 50).
  // Splitting the arc around (-50, 50) makes both of these real and adds the new node, which gives
  // it index 1 + 2 = 3.
  const std::vector<TPt> circle{{-50, -50, false}, {-50, 50, false}, {50, 50, false}, {50, -50, false}};
  struct Case {
    const char* name;
    TBezierCurve kind;
    // Held by reference, so the shapes above have to outlive the table.
    const std::vector<TPt>& points;
    TCoordinatePoint pos;
    double margin;
    // The index counts in the contour as it is after the split, with implied nodes that became
    // real included.
    int32_t index;  // -1: nothing found
    TCoordinatePoint node;
    const char* pattern;
  };
  const Case cases[] = {
      {"line", TBezierCurve::bcQuadraticTTF, square, P(50, 101), 2, 2, P(50, 100), "on on on on on"},
      {"inside, away from every line", TBezierCurve::bcQuadraticTTF, square, P(50, 50), 2, -1, {}, "on on on on"},
      {"outside the box", TBezierCurve::bcQuadraticTTF, square, P(300, 300), 2, -1, {}, "on on on on"},
      // The implied ends of the split curve become real nodes.
      {"quadratic between implied points", TBezierCurve::bcQuadraticTTF, circle, P(-37.5, 37.5), 1, 3,
       P(-37.5, 37.5), "off on off on off on off off"},
      {"cubic", TBezierCurve::bcCubicCFF, arch, P(50, 76), 2, 3, P(50, 75), "on off off on off off on"},
      {"cubic, no margin limit", TBezierCurve::bcCubicCFF, arch, P(50, 500), -1, 3, P(50, 75),
       "on off off on off off on"},
      // At a node nothing is inserted: the node is the answer, an implied one made real.
      {"at a node of a line", TBezierCurve::bcQuadraticTTF, square, P(100, 100.5), 1, 2, P(100, 100), "on on on on"},
      {"at the end of a cubic", TBezierCurve::bcCubicCFF, arch, P(100.2, 0), 0.5, 3, P(100, 0), "on off off on"},
      {"at an implied node", TBezierCurve::bcQuadraticTTF, circle, P(-50, 0), 0.5, 1, P(-50, 0),
       "off on off off off"},
      // The foot lies beyond a line's end: the nearest place is that end's node.
      {"beyond a line's start", TBezierCurve::bcQuadraticTTF, squareFromTop, P(-1, 100.5), 2, 0, P(0, 100),
       "on on on on"},
      {"beyond a line's end", TBezierCurve::bcQuadraticTTF, square, P(-0.5, 101), 2, 1, P(0, 100), "on on on on"},
  };
  for (const Case& k : cases) {
    TContour c(k.kind);
    for (const TPt& p : k.points) c.AddNewPointDouble(p.x, p.y, p.on);
    // The split changes the contour in place, so the outline is copied first for comparison.
    TContour before(k.kind);
    before.Assign(c);
    int32_t index = -1;
    EXPECT_EQ(c.SplitContourSegmentAtPos(k.pos, k.margin, index), k.index >= 0) << k.name;
    EXPECT_EQ(index, k.index) << k.name;
    EXPECT_EQ(Pattern(c), k.pattern) << k.name;
    if (k.index >= 0) {
      EXPECT_TRUE(c[index]->OnCurve) << k.name;
      ExpectPoint(c[index]->Coordinate, k.node, 1e-3);
    }
    // Holds for the cases that find nothing too: adding nodes or making implied ones real must
    // leave the outline where it was.
    EXPECT_LT(OutlineDistance(before, c), 0.02) << k.name;
  }
}

TEST(ContourEditingMembers, SegmentDragBendsTheSegmentThroughTheTarget) {
  // Quadratic contours: the new curve passes through the target at the drag's parameter.
  {
    auto c = MakeContour(TBezierCurve::bcQuadraticTTF,
                         {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
    ASSERT_TRUE(c->PerformSegmentMove(P(25, 100), P(25, 120), 1));
    ASSERT_EQ(c->Count(), 5);
    EXPECT_FALSE((*c)[2]->OnCurve);
    // The line was grabbed at a quarter of its length. Solving for the control at t = 0.25 gives
    // (50, 153.333), which takes the curve through (25, 120) there.
    ExpectPoint(QuadraticBezierPoint(P(0, 100), (*c)[2]->Coordinate, P(100, 100), 0.25), P(25, 120), 1e-9);
  }
  {
    auto c = MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
    const TCoordinatePoint start = QuadraticBezierPoint(P(0, 0), P(50, 100), P(100, 0), 0.3);
    const TCoordinatePoint target = P(start.X + 3, start.Y + 10);
    ASSERT_TRUE(c->PerformSegmentMove(start, target, 1));
    // The segment already has a control, so the drag moves that one and adds no point.
    ASSERT_EQ(c->Count(), 3);
    ExpectPoint(QuadraticBezierPoint(P(0, 0), (*c)[1]->Coordinate, P(100, 0), 0.3), target, 1e-6);
  }
  // Cubic contours: a line gets two handles, a curve's handles move by
  // 0.6 / t and 0.6 / (1 - t) times the drag.
  {
    auto c = MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
    // The drag is 20 upwards at t = 0.25. The handles begin halfway between the grabbed point and
    // either end, at X 12.5 and 62.5, and rise by 0.6 / 0.25 * 20 = 48 and 0.6 / 0.75 * 20 = 16.
    ASSERT_TRUE(c->PerformSegmentMove(P(25, 100), P(25, 120), 1));
    EXPECT_EQ(Pattern(*c), "on on off off on on");
    ExpectPoint((*c)[2]->Coordinate, P(12.5, 148), 1e-9);
    ExpectPoint((*c)[3]->Coordinate, P(62.5, 116), 1e-9);
  }
  {
    auto c = MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
    // The top of the arch is at t = 0.5, so both handles rise by 0.6 / 0.5 * 10 = 12.
    ASSERT_TRUE(c->PerformSegmentMove(P(50, 75), P(50, 85), 1));
    ExpectPoint((*c)[1]->Coordinate, P(0, 112), 1e-3);
    ExpectPoint((*c)[2]->Coordinate, P(100, 112), 1e-3);
  }
  // Nothing under the start position.
  auto c = MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  // The centre is 50 away from the nearest side, far beyond the margin of 1; the call reports
  // failure and must leave the contour untouched.
  EXPECT_FALSE(c->PerformSegmentMove(P(50, 50), P(60, 60), 1));
  EXPECT_EQ(ContourText(*c), "on(0,0) on(0,100) on(100,100) on(100,0)");
}

// A drag that starts on a node moves the node; nothing divides by zero.
TEST(ContourEditingMembers, SegmentDragFromANodeMovesTheNode) {
  struct Case {
    const char* name;
    TBezierCurve kind;
    std::vector<TPt> points;
    TCoordinatePoint from;
    const char* text;
  };
  const Case cases[] = {
      {"quadratic line start", TBezierCurve::bcQuadraticTTF,
       {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}, P(0, 0),
       "on(5,-7) on(0,100) on(100,100) on(100,0)"},
      {"cubic line start", TBezierCurve::bcCubicCFF,
       {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}, P(0, 100),
       "on(0,0) on(5,93) on(100,100) on(100,0)"},
      {"quadratic curve end", TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}},
       P(100, 0), "on(0,0) off(50,100) on(105,-7)"},
      {"cubic curve end", TBezierCurve::bcCubicCFF,
       {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}}, P(100, 0),
       "on(0,0) off(0,100) off(100,100) on(105,-7)"},
      {"implied node", TBezierCurve::bcQuadraticTTF,
       {{-50, -50, false}, {-50, 50, false}, {50, 50, false}, {50, -50, false}}, P(-50, 0),
       "off(-50,-50) on(-45,-7) off(-50,50) off(50,50) off(50,-50)"},
  };
  for (const Case& k : cases) {
    TContour c(k.kind);
    for (const TPt& p : k.points) c.AddNewPointDouble(p.x, p.y, p.on);
    // The drag starts at a segment's end, where t is 0 or 1 and the handle factors 0.6 / t or 0.6
    // / (1 - t) have no finite value. The node takes the whole offset instead; an implied node is
    // inserted first, and its neighbouring controls stay.
    EXPECT_TRUE(c.PerformSegmentMove(k.from, P(k.from.X + 5, k.from.Y - 7), 1)) << k.name;
    EXPECT_EQ(ContourText(c), k.text) << k.name;
  }
}

TEST(ContourEditingMembers, FirstInflectionAndItsSplit) {
  // A line, then an S-shaped cubic starting at index 1.
  auto c = MakeContour(TBezierCurve::bcCubicCFF,
                       {{100, 300, true}, {0, 0, true}, {100, 100, false}, {0, 100, false}, {100, 200, true}});
  const TInflectionItem item = c->FindFirstInflection();
  ASSERT_TRUE(item.Found);
  // The index is that of the cubic's first node, after the line's start at index 0, and is the
  // form that SplitCubicCurve takes.
  EXPECT_EQ(item.Index, 1);
  TExtremes expected;
  ASSERT_TRUE(FindCubicInflections({P(0, 0), P(100, 100), P(0, 100), P(100, 200)}, expected));
  EXPECT_DOUBLE_EQ(item.T, expected.front());
  // Evaluated from the original points, because the split replaces the handles. The curve is
  // symmetric about (50, 100), so the inflection is there, at t = 0.5.
  const TCoordinatePoint at = CubicBezierPoint({P(0, 0), P(100, 100), P(0, 100), P(100, 200)}, item.T);
  c->SplitCubicCurve(item);
  ASSERT_EQ(c->Count(), 8);
  EXPECT_TRUE((*c)[4]->OnCurve);
  ExpectPoint((*c)[4]->Coordinate, at, 1e-9);
  // Both halves are now free of inflections.
  EXPECT_FALSE(c->FindFirstInflection().Found);

  auto q = MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  // One quadratic arc is a piece of a parabola and bends to one side throughout, so there is
  // nothing to find.
  EXPECT_FALSE(q->FindFirstInflection().Found);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The constraint flags the first phase of a move adds, by case.
TEST(ContourEditingMembers, PrepareAddsTheConstraintFlags) {
  using A = TPointAction;
  // Node 3 with handles 2 and 4; the handles bend the node by 0 (straight), 11
  // (slightly) or 90 degrees.
  const std::vector<TPt> straight{{0, 0, true},    {0, 50, false},  {50, 100, false}, {100, 100, true},
                                  {150, 100, false}, {200, 50, false}, {200, 0, true}};
  const std::vector<TPt> slightBend{{0, 0, true},    {0, 50, false},  {50, 100, false}, {100, 100, true},
                                    {150, 110, false}, {200, 50, false}, {200, 0, true}};
  const std::vector<TPt> corner{{0, 0, true},    {0, 50, false},  {50, 100, false}, {100, 100, true},
                                {100, 50, false}, {150, 0, false}, {200, 0, true}};
  struct Case {
    const char* name;
    const std::vector<TPt>& points;
    std::vector<int32_t> selected;
    TPointActions actions;
    // Flags that must be present, by point index. A selected node passes its constraint to both
    // handles with the BS flags, while a selected handle passes it to the handle across the node.
    // The keep actions depend on how smooth the node is already; the force actions apply even to a
    // corner.
    std::vector<std::pair<int32_t, TTrueTypePointFlag>> expected;
    // Flags that must not have been added. Flags named in neither list are not checked.
    std::vector<std::pair<int32_t, TTrueTypePointFlag>> absent;
  };
  const Case cases[] = {
      {"node, force C1", straight, {3}, {A::paMoveForceC1}, {{2, F::ttpfC1BS}, {4, F::ttpfC1BS}}, {}},
      {"node, force G1", straight, {3}, {A::paMoveForceG1}, {{2, F::ttpfG1BS}, {4, F::ttpfG1BS}}, {}},
      {"node with paSet keeps its handles", straight, {3}, {A::paMoveForceC1, A::paSet}, {},
       {{2, F::ttpfC1BS}, {4, F::ttpfC1BS}}},
      {"handle, force C1", corner, {2}, {A::paMoveForceC1}, {{4, F::ttpfC1}}, {{2, F::ttpfC1}}},
      {"handle of a corner, keep G1", corner, {2}, {A::paKeepG1}, {}, {{4, F::ttpfG1}, {3, F::ttpIsSmooth}}},
      {"handle of a corner, force G1", corner, {2}, {A::paMoveForceG1}, {{4, F::ttpfG1}}, {}},
      {"handle of a C1 node, keep C1", straight, {4}, {A::paKeepC1}, {{2, F::ttpfC1}, {3, F::ttpIsSmooth}}, {}},
      {"bent node, set G1", slightBend, {3}, {A::paSetForceG1}, {{2, F::ttpfG1BS}, {4, F::ttpfG1BS}}, {}},
      {"bent node's handle, set G1", slightBend, {4}, {A::paSetForceG1}, {{4, F::ttpfG1}}, {{2, F::ttpfG1}}},
      {"corner, set G1", corner, {3}, {A::paSetForceG1}, {}, {{2, F::ttpfG1BS}, {4, F::ttpfG1BS}}},
      {"level node, align", straight, {3}, {A::paForceAlign}, {{2, F::ttpfAlign}, {3, F::ttpfAlign}, {4, F::ttpfAlign}}, {}},
  };
  for (const Case& k : cases) {
    TContour c(TBezierCurve::bcCubicCFF);
    for (const TPt& p : k.points) c.AddNewPointDouble(p.x, p.y, p.on);
    for (int32_t i : k.selected) c[i]->Flags.Include(F::ttpfSelected);
    // Stops after the first phase, so the flags are seen before a move can act on them.
    c.TransformSelectedPointsPrepare(k.actions);
    for (const auto& [i, f] : k.expected) EXPECT_TRUE(c[i]->Flags.Contains(f)) << k.name << ": point " << i;
    for (const auto& [i, f] : k.absent) EXPECT_FALSE(c[i]->Flags.Contains(f)) << k.name << ": point " << i;
  }
}

// A quadratic node that bends slightly is put on the line of its neighbours.
TEST(ContourEditingMembers, SetG1StraightensAQuadraticNode) {
  TContour c(TBezierCurve::bcQuadraticTTF);
  for (const TPt& p : std::vector<TPt>{{0, 0, true}, {0, 100, false}, {100, 110, true}, {200, 100, false},
                                       {200, 0, true}})
    c.AddNewPointDouble(p.x, p.y, p.on);
  c[2]->Flags.Include(F::ttpfSelected);
  c.TransformSelectedPointsPrepare({TPointAction::paSetForceG1});
  ASSERT_TRUE(c[2]->Flags.Contains(F::ttpfG1));
  // A zero offset still runs the constraint: the node at (100, 110) is projected on the line
  // through the controls at height 100.
  c.TransformSelectedPointsPerform(0, 0, {TPointAction::paSetForceG1});
  ExpectPoint(c[2]->Coordinate, P(100, 100));
  // Too few points: nothing to prepare.
  TContour two(TBezierCurve::bcQuadraticTTF);
  two.AddNewPointDouble(0, 0, true);
  two.AddNewPointDouble(10, 0, true);
  two[0]->Flags.Include(F::ttpfSelected);
  two.TransformSelectedPointsPrepare({TPointAction::paSetForceG1});
  // Compares the whole flag set, so an extra flag of whatever kind would show up.
  EXPECT_EQ(two[0]->Flags, TTrueTypePointFlags{F::ttpfSelected});
}

}  // namespace
}  // namespace vc
