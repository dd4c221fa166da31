#include "runtime/parallel_for.h"

#include "runtime/background_tasks.h"

#include <pthread.h>
#include <sched.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "runtime/memory_use.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/sanitizers.h"
#if !(VC_ASAN || VC_TSAN)
#include <tbb/scalable_allocator.h>
#endif

namespace vc::detail {
namespace {

// Sets up glibc's allocator for several threads filling their own heaps at
// once; done once, before the first loop starts worker threads.
void PrepareWorkerHeaps() {
#if defined(__GLIBC__)
  // glibc gives each worker thread a heap of its own (64 MiB of address
  // space) and makes it usable a page at a time, one mprotect call per
  // growth: workers filling fresh heaps together make thousands of them,
  // and every one takes the process's address-space lock that the other
  // threads' page faults need. A top pad of 4 MiB makes a heap grow in 16
  // steps at most (its pages are still only backed once touched). The pad
  // is also what each heap keeps of the free memory at its top when it
  // shrinks: a pad of a whole heap kept every heap at its largest until the
  // program ended, gigabytes after a large collection was closed. The rest
  // goes back with ReturnFreeMemory when a document closes.
  // VC_HEAP_TOP_PAD_KIB sets another pad (the memory benchmark compares).
  int topPad = 4 << 20;
  if (const char* pad = std::getenv("VC_HEAP_TOP_PAD_KIB"))
    topPad = int(std::clamp(std::strtol(pad, nullptr, 10), 0L, 1L << 20)) << 10;
  // Setting the pad turns off glibc's adaptive mmap threshold (which
  // starts at 128 KiB and follows the largest mapped block freed, up to
  // 32 MiB): the threshold is set to that upper bound, so large buffers
  // (the compressors' windows, whole inflated blocks) come from the heaps
  // and are reused there instead of being mapped and zero-filled afresh
  // each time.
  constexpr int kMmapThreshold = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TOP_PAD, topPad);
#endif
}

// A forked child inherits the scheduler's state without its threads: its
// loops run on the calling thread.
std::atomic<bool> sForkedChild{false};

// Makes the scheduler's worker threads batch threads as they join an arena:
// a worker woken for a loop then waits for a free core or the next tick
// instead of taking the core from the running thread that woke it (which
// goes on with the loop itself); without it, waking a whole arena's workers
// can stall the caller for milliseconds on a busy machine. Same share of
// the CPU otherwise.
class TBatchWorkers : public tbb::task_scheduler_observer {
public:
  explicit TBatchWorkers(tbb::task_arena& aArena) : tbb::task_scheduler_observer(aArena) { observe(true); }
  void on_scheduler_entry(bool aWorker) override {
    thread_local bool tBatch = false;
    if (!aWorker || tBatch) return;
    tBatch = true;
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  }
};

// The arena of at most aThreads threads (two or more, at most one per
// core), made on first use and kept for the process, as are its threads.
using TArenas = std::map<int, std::pair<std::unique_ptr<tbb::task_arena>, std::unique_ptr<TBatchWorkers>>>;
std::mutex sArenasLock;

TArenas& Arenas() {
  static auto* arenas = [] {
    PrepareWorkerHeaps();
    pthread_atfork(nullptr, nullptr, [] { sForkedChild.store(true, std::memory_order_relaxed); });
    return new TArenas;
  }();
  return *arenas;
}

tbb::task_arena& ArenaOf(int aThreads) {
  TArenas& arenas = Arenas();
  const std::lock_guard<std::mutex> guard(sArenasLock);
  auto& [arena, observer] = arenas[aThreads];
  if (!arena) {
    arena = std::make_unique<tbb::task_arena>(aThreads);
    arena->initialize();
    observer = std::make_unique<TBatchWorkers>(*arena);
  }
  return *arena;
}

#if VC_TSAN
// The scheduler hands tasks over and reports their ends inside its library,
// which ThreadSanitizer does not see: the loop publishes what its caller
// wrote before it, and every chunk, when done (or raising), publishes what
// it wrote, on atomics of the instrumented code.
struct TSanitizerEdges {
  std::atomic<int> Start{0};
  std::atomic<int> Done{0};
};
struct TChunkEdges {
  TSanitizerEdges& Edges;
  explicit TChunkEdges(TSanitizerEdges& aEdges) : Edges(aEdges) { (void)Edges.Start.load(std::memory_order_acquire); }
  ~TChunkEdges() { Edges.Done.fetch_add(1, std::memory_order_release); }
};
#endif

}  // namespace

void ParallelForRanges(size_t aCount, size_t aChunk, size_t aMaxThreads,
                       void (*aRun)(const void* aContext, size_t aFrom, size_t aTo), const void* aContext) {
  const size_t chunk = std::max<size_t>(aChunk, 1);
  static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // The arena follows the cap alone, not the loop's count of chunks (which
  // leaves threads idle by itself): a few arenas share the workers.
  const size_t threads = std::min(std::max<size_t>(aMaxThreads, 1), cores);
  if (threads <= 1 || aCount <= chunk || sForkedChild.load(std::memory_order_relaxed)) {
    aRun(aContext, 0, aCount);
    return;
  }
#if VC_TSAN
  TSanitizerEdges edges;
  edges.Start.store(1, std::memory_order_release);
  struct TLoopEnd {
    TSanitizerEdges& Edges;
    ~TLoopEnd() { (void)Edges.Done.load(std::memory_order_acquire); }
  } loopEnd{edges};
#endif
  ArenaOf(int(threads)).execute([&] {
    // Isolated: while this thread waits for the loop's last chunks it takes
    // no task of an enclosing loop (whose work may hold locks or state of
    // this thread's).
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(
          tbb::blocked_range<size_t>(0, aCount, chunk),
          [&](const tbb::blocked_range<size_t>& aRange) {
#if VC_TSAN
            const TChunkEdges chunkEdges(edges);
#endif
            aRun(aContext, aRange.begin(), aRange.end());
          },
          tbb::simple_partitioner());
    });
  });
}

}  // namespace vc::detail

namespace vc {

// The small-object allocator keeps a block whose objects another thread
// freed (a document's, freed on the garbage collector's thread) on its own
// thread's lists until that thread allocates again or cleans its buffers:
// every arena's threads clean theirs. A chunk a thread, as far as the
// scheduler spreads them (a short wait each lets the others take theirs);
// a thread missed cleans at its next loop's allocations.
void CleanWorkerAllocatorBuffers() {
#if !(VC_ASAN || VC_TSAN)
  if (detail::sForkedChild.load(std::memory_order_relaxed)) return;
  std::vector<std::pair<tbb::task_arena*, int>> arenas;
  {
    const std::lock_guard<std::mutex> guard(detail::sArenasLock);
    for (auto& [threads, entry] : detail::Arenas())
      if (entry.first) arenas.emplace_back(entry.first.get(), threads);
  }
  for (auto [arena, threads] : arenas)
    arena->execute([&, threads = threads] {
      tbb::parallel_for(
          tbb::blocked_range<int>(0, threads * 2, 1),
          [](const tbb::blocked_range<int>&) {
            scalable_allocation_command(TBBMALLOC_CLEAN_THREAD_BUFFERS, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          },
          tbb::simple_partitioner());
    });
#endif
}

// ---------------------------------------------------------------- background tasks

TBackgroundTasks::~TBackgroundTasks() { Wait(); }

void TBackgroundTasks::Run(std::function<void()> aTask) {
  auto held = std::make_shared<std::function<void()>>(std::move(aTask));
  auto run = [this, held] {
    // Taking the lock first orders the task after what its caller wrote
    // before handing it in (also for a sanitizer that does not see the
    // scheduler's own hand-over).
    { const std::lock_guard<std::mutex> guard(fLock); }
    {
      // What the task holds goes before the group hears of its end.
      const std::function<void()> task = std::move(*held);
      try {
        task();
      } catch (const std::exception& e) {
        TExceptionHandler::HandleException(e);
      } catch (...) {
      }
    }
    Ended();
  };
  {
    const std::lock_guard<std::mutex> guard(fLock);
    ++fPending;
  }
  static const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  if (cores <= 1 || detail::sForkedChild.load(std::memory_order_relaxed)) {
    run();
    return;
  }
  detail::ArenaOf(cores).enqueue(std::move(run));
}

void TBackgroundTasks::Ended() {
  // Notified under the lock: a waiter that sees no task pending may destroy
  // the group as soon as this thread lets go of it.
  const std::lock_guard<std::mutex> guard(fLock);
  if (--fPending == 0) fIdle.notify_all();
}

void TBackgroundTasks::Wait() {
  std::unique_lock<std::mutex> lock(fLock);
  fIdle.wait(lock, [this] { return fPending == 0; });
}

size_t TBackgroundTasks::Pending() const {
  const std::lock_guard<std::mutex> guard(fLock);
  return fPending;
}

}  // namespace vc
