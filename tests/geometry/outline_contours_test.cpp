/*
 * Builds outlines of small contours and checks what the list computes over them: bounding boxes,
 * path text, deep copies, curve kinds, compatibility of two outlines and distances between
 * contours. Add and Square put a contour into the outline and hand back its pointer, so a test can
 * alter or inspect a contour already in the list. Expected values are mostly plain numbers that
 * follow from the coordinates. The last test instead takes its boxes from a Python script run as a
 * child process. Each test makes its own outlines, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>

#include "geometry/cjk_glyph_fixture.h"
#include "geometry/outline_contours.h"

namespace vc {
namespace {

using Q = TBezierCurve;

struct Pt {
  double x, y;
  bool on;
};

// The contour is allocated here and handed to the outline; the returned pointer is for looking at
// it or changing it, and no test deletes it. It stays usable only while the contour is in the
// list.
TContour* Add(TOutlineContours& o, TBezierCurve aKind, std::initializer_list<Pt> aPoints, bool aClosed = true) {
  auto* c = new TContour(aKind);
  for (const Pt& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  c->SetClosed(aClosed);
  o.Add(c);
  return c;
}

// A clockwise square of side s at (x, y).
TContour* Square(TOutlineContours& o, double x, double y, double s, TBezierCurve aKind = Q::bcQuadraticTTF) {
  return Add(o, aKind, {{x, y, true}, {x, y + s, true}, {x + s, y + s, true}, {x + s, y, true}});
}

// Arguments run left, lowest y, right, highest y. Top is therefore the smaller y and Bottom the
// larger one, although y points up in these outlines.
void ExpectRect(const TDoubleRect& r, double l, double t, double rt, double b, double eps = 1e-9) {
  EXPECT_NEAR(r.Left, l, eps);
  EXPECT_NEAR(r.Top, t, eps);
  EXPECT_NEAR(r.Right, rt, eps);
  EXPECT_NEAR(r.Bottom, b, eps);
}

// With no contours the boxes are all zero and both curve kinds hold, since no contour contradicts
// either. The range calls return false and must leave the caller's box as it was, which is why it
// starts with four distinct values.
TEST(OutlineContours, EmptyOutline) {
  TOutlineContours o;
  const TBoundingRects r = o.CalcBoundings(12);
  for (const TDoubleRect& box : {r.BoundingBoxPoint, r.BoundingBoxInk, r.BoundingBoxOn, r.BoundingBoxRevSlanted})
    EXPECT_EQ(box, TDoubleRect{});
  EXPECT_TRUE(o.AllBezierCurves(Q::bcQuadraticTTF));
  EXPECT_TRUE(o.AllBezierCurves(Q::bcCubicCFF));
  EXPECT_EQ(o.ToPath(false, ""), "<path d=\"\" />");
  TDoubleRect box{1, 2, 3, 4};
  EXPECT_FALSE(o.VisualBoundingBoxRange(box, 0, 0));
  EXPECT_FALSE(o.VisualBoundingBoxRangeSkewed(box, 0, 0, 0.2));
  EXPECT_EQ(box, (TDoubleRect{1, 2, 3, 4}));
}

TEST(OutlineContours, BoxesCountContoursByTheirPointCounts) {
  TOutlineContours o;
  // A quadratic bump whose control point lies above its curve's top (y = 50).
  Add(o, Q::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  // Placed furthest left, so that x = -40 shows up in exactly those boxes that count a one-point
  // contour.
  Add(o, Q::bcQuadraticTTF, {{-40, 10, true}});                     // one point
  Add(o, Q::bcQuadraticTTF, {{200, -30, true}, {260, 20, true}});   // two points
  const TBoundingRects r = o.CalcBoundings(0);
  // The left edge -40 comes from the single point, -30 and 260 from the two-point contour, and 100
  // from the control point of the bump.
  ExpectRect(r.BoundingBoxPoint, -40, -30, 260, 100);
  // Without the control point the highest on-curve y is 20, the end of the two-point contour.
  ExpectRect(r.BoundingBoxOn, -40, -30, 260, 20);
  // The ink box ignores the one-point contour but takes the two-point one.
  ExpectRect(r.BoundingBoxInk, 0, -30, 260, 50);
  EXPECT_EQ(r.BoundingBoxRevSlanted, r.BoundingBoxInk);

  // The range boxes take only contours of more than two points.
  TDoubleRect box;
  ASSERT_TRUE(o.VisualBoundingBoxRange(box, 0, 0));
  ExpectRect(box, 0, 0, 100, 50);
  // Contours 1 and 2 have one and two points, so this range is valid but holds nothing to measure,
  // and the result is false.
  EXPECT_FALSE(o.VisualBoundingBoxRange(box, 1, 2));

  ExpectRect(o.CalculateGlyfBoundingBox(0), 0, 0, 100, 100);
  ExpectRect(o.CalculateVisualBoundingBox(0), 0, 0, 100, 50);
  // Valid indexes are 0 to 2 here, so -1 and 3 sit just outside either end.
  for (int32_t bad : {-1, 3}) {
    EXPECT_THROW(o.CalculateGlyfBoundingBox(bad), std::out_of_range);
    EXPECT_THROW(o.CalculateVisualBoundingBox(bad), std::out_of_range);
    EXPECT_THROW(o.VisualBoundingBoxSkewed(bad, TSkewRecord{}), std::out_of_range);
  }
}

TEST(OutlineContours, OnlyTwoPointContours) {
  TOutlineContours o;
  Add(o, Q::bcCubicCFF, {{0, 0, true}, {100, 40, true}});
  Add(o, Q::bcCubicCFF, {{10, 90, true}, {30, 70, true}});
  const TBoundingRects r = o.CalcBoundings(-12);
  ExpectRect(r.BoundingBoxInk, 0, 0, 100, 90);
  // At a non-zero angle two-point contours do not count towards the slanted box, so it stays zero
  // although the ink box is filled.
  EXPECT_EQ(r.BoundingBoxRevSlanted, TDoubleRect{});
  TDoubleRect box;
  EXPECT_FALSE(o.VisualBoundingBoxRange(box, 0, 0));
}

TEST(OutlineContours, SlantedBoxes) {
  TOutlineContours o;
  Square(o, 0, 0, 100);
  Square(o, 300, 0, 100);
  // The shift is how far a point at y = 100 moves sideways at 10 degrees, about 17.63.
  // CalcBoundings takes the angle in degrees, while the other slanting calls in this test take
  // radians.
  const double deg = 10, rad = deg * std::numbers::pi / 180, shift = 100 * std::tan(rad);
  // Skewed about the origin: x' = x + tan(angle) y.
  const TBoundingRects r = o.CalcBoundings(deg);
  // Points at y = 0 stay put, so the left edge remains 0; the corner (400, 100) moves to about
  // 417.63.
  ExpectRect(r.BoundingBoxRevSlanted, 0, 0, 400 + shift, 100);
  // A negative angle leans the other way: (0, 100) moves to about -17.63, while the right edge
  // stays at 400 because of the corner at y = 0.
  ExpectRect(o.CalculateContourRevSlantedBoundings(-rad), -shift, 0, 400, 100);
  // Angles within 1e-4 degrees count as upright.
  EXPECT_EQ(o.CalcBoundings(0.00005).BoundingBoxRevSlanted, o.CalcBoundings(0).BoundingBoxInk);

  // The range form skews about the centre of the range's box (y = 50): the box
  // grows by half the shift on either side.
  TDoubleRect box;
  ASSERT_TRUE(o.VisualBoundingBoxRangeSkewed(box, 1, 1, rad));
  ExpectRect(box, 300 - shift / 2, 0, 400 + shift / 2, 100);
  // First 0 with count 0 means the whole outline, and a zero angle gives its upright box.
  ASSERT_TRUE(o.VisualBoundingBoxRangeSkewed(box, 0, 0, 0));
  ExpectRect(box, 0, 0, 400, 100);
}

TEST(OutlineContours, RangeRules) {
  TOutlineContours o;
  Square(o, 0, 0, 10);
  Square(o, 100, 0, 10);
  Square(o, 200, 50, 10);
  // A range is a first index and a count. Count 0 stands for all contours only together with first
  // 0, so {1, 0} fails. A range that runs past the end is refused and not cut short: {2, 2} would
  // need contour 3, and there are only three contours.
  struct Case {
    int32_t first, count;
    bool ok;
    double left, right, bottom;
  } cases[] = {
      {0, 0, true, 0, 210, 60},  {1, 2, true, 100, 210, 60}, {1, 1, true, 100, 110, 10}, {2, 1, true, 200, 210, 60},
      {2, 2, false, 0, 0, 0},    {-1, 2, false, 0, 0, 0},    {1, 0, false, 0, 0, 0},     {0, -1, false, 0, 0, 0},
      {3, 1, false, 0, 0, 0},    {0, 4, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ", " << c.count);
    // Values that no valid range gives, so a refused call that still wrote to the box would show.
    TDoubleRect box{-7, -7, -7, -7};
    EXPECT_EQ(o.VisualBoundingBoxRange(box, c.first, c.count), c.ok);
    EXPECT_EQ(o.VisualBoundingBoxRangeSkewed(box, c.first, c.count, 0.3), c.ok);
    if (c.ok) {
      // The skewed call has just overwritten the box, so the upright one is fetched again before
      // comparing. Its Top is passed as its own expected value and so is not checked.
      ASSERT_TRUE(o.VisualBoundingBoxRange(box, c.first, c.count));
      ExpectRect(box, c.left, box.Top, c.right, c.bottom);
    } else {
      EXPECT_EQ(box, (TDoubleRect{-7, -7, -7, -7}));
    }
  }
}

// Steps are relative to the current point and a minus sign doubles as separator. The square goes
// up (0 100), right (100 0), down (0 -100) and back (-100 0), which is written "l0 100 100 0
// 0-100-100 0"; the closing edge is spelled out before the z. In "q50 100 100 0" both the control
// point and the end point count from the start of the curve.
TEST(OutlineContours, PathText) {
  TOutlineContours o;
  Square(o, 0, 0, 100);
  o.Add(new TContour(Q::bcQuadraticTTF));  // empty: no text, no extra space
  Add(o, Q::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  EXPECT_EQ(o.ToPath(false, "fill=\"#000000\""),
            "<path d=\"M0 0l0 100 100 0 0-100-100 0 z M0 0q50 100 100 0l-100 0 z\" fill=\"#000000\"/>");
  EXPECT_EQ(o.ToPath(false, ""), "<path d=\"M0 0l0 100 100 0 0-100-100 0 z M0 0q50 100 100 0l-100 0 z\" />");
  // The fill text goes in unchanged.
  EXPECT_EQ(TOutlineContours().ToPath(true, "a<b>&\""), "<path d=\"\" a<b>&\"/>");
}

TEST(OutlineContours, CopiesAreDeepAndKeepKindAndClosedFlag) {
  TOutlineContours src;
  // Open and cubic, so both properties differ from those of the square that follows and a copy
  // that fell back on one setting for all contours would fail.
  TContour* cubic = Add(src, Q::bcCubicCFF, {{0, 0, true}, {0, 50, false}, {100, 50, false}, {100, 0, true}}, false);
  // The three recommendations get non-default values so that the checks below can tell that Assign
  // does not carry them over.
  cubic->RecommendedStartPoint = 3;
  cubic->RecommendedSwap = true;
  cubic->RecommendedChangeDirection = true;
  Square(src, 5, 5, 20);

  TOutlineContours dst;
  Square(dst, 900, 900, 1);  // replaced by Assign
  dst.Assign(src);
  ASSERT_EQ(dst.Count(), 2);
  const TContour* c = dst.Items(0);
  EXPECT_NE(c, cubic);
  EXPECT_EQ(c->BezierCurve(), Q::bcCubicCFF);
  EXPECT_FALSE(c->Closed());
  EXPECT_TRUE(dst.Items(1)->Closed());
  EXPECT_EQ(c->RecommendedStartPoint, 0);
  EXPECT_FALSE(c->RecommendedSwap);
  EXPECT_FALSE(c->RecommendedChangeDirection);
  ASSERT_EQ(c->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NE(c->Items(i), cubic->Items(i));
    EXPECT_EQ(c->Items(i)->Coordinate.X, cubic->Items(i)->Coordinate.X);
    EXPECT_EQ(c->Items(i)->OnCurve, cubic->Items(i)->OnCurve);
  }
  // Changing the copy leaves the source alone.
  TCM m;
  // The matrix starts as identity so that it holds nothing but the move by (10, -3). In the copy,
  // point 1 of the cubic goes from x = 0 to 10, and the corner of the square from y = 5 to 2.
  IdentityMatrix(m);
  MatrixTranslate(m, 10, -3);
  dst.TransMatrix(m);
  EXPECT_EQ(cubic->Items(1)->Coordinate.X, 0);
  EXPECT_EQ(dst.Items(0)->Items(1)->Coordinate.X, 10);
  EXPECT_EQ(dst.Items(1)->Items(0)->Coordinate.Y, 2);

  // Assigning to itself keeps the list; appending to itself doubles it once.
  src.Assign(src);
  ASSERT_EQ(src.Count(), 2);
  // The source grows while it is being read, so the append must stop at the two contours it
  // started with. Slots 2 and 3 then hold copies of 0 and 1.
  src.AddContours(src);
  ASSERT_EQ(src.Count(), 4);
  EXPECT_EQ(src.Items(2)->BezierCurve(), Q::bcCubicCFF);
  EXPECT_EQ(src.Items(3)->Items(0)->Coordinate.X, 5);
  // Removal comes last because cubic points at the contour in slot 0 and must not be used
  // afterwards.
  src.Delete(0);
  src.Clear();
  EXPECT_EQ(src.Count(), 0);
}

TEST(OutlineContours, CurveKindsOfAllContours) {
  TOutlineContours o;
  TContour* quad = Add(o, Q::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  TContour* cubic = Add(o, Q::bcCubicCFF, {{0, 0, true}, {0, 50, false}, {100, 50, false}, {100, 0, true}});
  // One contour of each kind is enough to make both questions false.
  EXPECT_FALSE(o.AllBezierCurves(Q::bcQuadraticTTF));
  EXPECT_FALSE(o.AllBezierCurves(Q::bcCubicCFF));
  // Keeping this pointer shows whether a contour that already has the requested kind is left alone
  // or rebuilt with new points.
  const TTrueTypePoint* untouched = cubic->Items(1);
  o.SetAllBezierCurves(Q::bcCubicCFF, 0.5);
  EXPECT_TRUE(o.AllBezierCurves(Q::bcCubicCFF));
  EXPECT_EQ(quad->BezierCurve(), Q::bcCubicCFF);
  // The quadratic arc became one cubic (two controls at 2/3 towards (50, 100)), same shape.
  ASSERT_EQ(quad->Count(), 4);
  int32_t offCurve = 0;
  for (const TTrueTypePoint* p : *quad) offCurve += p->OnCurve ? 0 : 1;
  EXPECT_EQ(offCurve, 2);
  // The new controls lie at y = 66.67, and a cubic from 0 to 0 with both controls at that height
  // peaks at 0.75 * 66.67 = 50, the same as the quadratic.
  ExpectRect(quad->CalculateVisualBoundingBox(), 0, 0, 100, 50, 1e-9);
  EXPECT_EQ(cubic->Items(1), untouched);
}

TEST(OutlineContours, RedundantPointsOfEveryContour) {
  TOutlineContours o;
  Square(o, 0, 0, 100);
  // A point halfway along a straight edge adds nothing.
  TContour* extra = Add(o, Q::bcQuadraticTTF, {{200, 0, true}, {200, 50, true}, {200, 100, true}, {300, 100, true}, {300, 0, true}});
  // The result tells whether anything was removed. One contour with a spare point is enough for
  // true, and a second pass finds nothing left and gives false.
  EXPECT_TRUE(o.RemoveRedundantPoints(false, false, 0, 0));
  EXPECT_EQ(o.Items(0)->Count(), 4);
  ASSERT_EQ(extra->Count(), 4);
  for (const TTrueTypePoint* p : *extra) EXPECT_NE(p->Coordinate.Y, 50);
  EXPECT_FALSE(o.RemoveRedundantPoints(false, false, 0, 0));
  EXPECT_FALSE(TOutlineContours().RemoveRedundantPoints(true, true, 5, 5));
}

TEST(OutlineContours, CompatibilityChecksInOrder) {
  using I = TLayerCompatibilityIssue;
  // Points zigzag between y = 0 and y = 10 with x rising by 10, and each further contour is
  // shifted by one unit. With secondOff, point 1 becomes a control point.
  auto build = [](TOutlineContours& o, TBezierCurve kind, int32_t points, bool secondOff, bool closed, int32_t contours) {
    for (int32_t c = 0; c < contours; ++c) {
      auto* k = new TContour(kind);
      for (int32_t i = 0; i < points; ++i) k->AddNewPointDouble(i * 10 + c, i % 2 * 10, !(secondOff && i == 1));
      k->SetClosed(closed);
      o.Add(k);
    }
  };
  // Each row lists the parameters of the second outline, compared with a base of two closed
  // quadratic contours of four on-curve points. Rows that differ in two ways pin the order of the
  // checks, since only the first difference found is reported.
  struct Case {
    const char* name;
    TBezierCurve kind;
    int32_t points;
    bool secondOff, closed;
    int32_t contours;
    TInterpolationIssues expected;
  } cases[] = {
      {"same", Q::bcQuadraticTTF, 4, false, true, 2, {}},
      {"contour count", Q::bcQuadraticTTF, 4, false, true, 3, {I::lciOutlines}},
      // Point counts are checked before the curve kind.
      {"point count and kind", Q::bcCubicCFF, 5, false, true, 2, {I::lciOutlines, I::lciOutlineContourMismatch}},
      {"node types", Q::bcQuadraticTTF, 4, true, true, 2, {I::lciOutlineNodeType}},
      {"node types before kind", Q::bcCubicCFF, 4, true, true, 2, {I::lciOutlineNodeType}},
      {"curve kind", Q::bcCubicCFF, 4, false, true, 2, {I::lciOutlines, I::lciOutlineContourFlavour}},
      {"open and closed", Q::bcQuadraticTTF, 4, false, false, 2, {I::lciOutlines}},
  };
  TOutlineContours base;
  build(base, Q::bcQuadraticTTF, 4, false, true, 2);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TOutlineContours other;
    build(other, k.kind, k.points, k.secondOff, k.closed, k.contours);
    // Comparing the full bit sets also catches an issue reported in addition to the expected one.
    EXPECT_EQ(base.Compatible(other).Bits(), k.expected.Bits());
  }
  EXPECT_TRUE(TOutlineContours().Compatible(TOutlineContours()).Empty());
}

TEST(OutlineContours, ExtendedCompatibilityRecommendations) {
  using E = TLayerCompatibilityIssueExtended;
  // Three squares of different sizes far apart.
  auto three = [](TOutlineContours& o) {
    Square(o, 0, 0, 100);
    Square(o, 500, 0, 60);
    Square(o, 0, 500, 140);
  };
  TOutlineContours a, same;
  three(a);
  three(same);
  EXPECT_TRUE(a.CompatibleExtended(same).Empty());
  for (const TContour* c : a) {
    EXPECT_EQ(c->RecommendedStartPoint, 0);
    EXPECT_FALSE(c->RecommendedChangeDirection);
    EXPECT_FALSE(c->RecommendedSwap);
  }

  // The second master starts the first square one point later.
  TOutlineContours shifted;
  three(shifted);
  // The first square now starts at (0, 100) instead of (0, 0), with the same shape and direction.
  shifted.Items(0)->SetFirstPoint(1);
  EXPECT_EQ(a.CompatibleExtended(shifted).Bits(), TInterpolationIssuesExtended{E::lciOutlineContourStart}.Bits());
  // Recommendations are written to the contours of the outline the method is called on, not to
  // those of its argument.
  EXPECT_NE(a.Items(0)->RecommendedStartPoint, 0);
  EXPECT_EQ(a.Items(1)->RecommendedStartPoint, 0);

  // ... and runs the third one the other way: direction outranks start.
  shifted.Items(2)->ChangeDirection();
  // The first square still starts at another point, yet only the direction issue is reported and
  // the start issue is left out.
  EXPECT_EQ(a.CompatibleExtended(shifted).Bits(), TInterpolationIssuesExtended{E::lciOutlineContourDirection}.Bits());
  EXPECT_TRUE(a.Items(2)->RecommendedChangeDirection);
  EXPECT_FALSE(a.Items(0)->RecommendedChangeDirection);

  // Two contours listed the other way round: a swap outranks everything else.
  TOutlineContours swapped;
  Square(swapped, 500, 0, 60);
  Square(swapped, 0, 0, 100);
  Square(swapped, 0, 500, 140);
  // A different start point on the third contour gives the call a second thing to report, so the
  // check proves that the swap alone comes through.
  swapped.Items(2)->SetFirstPoint(2);
  EXPECT_EQ(a.CompatibleExtended(swapped).Bits(), TInterpolationIssuesExtended{E::lciOutlineContourSwapped}.Bits());
  EXPECT_TRUE(a.Items(0)->RecommendedSwap);
  EXPECT_TRUE(a.Items(1)->RecommendedSwap);
  EXPECT_FALSE(a.Items(2)->RecommendedSwap);
  // The recommendations of an earlier call are cleared.
  EXPECT_TRUE(a.CompatibleExtended(same).Empty());
  EXPECT_FALSE(a.Items(0)->RecommendedSwap);

  TOutlineContours fewer;
  Square(fewer, 0, 0, 100);
  // Contours are compared in pairs by index, so outlines with different contour counts are
  // rejected with an exception and not reported as an issue.
  EXPECT_THROW(a.CompatibleExtended(fewer), std::invalid_argument);
}

TEST(OutlineContours, SmallestDistanceToTheOtherContours) {
  TOutlineContours o;
  Square(o, 0, 0, 100);
  Square(o, 130, 0, 100);   // 30 to the right of the first
  Square(o, 0, 160, 100);   // 60 above the first
  EXPECT_NEAR(o.CalculateMinDistanceBetweenContours(0), 30, 1e-9);
  // The nearest neighbour decides: the first square is 160 - 100 = 60 below, while the second is
  // about 67.08 away, from (100, 160) to (130, 100).
  EXPECT_NEAR(o.CalculateMinDistanceBetweenContours(2), 60, 1e-9);
  EXPECT_THROW(o.CalculateMinDistanceBetweenContours(3), std::out_of_range);
  TOutlineContours single;
  Square(single, 0, 0, 10);
  // With no other contour to measure against, the result is -1, which no real distance can be.
  EXPECT_EQ(single.CalculateMinDistanceBetweenContours(0), -1);
}

TEST(OutlineContours, BoundsOfRealGlyphsMatchFontTools) {
  // fontTools reads the same glyphs straight from Noto Sans CJK.
  const std::string cmd = std::string("/usr/bin/python3 '") + VC_SOURCE_DIR +
                          "/tests/geometry/oracle/cjk_glyph_fixture.py' --bounds";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Output of a script that ended with an error is dropped, so the assertion below reports the
    // failure before partial text reaches the JSON parser. If popen itself fails, the text is
    // empty as well and ends at the same assertion.
    if (pclose(p) != 0) out.clear();
  }
  ASSERT_FALSE(out.empty()) << "the fontTools script failed";
  const nlohmann::json expected = nlohmann::json::parse(out);
  const auto glyphs = fixture::LoadCjkGlyphs(fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  // Equal counts, together with the lookup by name below, which throws for an unknown glyph, keep
  // a glyph missing on one side from going unnoticed.
  ASSERT_EQ(glyphs.size(), expected.size());
  for (const auto& g : glyphs) {
    SCOPED_TRACE(g.Name);
    const auto& e = expected.at(g.Name);
    const TBoundingRects r = g.Contours->CalcBoundings(0);
    // The fixture keeps integer coordinates: within half a unit of the font's.
    ExpectRect(r.BoundingBoxInk, e["ink"][0], e["ink"][1], e["ink"][2], e["ink"][3], 0.5);
    ExpectRect(r.BoundingBoxPoint, e["points"][0], e["points"][1], e["points"][2], e["points"][3], 0.5);
    EXPECT_EQ(r.BoundingBoxRevSlanted, r.BoundingBoxInk);
  }
}

}  // namespace
}  // namespace vc
