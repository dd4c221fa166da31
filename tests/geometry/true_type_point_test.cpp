/*
 * Exercises TTrueTypePoint: node identity, flags, geometry, storage across threads and two binary
 * forms. Single-point tests compare fields directly, while the thread tests make points in bulk,
 * join their workers and then look for duplicates among ids or addresses. The stream tests write a
 * point, rewind the stream and load it into another point, since reading would otherwise start
 * where writing stopped. New ids are unique across threads, so tests relate ids to one another
 * instead of expecting fixed values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "geometry/true_type_point.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {
namespace {

// Consecutive ids hold here because both points are made back to back on one thread. The value of
// the first depends on how many points were made earlier, so just its sign is checked.
TEST(TrueTypePoint, NewPointDefaultsAndConsecutiveIds) {
  TTrueTypePoint a;
  TTrueTypePoint b;
  EXPECT_EQ(b.NodeId(), a.NodeId() + 1);
  EXPECT_GT(a.NodeId(), 0);
  EXPECT_EQ(a.Coordinate.X, 0);
  EXPECT_EQ(a.Coordinate.Y, 0);
  EXPECT_FALSE(a.OnCurve);
  EXPECT_TRUE(a.Flags.Empty());
}

TEST(TrueTypePoint, AssignKeepsNodeAssignAsCopyTakesNewId) {
  TTrueTypePoint src(CoordinatePoint(10.5, -3), true);
  src.Flags = {TTrueTypePointFlag::ttpfSelected, TTrueTypePointFlag::ttpfCustom};
  TTrueTypePoint same;
  same.Assign(src);
  EXPECT_EQ(same.NodeId(), src.NodeId());
  EXPECT_TRUE(same.IsEqual(src));
  EXPECT_EQ(same.Flags, src.Flags);

  TTrueTypePoint copy;
  const int64_t before = copy.NodeId();
  copy.AssignAsCopy(src);
  EXPECT_NE(copy.NodeId(), src.NodeId());
  // The id that copy got at construction is not kept either: AssignAsCopy draws a new one, which
  // is also larger than that of the older src.
  EXPECT_NE(copy.NodeId(), before);
  EXPECT_GT(copy.NodeId(), src.NodeId());
  EXPECT_EQ(copy.Flags, src.Flags);
  EXPECT_TRUE(copy.IsEqual(src));
}

TEST(TrueTypePoint, IsEqualNeedsSameKindAndCoordinatesWithin1e7) {
  // The offsets go to b alone, so dx and dy are the differences under test. In the second row 5e-8
  // and -9e-8 both stay below 1e-7 and the points are equal; 2e-7 in X alone or 3e-7 in Y alone
  // parts them. The fourth row fails on the on-curve flag, with equal coordinates.
  struct Case {
    double dx, dy;
    bool on1, on2, equal;
  };
  const Case cases[] = {
      {0, 0, true, true, true},          {5e-8, -9e-8, false, false, true}, {2e-7, 0, true, true, false},
      {0, 0, true, false, false},        {0, 3e-7, false, false, false},
  };
  for (const Case& c : cases) {
    TTrueTypePoint a(CoordinatePoint(100, 200), c.on1);
    TTrueTypePoint b(CoordinatePoint(100 + c.dx, 200 + c.dy), c.on2);
    EXPECT_EQ(a.IsEqual(b), c.equal) << c.dx << " " << c.dy << " " << c.on1 << c.on2;
  }
}

TEST(TrueTypePoint, FlagHelpersAndBitOrder) {
  TTrueTypePoint p;
  p.MarkForDeletion();
  p.MarkProcessed();
  p.MarkVirtual();
  EXPECT_TRUE(p.IsVirtual());
  // Bits 3 to 5 give 8 + 16 + 32 = 56. MarkReal below leaves 24, which ties the virtual flag to
  // bit 5.
  EXPECT_EQ(p.Flags.Bits(), (1u << 3) | (1u << 4) | (1u << 5));
  p.MarkReal();
  EXPECT_FALSE(p.IsVirtual());
  EXPECT_EQ(p.Flags.Bits(), (1u << 3) | (1u << 4));
  EXPECT_EQ(TTrueTypePointFlags{TTrueTypePointFlag::ttpIsSmooth}.Bits(), 1u << 9);
  EXPECT_EQ(TTrueTypePointFlags{TTrueTypePointFlag::ttpfCustom}.Bits(), 1u << 16);
}

// The flags share one word with the node id, right after OnCurve: every
// change of one leaves the others as they were, and a point given another's
// flags keeps its own node id.
TEST(TrueTypePoint, FlagsNodeIdAndOnCurveShareTheRecordWithoutDisturbingEachOther) {
  // Seventeen ones, bits 0 to 16, with ttpfCustom as the top one. Flags that spilled into the id
  // would show with this value.
  const TTrueTypePointFlags all = TTrueTypePointFlags::FromBits((1u << 17) - 1);
  const TTrueTypePointFlags some{TTrueTypePointFlag::ttpfOriginal, TTrueTypePointFlag::ttpfSelected,
                                 TTrueTypePointFlag::ttpfCustom};
  const TTrueTypePointFlags flagSets[] = {{}, some, all};
  const int64_t ids[] = {1, 0x2AAAAAAAAA & TTrueTypePoint::kMaxNodeId, TTrueTypePoint::kMaxNodeId};
  for (const TTrueTypePointFlags flags : flagSets)
    for (const int64_t id : ids)
      for (const bool onCurve : {false, true}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags.Bits() << " id " << id << " on " << onCurve);
        TTrueTypePoint p(CoordinatePoint(-1.5, 2.5), onCurve);
        p.SetNodeId(id);
        p.Flags = flags;
        EXPECT_EQ(p.NodeId(), id);
        EXPECT_EQ(p.Flags, flags);
        EXPECT_EQ(p.OnCurve, onCurve);
        p.Flags.Include(TTrueTypePointFlag::ttpfProcessed);
        p.Flags -= TTrueTypePointFlags{TTrueTypePointFlag::ttpfCustom};
        p.OnCurve = !onCurve;
        EXPECT_EQ(p.NodeId(), id);
        EXPECT_EQ(p.Flags, (flags + TTrueTypePointFlags{TTrueTypePointFlag::ttpfProcessed}) -
                               TTrueTypePointFlags{TTrueTypePointFlag::ttpfCustom});
        // Mirrors the id within its range: 1 becomes kMaxNodeId and kMaxNodeId becomes 1. The
        // flags and OnCurve must not notice the jump.
        p.SetNodeId(TTrueTypePoint::kMaxNodeId - id + 1);
        EXPECT_TRUE(p.Flags.Contains(TTrueTypePointFlag::ttpfProcessed));
        EXPECT_FALSE(p.Flags.Contains(TTrueTypePointFlag::ttpfCustom));
        EXPECT_EQ(p.OnCurve, !onCurve);
        EXPECT_EQ(p.Coordinate.X, -1.5);
        EXPECT_EQ(p.Coordinate.Y, 2.5);

        TTrueTypePoint q;
        const int64_t qId = q.NodeId();
        q.Flags = p.Flags;
        EXPECT_EQ(q.NodeId(), qId);
        EXPECT_EQ(q.Flags, p.Flags);
        q.Flags.Clear();
        EXPECT_TRUE(q.Flags.Empty());
        EXPECT_EQ(q.NodeId(), qId);
        q.Assign(p);
        EXPECT_EQ(q.NodeId(), p.NodeId());
        EXPECT_EQ(q.Flags, p.Flags);
        // The callback names the source for each index of the block. Its return type is written
        // out because the lambda would otherwise return a copy of p by value. Like Assign, the
        // block copy keeps p's node id.
        TTrueTypePoint* copy = TTrueTypePoint::NewCopyBlock(1, [&p](size_t) -> const TTrueTypePoint& { return p; });
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->NodeId(), p.NodeId());
        EXPECT_EQ(copy->Flags, p.Flags);
        EXPECT_EQ(copy->OnCurve, p.OnCurve);
        delete copy;
      }
}

TEST(TrueTypePoint, TransformUsesOldCoordinatesForBothAxes) {
  TTrueTypePoint p(CoordinatePoint(3, 4), true);
  p.Transform(10, 20, 1, 1, 0, 0, false);
  EXPECT_DOUBLE_EQ(p.Coordinate.X, 13);
  EXPECT_DOUBLE_EQ(p.Coordinate.Y, 24);
  TTrueTypePoint q(CoordinatePoint(3, 4), true);
  // X' = 2*3 + 0.5*4 + 1 = 9; Y' = 3*4 + 0.25*3 - 1 = 11.75
  q.Transform(1, -1, 2, 3, 0.25, 0.5, true);
  EXPECT_DOUBLE_EQ(q.Coordinate.X, 9);
  // Had Y' been computed from the new X of 9, it would be 12 + 2.25 - 1 = 13.25.
  EXPECT_DOUBLE_EQ(q.Coordinate.Y, 11.75);
}

TEST(TrueTypePoint, TransMatrixAppliesTheMatrix) {
  TCM m;
  IdentityMatrix(m);
  MatrixTranslate(m, 5, 7);
  // Scaling is called last yet acts on the point first: 2*1 + 5 = 7 and 3*1 + 7 = 10. The other
  // order would give 12 and 24.
  MatrixScale(m, 2, 3);
  TTrueTypePoint p(CoordinatePoint(1, 1), false);
  p.TransMatrix(m);
  EXPECT_DOUBLE_EQ(p.Coordinate.X, 7);
  EXPECT_DOUBLE_EQ(p.Coordinate.Y, 10);
}

TEST(TrueTypePoint, NodeIdsStayUniqueAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  // One list per thread, all created before the threads start. Each thread appends to its own list
  // alone, so no lock is needed, and reading waits for the joins.
  std::vector<std::vector<int64_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&ids, i] {
      for (int k = 0; k < kPerThread; ++k) ids[i].push_back(TTrueTypePoint().NodeId());
    });
  for (auto& t : threads) t.join();
  std::vector<int64_t> all;
  for (auto& v : ids) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
}

// Points made on some threads and freed on others, as when worker threads
// read a font that the main thread closes, then made again while earlier
// ones still live: no storage is handed out twice (each live point keeps
// its own coordinate), over more points than any free batch holds.
TEST(TrueTypePoint, PointsFreedOnOtherThreadsAreReusedWithoutSharingStorage) {
  constexpr int kThreads = 4;
  constexpr size_t kPerThread = 3000;
  using TPoints = std::vector<TTrueTypePoint*>;
  const auto make = [](TPoints& aPoints, size_t aCount, double aTag) {
    // Appends aCount points, each marked with the caller's tag in X and its list index in Y.
    // data() has to be taken after resize, which may move the array.
    const size_t first = aPoints.size();
    aPoints.resize(first + aCount);
    TTrueTypePoint::NewPoints(aPoints.data() + first, aCount);
    for (size_t k = first; k < aPoints.size(); ++k) aPoints[k]->Coordinate = CoordinatePoint(aTag, double(k));
  };
  const auto onThreads = [](auto aWork) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(aWork, t);
    for (auto& th : threads) th.join();
  };
  std::vector<TPoints> first(kThreads), second(kThreads);
  onThreads([&](int t) { make(first[t], kPerThread, t); });
  // Every other point of the first round freed here, in reverse order.
  TPoints kept;
  for (TPoints& points : first)
    for (size_t k = points.size(); k-- > 0;) {
      // Odd positions are freed and even ones kept, 6,000 of each. A kept point gets a negative Y,
      // -2 for the first and one less for each next. No index written by make can equal it, so a
      // later point placed over a kept one is noticed.
      if (k % 2) {
        delete points[k];
      } else {
        kept.push_back(points[k]);
        points[k]->Coordinate.Y = -1.0 - double(kept.size());
      }
    }
  onThreads([&](int t) { make(second[t], kPerThread, 100 + t); });
  TPoints mine;
  make(mine, kPerThread, 200);

  // The living points number 21,000: 6,000 kept, 12,000 of the second round and 3,000 made here.
  // The freed pointers still in first are not used again.
  TPoints live = kept;
  for (const TPoints& points : second) live.insert(live.end(), points.begin(), points.end());
  live.insert(live.end(), mine.begin(), mine.end());
  TPoints sorted = live;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(kept[k]->Coordinate.Y, -2.0 - double(k)) << k;
  for (int t = 0; t < kThreads; ++t)
    for (size_t k = 0; k < kPerThread; ++k) {
      ASSERT_EQ(second[t][k]->Coordinate.X, 100 + t) << t << " " << k;
      ASSERT_EQ(second[t][k]->Coordinate.Y, double(k)) << t << " " << k;
    }
  for (size_t k = 0; k < kPerThread; ++k) ASSERT_EQ(mine[k]->Coordinate.Y, double(k)) << k;
  for (TTrueTypePoint* p : live) delete p;
}

std::vector<uint8_t> Bytes(const TMemoryStream& s) { return s.Bytes(); }

// The font form is 17 bytes: X and Y as eight-byte little-endian doubles, then one byte for
// OnCurve.
TEST(TrueTypePoint, FontStreamForm) {
  TTrueTypePoint p(CoordinatePoint(1.5, -2.25), true);
  TMemoryStream s;
  p.SaveToStream(s);
  const std::vector<uint8_t> b = Bytes(s);
  ASSERT_EQ(b.size(), 17u);
  EXPECT_EQ(b[7], 0x3F);  // 1.5 little-endian: 00 .. 00 F8 3F
  EXPECT_EQ(b[6], 0xF8);
  EXPECT_EQ(b[16], 1);
  s.SetPosition(0);
  TTrueTypePoint q;
  q.Flags = {TTrueTypePointFlag::ttpfSelected};
  const int64_t id = q.NodeId();
  q.LoadFromStream(s);
  EXPECT_TRUE(q.IsEqual(p));
  EXPECT_EQ(q.Flags, TTrueTypePointFlags{TTrueTypePointFlag::ttpfSelected});
  EXPECT_EQ(q.NodeId(), id);
  // Any non-zero byte reads as on-curve.
  s.Memory()[16] = 7;
  s.SetPosition(0);
  TTrueTypePoint r;
  r.LoadFromStream(s);
  EXPECT_TRUE(r.OnCurve);
}

TEST(TrueTypePoint, ProjectStreamForm) {
  TTrueTypePoint p(CoordinatePoint(1234.5678, -0.001), true);
  p.Flags = {TTrueTypePointFlag::ttpfVirtual};
  TMemoryStream s;
  p.SaveToProjectStream(s);
  const std::vector<uint8_t> b = Bytes(s);
  // The project form puts OnCurve first, as a big-endian 16-bit word, followed by 16 bytes of
  // coordinates. Flags and node id are not stored, so q keeps its own.
  ASSERT_EQ(b.size(), 18u);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[1], 1);
  s.SetPosition(0);
  TTrueTypePoint q;
  q.LoadFromProjectStream(s);
  EXPECT_EQ(q.Coordinate.X, 1234.5678);
  EXPECT_EQ(q.Coordinate.Y, -0.001);
  EXPECT_TRUE(q.OnCurve);
  EXPECT_TRUE(q.Flags.Empty());
  EXPECT_NE(q.NodeId(), p.NodeId());
  // Only the word 1 means on-curve.
  for (uint8_t hi : {0, 1})
    for (uint8_t lo : {0, 2, 255}) {
      // Gives the words 0, 2, 255, 256, 258 and 511. Bytes 1, 0 would read as 1 in little-endian
      // order, so this also fixes the byte order.
      s.Memory()[0] = hi;
      s.Memory()[1] = lo;
      s.SetPosition(0);
      TTrueTypePoint r;
      r.LoadFromProjectStream(s);
      EXPECT_FALSE(r.OnCurve) << int(hi) << " " << int(lo);
    }
}

TEST(TrueTypePoint, TruncatedStreamsRaise) {
  TTrueTypePoint p(CoordinatePoint(1, 2), true);
  TMemoryStream full;
  p.SaveToProjectStream(full);
  // The cuts fall before and inside the OnCurve word, right after it, one byte short of a whole
  // first coordinate and one byte short of the end.
  for (int64_t size : {0, 1, 2, 9, 17}) {
    TMemoryStream cut;
    cut.WriteBuffer(full.Memory(), size);
    cut.SetPosition(0);
    TTrueTypePoint q;
    EXPECT_THROW(q.LoadFromProjectStream(cut), EReadException) << size;
  }
  TMemoryStream font;
  p.SaveToStream(font);
  TMemoryStream cut;
  cut.WriteBuffer(font.Memory(), 16);
  cut.SetPosition(0);
  TTrueTypePoint q;
  EXPECT_THROW(q.LoadFromStream(cut), EReadException);
}

}  // namespace
}  // namespace vc
