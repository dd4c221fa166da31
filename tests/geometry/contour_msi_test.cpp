/*
 * Tests TContourMSI, a contour whose points are reference counted, can be shared between contours
 * and can carry connections to other contours. MakeMSI fills a contour through Assign, which
 * normalises the points, while tests that need an exact raw list call Add themselves. Text turns a
 * point list into a string, so order, kind and virtual points are compared in one step. The tests
 * go from copying and ownership through connections, equality and normalisation to segments, and
 * end with the location queries, whose remembered results must follow changes to the points.
 */
#include "geometry/contour_msi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "runtime/utils_exceptions.h"

namespace vc {
namespace {

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;
constexpr TBezierCurve kC = TBezierCurve::bcCubicCFF;

struct P {
  double x, y;
  bool on;
};

std::unique_ptr<TContour> MakeContour(TBezierCurve aKind, std::initializer_list<P> aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const P& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

// Assign may change the list on the way in: it rotates the start to an on-curve point and, for
// quadratic contours, merges adjacent duplicates and inserts virtual points. Indexes used in the
// tests refer to the list after these steps, not to the list written in the call.
std::unique_ptr<TContourMSI> MakeMSI(TBezierCurve aKind, std::initializer_list<P> aPoints) {
  auto source = MakeContour(aKind, aPoints);
  auto c = std::make_unique<TContourMSI>(aKind);
  c->Assign(*source);
  return c;
}

// Axis-aligned square (x, y) .. (x + s, y + s), clockwise in font coordinates.
std::unique_ptr<TContourMSI> Square(double x, double y, double s, TBezierCurve aKind = kQ) {
  return MakeMSI(aKind, {{x, y, true}, {x, y + s, true}, {x + s, y + s, true}, {x + s, y, true}});
}

// Coordinates are cut to whole numbers, a "~" marks a point where that lost a fraction, and a
// trailing "v" marks a virtual point. A virtual point at (2.5, 7) would read "on(2,7)~)v" without
// its own marker order in mind: the "~" comes before the closing bracket.
std::string Text(const TPointObjectList<TTrueTypePointMSI>& aList) {
  std::string s;
  for (const TTrueTypePointMSI* p : aList) {
    if (!s.empty()) s += ' ';
    s += p->OnCurve ? "on(" : "off(";
    s += std::to_string(static_cast<int>(p->Coordinate.X)) + "," + std::to_string(static_cast<int>(p->Coordinate.Y));
    if (p->Coordinate.X != static_cast<int>(p->Coordinate.X) || p->Coordinate.Y != static_cast<int>(p->Coordinate.Y))
      s += "~";
    s += p->IsVirtual() ? ")v" : ")";
  }
  return s;
}

// The plain contour version has no marks for fractions or virtual points, so it suits whole
// coordinates only: 2.5 would read the same as 2.
std::string Text(const TContour& aContour) {
  std::string s;
  for (const TTrueTypePoint* p : aContour) {
    if (!s.empty()) s += ' ';
    s += p->OnCurve ? "on(" : "off(";
    s += std::to_string(static_cast<int>(p->Coordinate.X)) + "," + std::to_string(static_cast<int>(p->Coordinate.Y)) +
         ")";
  }
  return s;
}

// A point that reports when it is freed.
class TTrackedPoint : public TTrueTypePointMSI {
public:
  // The counter belongs to the test and must outlive the point, because the destructor writes to
  // it.
  TTrackedPoint(double x, double y, int* aFreed) : TTrueTypePointMSI(CoordinatePoint(x, y), true), fFreed(aFreed) {}
  ~TTrackedPoint() override { ++*fFreed; }

private:
  int* fFreed;
};

TEST(ContourMSI, AssignInsertsVirtualOnCurvePointsAndAssignToLeavesThemOut) {
  // A (off), B (on), C (off), D (off), E (on).
  auto msi = MakeMSI(kQ, {{0, 0, false}, {10, 0, true}, {20, 0, false}, {30, 10, false}, {40, 20, true}});
  // The list now starts at B and A has moved to the end. C and D are neighbouring control points,
  // so their midpoint (25, 5) is inserted as a virtual on-curve point. No other two control points
  // are adjacent, not even across the end of the list.
  EXPECT_EQ(Text(*msi), "on(10,0) off(20,0) on(25,5)v off(30,10) on(40,20) off(0,0)");
  for (const TTrueTypePointMSI* p : *msi) {
    EXPECT_EQ(p->RefCount, 1);
    EXPECT_EQ(p->CrossContourPointList.Count(), 0);
  }
  TContour back(kC);
  back.AddNewPointDouble(1, 1, true);  // cleared first
  msi->AssignTo(back);
  // AssignTo replaces the curve kind as well as the points: back was created cubic and is
  // quadratic afterwards.
  EXPECT_EQ(back.BezierCurve(), kQ);
  EXPECT_EQ(Text(back), "on(10,0) off(20,0) off(30,10) on(40,20) off(0,0)");

  // A virtual point made real by a crossing stays in the copy.
  (*msi)[2]->MarkReal();
  // Index 2 is the inserted point (25, 5). Once marked real it is written out like any other,
  // because the contour may now have to turn there.
  msi->AssignTo(back);
  EXPECT_EQ(Text(back), "on(10,0) off(20,0) on(25,5) off(30,10) on(40,20) off(0,0)");
}

TEST(ContourMSI, AssignDropsAdjacentDuplicatesAndCopiesNoFlags) {
  // The two equal points at the start merge, and the last point equals the first across the
  // closing edge, so five points become three.
  auto source = MakeContour(kQ, {{0, 0, true}, {0, 0, true}, {0, 100, true}, {100, 100, true}, {0, 0, true}});
  (*source)[2]->Flags.Include(TTrueTypePointFlag::ttpfSelected);
  TContourMSI msi(kQ);
  msi.Assign(*source);
  EXPECT_EQ(Text(msi), "on(0,0) on(0,100) on(100,100)");
  // The source flag sits on (0, 100), a point that survives the merging, so an empty flag set
  // shows that the flag was not copied rather than that its point was dropped.
  for (const TTrueTypePointMSI* p : msi) EXPECT_TRUE(p->Flags.Empty());

  // Cubic contours keep their points as they are, apart from the start.
  auto cubic = MakeMSI(kC, {{0, 0, false}, {5, 5, true}, {5, 5, true}, {9, 9, false}});
  // The rotation moves the leading control point (0, 0) to the end. The two equal points at (5, 5)
  // both stay, since in a cubic contour they bound a segment of their own.
  EXPECT_EQ(Text(*cubic), "on(5,5) on(5,5) off(9,9) off(0,0)");
}

TEST(ContourMSI, SharedPointLivesUntilTheLastContourReleasesIt) {
  int freed = 0;
  auto a = std::make_unique<TContourMSI>(kQ);
  auto* shared = new TTrackedPoint(5, 5, &freed);
  a->Add(shared);
  a->Add(new TTrackedPoint(6, 6, &freed));
  a->Add(new TTrackedPoint(7, 7, &freed));
  auto b = std::make_unique<TContourMSI>(kC);
  // BasicCopy and ListCopy share the point objects instead of duplicating them, so each copy adds
  // one to the count of every point. ListCopy also takes over the curve kind.
  b->BasicCopy(*a);
  EXPECT_EQ(b->BezierCurve(), kC);  // BasicCopy keeps the curve kind
  auto c = std::make_unique<TContourMSI>(kC);
  c->ListCopy(*a);
  EXPECT_EQ(c->BezierCurve(), kQ);
  EXPECT_EQ(shared->RefCount, 3);

  // Reordering never releases.
  a->SetFirstPoint(2);
  a->ReverseDirection();
  a->Exchange(0, 1);
  a->Move(0, 2);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(shared->RefCount, 3);

  // The shared point goes from three holders to two here, to one when b deletes it and to zero
  // when c is cleared, which frees it. The points at (6, 6) and (7, 7) are still held by b after
  // that and go when b does, giving three freed in all.
  a.reset();
  EXPECT_EQ(freed, 0);
  b->Delete(b->IndexOf(shared));
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(shared->RefCount, 1);
  c->Clear();
  EXPECT_EQ(freed, 1);  // the shared point; b still holds the other two
  EXPECT_EQ(b->Count(), 2);
  b.reset();
  EXPECT_EQ(freed, 3);

  // Extraction hands the point back without counting it down.
  int freed2 = 0;
  TContourMSI d(kQ);
  auto* p = new TTrackedPoint(1, 1, &freed2);
  d.Add(p);
  EXPECT_EQ(d.Extract(p), p);
  EXPECT_EQ(freed2, 0);
  EXPECT_EQ(p->RefCount, 1);
  // After Extract the contour no longer holds the point, but the count still reads 1. The caller
  // has taken over that last reference and settles it by hand before deleting.
  p->RefCount = 0;
  delete p;
}

TEST(ContourMSI, ConnectionsBetweenPoints) {
  auto a = Square(0, 0, 10);
  auto b = Square(5, 5, 10);
  TTrueTypePointMSI* pa = (*a)[1];
  TTrueTypePointMSI* pb = (*b)[0];
  // Connecting the same pair twice is deliberate: duplicates are stored, not filtered, which the
  // count below depends on.
  pa->ConnectToOtherContour(b.get(), pb);
  pa->ConnectToOtherContour(b.get(), pb);
  pa->ConnectToOtherContour(a.get(), (*a)[3]);
  (*a)[2]->ConnectToOtherContour(b.get(), (*b)[2]);
  EXPECT_TRUE(pa->IsConnectedWithPoint(pb));
  EXPECT_FALSE(pa->IsConnectedWithPoint((*b)[2]));
  // Two entries come from the repeated connection of pa with pb and one from the third point of a.
  // The link from pa to a itself is counted separately.
  EXPECT_EQ(a->NumberOfConnectionsWithContour(b.get()), 3);
  EXPECT_EQ(a->NumberOfConnectionsWithContour(a.get()), 1);
  // Connections are recorded on the calling point only. Code that needs to follow them from both
  // contours has to connect both ways.
  EXPECT_EQ(b->NumberOfConnectionsWithContour(a.get()), 0);

  pa->Unconnect(pb);  // every connection to pb goes, the others stay
  EXPECT_FALSE(pa->IsConnectedWithPoint(pb));
  ASSERT_EQ(pa->CrossContourPointList.Count(), 1);
  // Both entries for pb are gone, so the link within a, added last, has moved up to the front.
  EXPECT_EQ(pa->CrossContourPointList.Get(0)->Point, (*a)[3]);
  a->ClearConnections();
  EXPECT_EQ(a->NumberOfConnectionsWithContour(b.get()), 0);
  EXPECT_EQ(a->NumberOfConnectionsWithContour(a.get()), 0);
}

TEST(ContourMSI, EqualityUpToRotationAndDirection) {
  auto square = Square(0, 0, 10);
  // The same cycle of points started two places later. The next one walks the square the other way
  // round, and offCurve has the right coordinates but one point of the wrong kind.
  auto rotated = MakeMSI(kQ, {{10, 10, true}, {10, 0, true}, {0, 0, true}, {0, 10, true}});
  auto reversed = MakeMSI(kQ, {{10, 0, true}, {10, 10, true}, {0, 10, true}, {0, 0, true}});
  auto other = Square(0, 0, 11);
  auto offCurve = MakeMSI(kQ, {{0, 0, true}, {0, 10, false}, {10, 10, true}, {10, 0, true}});
  auto empty = std::make_unique<TContourMSI>(kQ);

  struct Case {
    const char* name;
    const TContourMSI* other;
    bool equal, sameDirection;
  } cases[] = {
      {"itself", square.get(), true, true},     {"rotated", rotated.get(), true, true},
      {"reversed", reversed.get(), true, false}, {"larger", other.get(), false, false},
      {"off-curve", offCurve.get(), false, false}, {"empty", empty.get(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(square->IsEqual(*c.other), c.equal);
    EXPECT_EQ(square->IsEqualSameDirection(*c.other), c.sameDirection);
  }
  // Two empty contours are not equal, even when they are the same object, so a caller cannot use
  // IsEqual to find empty contours.
  EXPECT_FALSE(empty->IsEqual(*empty));

  // A palindrome equals its reverse even in the same direction.
  auto line = MakeMSI(kQ, {{0, 0, true}, {10, 0, true}, {0, 0, true}, {-10, 0, true}});
  auto lineReversed = MakeMSI(kQ, {{-10, 0, true}, {0, 0, true}, {10, 0, true}, {0, 0, true}});
  // Started at its second point, lineReversed reads (0, 0), (10, 0), (0, 0), (-10, 0), which is
  // exactly line. A contour that runs out and back the same way has no direction to tell apart.
  EXPECT_TRUE(line->IsEqualSameDirection(*lineReversed));
}

TEST(ContourMSI, IndexOfEqualPoint) {
  // The control point at (0, 0) survives next to an on-curve point at the same place, because
  // points are duplicates only when their kind matches too.
  auto a = MakeMSI(kQ, {{0, 0, true}, {5, 5, false}, {10, 0, true}, {0, 0, false}, {0, 0, true}});
  // Adjacent duplicates (0,0 on at the end and at the start) were merged.
  EXPECT_EQ(Text(*a), "on(0,0) off(5,5) on(10,0) off(0,0)");
  auto b = MakeMSI(kQ, {{10, 0, true}, {5, 5, false}, {0, 0, true}});
  // The offset of 1e-8 lies within the tolerance for equal coordinates, so this probe still finds
  // (10, 0). Changing its kind afterwards makes the search fail.
  TTrueTypePoint probe(CoordinatePoint(10, 1e-8), true);
  EXPECT_EQ(a->GetIndexOfEqualPointByPoint(probe), 2);
  probe.OnCurve = false;
  EXPECT_EQ(a->GetIndexOfEqualPointByPoint(probe), -1);

  // The index refers to the contour passed in, and the answer to the contour being searched: point
  // 0 of b is (10, 0), found at index 2 of a. The last argument restricts the search to on-curve
  // points.
  EXPECT_EQ(a->GetIndexOfEqualPoint(*b, 0, true), 2);
  EXPECT_EQ(a->GetIndexOfEqualPoint(*b, 1, true), -1);  // off-curve refused
  EXPECT_EQ(a->GetIndexOfEqualPoint(*b, 1, false), 1);
  EXPECT_EQ(a->GetIndexOfEqualPoint(*b, 3, false), -1);  // not an index of b
  EXPECT_EQ(a->GetIndexOfEqualPoint(*b, -1, false), -1);
  // Against itself the point's own index is skipped.
  EXPECT_EQ(a->GetIndexOfEqualPoint(*a, 0, false), -1);
  // Add does no merging, so a now holds (10, 0) at indexes 2 and 4, and each finds the other
  // instead of itself.
  a->Add(new TTrueTypePointMSI(CoordinatePoint(10, 0), true));
  EXPECT_EQ(a->GetIndexOfEqualPoint(*a, 2, true), 4);
  EXPECT_EQ(a->GetIndexOfEqualPoint(*a, 4, true), 2);
}

TEST(ContourMSI, NormalisationOfThePointList) {
  TContourMSI c(kQ);
  c.Add(new TTrueTypePointMSI(CoordinatePoint(1, 1), false));
  c.Add(new TTrueTypePointMSI(CoordinatePoint(2, 2), true));
  c.Add(new TTrueTypePointMSI(CoordinatePoint(3, 3), false));
  // The leading control point goes to the end and the cyclic order stays the same, so the shape
  // does not change.
  c.StartWithOnCurvePoint();
  EXPECT_EQ(Text(c), "on(2,2) off(3,3) off(1,1)");
  // The midpoint of (3, 3) and (1, 1) is (2, 2), the same place as the real first point. The two
  // are not adjacent and differ in the virtual mark.
  c.InsertVirtualOnCurvePoints();
  EXPECT_EQ(Text(c), "on(2,2) off(3,3) on(2,2)v off(1,1)");
  c.InsertVirtualOnCurvePoints();  // nothing left to insert
  EXPECT_EQ(c.Count(), 4);

  // Cubic contours get no virtual points.
  TContourMSI cubic(kC);
  cubic.Add(new TTrueTypePointMSI(CoordinatePoint(1, 1), false));
  cubic.Add(new TTrueTypePointMSI(CoordinatePoint(3, 3), false));
  // In a cubic contour two neighbouring control points belong to one segment, so a point put
  // between them would change the curve.
  cubic.InsertVirtualOnCurvePoints();
  EXPECT_EQ(cubic.Count(), 2);

  // All points equal: one is left.
  TContourMSI same(kQ);
  // Every point equals its neighbour, across the closing edge as well. Merging has to stop at one
  // point and not empty the contour.
  for (int i = 0; i < 4; ++i) same.Add(new TTrueTypePointMSI(CoordinatePoint(7, 7), true));
  same.RemoveAdjacentPoints();
  EXPECT_EQ(Text(same), "on(7,7)");
}

TEST(ContourMSI, ReverseDirectionFlipsTheCachedDirection) {
  // Reached through a subclass: the cache is what ContourDirection reads.
  struct TProbe : TContourMSI {
    using TContourMSI::FContourDirection;
    TProbe() : TContourMSI(kQ) {}
  } probe;
  probe.Add(new TTrueTypePointMSI(CoordinatePoint(0, 0), true));
  probe.Add(new TTrueTypePointMSI(CoordinatePoint(1, 0), true));
  // Known directions swap, while the two states without a known direction stay as they are, since
  // turning the points round tells nothing about the way they ran before.
  const std::pair<TContourDirection, TContourDirection> cases[] = {
      {TContourDirection::cdClockwise, TContourDirection::cdCounterClockwise},
      {TContourDirection::cdCounterClockwise, TContourDirection::cdClockwise},
      {TContourDirection::cdUnknown, TContourDirection::cdUnknown},
      {TContourDirection::cdNotCalculated, TContourDirection::cdNotCalculated},
  };
  for (const auto& [before, after] : cases) {
    probe.FContourDirection = before;
    probe.ReverseDirection();
    EXPECT_EQ(probe.FContourDirection, after);
  }
  // An even number of reversals restores the order and would hide a ReverseDirection that changed
  // just the cache. The fifth call below shows that the points move too.
  EXPECT_EQ(Text(probe), "on(0,0) on(1,0)");  // reversed four times
  probe.ReverseDirection();
  EXPECT_EQ(Text(probe), "on(1,0) on(0,0)");
}

TEST(ContourMSI, SegmentsOfQuadraticCubicAndSinglePointContours) {
  TContourMSI single(kC);
  single.Add(new TTrueTypePointMSI(CoordinatePoint(4, 4), true));
  int32_t i = 0;
  // GetSegment takes the index by reference and moves it to where the next segment starts. A lone
  // point still moves it by one, so a walk over the contour comes to an end.
  TContourMSISegment s = single.GetSegment(i);
  EXPECT_EQ(s.SegmentType, TSegmentType::stPoint);
  EXPECT_EQ(s.PointMSIFirst, single[0]);
  EXPECT_EQ(i, 1);

  // Quadratic contour read raw (no virtual points): on, off, off, on.
  TContourMSI q(kQ);
  for (const P& p : {P{0, 0, true}, P{10, 0, false}, P{20, 10, false}, P{20, 20, true}, P{0, 20, true}})
    q.Add(new TTrueTypePointMSI(CoordinatePoint(p.x, p.y), p.on));
  // Point 1 and point 2 are neighbouring control points, so the curve is split at their midpoint
  // (15, 5): the end of the segment at 0 and the start of the one at 1. The closing line from
  // point 4 ends at index 0 but moves the walk on to 5, past the end, and not back to 0.
  struct Case {
    int32_t index;
    TSegmentType type;
    TCoordinatePoint p1, p2, p3;
    TVirtualPoints virt;
    int32_t first, last, next;
    bool hasFirst, hasLast;
  } cases[] = {
      {0, TSegmentType::stQuadratic, {0, 0}, {10, 0}, {15, 5}, {TVirtualPoint::vpLast}, 0, 1, 1, true, false},
      {1, TSegmentType::stQuadratic, {15, 5}, {20, 10}, {20, 20}, {TVirtualPoint::vpFirst}, 1, 3, 3, false, true},
      {3, TSegmentType::stLine, {20, 20}, {0, 20}, {}, {}, 3, 4, 4, true, true},
      {4, TSegmentType::stLine, {0, 20}, {0, 0}, {}, {}, 4, 0, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // A copy is needed because GetSegment changes its argument and the table entry is const.
    int32_t index = c.index;
    s = q.GetSegment(index);
    EXPECT_EQ(s.SegmentType, c.type);
    EXPECT_TRUE(s.fPoint1.IsEqual(c.p1));
    EXPECT_TRUE(s.fPoint2.IsEqual(c.p2));
    if (c.type == TSegmentType::stQuadratic) {
      EXPECT_TRUE(s.fPoint3.IsEqual(c.p3));
    }
    EXPECT_EQ(s.VirtualPoints, c.virt);
    EXPECT_EQ(s.FirstIndex, c.first);
    EXPECT_EQ(s.LastIndex, c.last);
    EXPECT_EQ(index, c.next);
    // A computed end has no object in the point list, so its pointer is null. Code that reads
    // these pointers has to check them, or VirtualPoints, first.
    EXPECT_EQ(s.PointMSIFirst != nullptr, c.hasFirst);
    EXPECT_EQ(s.PointMSILast != nullptr, c.hasLast);
    EXPECT_EQ(s.Source, &q);
  }

  // Two computed ends: off, off, off.
  TContourMSI offs(kQ);
  for (const P& p : {P{0, 0, false}, P{10, 0, false}, P{10, 10, false}})
    offs.Add(new TTrueTypePointMSI(CoordinatePoint(p.x, p.y), p.on));
  i = 0;
  // Starting on a control point, the segment begins half way to the next one: (0, 0) and (10, 0)
  // give (5, 0). Point 1 is the control point, and half way from it to (10, 10) is the end (10,
  // 5).
  s = offs.GetSegment(i);
  EXPECT_EQ(s.SegmentType, TSegmentType::stQuadratic);
  EXPECT_EQ(s.VirtualPoints, (TVirtualPoints{TVirtualPoint::vpFirst, TVirtualPoint::vpLast}));
  EXPECT_TRUE(s.fPoint1.IsEqual({5, 0}));
  EXPECT_TRUE(s.fPoint3.IsEqual({10, 5}));
  EXPECT_EQ(i, 1);

  // A cubic contour that begins with two off-curve points.
  TContourMSI c(kC);
  for (const P& p : {P{10, 0, false}, P{20, 0, false}, P{30, 10, true}, P{30, 30, true}, P{0, 0, true}})
    c.Add(new TTrueTypePointMSI(CoordinatePoint(p.x, p.y), p.on));
  for (int32_t start : {0, 1}) {
    i = start;
    // Points 0 and 1 are the control points of the curve that closes the contour from point 4, so
    // no segment starts at them. The index still moves by one, which lets a walk step over them.
    EXPECT_EQ(c.GetSegment(i).SegmentType, TSegmentType::stUndefined);
    EXPECT_EQ(i, start + 1);
  }
  i = 4;
  // The curve uses points 4, 0, 1 and 2. LastIndex is wrapped into the list and reads 2, while the
  // running index is not and reads 4 + 3 = 7.
  s = c.GetSegment(i);
  EXPECT_EQ(s.SegmentType, TSegmentType::stCubic);
  EXPECT_EQ(s.LastIndex, 2);
  EXPECT_EQ(s.PointMSILast, c[2]);
  EXPECT_TRUE(s.IsLastIndex(0));
  EXPECT_EQ(i, 7);
  // A negative index counts from the end.
  EXPECT_EQ(c.GetSegmentAt(-1).FirstIndex, 4);
  EXPECT_EQ(c.GetSegmentAt(-1).SegmentType, TSegmentType::stCubic);

  // The walk delivers the defined segments only.
  std::vector<int32_t> starts;
  c.IterateSegments([&](const TContourMSISegment& seg, void*, bool&) { starts.push_back(seg.FirstIndex); }, nullptr);
  // Starts 0 and 1 give undefined segments and are skipped. The closing curve is still delivered,
  // once, at its start 4.
  EXPECT_EQ(starts, (std::vector<int32_t>{2, 3, 4}));
  starts.clear();
  c.IterateSegmentRange(
      2, 4,
      [&](const TContourMSISegment& seg, void*, bool& Abort) {
        starts.push_back(seg.FirstIndex);
        Abort = true;
      },
      nullptr);
  // Setting Abort takes effect after the current call, so the first segment is delivered and those
  // at 3 and 4 are not.
  EXPECT_EQ(starts, (std::vector<int32_t>{2}));
  starts.clear();
  // The contour has five points, so the range lies wholly past the end. It gives no segments and
  // does not wrap round to the start.
  c.IterateSegmentRange(5, 9, [&](const TContourMSISegment& seg, void*, bool&) { starts.push_back(seg.FirstIndex); },
                        nullptr);
  EXPECT_TRUE(starts.empty());
}

TEST(ContourMSI, SegmentNeighboursAnglesAndPointAccess) {
  auto sq = Square(0, 0, 100);  // (0,0) (0,100) (100,100) (100,0)
  TContourMSISegment s = sq->GetSegmentAt(1);
  EXPECT_EQ(s.SegmentType, TSegmentType::stLine);
  // Angles are measured from straight up, with right at 90 and left at -90. The angle at the start
  // points out of the segment, away from it, and so is opposite to the direction of travel.
  EXPECT_DOUBLE_EQ(s.AngleAtStart(), -90);  // from the end back to the start: pointing left
  EXPECT_DOUBLE_EQ(s.AngleAtEnd(), 90);
  EXPECT_EQ(s.GetNextSegment().FirstIndex, 2);
  EXPECT_EQ(s.GetPrevSegment().FirstIndex, 0);
  EXPECT_EQ(sq->GetSegmentAt(0).GetPrevSegment().FirstIndex, 3);
  // Two back from index 1 is -1, which wraps to 3 in a list of four points.
  EXPECT_EQ(s.OffsetFromFirstIndex(-2), 3);
  EXPECT_FALSE(s.IsLastIndex(0));
  EXPECT_TRUE(sq->GetSegmentAt(3).IsLastIndex(0));
  EXPECT_TRUE(s.PointIsFirst({0, 100}));
  EXPECT_TRUE(s.PointIsLast({100, 100}));
  EXPECT_FALSE(s.PointIsFirstOrLast({50, 100}));
  EXPECT_TRUE(s.GetPoint3().IsEqual({0, 0}));  // a line has no third point
  // The conversions check the segment type and throw for a line, so a caller has to look at
  // SegmentType before asking for a curve record.
  EXPECT_THROW(s.ToBezierRecQuadratic(), Exception);
  try {
    s.ToBezierRecCubic();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Wrong bezier curver type");
  }

  // A quadratic whose control coincides with its start takes the start
  // direction from a point on the curve.
  TContourMSI q(kQ);
  for (const P& p : {P{0, 0, true}, P{0, 0, false}, P{10, 10, true}})
    q.Add(new TTrueTypePointMSI(CoordinatePoint(p.x, p.y), p.on));
  s = q.GetSegmentAt(0);
  // The curve runs along the diagonal from (0, 0) to (10, 10). Pointing back out of the start is
  // down and left, -135, and the end points up and right, 45. Taking the direction from the
  // control point would mean an angle of a zero vector.
  EXPECT_NEAR(s.AngleAtStart(), -135, 1e-6);
  EXPECT_NEAR(s.AngleAtEnd(), 45, 1e-6);
  EXPECT_FALSE(s.SameLocation());
  // Pull changes the segment in place, hence the copy. With the control point at (0, 10) it moves
  // to (2.5, 7.5), which is the curve's own middle: half of (0, 10) plus a quarter of each end.
  TContourMSISegment pulled = s;
  pulled.fPoint2 = {0, 10};
  pulled.Pull();
  EXPECT_TRUE(pulled.fPoint2.IsEqual({2.5, 7.5}));

  TContourMSISegment r;
  r.SegmentType = TSegmentType::stQuadratic;
  r.fPoint1 = {0.4, 0.6};
  r.fPoint2 = {1.5, 2.5};
  r.fPoint3 = {3.7, 4.2};
  r.VirtualPoints = {TVirtualPoint::vpFirst, TVirtualPoint::vpLast};
  // Copied before the first rounding, so both methods start from the same fractions.
  TContourMSISegment all = r;
  r.RoundAll();
  // RoundAll leaves the two computed ends alone and rounds the control point. Halves go to the
  // even neighbour: 1.5 becomes 2 and 2.5 becomes 2 as well.
  EXPECT_TRUE(r.fPoint1.IsEqual({0.4, 0.6}));
  EXPECT_TRUE(r.fPoint2.IsEqual({2, 2}));
  EXPECT_TRUE(r.fPoint3.IsEqual({3.7, 4.2}));
  all.RoundAllIncludingVirtual();
  EXPECT_TRUE(all.fPoint1.IsEqual({0, 1}));
  EXPECT_TRUE(all.fPoint3.IsEqual({4, 4}));
}

TEST(ContourMSI, PointInContourRayRules) {
  // Diamond with vertices level with the test points.
  auto diamond = MakeMSI(kQ, {{0, 0, true}, {-10, 10, true}, {0, 20, true}, {10, 10, true}});
  // A contour with horizontal edges at y = 0 and y = 10 and a notch.
  auto notch = MakeMSI(kQ, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 5, true}, {20, 5, true},
                             {20, 10, true}, {30, 10, true}, {30, 0, true}});
  // The line y = 10 runs through the left and right corner of the diamond, where two edges meet;
  // counting such a corner twice would swap inside and outside. In the second contour the gap lies
  // between x = 10 and x = 20 above y = 5, so (15, 7) is outside and a point just under its floor
  // is inside.
  struct Case {
    const TContourMSI* c;
    double x, y;
    bool inside;
  } cases[] = {
      {diamond.get(), 5, 10, true},    {diamond.get(), -5, 10, true},  {diamond.get(), 11, 10, false},
      {diamond.get(), -11, 10, false}, {diamond.get(), 0, 19, true},   {diamond.get(), 0, 21, false},
      {notch.get(), 15, 7, false},     {notch.get(), 5, 7, true},      {notch.get(), 25, 7, true},
      {notch.get(), 15, 5 - 1e-3, true}, {notch.get(), -1, 5, false},  {notch.get(), 15, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.c->PointInContour(c.x, c.y), c.inside);
  }
  // A contour without points contains nothing, and the question must not read a first point that
  // is not there.
  EXPECT_FALSE(TContourMSI(kQ).PointInContour(0, 0));
}

TEST(ContourMSI, PointInContourFollowsCurves) {
  // Quadratic circle of radius 50 around (50, 50) and a cubic circle of the same size.
  TContour qc(kQ), cc(kC);
  qc.AsEllipse(50, 50, 50, 50);
  cc.AsEllipse(50, 50, 50, 50);
  TContourMSI q(kQ), c(kC);
  q.Assign(qc);
  c.Assign(cc);
  for (const TContourMSI* m : {&q, &c}) {
    for (double a = 0.05; a < 6.28; a += 0.37) {
      // The point (x0, y0) is one unit from the centre, so the factors used below are the
      // distances of the test points from the centre.
      const double x0 = 50 + std::cos(a), y0 = 50 + std::sin(a);
      SCOPED_TRACE(a);
      // 1.5 units inside and outside the circle; the chords would miss these.
      EXPECT_TRUE(m->PointInContour(50 + (x0 - 50) * 48.5, 50 + (y0 - 50) * 48.5));
      EXPECT_FALSE(m->PointInContour(50 + (x0 - 50) * 50.7, 50 + (y0 - 50) * 50.7));
    }
  }
  // Non-finite coordinates give an answer, not a hang.
  TContourMSI bad(kC);
  // Added directly, so that the infinite coordinate reaches the query unchanged. The answer is
  // thrown away because the test asks just that the call returns.
  for (const P& p : {P{0, 0, true}, P{std::numeric_limits<double>::infinity(), 5, false}, P{10, 10, false}, P{10, 0, true}})
    bad.Add(new TTrueTypePointMSI(CoordinatePoint(p.x, p.y), p.on));
  (void)bad.PointInContour(5, 5);
}

TEST(ContourMSI, HalfWayPointsAndTheirLocation) {
  auto sq = Square(0, 0, 100);
  EXPECT_TRUE(sq->HalfWayAfterPoint(0).IsEqual({0, 50}));
  // The edge after the last point closes the contour, from (100, 0) back to (0, 0).
  EXPECT_TRUE(sq->HalfWayAfterPoint(3).IsEqual({50, 0}));
  // b and c off-curve: the halfway point lies between two curve midpoints.
  TContourMSI q(kQ);
  for (const P& p : {P{0, 0, true}, P{0, 100, false}, P{100, 100, false}, P{100, 0, true}})
    q.Add(new TTrueTypePointMSI(CoordinatePoint(p.x, p.y), p.on));
  // start = B(0,0 / 0,100 / 100,100; 0.5) = (25, 75); end = B(0,100 / 100,100 / 100,0; 0.5) = (75, 75).
  EXPECT_TRUE(q.HalfWayAfterPoint(1).IsEqual({50, 75}));

  auto inner = Square(10, 10, 20);
  auto touching = Square(0, 0, 50);  // shares (0, 0)
  // The half way point is taken on the contour passed in and located against the one the method is
  // called on: (10, 20) lies inside the large square. Swapped round, (0, 50) lies outside the
  // small one.
  EXPECT_EQ(sq->PointLocationHalfWayAfterPoint(*inner, 0), TPointLocation::plInside);
  EXPECT_EQ(inner->PointLocationHalfWayAfterPoint(*sq, 0), TPointLocation::plOutside);
  // Halfway after (0,0) on the touching square is (0, 25): on sq's outline.
  EXPECT_EQ(sq->PointLocationHalfWayAfterPoint(*touching, 0), TPointLocation::plOnContour);
  // The half way point is (0.00005, 25), off the edge x = 0 by less than the tolerance, so it
  // counts as on the outline although it is strictly inside.
  auto nearly = MakeMSI(kQ, {{0.00005, 0, true}, {0.00005, 50, true}, {50, 50, true}, {50, 0, true}});
  EXPECT_EQ(sq->PointLocationHalfWayAfterPoint(*nearly, 0), TPointLocation::plOnContour);
}

TEST(ContourMSI, OverlapStatusOfPairs) {
  auto small = Square(10, 10, 20);
  auto large = Square(0, 0, 100);
  auto apart = Square(200, 0, 50);
  auto half = Square(30, 20, 100);
  auto reversed = MakeMSI(kQ, {{100, 0, true}, {100, 100, true}, {0, 100, true}, {0, 0, true}});
  auto sharingEdge = Square(100, 0, 100);  // shares the edge x = 100
  auto inCorner = Square(0, 0, 50);          // inside, sharing two edges
  auto empty = std::make_unique<TContourMSI>(kQ);
  // The status describes a as seen from b, so swapping the pair turns inside into outside.
  // Touching along an edge without common area is not an overlap, and a reversed copy counts as
  // equal.
  struct Case {
    const char* name;
    const TContourMSI* a;
    const TContourMSI* b;
    TOverlapStatus status;
  } cases[] = {
      {"small in large", small.get(), large.get(), TOverlapStatus::osInside},
      {"large around small", large.get(), small.get(), TOverlapStatus::osOutside},
      {"side by side", large.get(), apart.get(), TOverlapStatus::osNotOverlapping},
      {"half overlapping", large.get(), half.get(), TOverlapStatus::osOverlapping},
      {"reversed copy", large.get(), reversed.get(), TOverlapStatus::osEqual},
      {"shared edge", large.get(), sharingEdge.get(), TOverlapStatus::osNotOverlapping},
      {"corner inside", inCorner.get(), large.get(), TOverlapStatus::osInside},
      {"around corner", large.get(), inCorner.get(), TOverlapStatus::osOutside},
      {"empty", large.get(), empty.get(), TOverlapStatus::osNotOverlapping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a->OverlapStatus(*c.b), c.status);
  }
  EXPECT_EQ(small->RelativeOverlapStatus(*large), TOverlapStatus::osInside);
  EXPECT_EQ(large->RelativeOverlapStatus(*small), TOverlapStatus::osOutside);
  // Every edge shared: nothing could be tested.
  EXPECT_EQ(large->RelativeOverlapStatus(*reversed), TOverlapStatus::osNotOverlapping);

  // Edges shared with the other contour are left out of the question: inCorner lies on two sides
  // of large, and its other two edges are inside. Parts of half leave large, so it fails.
  EXPECT_TRUE(small->UnsharedEdgesInside(*large));
  EXPECT_TRUE(inCorner->UnsharedEdgesInside(*large));
  EXPECT_FALSE(half->UnsharedEdgesInside(*large));
}

TEST(ContourMSI, LocationAnswersFollowEveryChangeOfThePoints) {
  // The location tests keep what they worked out about a contour; a point
  // moved in place, deleted or changed in kind must be seen at once.
  auto square = Square(0, 0, 100);
  auto inner = Square(40, 40, 20);
  // These first questions give the contours something to remember. Without them a stale answer
  // could not show up below.
  EXPECT_TRUE(square->PointInContour(50, 50));
  EXPECT_EQ(inner->OverlapStatus(*square), TOverlapStatus::osInside);
  EXPECT_EQ(square->PointLocationHalfWayAfterPoint(*inner, 0), TPointLocation::plInside);

  // The coordinates are written straight into the points and no method of the contour is called,
  // so the contour gets no notice and has to detect the move itself.
  for (TTrueTypePointMSI* p : *square) p->Coordinate.X += 300;
  EXPECT_FALSE(square->PointInContour(50, 50));
  EXPECT_TRUE(square->PointInContour(380, 50));
  EXPECT_EQ(inner->OverlapStatus(*square), TOverlapStatus::osNotOverlapping);
  EXPECT_EQ(square->PointLocationHalfWayAfterPoint(*inner, 0), TPointLocation::plOutside);

  for (TTrueTypePointMSI* p : *inner) p->Coordinate.X += 300;
  EXPECT_EQ(inner->OverlapStatus(*square), TOverlapStatus::osInside);
  // Removes (400, 100). The new edge follows x + y = 400, and (380, 50) adds up to 430, so it
  // falls outside the triangle.
  square->Delete(2);  // the triangle (300, 0), (300, 100), (400, 0)
  EXPECT_FALSE(square->PointInContour(380, 50));

  // One line through a curve asked at several places, then the curve lowered
  // below the line: y = 50 crosses the arch near x = 11.5 and x = 88.5.
  auto arch = MakeMSI(kC, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  // Four questions at the same height but different x must each get their own answer, even if the
  // crossings of that height are worked out once.
  EXPECT_FALSE(arch->PointInContour(5, 50));
  EXPECT_TRUE(arch->PointInContour(50, 50));
  EXPECT_FALSE(arch->PointInContour(95, 50));
  EXPECT_TRUE(arch->PointInContour(15, 50));
  (*arch)[1]->Coordinate.Y = 40;
  (*arch)[2]->Coordinate.Y = 40;
  // The top of the arch is at three quarters of the control height, so it drops from 75 to 30. The
  // point at 50 is now above it and the one at 20 still below.
  EXPECT_FALSE(arch->PointInContour(50, 50));
  EXPECT_TRUE(arch->PointInContour(50, 20));
  (*arch)[1]->OnCurve = true;  // now a polygon (0, 0), (0, 40), (100, 40), (100, 0)
  // The point (3, 35) lies above the arch's top of 30, so it is inside only if the change of kind
  // has been noticed.
  EXPECT_TRUE(arch->PointInContour(3, 35));
}

TEST(ContourMSI, PointsFixedScopeStillSeesListChangesAndEndsCleanly) {
  auto square = Square(0, 0, 100);
  {
    // The object needs a name: an unnamed temporary would be destroyed at the end of its statement
    // and the scope would cover nothing.
    const TContourMSIPointsFixed fixed;
    EXPECT_TRUE(square->PointInContour(50, 50));
    square->Delete(2);  // the triangle (0, 0), (0, 100), (100, 0): a list change
    // The new edge follows x + y = 100. The point (80, 80) was inside the square and is now
    // outside, while (20, 20) is inside both, so the first answer is the one that shows the
    // deletion was seen.
    EXPECT_FALSE(square->PointInContour(80, 80));
    EXPECT_TRUE(square->PointInContour(20, 20));
    {
      const TContourMSIPointsFixed inner;  // a nested scope checks again
      EXPECT_TRUE(square->PointInContour(20, 20));
    }
  }
  // Outside the scope a point moved in place is seen again.
  for (TTrueTypePointMSI* p : *square) p->Coordinate.X += 300;
  // The triangle has moved to x = 300..400. An answer kept from inside the scope would still be
  // true here.
  EXPECT_FALSE(square->PointInContour(20, 20));
  EXPECT_TRUE(square->PointInContour(320, 20));
}

TEST(ContourMSI, FlattenedTurningAngleAndMeasuresThroughContours) {
  auto sq = Square(0, 0, 100);
  // Four right-angle turns add up to 360, positive for a clockwise contour. Reversing flips the
  // sign and leaves the length at 4 * 100.
  EXPECT_NEAR(sq->CalcFlattenedTurningAngle(), 360, 1e-6);
  sq->ReverseDirection();
  EXPECT_NEAR(sq->CalcFlattenedTurningAngle(), -360, 1e-6);
  EXPECT_NEAR(sq->CalcContourLength(), 400, 1e-9);

  TContour circle(kQ);
  circle.AsEllipse(50, 50, 50, 50);
  TContourMSI q(kQ);
  q.Assign(circle);
  // The absolute value keeps the check independent of the direction in which AsEllipse draws.
  EXPECT_NEAR(std::fabs(q.CalcFlattenedTurningAngle()), 360, 1e-6);
  EXPECT_TRUE(q.PointOnOutline({50, 0}, 1e-4));
  // Quadratic arcs follow a circle only approximately, so a point of the true circle away from the
  // axes gets a wider tolerance than (50, 0). The centre is 50 units from the outline and fails
  // with any tolerance near these.
  EXPECT_TRUE(q.PointOnOutline({50 + 50 * std::cos(0.3), 50 + 50 * std::sin(0.3)}, 0.5));
  EXPECT_FALSE(q.PointOnOutline({50, 50}, 1));
  // An empty contour has no corners to turn at and gives 0 rather than an error.
  EXPECT_DOUBLE_EQ(TContourMSI(kQ).CalcFlattenedTurningAngle(), 0);
}

}  // namespace
}  // namespace vc
