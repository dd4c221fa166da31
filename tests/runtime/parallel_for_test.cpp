#include "runtime/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vc {
namespace {

TEST(ParallelForEachIndex, VisitsEveryIndexOnceForAnyChunkAndThreadCount) {
  struct TCase {
    size_t Count, Chunk, Threads;
  };
  for (const TCase c : {TCase{0, 1, 8}, TCase{1, 1, 8}, TCase{1000, 1, 64}, TCase{1000, 128, 8}, TCase{1000, 7, 3},
                        TCase{5, 16, 8}, TCase{300, 0, 0}}) {
    std::vector<std::atomic<int>> visits(c.Count);
    ParallelForEachIndex(c.Count, c.Chunk, c.Threads, [&](size_t i) { visits[i].fetch_add(1); });
    for (size_t i = 0; i < c.Count; ++i)
      ASSERT_EQ(visits[i].load(), 1) << "index " << i << " of " << c.Count << ", chunk " << c.Chunk;
  }
}

TEST(ParallelForEachIndex, RaisesTheFirstErrorAfterEveryThreadStopped) {
  for (const size_t threads : {size_t{1}, size_t{8}}) {
    std::atomic<int> running{0}, started{0};
    const auto work = [&](size_t i) {
      running.fetch_add(1);
      started.fetch_add(1);
      const bool fails = i == 10;
      running.fetch_sub(1);
      if (fails) throw std::runtime_error("index 10");
    };
    EXPECT_THROW(ParallelForEachIndex(100000, 1, threads, work), std::runtime_error) << threads << " threads";
    EXPECT_EQ(running.load(), 0) << threads << " threads";
    // On one thread nothing starts after the failing call.
    if (threads == 1) {
      EXPECT_EQ(started.load(), 11);
    }
  }
}

// Loops started inside a loop's work and loops of two threads at once each
// visit their indices once (the worker pool serves one loop at a time; the
// others start threads of their own).
TEST(ParallelForEachIndex, NestedAndSimultaneousLoopsVisitEveryIndexOnce) {
  constexpr size_t kOuter = 64, kInner = 200;
  const auto nested = [](std::vector<std::atomic<int>>& aVisits) {
    ParallelForEachIndex(kOuter, 1, 8, [&](size_t i) {
      ParallelForEachIndex(kInner, 16, 4, [&](size_t j) { aVisits[i * kInner + j].fetch_add(1); });
    });
  };
  std::vector<std::atomic<int>> first(kOuter * kInner), second(kOuter * kInner);
  for (int round = 0; round < 3; ++round) {
    for (auto& v : first) v = 0;
    for (auto& v : second) v = 0;
    std::thread other([&] { nested(second); });
    nested(first);
    other.join();
    for (size_t k = 0; k < first.size(); ++k) {
      ASSERT_EQ(first[k].load(), 1) << "round " << round << ", index " << k;
      ASSERT_EQ(second[k].load(), 1) << "round " << round << ", index " << k;
    }
  }
}

}  // namespace
}  // namespace vc
