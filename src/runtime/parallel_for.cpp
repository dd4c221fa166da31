#include "runtime/parallel_for.h"

#include <pthread.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace vc::detail {
namespace {

// A forked child inherits the scheduler's state without its threads: its
// loops run on the calling thread.
std::atomic<bool> sForkedChild{false};

// The arena of at most aThreads threads (two or more, at most one per
// core), made on first use and kept for the process, as are its threads.
tbb::task_arena& ArenaOf(int aThreads) {
  static std::mutex lock;
  static auto* arenas = [] {
    pthread_atfork(nullptr, nullptr, [] { sForkedChild.store(true, std::memory_order_relaxed); });
    return new std::map<int, std::unique_ptr<tbb::task_arena>>;
  }();
  const std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<tbb::task_arena>& arena = (*arenas)[aThreads];
  if (!arena) {
    arena = std::make_unique<tbb::task_arena>(aThreads);
    arena->initialize();
  }
  return *arena;
}

}  // namespace

void ParallelForRanges(size_t aCount, size_t aChunk, size_t aMaxThreads,
                       void (*aRun)(const void* aContext, size_t aFrom, size_t aTo), const void* aContext) {
  const size_t chunk = std::max<size_t>(aChunk, 1);
  static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min({std::max<size_t>(aMaxThreads, 1), cores, (aCount + chunk - 1) / chunk});
  if (threads <= 1 || sForkedChild.load(std::memory_order_relaxed)) {
    aRun(aContext, 0, aCount);
    return;
  }
  ArenaOf(int(threads)).execute([&] {
    // Isolated: while this thread waits for the loop's last chunks it takes
    // no task of an enclosing loop (whose work may hold locks or state of
    // this thread's).
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(
          tbb::blocked_range<size_t>(0, aCount, chunk),
          [&](const tbb::blocked_range<size_t>& aRange) { aRun(aContext, aRange.begin(), aRange.end()); },
          tbb::simple_partitioner());
    });
  });
}

}  // namespace vc::detail
