// Element-list upkeep: component linking, validation checks and clean-ups,
// whole-list transforms and their change reports.

#include <gtest/gtest.h>

#include "geometry/coordinate_list.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TTestFont;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

// All four corners are on-curve and run up the left side first, so each side is a straight
// segment: Box(0, 0, 10, 10) gives (0,0), (0,10), (10,10), (10,0).
std::unique_ptr<TContour> Box(double x, double y, double w, double h) {
  return MakeContour(kQ, {{x, y, true}, {x, y + h, true}, {x + w, y + h, true}, {x + w, y, true}});
}

std::vector<int32_t> Indexes(const TElementSelection& aSel) {
  std::vector<int32_t> r;
  for (const auto& item : aSel.Items()) r.push_back(item.ElementIndex);
  return r;
}

class UpkeepTest : public ::testing::Test {
protected:
  // The order of the names fixes the glyph indexes: g is 0, a 1, b 2, empty 3 and user 4. The raw
  // indexes in the linking test and in Uses rely on it.
  UpkeepTest() : font({"g", "a", "b", "empty", "user"}) {
    font["a"]->MakeMain().Elements().AddPath(Box(0, 0, 10, 10));
    font["b"]->MakeMain().Elements().AddPath(Box(0, 0, 30, 5));
    font["empty"]->MakeMain();
    font["empty"]->Empty = true;
    font["user"]->Uses = {0};  // "user" places g
  }
  // Tests add through one call and count through the next, so they depend on MakeMain handing back
  // the outline g already has.
  TOutlineElements& List() { return font["g"]->MakeMain().Elements(); }
  TOutlineComponent* Place(const char* aGlyph, double dx = 0, double dy = 0) {
    TOutlineComponent* c = List().AddComponent();
    c->Component().SetGlyph(font[aGlyph]);
    c->Component().Move(dx, dy);
    return c;
  }

  TTestFont font;
};

TEST_F(UpkeepTest, InitCompositeConnectionsLinksSafely) {
  // Only the stored index is set, so the linking step has to find the glyphs itself. Of 1, 0, 4, 9
  // and 2 only 1 and 2 can be linked, and these two remain in their order.
  for (uint16_t index : {1, 0, 4, 9, 2}) List().AddComponent()->Component().GlyphIndexOrg = index;
  List().AddPath(kQ);  // a path without points is invalid too
  List().InitCompositeConnections();
  // g itself, a glyph using g and an index beyond the font are not linked and go.
  ASSERT_EQ(List().Count(), 2);
  EXPECT_EQ(List()[0]->AsComponent()->Component().GetGlyph(), font["a"]);
  EXPECT_EQ(List()[1]->AsComponent()->Component().GetGlyph(), font["b"]);

  TOutlineBase loose(nullptr);  // outside a font nothing is linked or deleted
  loose.Elements().AddComponent()->Component().GlyphIndexOrg = 1;
  loose.InitCompositeConnections();
  EXPECT_EQ(loose.Elements().Count(), 1);
}

TEST_F(UpkeepTest, ChecksAndCleanUps) {
  List().AddPath(Box(0, 0, 10, 10));                 // 0
  Place("a", 5, 0);                                  // 1
  List().AddPath(Box(0, 0, 10, 10));                 // 2 duplicate of 0
  Place("a", 5, 0);                                  // 3 duplicate of 1
  Place("empty");                                    // 4
  Place("b")->Component().xScale = 1.5;              // 5 scaled
  List().AddPath(MakeContour(kQ, {{0, 0, true}, {40000, 0, true}, {0, 5, true}}));  // 6 out of bounds

  TElementSelection sel;
  // The duplicate check adds to the selection it is given: after {2} for paths the second call
  // yields {2, 3}. The two checks after it start afresh, since {4} and {5} come back without the
  // earlier indexes. Of two equal elements the later one is reported.
  EXPECT_TRUE(List().CheckDuplicateElements(sel, {TElementType::etPath}));
  EXPECT_EQ(Indexes(sel), (std::vector<int32_t>{2}));
  EXPECT_TRUE(List().CheckDuplicateElements(sel, {TElementType::etComponent}));
  EXPECT_EQ(Indexes(sel), (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(List().CheckEmptyComposites(sel));
  EXPECT_EQ(Indexes(sel), (std::vector<int32_t>{4}));
  EXPECT_TRUE(List().CheckScaledComponents(&sel));
  EXPECT_EQ(Indexes(sel), (std::vector<int32_t>{5}));
  EXPECT_TRUE(List().ContainsScaledComponent());

  // Seven elements become six as the path reaching x = 40000, beyond a signed 16-bit coordinate,
  // goes. Removing the empty component at 4 then leaves five and moves the scaled one from 5 to 4,
  // which is why List()[4] is used below.
  List().ProcessElementsOutOfBounds();
  EXPECT_EQ(List().Count(), 6);
  EXPECT_TRUE(List().RemoveEmptyComponents());
  EXPECT_FALSE(List().RemoveEmptyComponents());
  EXPECT_EQ(List().Count(), 5);
  List()[4]->AsComponent()->Component().xScale = 1;
  EXPECT_FALSE(List().ContainsScaledComponent());
  List().AddComponent();  // no glyph
  // Only the component without a glyph goes; the duplicates at 2 and 3 count as valid elements and
  // stay.
  List().DeleteInvalidElements();
  EXPECT_EQ(List().Count(), 5);
}

TEST_F(UpkeepTest, IntersectingElements) {
  List().AddPath(Box(0, 0, 100, 100));                                               // 0
  List().AddPath(Box(50, 50, 100, 100));                                             // 1 crosses 0
  List().AddPath(Box(0, 0, 100, 100));                                               // 2 duplicate of 0: ignored
  List().AddPath(MakeContour(kQ, {{300, 0, true}, {400, 100, true}, {400, 0, true}, {300, 100, true}}));  // 3 self
  Place("a", 500, 0);                                                                // 4
  Place("b", 495, 2);                                                                // 5 crosses 4
  Place("a", 900, 0);                                                                // 6 alone
  TElementSelection elements, components;
  TCoordinateList contourPoints, componentPoints;
  // Boxes 0 and 1 meet at (50,100) and (100,50), and the diagonals of contour 3 cross at (350,50).
  // If element 2 were not ignored, its crossings with 1 would be reported too.
  EXPECT_TRUE(List().CheckIntersectingElements(elements, components, &contourPoints, &componentPoints));
  EXPECT_EQ(Indexes(elements), (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(Indexes(components), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(contourPoints.Count(), 3);  // two crossings of 0 and 1, one self-crossing of 3
  // The placed b spans x 495 to 525 and y 2 to 7, the placed a x 500 to 510 and y 0 to 10. Both
  // horizontal sides of b cross both vertical sides of a, hence 2 x 2 points.
  EXPECT_EQ(componentPoints.Count(), 4);

  TElementSelection none1, none2;
  TOutlineElements clean(nullptr);
  clean.AddPath(Box(0, 0, 1, 1));
  EXPECT_FALSE(clean.CheckIntersectingElements(none1, none2, nullptr, nullptr));
}

TEST_F(UpkeepTest, TransformsReportPerPath) {
  List().AddPath(Box(0, 0, 10, 10));
  List().AddPath(Box(20, 0, 10, 10));
  TCompositeMember& m = Place("a", 1, 1)->Component();
  int changes = 0;
  List().OnChange = [&](TOutlineElements&) { ++changes; };
  TCM move;
  TranslationMatrix(move, 5, 0);
  List().TransMatrix(move);
  EXPECT_EQ(changes, 2);  // one per path, none for the component
  EXPECT_EQ(m.offsetX, 6);
  changes = 0;
  // This glyph matches the placed component: offsetY becomes 1 + 3 = 4, with one report. No
  // component places b, so the second call moves and reports nothing.
  List().MoveGlyph(font["a"], 0, 3);
  List().MoveGlyph(font["b"], 0, 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m.offsetY, 4);
  List().ResetComposites();
  EXPECT_EQ(m.offsetX, 0);
  List().RoundCoordinatesEx(0);
  List().ChangeContourDirections();
  EXPECT_TRUE(m.OppositeDirection);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

TEST_F(UpkeepTest, ContourOperationRunnerReportsOnce) {
  struct Op {
    const char* what;
    std::function<void(TOutlineElements&)> run;
  };
  const Op ops[] = {
      {"extend corners", [](TOutlineElements& l) { l.ExtendCorners(); }},
      {"single stroke", [](TOutlineElements& l) { l.PerformSingleStroke(); }},
      {"double stroke", [](TOutlineElements& l) { l.PerformDoubleStroke(); }},
      {"reset flags", [](TOutlineElements& l) { l.InitContourFlags(); }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    TOutlineElements components(nullptr);
    components.AddComponent();
    int changes = 0;
    components.OnChange = [&](TOutlineElements&) { ++changes; };
    op.run(components);
    // A list without paths gives no report. The count is therefore still 0 when the two paths are
    // run, and the final 1 means one report per operation, not one per path.
    EXPECT_EQ(changes, 0);
    TOutlineElements paths(nullptr);
    paths.AddPath(Box(0, 0, 10, 10));
    paths.AddPath(Box(20, 0, 10, 10));
    paths.OnChange = [&](TOutlineElements&) { ++changes; };
    op.run(paths);
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(UpkeepTest, OnCurveExtremesOfARoundContour) {
  // A diamond of off-curve corners: the curve's extremes lie between them.
  TOutlineBase& g = font["g"]->MakeMain();
  g.Elements().AddPath(MakeContour(kQ, {{0, 50, true}, {0, 100, false}, {50, 100, true}, {100, 100, false},
                                        {100, 50, true}, {100, 0, false}, {50, 0, true}, {0, 0, false}}));
  EXPECT_FALSE(g.AddOnCurveExtremes(true));  // its extremes are on-curve already
  TOutlineBase& h = font["a"]->MakeMain();
  // The fixture has already put a box into a; left there, it would add to the point count and take
  // element index 0.
  h.Clear();
  h.Elements().AddPath(MakeContour(kQ, {{0, 0, true}, {50, 100, false}, {100, 0, true}}));
  int changes = 0;
  h.OnChange = [&](TOutlineBase&) { ++changes; };
  // The arch peaks halfway, at (50,50). Splitting there replaces the off-curve point by (25,50)
  // and (75,50) with the new on-curve point between them, so three points become five.
  EXPECT_TRUE(h.AddOnCurveExtremes(true));
  EXPECT_EQ(h.NumberOfPoints(), 5);  // the top of the arch became an on-curve point
  EXPECT_GE(changes, 1);
  TElementSelection sel;
  sel.AddSelection(0);
  // The list has a single element, so index 9 points past its end and has to be passed over.
  sel.AddSelection(9);
  h.Elements().OptimizeSelectedContours(sel);
  h.Elements().ForceFirstOnCurve();
  EXPECT_TRUE(h.Elements().OutlineContours()[0]->First()->OnCurve);
}

}  // namespace
}  // namespace vc
