#pragma once
// Index loops spread over worker threads, for pure computation whose
// results the calling thread applies afterwards.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vc {

// Sets up the process's memory allocator for several threads filling their
// own heaps at once (see parallel_for.cpp); done once, by the first call,
// before it starts worker threads. Programs may call it at start-up.
void PrepareWorkerHeaps();

// Runs aRun(aContext) on the calling thread and on up to aHelpers threads of
// a pool kept for the process (started as first needed, then asleep between
// calls), and returns once every one of them has returned; aRun must not
// raise. False, without running anything, when the pool is busy with
// another call (a call from inside a pooled loop, or from another thread) or
// cannot be used in this process (a forked child).
bool RunOnWorkerPool(size_t aHelpers, void (*aRun)(void*), void* aContext);

// Runs aWork(i) for every i in [0, aCount) on up to aMaxThreads threads (the
// calling one among them, never more than one per core or per chunk),
// handing out chunks of aChunk consecutive indices. Once a call has raised,
// no further chunks start; the first exception is raised again after every
// thread stopped. Where fewer threads can be started, those running do all
// the work.
template <class TWork>
void ParallelForEachIndex(size_t aCount, size_t aChunk, size_t aMaxThreads, const TWork& aWork) {
  if (aCount == 0) return;
  const size_t chunk = std::max<size_t>(aChunk, 1);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorLock;
  const auto run = [&] {
    for (size_t from; !failed.load(std::memory_order_relaxed) &&
                      (from = next.fetch_add(chunk, std::memory_order_relaxed)) < aCount;) {
      try {
        for (size_t i = from, last = std::min(aCount, from + chunk); i < last; ++i) aWork(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(errorLock);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = std::min({std::max<size_t>(aMaxThreads, 1), cores, (aCount + chunk - 1) / chunk});
  if (workers <= 1) {
    run();
  } else {
    PrepareWorkerHeaps();
    // Pooled threads cost a wake-up instead of a thread's start and end
    // (its stack, its thread-local state, its heap's attachment).
    const auto pooled = [](void* aRun) { (*static_cast<decltype(run)*>(aRun))(); };
    if (!RunOnWorkerPool(workers - 1, pooled, const_cast<void*>(static_cast<const void*>(&run)))) {
      std::vector<std::thread> threads;
      try {
        for (size_t t = 1; t < workers; ++t) threads.emplace_back(run);
      } catch (const std::system_error&) {
        // Fewer threads than asked for.
      }
      run();
      for (std::thread& t : threads) t.join();
    }
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace vc
