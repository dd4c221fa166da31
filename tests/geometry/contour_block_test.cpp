// A contour made in one go (read, copied) keeps its points in one block; the
// first change of its point order must keep every point where it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/contour.h"
#include "runtime/slot_slabs.h"

namespace vc {
namespace {

constexpr int32_t kPoints = 7;

// A contour of kPoints points made as a reader makes them: point k at
// (10k, -k), every third on-curve, with a flag of its own.
std::unique_ptr<TContour> ReadContour() {
  auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  contour->AddNewPoints(kPoints, [](size_t k, TTrueTypePoint& p) {
    p.Coordinate = {10.0 * double(k), -double(k)};
    p.OnCurve = k % 3 == 0;
    p.Flags.Include(static_cast<TTrueTypePointFlag>(k % 17));
  });
  return contour;
}

// What a point is: its address, coordinate, on-curve flag, flags and node id.
struct TSeen {
  const TTrueTypePoint* Address;
  double X, Y;
  bool OnCurve;
  uint64_t Flags;
  int64_t NodeId;
  bool operator==(const TSeen&) const = default;
};
TSeen Seen(const TTrueTypePoint* p) { return {p, p->Coordinate.X, p->Coordinate.Y, p->OnCurve, p->Flags.Bits(), p->NodeId()}; }
std::vector<TSeen> SeenAll(const TContour& aContour) {
  std::vector<TSeen> seen;
  for (const TTrueTypePoint* p : aContour) seen.push_back(Seen(p));
  return seen;
}

bool InOneBlock(const TContour& aContour) {
  for (int32_t k = 1; k < aContour.Count(); ++k)
    if (aContour[k] != aContour[0] + k) return false;
  return true;
}

TEST(ContourBlock, ReadAndCopiedContoursHoldTheirPointsInOneBlockInTheSlabs) {
  const auto read = ReadContour();
  EXPECT_TRUE(InOneBlock(*read));
  TContour copy(TBezierCurve::bcCubicCFF);
  copy.Assign(*read);
  EXPECT_TRUE(InOneBlock(copy));
  EXPECT_NE(copy[0], (*read)[0]);
  for (int32_t k = 0; k < kPoints; ++k) {
    EXPECT_EQ(copy.IndexOf(copy[k]), k);
    EXPECT_EQ(read->IndexOf(copy[k]), -1);
    const TSeen a = Seen(copy[k]);
    TSeen b = Seen((*read)[k]);
    b.Address = a.Address;
    EXPECT_EQ(a, b) << k;  // the same node, with its flags
  }
  // A copy of a copy whose order changed is one block again.
  copy.Reverse();
  TContour again(TBezierCurve::bcQuadraticTTF);
  again.Assign(copy);
  EXPECT_TRUE(InOneBlock(again));
  EXPECT_EQ(again[0]->NodeId(), (*read)[kPoints - 1]->NodeId());
}

// A contour longer than a slab holds takes its points one by one, read or
// copied, with the same values and node ids as a block would have.
TEST(ContourBlock, AContourLongerThanASlabIsMadeAndCopiedPointByPoint) {
  const auto count = int32_t(TSlotSlabs<sizeof(TTrueTypePoint)>::kSlotsPerSlab + 1);
  TContour read(TBezierCurve::bcQuadraticTTF);
  read.AddNewPoints(count, [](size_t k, TTrueTypePoint& p) {
    p.Coordinate = {double(k), 1.0};
    p.OnCurve = k % 2 == 0;
  });
  ASSERT_EQ(read.Count(), count);
  TContour copy(TBezierCurve::bcQuadraticTTF);
  copy.Assign(read);
  ASSERT_EQ(copy.Count(), count);
  for (int32_t k = 0; k < count; k += 97) {
    EXPECT_EQ(read[k]->Coordinate.X, double(k));
    EXPECT_EQ(copy.IndexOf(copy[k]), k);
    const TSeen a = Seen(copy[k]);
    TSeen b = Seen(read[k]);
    b.Address = a.Address;
    EXPECT_EQ(a, b) << k;
  }
}

// The first structural edit of a contour in one block, and the order of
// the points it leaves (indexes into the points as read; -1 a new point).
struct TFirstEdit {
  const char* Name;
  std::function<void(TContour&, TContour& aOther)> Edit;
  std::vector<int> Left;
  std::vector<int> MovedToOther;  // points now in the other contour
};

TEST(ContourBlock, TheFirstEditKeepsEveryPointItsAddressValueFlagsAndNode) {
  const std::vector<TFirstEdit> edits = {
      {"insert", [](TContour& c, TContour&) { c.InsertNewCoordinatePoint(2, {1, 1}, true); },
       {0, 1, -1, 2, 3, 4, 5, 6}, {}},
      {"add", [](TContour& c, TContour&) { c.AddNewCoordinatePoint({1, 1}, true); },
       {0, 1, 2, 3, 4, 5, 6, -1}, {}},
      {"delete", [](TContour& c, TContour&) { c.Delete(3); }, {0, 1, 2, 4, 5, 6}, {}},
      {"delete the first", [](TContour& c, TContour&) { c.Delete(0); }, {1, 2, 3, 4, 5, 6}, {}},
      {"reverse", [](TContour& c, TContour&) { c.Reverse(); }, {6, 5, 4, 3, 2, 1, 0}, {}},
      {"change direction", [](TContour& c, TContour&) { c.ChangeDirection(); }, {0, 6, 5, 4, 3, 2, 1}, {}},
      {"move", [](TContour& c, TContour&) { c.Move(1, 5); }, {0, 2, 3, 4, 5, 1, 6}, {}},
      {"exchange", [](TContour& c, TContour&) { c.Exchange(0, 6); }, {6, 1, 2, 3, 4, 5, 0}, {}},
      {"first point", [](TContour& c, TContour&) { c.SetFirstPoint(3); }, {3, 4, 5, 6, 0, 1, 2}, {}},
      {"extract", [](TContour& c, TContour& o) { o.Add(c.Extract(c[4])); }, {0, 1, 2, 3, 5, 6}, {4}},
      {"move a range", [](TContour& c, TContour& o) { c.MoveRangeTo(o, 5, 2); }, {2, 3, 4}, {5, 6, 0, 1}},
      {"all to another", [](TContour& c, TContour& o) { o.AddFromContour(c); }, {}, {0, 1, 2, 3, 4, 5, 6}},
      {"load over", [](TContour& c, TContour&) { c.Clear(); }, {}, {}},
  };
  for (const TFirstEdit& edit : edits) {
    SCOPED_TRACE(edit.Name);
    auto contour = ReadContour();
    ASSERT_TRUE(InOneBlock(*contour));
    const std::vector<TSeen> before = SeenAll(*contour);
    TContour other(TBezierCurve::bcQuadraticTTF);
    other.AddNewPointDouble(-5, -5, true);
    edit.Edit(*contour, other);
    const std::vector<int>& left = edit.Left;
    ASSERT_EQ(contour->Count(), int32_t(left.size()));
    for (size_t k = 0; k < left.size(); ++k) {
      if (left[k] < 0) continue;
      EXPECT_EQ(Seen((*contour)[int32_t(k)]), before[size_t(left[k])]) << "point " << k;
    }
    // A second edit runs on the address table the first built; then the
    // contour goes, and the points it gave away live on in the other one
    // (AddressSanitizer reports a point freed twice or read after its free).
    if (contour->Count() > 1) contour->Delete(contour->Count() - 1);
    contour.reset();
    ASSERT_EQ(other.Count(), 1 + int32_t(edit.MovedToOther.size()));
    for (size_t k = 0; k < edit.MovedToOther.size(); ++k)
      EXPECT_EQ(Seen(other[1 + int32_t(k)]), before[size_t(edit.MovedToOther[k])]) << "moved " << k;
  }
}

TEST(ContourBlock, PointsOfABlockLiveOnWithoutTheirContourOnAnyThread) {
  const int64_t before = slabs::SlabsInUse();
  std::vector<TTrueTypePoint*> kept;
  std::unique_ptr<TContour> taker;
  // Made on a thread that ends, freed here: the points' slab goes back only
  // with the last of them.
  std::thread([&] {
    auto contour = ReadContour();
    taker = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    contour->MoveRangeTo(*taker, 0, 2);
    kept.push_back(contour->Extract((*contour)[0]));
  }).join();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->Coordinate.X, 20.0);
  EXPECT_EQ((*taker)[1]->Coordinate.X, 10.0);
  EXPECT_EQ(slabs::SlabsInUse(), before + 1);
  taker.reset();
  delete kept[0];
  EXPECT_EQ(slabs::SlabsInUse(), before);
}

}  // namespace
}  // namespace vc
