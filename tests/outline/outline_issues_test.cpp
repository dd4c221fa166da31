// The outline issues of a glyph layer: computed once on demand, forgotten
// when the outline changes, sorted, the size gate of validation, a raising
// check, and the readers that need a verdict (glyf overlap flag, the stack's
// overlapping components).

#include <gtest/gtest.h>

#include "glyph_layer_test_support.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_issues.h"
#include "outline_test_support.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TPt;
using testing::TTestFont;
using testing::TTestOutline;
using testing::TTestStack;

constexpr auto Q = TBezierCurve::bcQuadraticTTF;

// The corners run up the left side, across the top and down the right side, which is clockwise
// with y pointing up. That is the direction an outer contour needs here, so a box is not reported
// by ContoursWrongDirection.
std::vector<TPt> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
}

// Keeps the order in which the selection holds its items and does not sort, so a comparison with
// an expected vector also checks the order of the list.
std::vector<int32_t> Indexes(const TElementSelection& aSelection) {
  std::vector<int32_t> out;
  for (const auto& item : aSelection.Items()) out.push_back(item.ElementIndex);
  return out;
}

class OutlineIssuesTest : public ::testing::Test {
protected:
  // The square's box is set up twice, once in the outline object given to the glyph and once in
  // its main layer, while "five" has a main layer only and "empty" gets no outline at all. The
  // layer under test belongs to a stack whose glyph is "loop".
  OutlineIssuesTest() : font({"square", "loop", "empty", "five"}), layer(&stack, nullptr) {
    stack.Glyph = font["loop"];
    square = std::make_shared<TTestOutline>(font["square"]);
    square->Elements.AddPath(MakeContour(Q, Box(0, 0, 100, 100)));
    font["square"]->Outline = square;
    font["square"]->MakeMain().Elements().AddPath(MakeContour(Q, Box(0, 0, 100, 100)));
    font["five"]->MakeMain().Elements().AddPath(
        MakeContour(Q, {{0, 0, true}, {0, 9, true}, {5, 12, true}, {9, 9, true}, {9, 0, true}}));
    SetValidationParameters({});
  }
  // The validation parameters are set through a free function and outlive the fixture, so they are
  // put back to the defaults here as well as in the constructor. Otherwise the low limits of one
  // test would carry over into the next.
  ~OutlineIssuesTest() override { SetValidationParameters({}); }
  TOutlineElements& Elements() { return layer.Outline().Elements(); }
  TOutlineComponent* Place(const char* aGlyph, double aX, double aY) {
    TOutlineComponent* c = Elements().AddComponent();
    c->Component().SetGlyph(font[aGlyph]);
    c->Component().offsetX = aX;
    c->Component().offsetY = aY;
    return c;
  }

  TTestFont font;
  // Declared before the layer, which is constructed with its address; the layer is therefore also
  // destroyed first.
  TTestStack stack;
  TGlyphLayerMaster layer;
  std::shared_ptr<TTestOutline> square;
};

TEST_F(OutlineIssuesTest, ComputedOnceAndForgottenWhenTheOutlineChanges) {
  // Two off-curve points on one spot.
  Elements().AddPath(MakeContour(Q, {{0, 0, true}, {0, 100, false}, {0, 100, false}, {100, 100, true}, {100, 0, true}}));
  // Fetching the issues object computes nothing; the first read of one of its lists does.
  TOutlineIssues& issues = layer.Issues();
  EXPECT_FALSE(issues.Calculated());
  EXPECT_EQ(issues.DuplicateKnots().Count(), 1);
  EXPECT_TRUE(issues.Calculated());
  // A change the layer is not told about leaves the results as they were.
  Elements()[0]->AsPath()->Contour().Delete(2);
  EXPECT_EQ(issues.DuplicateKnots().Count(), 1);
  issues.Invalidate();
  EXPECT_FALSE(issues.Calculated());
  EXPECT_EQ(issues.DuplicateKnots().Count(), 0);
  // An edit through the outline reaches the master layer's notification.
  Elements().AddPath(MakeContour(Q, {{0, 0, true}, {5, 5, true}}));
  EXPECT_FALSE(issues.Calculated());
  EXPECT_EQ(Indexes(issues.OneAndTwoPointsContours()), std::vector<int32_t>{1});
  // So does the stack's request.
  TGlyphLayers layers(nullptr);
  TGlyphLayerMaster* m = layers.AddMaster(nullptr);
  m->Outline().Elements().AddPath(MakeContour(Q, Box(0, 0, 10, 10)));
  // This read also fills the results, so the check after InvalidateValidationIssues shows that
  // they were dropped and not merely never computed.
  EXPECT_EQ(m->Issues().ContoursWrongDirection().Count(), 0);
  layers.InvalidateValidationIssues();
  EXPECT_FALSE(m->Issues().Calculated());
}

TEST_F(OutlineIssuesTest, ListsAreSortedAndEqualContoursTakeNoPartInIntersections) {
  // 0, 2 and 3 wrong (counter-clockwise outers), 1 a two-point contour, 3 equal to 2.
  Elements().AddPath(MakeContour(Q, {{300, 0, true}, {400, 0, true}, {400, 100, true}, {300, 100, true}}));
  Elements().AddPath(MakeContour(Q, {{0, 0, true}, {5, 5, true}}));
  Elements().AddPath(MakeContour(Q, {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}}));
  Elements().AddPath(MakeContour(Q, {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}}));
  Elements().AddPath(MakeContour(Q, {{0, 0, true}, {3, 3, true}, {0, 3, true}, {3, 0, true}}));  // a bow tie
  TOutlineIssues& issues = layer.Issues();
  // Of two equal contours the later one is listed: 2 and 3 match, and 3 is the finding. The
  // direction check treats them separately and lists both.
  EXPECT_EQ(Indexes(issues.DuplicateContours()), std::vector<int32_t>{3});
  EXPECT_EQ(Indexes(issues.OneAndTwoPointsContours()), std::vector<int32_t>{1});
  EXPECT_EQ(Indexes(issues.ContoursWrongDirection()), (std::vector<int32_t>{0, 2, 3}));
  // The duplicate would overlap contour 2 everywhere; only the bow tie
  // (itself) and the two-point contour against the tie's neighbour count.
  for (int32_t i : Indexes(issues.IntersectingElements())) EXPECT_NE(i, 3);
  EXPECT_TRUE(issues.IntersectingComponents().Items().empty());
  const TCoordinateList& points = issues.IntersectingContoursPoints();
  // Points are ordered by X and then by Y, and neighbours may be equal, since one spot can be
  // found more than once.
  for (int32_t i = 1; i < points.Count(); ++i)
    EXPECT_TRUE(points[i - 1].X < points[i].X || (points[i - 1].X == points[i].X && points[i - 1].Y <= points[i].Y));
}

TEST_F(OutlineIssuesTest, OverlappingComponentsAreComponentFindingsOnly) {
  Place("square", 0, 0);
  // With the 100 unit square moved by 50 on both axes, the two components share the area from 50
  // to 100 in x and y, so their borders cross.
  Place("square", 50, 50);
  Place("square", 0, 0);  // a duplicate takes no part
  TOutlineIssues& issues = layer.Issues();
  EXPECT_EQ(Indexes(issues.IntersectingComponents()), (std::vector<int32_t>{0, 1}));
  EXPECT_GT(issues.IntersectingComponentsPoints().Count(), 0);
  // Crossings between components go to their own list and leave this one empty, yet
  // HasIntersections below takes them into account.
  EXPECT_TRUE(issues.IntersectingElements().Items().empty());
  EXPECT_EQ(Indexes(issues.DuplicateGlyphs()), std::vector<int32_t>{2});
  EXPECT_TRUE(issues.HasIntersections());
}

TEST_F(OutlineIssuesTest, AllowValidationLimitsIncludeComponentPoints) {
  TValidationParameters p;
  // The limits are inclusive: 8 points pass and 9 do not, and likewise 2 contours or 2 components
  // pass and 3 do not.
  p.ValidationMaxNumberOfPoints = 8;
  p.ValidationMaxNumberOfContours = 2;
  p.ValidationMaxNumberOfCompositeGlyphMembers = 2;
  SetValidationParameters(p);
  TOutlineBase& outline = layer.Outline();
  struct Step {
    const char* What;
    std::function<void()> Do;
    bool Allowed;
  };
  // The steps build on each other, so their order matters. Two boxes give 4 + 4 = 8 points, the
  // added point makes 9, and Delete(4) removes that fifth point again. In the last step the second
  // square is replaced by "five", giving 4 + 5 = 9 points with the component count still at its
  // limit of 2.
  const Step steps[] = {
      {"4 points", [&] { Elements().AddPath(MakeContour(Q, Box(0, 0, 1, 1))); }, true},
      {"8 points", [&] { Elements().AddPath(MakeContour(Q, Box(0, 0, 2, 2))); }, true},
      {"9 points", [&] { Elements()[1]->AsPath()->Contour().AddNewPoint(3, 3, true); }, false},
      {"8 points again", [&] { Elements()[1]->AsPath()->Contour().Delete(4); }, true},
      {"3 contours", [&] { Elements().AddPath(MakeContour(Q, Box(0, 0, 3, 3))); }, false},
      {"components only: 4 composite points", [&] { Elements().Clear(); Place("square", 0, 0); }, true},
      {"8 composite points", [&] { Place("square", 9, 9); }, true},
      {"9 composite points", [&] { Elements().Delete(1); Place("five", 9, 9); }, false},
  };
  for (const Step& s : steps) {
    s.Do();
    EXPECT_EQ(outline.AllowValidation(), s.Allowed) << s.What;
  }
  Elements().Clear();
  // The "empty" glyph brings no points, so here the number of components alone decides.
  for (int i = 0; i < 3; ++i) Place("empty", i, 0);
  EXPECT_FALSE(outline.AllowValidation()) << "3 components";
}

TEST_F(OutlineIssuesTest, ARaisingCheckIsRecordedAndReadersNeedingAVerdictRaise) {
  // A glyph that places itself: decomposing it never ends.
  auto loop = std::make_shared<TTestOutline>(font["loop"]);
  // The outline of "loop" holds a component that places "loop" again, which closes the cycle.
  loop->Elements.AddComponent()->Component().SetGlyph(font["loop"]);
  font["loop"]->Outline = loop;
  Place("loop", 0, 0);
  Place("square", 0, 0);
  TOutlineIssues& issues = layer.Issues();
  EXPECT_THROW(issues.DuplicateKnots(), FontException);
  // A failed calculation still counts as done. The exception reaches the caller that triggered it,
  // and the message is kept for later readers.
  EXPECT_TRUE(issues.Calculated());
  EXPECT_TRUE(issues.Failed());
  EXPECT_FALSE(issues.FailedMessage().empty());
  // No retry on every read; the failed lists are empty, not partial.
  EXPECT_NO_THROW(issues.IntersectingElements());
  EXPECT_TRUE(issues.IntersectingElements().Items().empty());
  // An empty list after a failure looks the same as a finding of no overlaps, so a yes or no
  // answer cannot be taken from it and the call raises instead.
  EXPECT_THROW(issues.HasIntersections(), FontException);
  stack.CalcOverlap = true;
  TMemoryStream s;
  EXPECT_THROW(layer.SaveToStreamTTF(s, false), FontException);
  // The verdict is needed before the first byte goes out, so the failure leaves no partial glyph
  // record in the stream.
  EXPECT_EQ(s.Size(), 0);
  issues.Invalidate();
  EXPECT_FALSE(issues.Failed());
}

TEST_F(OutlineIssuesTest, GlyfOverlapFlagAndStackQueryReadTheIssues) {
  Elements().AddPath(MakeContour(Q, Box(0, 0, 100, 100)));
  Elements().AddPath(MakeContour(Q, Box(50, 50, 150, 150)));
  for (const bool calc : {false, true}) {
    stack.CalcOverlap = calc;
    TMemoryStream s;
    layer.SaveToStreamTTF(s, false);
    ASSERT_GT(s.Bytes().size(), 16u);
    // Offset 16 is the first point flag: 10 bytes of glyph header, 2 end point entries of 2 bytes
    // each, and 2 bytes of instruction length with no instructions following. Bit 0x40 of that
    // flag marks overlapping contours in a simple glyph.
    EXPECT_EQ((s.Bytes()[16] & 0x40) != 0, calc);
  }
  TGlyphLayers layers(nullptr);
  TGlyphLayerMaster* m = layers.AddMaster(nullptr);
  TOutlineComponent* c = m->Outline().Elements().AddComponent();
  c->Component().SetGlyph(font["square"]);
  EXPECT_FALSE(layers.ContainsOverlappingComponents());
  TOutlineComponent* d = m->Outline().Elements().AddComponent();
  d->Component().SetGlyph(font["square"]);
  d->Component().offsetX = 50;
  // The second square is shifted by 50 in x and overlaps the first from 50 to 100. The earlier
  // query had already computed a result for one component, so the edits must have invalidated it
  // without an explicit request.
  EXPECT_TRUE(layers.ContainsOverlappingComponents());
}

}  // namespace
}  // namespace vc
