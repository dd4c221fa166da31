/*
 * Checks a cyclic list of raw point pointers: how indexes wrap around, how the start point
 * rotates, which operations report an item entering or leaving, and which bad indexes raise. The
 * fixture owns the points, fills the list and then clears the log, so that the log holds just what
 * a test triggers itself. Results are compared by pointer, by index or as a string of x
 * coordinates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/point_object_list.h"
#include "geometry/true_type_point.h"

namespace vc {
namespace {

// A list that records its notifications and owns nothing.
class TRecordingList : public TPointObjectList<TTrueTypePoint> {
public:
  TRecordingList() : TPointObjectList<TTrueTypePoint>(TBezierCurve::bcCubicCFF) {}
  std::vector<std::pair<const TTrueTypePoint*, TCollectionNotification>> Log;

protected:
  void Notify(TTrueTypePoint* aItem, TCollectionNotification aAction) override { Log.emplace_back(aItem, aAction); }
};

// The points are declared before the list, so the list is destroyed first and does not outlive
// what it points to.
struct Fixture {
  std::vector<std::unique_ptr<TTrueTypePoint>> points;
  TRecordingList list;
  explicit Fixture(int n) {
    for (int i = 0; i < n; ++i) {
      points.push_back(std::make_unique<TTrueTypePoint>(CoordinatePoint(i, 0), true));
      list.Add(points.back().get());
    }
    list.Log.clear();
  }
  // The list's order as the x coordinates of its points ("0 1 2").
  std::string Order() const {
    std::string s;
    // Digits are joined without a separator, which reads clearly only while x is below 10, as in
    // the five-point fixtures.
    for (const TTrueTypePoint* p : list) s += std::to_string(static_cast<int>(p->Coordinate.X));
    return s;
  }
};

TEST(PointObjectList, CyclicIndexes) {
  Fixture f(5);
  EXPECT_EQ(f.list.BezierCurve(), TBezierCurve::bcCubicCFF);
  // With five points, -6 leaves a remainder of -1, and adding 5 gives 4. The 64-bit index lets
  // both ends of the 32-bit range through whole.
  const std::pair<int64_t, int32_t> cases[] = {{-1, 4}, {5, 0}, {-6, 4}, {12, 2}, {0, 0}, {4, 4},
                                               {-5, 0}, {-11, 4}, {2147483647, 2}, {-2147483648LL, 2}};
  for (auto [index, real] : cases) EXPECT_EQ(f.list.RealIndex(index), real) << index;
  EXPECT_EQ(f.list.NextIndex(4), 0);
  EXPECT_EQ(f.list.PreviousIndex(0), 4);
  EXPECT_EQ(f.list.RealPoint(5), f.points[0].get());
  EXPECT_EQ(f.list.RealPoint(-1), f.points[4].get());
  EXPECT_TRUE(f.list.ValidIndex(4));
  EXPECT_FALSE(f.list.ValidIndex(5));
  EXPECT_FALSE(f.list.ValidIndex(-1));
}

TEST(PointObjectList, CyclicIndexOnEmptyListRaises) {
  TRecordingList empty;
  EXPECT_THROW(empty.RealIndex(0), std::out_of_range);
  EXPECT_THROW(empty.NextIndex(0), std::out_of_range);
}

TEST(PointObjectList, SetFirstPointRotatesWithoutNotifying) {
  // Positive indexes wrap, so 7 acts as 2, but a negative one leaves the order alone: -3 does not
  // turn into 2.
  const std::pair<int, const char*> cases[] = {{2, "23401"}, {7, "23401"}, {0, "01234"}, {-3, "01234"},
                                               {5, "01234"}, {6, "12340"}};
  for (auto [index, order] : cases) {
    Fixture f(5);
    f.list.SetFirstPoint(index);
    EXPECT_EQ(f.Order(), order) << index;
    EXPECT_TRUE(f.list.Log.empty());
  }
  TRecordingList empty;
  empty.SetFirstPoint(3);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(PointObjectList, NotificationsOnEnterAndLeave) {
  Fixture f(4);
  TTrueTypePoint extra;
  // From 0 1 2 3 the list becomes 0 e 1 2 3, then e 1 2 3, e 1 3 and e 1; the three reordering
  // calls add nothing to the log.
  f.list.Insert(1, &extra);
  f.list.Delete(0);
  f.list.Remove(f.points[2].get());
  EXPECT_EQ(f.list.Extract(f.points[3].get()), f.points[3].get());
  f.list.Move(0, 1);
  f.list.Exchange(0, 1);
  f.list.Reverse();
  using N = TCollectionNotification;
  const std::vector<std::pair<const TTrueTypePoint*, N>> expected = {{&extra, N::cnAdded},
                                                                     {f.points[0].get(), N::cnRemoved},
                                                                     {f.points[2].get(), N::cnRemoved},
                                                                     {f.points[3].get(), N::cnExtracted}};
  EXPECT_EQ(f.list.Log, expected);
  EXPECT_EQ(f.list.Count(), 2);
  f.list.Log.clear();
  f.list.Clear();
  EXPECT_EQ(f.list.Log.size(), 2u);
  EXPECT_EQ(f.list.Count(), 0);
}

TEST(PointObjectList, OutOfRangeAccessRaises) {
  Fixture f(2);
  EXPECT_THROW(f.list.Items(2), std::out_of_range);
  EXPECT_THROW(f.list.Delete(-1), std::out_of_range);
  EXPECT_THROW(f.list.Insert(3, f.points[0].get()), std::out_of_range);
  // An item that is not in the list yields -1 instead of an exception.
  EXPECT_EQ(f.list.Remove(nullptr), -1);
}

}  // namespace
}  // namespace vc
