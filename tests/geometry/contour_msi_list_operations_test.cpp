/*
 * Exercises the list-wide steps of TContourMSIList on small shapes whose answers can be worked out
 * by hand: splitting self-crossing contours, dropping equal or unwanted ones, finding nesting
 * depth and choosing the pieces a boolean operation keeps. The pointers returned by Add serve as
 * identities, so a test can tell which contour survived and not just how many. Steps that judge
 * crossings need PrepairConnectionsBetweenTwoContours to run first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "msi_test_contours.h"

namespace vc {
namespace {

using msitest::MakeContour;
using msitest::P;
using msitest::Square;

// The bow tie's first and third edges cross at (50, 50). Its loops are (50, 50), (100, 100), (100,
// 0), which turns clockwise, and (50, 50), (0, 100), (0, 0), which turns the other way. Three
// points is therefore the least a loop can have here, and either loop may come first in the list.
TEST(ContourMSIList, FigureEightSplitsIntoItsLoops) {
  const struct {
    const char* name;
    TBezierCurve kind;
    std::vector<P> points;
  } cases[] = {
      {"bow tie", TBezierCurve::bcQuadraticTTF, {{0, 0}, {100, 100}, {100, 0}, {0, 100}}},
      {"quadratic eight",
       TBezierCurve::bcQuadraticTTF,
       {{0, 0}, {50, 120, false}, {100, 100}, {100, 0}, {50, -20, false}, {0, 100}}},
      {"cubic eight",
       TBezierCurve::bcCubicCFF,
       {{0, 0}, {30, 90, false}, {70, 110, false}, {100, 100}, {100, 0}, {0, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TContourMSIList list(0);
    list.Add(*MakeContour(c.kind, c.points));
    ASSERT_TRUE(list.SplitSelfIntersectingContours());
    ASSERT_EQ(list.Count(), 2);
    // The loops meet at the crossing (a point of each, at one place) and
    // turn opposite ways; the connections are gone.
    const TContourMSI* a = list.Get(0);
    const TContourMSI* b = list.Get(1);
    int meetings = 0;
    for (int32_t i = 0; i < a->Count(); ++i) {
      EXPECT_EQ(a->Items(i)->CrossContourPointList.Count(), 0);
      // A negative index means that b has no point at this place. Exactly one match shows that the
      // crossing is in both loops and is not doubled within a.
      if (b->GetIndexOfEqualPoint(*a, i, true) >= 0) ++meetings;
    }
    EXPECT_EQ(meetings, 1);
    EXPECT_GE(a->Count(), 3);
    EXPECT_GE(b->Count(), 3);
    const TContourDirection da = a->ContourDirection();
    const TContourDirection db = b->ContourDirection();
    EXPECT_TRUE((da == TContourDirection::cdClockwise && db == TContourDirection::cdCounterClockwise) ||
                (da == TContourDirection::cdCounterClockwise && db == TContourDirection::cdClockwise));
  }
}

TEST(ContourMSIList, SimpleContoursAreNotSplit) {
  TContourMSIList list(0);
  list.Add(*Square(0, 0, 100));
  list.Add(*Square(50, 50, 100));  // crossing another contour is no self-crossing
  // True reports success, not that something was split: here it comes back with both contours
  // unchanged.
  ASSERT_TRUE(list.SplitSelfIntersectingContours());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0)->Count(), 4);
  EXPECT_EQ(list.Get(1)->Count(), 4);
}

TEST(ContourMSIList, RemoveEqualContoursKeepsTheLastOfEachKind) {
  TContourMSIList list(0);
  auto square = Square(0, 0, 10);
  TContourMSI* first = list.Add(*square);
  list.Add(*Square(20, 0, 10));
  auto reversed = std::make_unique<TContourMSI>(TBezierCurve::bcQuadraticTTF);
  reversed->Assign(*square);
  reversed->ReverseDirection();
  TContourMSI* last = reversed.release();
  list.Add(last);
  EXPECT_EQ(first->RefCount, 1);

  TContourMSIList duplicates(0);
  duplicates.ListCopy(list);
  duplicates.RemoveDuplicates();  // same direction only: nothing goes
  EXPECT_EQ(duplicates.Count(), 3);

  // Unlike RemoveDuplicates, this also treats the reversed square as equal to the first. The
  // earlier one goes, so the list becomes the square at x = 20 followed by last. The dropped
  // contour stays alive because duplicates shares it and still holds a reference.
  list.RemoveEqualContours();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), last);
  EXPECT_EQ(duplicates.IndexOf(first), 0);
}

TEST(ContourMSIList, ElementDepthAndParent) {
  TContourMSIList list(0);
  TContourMSI* outer = list.Add(*Square(0, 0, 300));
  TContourMSI* middle = list.Add(*Square(50, 50, 200));
  TContourMSI* inner = list.Add(*Square(100, 100, 50));
  TContourMSI* apart = list.Add(*Square(400, 0, 10));
  list.CalculateElementDepth2();
  EXPECT_EQ(outer->ElementDepth2, 0);
  EXPECT_EQ(middle->ElementDepth2, 1);
  EXPECT_EQ(inner->ElementDepth2, 2);
  EXPECT_EQ(apart->ElementDepth2, 0);
  // The parent is the nearest container: outer surrounds inner as well, but middle lies between
  // them. A contour of depth 0 has no parent and gives null.
  EXPECT_EQ(list.GetParentContour(inner), middle);
  EXPECT_EQ(list.GetParentContour(middle), outer);
  EXPECT_EQ(list.GetParentContour(outer), nullptr);
  EXPECT_EQ(list.GetParentContour(apart), nullptr);
}

// A cubic arch whose second control point lies outside the square around it
// while the curve stays inside: pieces of cubic contours are located by a
// point on the curve, never by a point of the control polygon.
TEST(ContourMSIList, CubicPiecesAreTestedOnTheirCurve) {
  TContourMSIList list(0);
  TContourMSI* square = list.Add(*MakeContour(TBezierCurve::bcCubicCFF, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
  TContourMSI* arch = list.Add(
      *MakeContour(TBezierCurve::bcCubicCFF, {{10, 10}, {-20, 120, false}, {120, 120, false}, {90, 10}}));
  // Point 2 is a control point, yet the result is the middle of the whole cubic at t = 0.5: x =
  // (10 - 60 + 360 + 90) / 8 = 50 and y = (10 + 360 + 360 + 10) / 8 = 92.5. That is below the
  // square's top edge at 100, although the control points reach 120.
  const TCoordinatePoint top = arch->HalfWayAfterPoint(2);
  EXPECT_NEAR(top.X, 50, 1e-9);
  EXPECT_NEAR(top.Y, 92.5, 1e-9);
  // The midpoint between control point (120, 120) and end point (90, 10) would be (105, 65),
  // outside the square, and would give the wrong answer.
  EXPECT_EQ(square->PointLocationHalfWayAfterPoint(*arch, 2), TPointLocation::plInside);
  EXPECT_EQ(arch->OverlapStatus(*square), TOverlapStatus::osInside);
  EXPECT_EQ(square->OverlapStatus(*arch), TOverlapStatus::osOutside);
}

// A counter-clockwise square (y up), lower left corner at (x, y).
std::unique_ptr<TContour> SquareCcw(double x, double y, double size) {
  return MakeContour(TBezierCurve::bcQuadraticTTF,
                     {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

TEST(ContourMSIList, WantedFlagsOfCrossingAndOverlappingContours) {
  {
    SCOPED_TRACE("contours connected at more than one point are not wanted");
    TContourMSIList list(0);
    TContourMSI* a = list.Add(*Square(0, 0, 100));
    TContourMSI* b = list.Add(*Square(50, 50, 100));
    TContourMSI* apart = list.Add(*Square(500, 0, 10));
    ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(a, b, a->Count() + b->Count() + 20, false));
    // The flags follow from the connections made just before. The squares meet at (50, 100) and
    // (100, 50), two points, so both lose the flag; apart has no connection and keeps it. The
    // contours themselves remain in the list.
    list.MarkUnwantedContours();
    EXPECT_FALSE(a->IsWanted);
    EXPECT_FALSE(b->IsWanted);
    EXPECT_TRUE(apart->IsWanted);
  }
  {
    SCOPED_TRACE("overlapping contours of opposite directions go");
    TContourMSIList list(0);
    list.Add(*Square(0, 0, 100));
    list.Add(*SquareCcw(30, 60, 100));
    TContourMSI* sameWay = list.Add(*Square(1000, 0, 100));
    TContourMSI* sameWay2 = list.Add(*Square(1030, 60, 100));
    // Both pairs are offset by (30, 60) and overlap in the same way; only the directions differ,
    // so direction alone decides that the first pair goes and the second stays.
    list.RemoveOverlappingContours();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), sameWay);
    EXPECT_EQ(list.Get(1), sameWay2);
  }
  {
    SCOPED_TRACE("copies of unwanted initial contours go");
    TContourMSIList initial(0);
    TContourMSI* unwanted = initial.Add(*Square(0, 0, 100));
    initial.Add(*Square(200, 0, 100));
    unwanted->IsWanted = false;
    TContourMSIList list(0);
    list.Add(*SquareCcw(0, 0, 100));  // equal, read backwards
    TContourMSI* kept = list.Add(*Square(200, 0, 100));
    // The match is made by shape, since the two lists hold separate contour objects, and a
    // reversed point order still counts as equal.
    list.RemoveUnwantedOriginals(initial);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), kept);
  }
}

// Two crossing squares and the three regions their pieces enclose, built
// from the connected squares' points.
struct TTwoSquares {
  TContourMSIList List{0};
  TContourMSI* A = nullptr;
  TContourMSI* B = nullptr;
  TContourMSI* Lens = nullptr;
  TContourMSI* OnlyA = nullptr;
  TContourMSI* OnlyB = nullptr;
  TTwoSquares() {
    A = List.Add(*Square(0, 0, 100));
    B = List.Add(*Square(50, 50, 100));
    List.PrepairConnectionsBetweenTwoContours(A, B, A->Count() + B->Count() + 20, false);
    // Lens is bounded by the corner (50, 50) of B, the corner (100, 100) of A and the two
    // crossings. OnlyA and OnlyB are what remains of each square without it.
    Lens = List.Add(*Square(50, 50, 50));
    OnlyA = List.Add(*MakeContour(TBezierCurve::bcQuadraticTTF,
                                  {{0, 0}, {0, 100}, {50, 100}, {50, 50}, {100, 50}, {100, 0}}));
    OnlyB = List.Add(*MakeContour(TBezierCurve::bcQuadraticTTF,
                                  {{100, 50}, {100, 100}, {50, 100}, {50, 150}, {150, 150}, {150, 50}}));
  }
  bool Has(const TContourMSI* c) const { return List.ContainsContour(c); }
};

TEST(ContourMSIList, TwoContourOperationKeepsItsPieces) {
  const struct {
    TMSIOperation op;
    bool lens, onlyA, onlyB;
  } cases[] = {
      {TMSIOperation::opUnion, true, true, true},
      {TMSIOperation::opIntersection, true, false, false},
      {TMSIOperation::opExclusion, false, true, true},
      {TMSIOperation::opSubtraction, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    TTwoSquares s;
    s.OnlyB->ReverseDirection();  // a kept piece turns the way of its input contour
    // A piece is judged by which inputs cover it: Lens lies in both, the other two in one each.
    // Subtraction takes B from A, so the order of the arguments matters. The input squares are not
    // judged and stay in the list.
    s.List.RemoveUnwantedContours(s.A, s.B, c.op);
    EXPECT_TRUE(s.Has(s.A) && s.Has(s.B));
    EXPECT_EQ(s.Has(s.Lens), c.lens);
    EXPECT_EQ(s.Has(s.OnlyA), c.onlyA);
    EXPECT_EQ(s.Has(s.OnlyB), c.onlyB);
    // A dropped piece may already be deleted, as the list can hold its last reference, so it is
    // read only when it was kept. Has uses the pointer just for the lookup.
    if (c.onlyB) {
      EXPECT_EQ(s.OnlyB->ContourDirection(), TContourDirection::cdClockwise);
    }
  }
}

TEST(ContourMSIList, ClassificationVariants) {
  {
    SCOPED_TRACE("pieces inside the initial contours, with their winding sum");
    TTwoSquares s;
    TContourMSIList initial(0);
    initial.Add(s.A);
    initial.Add(s.B);
    TContourMSIList pieces(0);
    for (TContourMSI* c : {s.Lens, s.OnlyA, s.OnlyB}) pieces.Add(c);
    TContourMSIList intersection(0);
    // The operation removes contours from the list it runs on, so the intersection gets a list of
    // its own and pieces still holds all three for the exclusion.
    intersection.ListCopy(pieces);
    intersection.PerformActualOperation(initial, TMSIOperation::opIntersection);
    ASSERT_EQ(intersection.Count(), 1);
    EXPECT_EQ(intersection.Get(0), s.Lens);
    EXPECT_EQ(s.Lens->UnitedDirection, 2);
    pieces.PerformActualOperation(initial, TMSIOperation::opExclusion);
    EXPECT_EQ(pieces.Count(), 2);
    EXPECT_FALSE(pieces.ContainsContour(s.Lens));
  }
  {
    SCOPED_TRACE("contours turning once that lie in no other remain");
    TContourMSIList list(0);
    TContourMSI* outer = list.Add(*Square(0, 0, 300));
    list.Add(*Square(100, 100, 50));
    list.Add(*MakeContour(TBezierCurve::bcQuadraticTTF, {{400, 0}, {500, 100}, {500, 0}, {400, 100}}));  // a bow tie
    TContourMSI* apart = list.Add(*SquareCcw(600, 0, 50));
    TContourMSIList initial(0);
    // The inner square goes because it lies in outer, and the bow tie because its opposite loops
    // do not add up to one turn. The counter-clockwise square stays: either direction counts as
    // turning once.
    list.PerformOperation(initial);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), outer);
    EXPECT_EQ(list.Get(1), apart);
  }
}

}  // namespace
}  // namespace vc
