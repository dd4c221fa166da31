/*
 * Pins down the point list's duplicate rules, perimeter, resampling, sorted lookups and removal of
 * a closing point, then the bounds handling of the integer grid. The two helpers build lists from
 * braces and compare them point by point, so order matters as much as position. The extreme
 * lookups reorder the list they are called on, which makes the sequence of calls in the sorting
 * test part of what it checks. The grid cases move from plain cells to the permitted border and
 * then to access that must raise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/coordinate_list.h"
#include "geometry/dynamic_integer_array_unit.h"

namespace vc {
namespace {

TCoordinateList ListOf(std::initializer_list<TCoordinatePoint> aPoints) {
  TCoordinateList l;
  for (const auto& p : aPoints) l.Add(p);
  return l;
}

void ExpectPoints(const TCoordinateList& aList, std::initializer_list<TCoordinatePoint> aExpected) {
  // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the end of
  // aList; the calling test carries on.
  ASSERT_EQ(aList.Count(), static_cast<int32_t>(aExpected.size()));
  int i = 0;
  for (const auto& p : aExpected) {
    EXPECT_NEAR(aList[i].X, p.X, 1e-9) << "point " << i;
    EXPECT_NEAR(aList[i].Y, p.Y, 1e-9) << "point " << i;
    ++i;
  }
}

TEST(CoordinateList, AddingWithDuplicateRules) {
  // The stored point is 0.05 off on both axes, so the new one is dropped; below, 0.2 on X alone is
  // enough to keep both.
  TCoordinateList l = ListOf({{10.05, 9.95}});
  l.AddCoordinateSpecial({10, 10});
  EXPECT_EQ(l.Count(), 1);
  l = ListOf({{10.2, 10}});
  l.AddCoordinateSpecial({10, 10});
  EXPECT_EQ(l.Count(), 2);

  TCoordinateList u;
  u.AddCoordinateUnique({1, 2});
  u.AddCoordinateUnique({1, 2});
  EXPECT_EQ(u.Count(), 1);
  // A step of 1e-7 already makes a new point. The probe 1.00000005 lies 5e-8 from both stored
  // points and matches, while 1.0000003 is 2e-7 from the nearer one and does not.
  u.AddCoordinateUnique({1.0000001, 2});
  EXPECT_EQ(u.Count(), 2);
  EXPECT_TRUE(u.HasEqual({1.00000005, 2}));
  EXPECT_FALSE(u.HasEqual({1.0000003, 2}));
}

TEST(CoordinateList, PerimeterAndResampling) {
  // The closing edge counts: three drawn sides plus the way back give 4.
  EXPECT_DOUBLE_EQ(ListOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).PointLength(), 4);
  EXPECT_EQ(ListOf({{3, 3}}).PointLength(), 0);
  EXPECT_EQ(TCoordinateList().PointLength(), 0);

  const TCoordinateList square = ListOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TCoordinateList four;
  // The perimeter of 40 is cut into steps of 40 / 4 = 10, and the start is repeated at the end, so
  // n steps give n + 1 points.
  square.AddPointsByLength(four, 4);
  ExpectPoints(four, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  TCoordinateList eight;
  square.AddPointsByLength(eight, 8);
  ExpectPoints(eight, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}});

  TCoordinateList none;
  square.AddPointsByLength(none, 0);
  TCoordinateList().AddPointsByLength(none, 5);
  EXPECT_EQ(none.Count(), 0);
  // An infinite perimeter has no even spacing; the walk must not run forever.
  const double inf = std::numeric_limits<double>::infinity();
  ListOf({{0, 0}, {inf, 0}}).AddPointsByLength(none, 3);
  EXPECT_LE(none.Count(), 1);
}

TEST(CoordinateList, SortingAndExtremes) {
  TCoordinateList l = ListOf({{5, 0}, {0, 4}, {0, 2}});
  // Two points share the smallest X, and the result averages their Y: (4 + 2) / 2 = 3.
  EXPECT_EQ(l.PointCenterLeft().X, 0);
  EXPECT_EQ(l.PointCenterLeft().Y, 3);
  ExpectPoints(l, {{0, 2}, {0, 4}, {5, 0}});  // left sorted
  EXPECT_EQ(l.PointMostRight().X, 5);
  const TCoordinatePoint top = l.PointMostTop();
  EXPECT_EQ(top.Y, 4);
  ExpectPoints(l, {{5, 0}, {0, 2}, {0, 4}});  // vertical order
  EXPECT_EQ(l.PointMostLeft().Y, 2);
  EXPECT_EQ(ListOf({{7, 8}}).PointCenterLeft().X, 7);
  TCoordinateList empty;
  EXPECT_EQ(empty.PointMostLeft().X, 0);
  EXPECT_EQ(empty.PointMostTop().Y, 0);
  EXPECT_EQ(empty.PointCenterLeft().X, 0);
}

TEST(CoordinateList, RemoveLastIfEqualToFirst) {
  // The last point is 0.1 and 0.05 away from the first, still close enough to go. After that (5,
  // 5) is last, so a second call changes nothing.
  TCoordinateList l = ListOf({{0, 0}, {5, 5}, {0.1, -0.05}});
  l.RemoveLastIfEqualToFirst();
  EXPECT_EQ(l.Count(), 2);
  l.RemoveLastIfEqualToFirst();
  EXPECT_EQ(l.Count(), 2);
  TCoordinateList one = ListOf({{0, 0}});
  one.RemoveLastIfEqualToFirst();
  EXPECT_EQ(one.Count(), 1);
}

TEST(DynamicIntegerArray, CellsAndAllowances) {
  TDynamicIntegerArray g(3, 4, 7);
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.Columns(), 4);
  EXPECT_EQ(g.GetValue(2, 3), 7);
  g.SetValue(2, 3, -5);
  g.SetValue(0, 0, 9);
  EXPECT_EQ(g.GetValue(2, 3), -5);
  EXPECT_EQ(g.GetValue(0, 0), 9);
  EXPECT_EQ(g.GetValue(0, 1), 7);

  TDynamicIntegerArray b(3, 3, 0);
  // Inside the ring, reads return the substitute value and writes are discarded, so 42 never shows
  // up.
  b.SetAllowOneBorderAroundActualArray(true);
  b.SetOutOfBoundingValue(-1);
  EXPECT_EQ(b.GetValue(-1, 1), -1);
  EXPECT_EQ(b.GetValue(1, 3), -1);
  b.SetValue(-1, 1, 42);
  b.SetValue(3, 3, 42);
  EXPECT_EQ(b.GetValue(-1, 1), -1);
  EXPECT_EQ(b.GetValue(1, 1), 0);
  // The border ring only: two cells out is still outside the contract.
  EXPECT_THROW(b.GetValue(-2, 0), EGridRangeError);

  b.SetAllowOutOfBoundingBox(true);
  EXPECT_EQ(b.GetValue(100, -100), -1);
  b.SetValue(100, -100, 1);
}

TEST(DynamicIntegerArray, AccessOutsideTheGridRaises) {
  TDynamicIntegerArray g(2, 2, 0);
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1000000, 1000000}};
  for (auto [r, c] : outside) {
    EXPECT_THROW(g.GetValue(r, c), EGridRangeError) << r << "," << c;
    EXPECT_THROW(g.SetValue(r, c, 1), EGridRangeError) << r << "," << c;
  }
  // A negative size is refused on construction, whereas a zero size is valid but has no cell to
  // read.
  EXPECT_THROW(TDynamicIntegerArray(-1, 3, 0), EGridRangeError);
  TDynamicIntegerArray empty(0, 0, 0);
  EXPECT_THROW(empty.GetValue(0, 0), EGridRangeError);
}

}  // namespace
}  // namespace vc
