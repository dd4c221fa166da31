#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"

namespace vc {
namespace {

struct P {
  double x, y;
  bool on = true;
};

std::unique_ptr<TContour> MakeContour(TBezierCurve aKind, const std::vector<P>& aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const P& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

// A clockwise square (y up) with its lower left corner at (x, y).
std::unique_ptr<TContour> Square(double x, double y, double size) {
  return MakeContour(TBezierCurve::bcQuadraticTTF,
                     {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
}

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
  const TCoordinatePoint top = arch->HalfWayAfterPoint(2);
  EXPECT_NEAR(top.X, 50, 1e-9);
  EXPECT_NEAR(top.Y, 92.5, 1e-9);
  EXPECT_EQ(square->PointLocationHalfWayAfterPoint(*arch, 2), TPointLocation::plInside);
  EXPECT_EQ(arch->OverlapStatus(*square), TOverlapStatus::osInside);
  EXPECT_EQ(square->OverlapStatus(*arch), TOverlapStatus::osOutside);
}

}  // namespace
}  // namespace vc
