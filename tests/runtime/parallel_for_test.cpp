#include "runtime/parallel_for.h"

#include "runtime/background_tasks.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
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

// Loops started inside a loop's work (with another thread cap) and loops of
// two threads at once each visit their indices once.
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
// long enough for the worker threads to fall asleep: every call sees its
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

// Two threads calling back to back, some calls raising: every call runs its
// own loop whole or raises its own error, and the threads stay usable.
TEST(ParallelForEachIndex, RacingCallersAndRaisingLoopsLeaveTheThreadsUsable) {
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

// A forked child of a process whose loops have run (the scheduler's threads
// up, as in the crash-report children of the tests) runs its own loops to
// the end, every index once.
TEST(ParallelForEachIndex, ForkedChildRunsItsLoops) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer stops a forked child of a process with threads";
#endif
  std::vector<std::atomic<int>> warm(4096);
  ParallelForEachIndex(warm.size(), 4, SIZE_MAX, [&](size_t i) { warm[i].fetch_add(1); });
  ParallelForEachIndex(warm.size(), 16, 3, [&](size_t i) { warm[i].fetch_add(1); });
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool once = true;
    for (const size_t threads : {size_t{8}, size_t{3}, SIZE_MAX}) {
      std::vector<std::atomic<int>> visits(1000);
      ParallelForEachIndex(visits.size(), 4, threads, [&](size_t i) {
        ParallelForEachIndex(3, 1, 2, [&](size_t) {});
        visits[i].fetch_add(1);
      });
      for (auto& v : visits) once = once && v.load() == 1;
    }
    _exit(once ? 0 : 1);
  }
  // A child that hangs fails the test instead of stopping it.
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the forked child's loop did not end";
  }
  ASSERT_EQ(done, pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Over counts around a chunk, chunk sizes and thread caps: every index once,
// never more threads at once than the cap, the calling thread among them
// (alone under a cap of one).
TEST(ParallelForEachIndex, KeepsTheCapAndRunsOnTheCallerForCountsChunksAndCaps) {
  static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  for (const size_t chunk : {size_t{1}, size_t{7}, size_t{64}})
    for (const size_t count : {size_t{0}, size_t{1}, chunk - 1, chunk, chunk + 1, size_t{20000}})
      for (const size_t threads : {size_t{1}, size_t{2}, size_t{3}, size_t{8}, SIZE_MAX}) {
        std::vector<std::atomic<int>> visits(count);
        std::atomic<int> running{0}, most{0}, onCaller{0};
        const std::thread::id caller = std::this_thread::get_id();
        ParallelForEachIndex(count, chunk, threads, [&](size_t i) {
          const int now = running.fetch_add(1) + 1;
          for (int m = most.load(); m < now && !most.compare_exchange_weak(m, now);) {
          }
          if (std::this_thread::get_id() == caller) onCaller.fetch_add(1);
          visits[i].fetch_add(1);
          if (i % 97 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
          running.fetch_sub(1);
        });
        const std::string where = "count " + std::to_string(count) + ", chunk " + std::to_string(chunk) +
                                  ", cap " + std::to_string(threads);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i].load(), 1) << "index " << i << ", " << where;
        EXPECT_LE(size_t(most.load()), std::min(threads, cores)) << where;
        if (count > 0) {
          EXPECT_GT(onCaller.load(), 0) << where;
        }
        if (threads == 1) {
          EXPECT_EQ(size_t(onCaller.load()), count) << where;
        }
      }
}

// Every index raises: one error comes out, after every thread stopped, and
// the next loops run whole.
TEST(ParallelForEachIndex, RaisesOneErrorWhenEveryIndexRaises) {
  for (const size_t threads : {size_t{2}, size_t{8}, SIZE_MAX}) {
    std::atomic<int> running{0};
    int caught = 0;
    try {
      ParallelForEachIndex(5000, 3, threads, [&](size_t i) {
        running.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(i % 5 == 0 ? 100 : 1));
        running.fetch_sub(1);
        throw std::out_of_range("index " + std::to_string(i));
      });
    } catch (const std::out_of_range&) {
      ++caught;
      EXPECT_EQ(running.load(), 0) << threads << " threads";
    }
    EXPECT_EQ(caught, 1) << threads << " threads";
    std::vector<std::atomic<int>> visits(777);
    ParallelForEachIndex(visits.size(), 5, threads, [&](size_t i) { visits[i].fetch_add(1); });
    for (auto& v : visits) ASSERT_EQ(v.load(), 1) << threads << " threads";
  }
}

// Plain memory, no atomics: what the caller wrote before a loop is what the
// loop's threads read, what they wrote (and the objects they made) is what
// the caller and the next loop's threads read, and an error raised on a
// worker thread carries its message to the caller. Under ThreadSanitizer
// this is the check that the loops order their threads' memory.
TEST(ParallelForEachIndex, OrdersPlainMemoryBetweenTheCallerAndTheLoopsThreads) {
  struct TCase {
    size_t Count, Chunk, Threads;
  };
  for (const TCase c : {TCase{2, 1, 2}, TCase{257, 1, 8}, TCase{5000, 16, SIZE_MAX}, TCase{999, 64, 3}}) {
    const std::string where =
        "count " + std::to_string(c.Count) + ", chunk " + std::to_string(c.Chunk) + ", cap " + std::to_string(c.Threads);
    std::vector<size_t> input(c.Count);
    for (size_t i = 0; i < c.Count; ++i) input[i] = i * 3 + 1;
    std::vector<std::unique_ptr<std::string>> made(c.Count);
    ParallelForEachIndex(c.Count, c.Chunk, c.Threads,
                         [&](size_t i) { made[i] = std::make_unique<std::string>(std::to_string(input[i])); });
    std::vector<size_t> lengths(c.Count);
    ParallelForEachIndex(c.Count, c.Chunk, c.Threads, [&](size_t i) {
      lengths[c.Count - 1 - i] = made[i]->size();
      made[i]->append("!");
    });
    for (size_t i = 0; i < c.Count; ++i) {
      ASSERT_EQ(*made[i], std::to_string(i * 3 + 1) + "!") << "index " << i << ", " << where;
      ASSERT_EQ(lengths[c.Count - 1 - i], std::to_string(i * 3 + 1).size()) << "index " << i << ", " << where;
    }
    made.clear();  // freed on the caller, made on the workers
    try {
      ParallelForEachIndex(c.Count, c.Chunk, c.Threads, [&](size_t i) {
        if (i == c.Count - 1) throw std::runtime_error("index " + std::to_string(input[i]));
      });
      ADD_FAILURE() << "no error, " << where;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "index " + std::to_string(input[c.Count - 1])) << where;
    }
  }
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// Tasks handed to the workers run while their caller goes on (it takes no
// part in them), in the order given as far as threads free up, and a group
// is waited for by Wait and by its end.
TEST(BackgroundTasks, RunWithoutTheCallerAndAreWaitedFor) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: tasks run on the caller";
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> done{0};
  std::atomic<bool> onCaller{false}, release{false};
  {
    TBackgroundTasks tasks;
    for (int i = 0; i < 64; ++i)
      tasks.Run([&] {
        while (!release) std::this_thread::yield();
        if (std::this_thread::get_id() == caller) onCaller = true;
        ++done;
      });
    // Every task waits for the caller, which goes on.
    EXPECT_EQ(tasks.Pending(), 64u);
    EXPECT_EQ(done, 0);
    release = true;
    tasks.Wait();
    EXPECT_EQ(done, 64);
    EXPECT_EQ(tasks.Pending(), 0u);
    // A task may use the engine's loops itself; the group's end waits.
    for (int i = 0; i < 8; ++i)
      tasks.Run([&] {
        std::atomic<int> visited{0};
        ParallelForEachIndex(1000, 10, SIZE_MAX, [&](size_t) { ++visited; });
        if (visited == 1000) ++done;
      });
  }
  EXPECT_EQ(done, 72);
  EXPECT_FALSE(onCaller);
}

}  // namespace
}  // namespace vc
