// The split schedule of compatible stroke expansion: collecting, uniting
// and forcing split parameters per path, segment and side, and the
// per-thread current schedule.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "tools/stroke_expand_schedule.h"

namespace vc {
namespace {

using V = std::vector<double>;

TEST(StrokeSchedule, UnionSortsAndMergesWithinTolerance) {
  struct TCase {
    const char* Name;
    V Collected;
    V Forced;
    double Tolerance = 1e-6;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The tolerance cases use powers of two, which a double holds exactly: 0.25 + 1/1024 lies
  // exactly the tolerance above 0.25, so the boundary itself is tested, with no rounding to tip it
  // either way.
  const TCase cases[] = {
      {"close values merge", {0.3, 0.3000005, 0.7}, {0.3, 0.7}},
      {"sorted", {0.7, 0.2}, {0.2, 0.7}},
      {"repeats", {0.5, 0.5, 0.5}, {0.5}},
      {"exactly the tolerance apart is dropped", {0.25, 0.25 + 1.0 / 1024}, {0.25}, 1.0 / 1024},
      {"just beyond the tolerance stays", {0.25, 0.25 + 1.0 / 512}, {0.25, 0.25 + 1.0 / 512}, 1.0 / 1024},
      {"NaN dropped", {nan, 0.4}, {0.4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStrokeScheduleContext context;
    for (double t : c.Collected) context.RecordSplit(3, 1, t);
    context.ComputeUnion(c.Tolerance);
    context.SetMode(TStrokeScheduleMode::smForced);
    // The comparison is exact, so a merged group must keep its lowest recorded value, 0.3 for 0.3
    // and 0.3000005, rather than a mean of them.
    EXPECT_EQ(context.GetForcedSchedule(3, 1), c.Forced);
  }
}

TEST(StrokeSchedule, ModesPathsAndSidesKeepTheirOwnValues) {
  TStrokeScheduleContext context;
  EXPECT_EQ(context.Mode(), TStrokeScheduleMode::smCollect);
  context.SetCurrentPathIndex(2);
  context.RecordSplit(0, 1, 0.5);
  context.RecordSplit(0, -1, 0.25);
  context.SetCurrentPathIndex(4);
  context.RecordSplit(0, 1, 0.75);
  context.ComputeUnion(1e-6);
  // Collect mode never answers with a forced schedule.
  EXPECT_TRUE(context.GetForcedSchedule(0, 1).empty());
  context.SetMode(TStrokeScheduleMode::smForced);
  EXPECT_EQ(context.GetForcedSchedule(0, 1), V{0.75});  // path 4
  EXPECT_TRUE(context.GetForcedSchedule(1, 1).empty());
  context.SetCurrentPathIndex(2);
  EXPECT_EQ(context.GetForcedSchedule(0, 1), V{0.5});
  EXPECT_EQ(context.GetForcedSchedule(0, -1), V{0.25});
  // Forced mode records nothing; the forced values survive ResetCollect and
  // are replaced by the next union.
  context.RecordSplit(0, 1, 0.9);
  // ResetCollect empties the collected splits and leaves the united ones, so 0.5 still answers
  // here. The union after it then has nothing to work on and the answer becomes empty.
  context.ResetCollect();
  EXPECT_EQ(context.GetForcedSchedule(0, 1), V{0.5});
  context.ComputeUnion(1e-6);
  EXPECT_TRUE(context.GetForcedSchedule(0, 1).empty());
}

// A key's path, segment and side are multiplied by a constant each and xored. In the wrapping case
// 7385609300 modulo 2^32 is 3090642004, above the int32 range, so the expected hash is
// -1204325292.
TEST(StrokeSchedule, KeyHashWrapsAndDistinguishesSides) {
  const TStrokeScheduleKeyComparer comparer;
  const auto key = TStrokeScheduleKey::Make(1, 2, 1);
  EXPECT_EQ(comparer.GetHashCode(key), 73856093 ^ (2 * 19349663) ^ 83492791);
  // 100 * 73856093 overflows 32 bits and wraps.
  EXPECT_EQ(comparer.GetHashCode(TStrokeScheduleKey::Make(100, 0, 0)),
            static_cast<int32_t>(static_cast<uint32_t>(7385609300LL & 0xFFFFFFFF)));
  EXPECT_TRUE(comparer.Equals(key, TStrokeScheduleKey::Make(1, 2, 1)));
  EXPECT_FALSE(comparer.Equals(key, TStrokeScheduleKey::Make(1, 2, -1)));
}

TEST(StrokeSchedule, CurrentScheduleIsPerThread) {
  TStrokeScheduleContext context;
  EXPECT_EQ(CurrentStrokeSchedule(), nullptr);
  SetCurrentStrokeSchedule(&context);
  // Starts out non-null, so the nullptr expected below can come only from the other thread's read.
  TStrokeScheduleContext* seen = &context;
  std::thread other([&] { seen = CurrentStrokeSchedule(); });
  other.join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(CurrentStrokeSchedule(), &context);
  // The context lives on this stack frame; leaving it current would hand later tests on this
  // thread a dangling pointer.
  SetCurrentStrokeSchedule(nullptr);
}

}  // namespace
}  // namespace vc
