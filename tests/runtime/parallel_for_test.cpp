#include "runtime/parallel_for.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// Short loops one after the other, as loading runs them, with the number of
// threads and chunks changing from call to call and now and then a pause
// long enough for the pool's threads to fall asleep: every call sees its
// own work only (a thread late for one call must not run the next one's
// loop with the old one's state) and none waits forever for a wake-up.
TEST(ParallelForEachIndex, BackToBackLoopsOfChangingSizeVisitEveryIndexOnce) {
  struct TCase {
    size_t Count, Chunk, Threads;
  };
  const TCase cases[] = {{2, 1, 2},    {16, 1, 16}, {3, 1, 64},     {1000, 8, 8}, {64, 1, 4},
                         {17, 16, 16}, {5, 1, 3},   {4096, 64, 16}, {40, 1, 9},   {1, 1, 16}};
  std::vector<std::atomic<int>> visits(4096);
  for (int round = 0; round < 400; ++round) {
    const TCase& c = cases[size_t(round) % std::size(cases)];
    for (size_t i = 0; i < c.Count; ++i) visits[i].store(0, std::memory_order_relaxed);
    const int mark = round;
    ParallelForEachIndex(c.Count, c.Chunk, c.Threads, [&, mark](size_t i) {
      ASSERT_EQ(mark, round);  // the loop of this call, not of an earlier one
      visits[i].fetch_add(1, std::memory_order_relaxed);
    });
    for (size_t i = 0; i < c.Count; ++i)
      ASSERT_EQ(visits[i].load(), 1) << "round " << round << ", index " << i << " of " << c.Count;
    if (round % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Two threads calling back to back: one of them has the pool at a time, the
// other runs on threads of its own; a call that raises leaves the pool
// usable by the next.
TEST(ParallelForEachIndex, RacingCallersAndRaisingLoopsLeaveThePoolUsable) {
  const auto calls = [](int aSeed, std::atomic<int>& aFaults) {
    std::vector<std::atomic<int>> visits(512);
    for (int round = 0; round < 150; ++round) {
      const size_t count = 1 + size_t((round * 37 + aSeed) % 512);
      const bool raises = round % 7 == 3;
      for (size_t i = 0; i < count; ++i) visits[i].store(0, std::memory_order_relaxed);
      try {
        ParallelForEachIndex(count, 1 + size_t(round % 5), 16, [&](size_t i) {
          if (raises && i == count / 2) throw std::runtime_error("raised");
          visits[i].fetch_add(1, std::memory_order_relaxed);
        });
        if (raises) aFaults.fetch_add(1);  // the error was lost
      } catch (const std::runtime_error&) {
        if (!raises) aFaults.fetch_add(1);
        continue;
      }
      for (size_t i = 0; i < count; ++i)
        if (visits[i].load() != 1) aFaults.fetch_add(1);
    }
  };
  std::atomic<int> faults{0};
  std::thread other([&] { calls(1, faults); });
  calls(0, faults);
  other.join();
  EXPECT_EQ(faults.load(), 0);
}

// The pool runs a call on the caller and on at most the helpers asked for,
// returns only once all of them have, and refuses a call while it serves
// one: from inside the pooled work and from another thread.
TEST(RunOnWorkerPool, RunsOnAtMostTheAskedThreadsAndServesOneCallAtATime) {
  struct TState {
    std::atomic<int> Running{0}, Ran{0}, MaxRunning{0};
    std::atomic<int> Refused{0}, Accepted{0};
    bool Nested = false;
  };
  const auto run = [](void* aState) {
    TState& s = *static_cast<TState*>(aState);
    const int now = s.Running.fetch_add(1) + 1;
    for (int m = s.MaxRunning.load(); m < now && !s.MaxRunning.compare_exchange_weak(m, now);) {
    }
    if (s.Nested) {
      (RunOnWorkerPool(2, [](void*) {}, nullptr) ? s.Accepted : s.Refused).fetch_add(1);
      std::thread other([&] { (RunOnWorkerPool(2, [](void*) {}, nullptr) ? s.Accepted : s.Refused).fetch_add(1); });
      other.join();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    s.Ran.fetch_add(1);
    s.Running.fetch_sub(1);
  };
  for (const size_t helpers : {size_t{1}, size_t{3}, size_t{7}, size_t{2}}) {
    TState s;
    ASSERT_TRUE(RunOnWorkerPool(helpers, run, &s));
    EXPECT_EQ(s.Running.load(), 0) << helpers << " helpers";
    EXPECT_GE(s.Ran.load(), 1) << helpers << " helpers";
    EXPECT_LE(s.Ran.load(), int(helpers) + 1) << helpers << " helpers";
    EXPECT_LE(s.MaxRunning.load(), int(helpers) + 1) << helpers << " helpers";
  }
  TState nested;
  nested.Nested = true;
  ASSERT_TRUE(RunOnWorkerPool(3, run, &nested));
  EXPECT_EQ(nested.Accepted.load(), 0);
  EXPECT_EQ(nested.Refused.load(), 2 * nested.Ran.load());
  EXPECT_FALSE(RunOnWorkerPool(0, run, &nested));
}

// A forked child has no pool threads: its loops run on threads of its own.
TEST(RunOnWorkerPool, ForkedChildRunsLoopsWithoutThePool) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer stops a forked child that starts threads";
#endif
  // The parent's pool is up, each of its threads past its start (whose
  // allocations would leave a sanitizer's allocator locked in the child):
  // the call holds its places open until seven helpers have joined.
  std::atomic<int> joined{0};
  ASSERT_TRUE(RunOnWorkerPool(
      7,
      [](void* aJoined) {
        auto& n = *static_cast<std::atomic<int>*>(aJoined);
        n.fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (n.load() < 8 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      },
      &joined));
  ASSERT_EQ(joined.load(), 8);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<std::atomic<int>> visits(256);
    ParallelForEachIndex(visits.size(), 4, 8, [&](size_t i) { visits[i].fetch_add(1); });
    bool once = true;
    for (auto& v : visits) once = once && v.load() == 1;
    const bool refused = !RunOnWorkerPool(2, [](void*) {}, nullptr);
    _exit(once && refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vc
