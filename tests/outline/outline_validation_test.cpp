// Element-list checks and clean-ups on crafted outlines: contour directions by
// nesting, duplicates, small and open contours.

#include <gtest/gtest.h>

#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TPt;
using testing::TTestOutline;

// The curve kind decides which direction counts as right: the cases below accept a clockwise outer
// contour for Q and a counter-clockwise one for C.
constexpr auto Q = TBezierCurve::bcQuadraticTTF;
constexpr auto C = TBezierCurve::bcCubicCFF;

// An axis-aligned rectangle, clockwise (y up) or counter-clockwise.
std::vector<TPt> Box(double x0, double y0, double x1, double y1, bool aClockwise) {
  // Both orders start at (x0, y0) and have (x1, y1) as point 2, so the two variants differ only in
  // direction. Box(0, 0, 100, 100, true) goes up the left edge first: (0, 0), (0, 100), (100,
  // 100), (100, 0).
  if (aClockwise) return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
  return {{x0, y0, true}, {x1, y0, true}, {x1, y1, true}, {x0, y1, true}};
}

// Sorting lets the tests write their expected indexes in ascending order, whatever order the
// selection holds its items in.
std::vector<int32_t> Indexes(const TElementSelection& aSelection) {
  std::vector<int32_t> out;
  for (const auto& item : aSelection.Items()) out.push_back(item.ElementIndex);
  std::sort(out.begin(), out.end());
  return out;
}

// An empty point list stands for a component instead of a path; the building loop below tests for
// it.
struct TPathSpec {
  TBezierCurve Curve;
  std::vector<TPt> Points;
  bool Closed = true;
};

TEST(OutlineValidation, ContourDirectionFollowsNestingAndCurveKind) {
  struct Case {
    const char* Name;
    std::vector<TPathSpec> Paths;
    // Expected element indexes in ascending order. A non-empty Wrong list also means that the
    // check is expected to return true.
    std::vector<int32_t> Wrong, Overlapping;
  };
  // Nesting depth sets the expected direction. In "island in a hole", box 0 is an outer contour
  // and runs clockwise, box 1 is one level down and runs the other way, and box 2 is two levels
  // down and should be clockwise again; it is not, so 2 is wrong. Boxes 0..100 and 50..150 cross
  // without either containing the other, so both are listed as overlapping and each is still
  // judged as an outer contour.
  const Case cases[] = {
      {"quadratic outer clockwise", {{Q, Box(0, 0, 100, 100, true)}}, {}, {}},
      {"quadratic outer counter-clockwise", {{Q, Box(0, 0, 100, 100, false)}}, {0}, {}},
      {"cubic outer counter-clockwise", {{C, Box(0, 0, 100, 100, false)}}, {}, {}},
      {"cubic outer clockwise", {{C, Box(0, 0, 100, 100, true)}}, {0}, {}},
      {"hole running like its outer contour", {{Q, Box(0, 0, 100, 100, true)}, {Q, Box(20, 20, 80, 80, true)}}, {1}, {}},
      {"hole listed first", {{Q, Box(20, 20, 80, 80, true)}, {Q, Box(0, 0, 100, 100, true)}}, {0}, {}},
      {"good hole", {{Q, Box(0, 0, 100, 100, true)}, {Q, Box(20, 20, 80, 80, false)}}, {}, {}},
      {"island in a hole",
       {{Q, Box(0, 0, 100, 100, true)}, {Q, Box(10, 10, 90, 90, false)}, {Q, Box(30, 30, 70, 70, false)}},
       {2},
       {}},
      {"overlapping only: judged as outer",
       {{Q, Box(0, 0, 100, 100, true)}, {Q, Box(50, 50, 150, 150, false)}},
       {1},
       {0, 1}},
      {"overlapping and inside another: not judged",
       {{Q, Box(0, 0, 300, 300, true)}, {Q, Box(20, 20, 120, 120, true)}, {Q, Box(100, 100, 200, 200, true)}},
       {},
       {1, 2}},
      {"open and two-point contours are not judged",
       {{Q, Box(0, 0, 100, 100, false), false}, {Q, {{0, 0, true}, {10, 10, true}}}},
       {},
       {}},
      {"component beside the paths keeps list positions", {{Q, {}}, {Q, Box(0, 0, 100, 100, false)}}, {1}, {}},
  };
  for (const Case& c : cases) {
    TTestOutline o(nullptr);
    for (const TPathSpec& p : c.Paths) {
      // The component takes a place in the list, which is why the wrong contour in the last case
      // is reported as 1 and not 0.
      if (p.Points.empty()) {
        o.Elements.AddComponent();
        continue;
      }
      o.Elements.AddPath(MakeContour(p.Curve, p.Points, p.Closed));
    }
    TElementSelection wrong, overlapping;
    // The return value speaks for wrong directions only: the case with overlaps {1, 2} and no
    // wrong contour expects false.
    EXPECT_EQ(o.Elements.CheckContourDirection(wrong, overlapping), !c.Wrong.empty()) << c.Name;
    EXPECT_EQ(Indexes(wrong), c.Wrong) << c.Name;
    EXPECT_EQ(Indexes(overlapping), c.Overlapping) << c.Name;
    // The rounded judgement agrees on whole-unit outlines.
    TElementSelection wrong3, overlapping3;
    o.Elements.CheckContourDirectionRounded(wrong3, overlapping3, 3);
    EXPECT_EQ(Indexes(wrong3), c.Wrong) << c.Name;
  }
}

// Contour 0 is an outer box running the wrong way, 1 is a hole inside it that also runs the wrong
// way, and 2 is a separate, correct box. Each call may reverse only contours from its start index
// on.
TEST(OutlineValidation, CorrectContourDirectionsFromAStartIndex) {
  TTestOutline o(nullptr);
  o.Elements.AddPath(MakeContour(Q, Box(0, 0, 100, 100, false)));
  o.Elements.AddPath(MakeContour(Q, Box(20, 20, 80, 80, true)));
  o.Elements.AddPath(MakeContour(Q, Box(200, 0, 300, 100, true)));
  int changes = 0;
  // The handler is attached after the paths are added, so that only the corrections are counted.
  o.Elements.OnChange = [&](TOutlineElements&) { ++changes; };
  EXPECT_FALSE(o.Elements.CorrectContourDirections(2));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(o.Elements.CorrectContourDirections(1));
  TElementSelection wrong, overlapping;
  o.Elements.CheckContourDirection(wrong, overlapping);
  // Both nested boxes now run counter-clockwise, yet only 0 is wrong. The direction expected of a
  // hole comes from its depth, not from how the contour around it runs at the moment.
  EXPECT_EQ(Indexes(wrong), std::vector<int32_t>{0});
  EXPECT_TRUE(o.Elements.CorrectContourDirections(0));
  // The selection still holds index 0 from the previous check, so it is emptied before it is used
  // again.
  wrong.Clear();
  EXPECT_FALSE(o.Elements.CheckContourDirection(wrong, overlapping));
  // Two calls corrected something and one did not: one notification for each call that changed the
  // list.
  EXPECT_EQ(changes, 2);
}

TEST(OutlineValidation, DuplicatesKeepTheFirstOfEachGroup) {
  testing::TTestFont font({"a", "b"});
  TTestOutline o(nullptr);
  o.Elements.AddPath(MakeContour(Q, Box(0, 0, 100, 100, true)));
  // The same corners in the same cyclic order, but starting at (100, 100), so the comparison must
  // not depend on the start point.
  o.Elements.AddPath(MakeContour(Q, {{100, 100, true}, {100, 0, true}, {0, 0, true}, {0, 100, true}}));  // rotated
  o.Elements.AddPath(MakeContour(Q, Box(0, 0, 100, 100, true)));
  // One unit taller than the others, so it is no duplicate and must survive.
  o.Elements.AddPath(MakeContour(Q, Box(0, 0, 100, 101, true)));
  for (const char* g : {"a", "a", "b"}) {
    // The components take indexes 4, 5 and 6. All have the same offset, so 6 differs from the
    // others only by its glyph.
    TOutlineComponent* c = o.Elements.AddComponent();
    c->Component().SetGlyph(font[g]);
    c->Component().offsetX = 10;
  }
  TElementSelection contours, components;
  EXPECT_TRUE(o.Elements.CheckDuplicateContours(contours));
  EXPECT_EQ(Indexes(contours), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(o.Elements.CheckDuplicateComponents(components));
  EXPECT_EQ(Indexes(components), std::vector<int32_t>{5});
  EXPECT_TRUE(o.Elements.RemoveDuplicateContours());
  EXPECT_TRUE(o.Elements.RemoveDuplicateComponents());
  EXPECT_FALSE(o.Elements.RemoveDuplicateContours());
  // Seven elements less contours 1 and 2 and one component leave four.
  ASSERT_EQ(o.Elements.Count(), 4);
  // Point 2 is (100, 100) in the first box but (0, 0) in the rotated copy, so a Y of 100 shows
  // that the rotated copy is not the one that was kept.
  EXPECT_EQ(o.Elements[0]->AsPath()->Contour()[2]->Coordinate.Y, 100);
  EXPECT_EQ(o.Elements[1]->AsPath()->Contour()[2]->Coordinate.Y, 101);
}

TEST(OutlineValidation, SmallAndOpenContours) {
  // Gives the same six elements to both blocks, at indexes 0 to 5. The last has three points but
  // is open, so it matters only to the open-contour checks.
  const auto build = [](TTestOutline& o) {
    o.Elements.AddPath(Q);                                                      // 0 points
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}}));                         // 1
    o.Elements.AddComponent();                                                  // never small
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {5, 5, true}}));           // 2
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {5, 5, true}, {9, 0, true}}));  // 3
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {5, 5, true}, {9, 0, true}}, false));
  };
  {
    TTestOutline o(nullptr);
    build(o);
    TElementSelection small;
    EXPECT_TRUE(o.Elements.NeedsRemoveContoursWithOneAndTwoPoints(small));
    EXPECT_EQ(Indexes(small), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_TRUE(o.Elements.DeleteSinglePointContours());
    // Six elements become four: the contour without points goes together with the single-point
    // one, while the two-point contour waits for the next call.
    EXPECT_EQ(o.Elements.Count(), 4);
    EXPECT_TRUE(o.Elements.RemoveContoursWithOneAndTwoPoints());
    EXPECT_EQ(o.Elements.Count(), 3);
    EXPECT_FALSE(o.Elements.RemoveContoursWithOneAndTwoPoints());
  }
  {
    TTestOutline o(nullptr);
    build(o);
    // With everything selected beforehand, the flag check below shows that deleting open contours
    // also clears the flags of the elements that stay.
    o.Elements.MarkAllSelected();
    EXPECT_TRUE(o.Elements.HasOpenContours());
    EXPECT_TRUE(o.Elements.DeleteOpenContours());
    EXPECT_FALSE(o.Elements.HasOpenContours());
    // Only the last element went, so the path without points does not count as open.
    EXPECT_EQ(o.Elements.Count(), 5);
    for (const auto& e : o.Elements) EXPECT_TRUE(e->Flags.Empty());
    EXPECT_FALSE(o.Elements.DeleteOpenContours());
  }
}

}  // namespace
}  // namespace vc
