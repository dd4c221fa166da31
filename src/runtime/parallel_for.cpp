#include "runtime/parallel_for.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vc {

void PrepareWorkerHeaps() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(__GLIBC__)
    // glibc gives each worker thread a heap of its own (64 MiB of address
    // space) and makes it usable a page at a time, one mprotect call per
    // growth: workers filling fresh heaps together make thousands of them,
    // and every one takes the process's address-space lock that the other
    // threads' page faults need. A top pad of a whole heap makes each new
    // heap usable in one call (its pages are still only backed once
    // touched); freed memory at a heap's top is kept up to that size.
    constexpr int kHeapSize = 64 << 20;
    // Setting the pad turns off glibc's adaptive mmap threshold (which
    // starts at 128 KiB and follows the largest mapped block freed, up to
    // 32 MiB): the threshold is set to that upper bound, so large buffers
    // come from the heaps and are reused there instead of being mapped and
    // zero-filled afresh each time.
    constexpr int kMmapThreshold = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TOP_PAD, kHeapSize);
#endif
  });
}

namespace {

// Threads kept asleep between index loops. A call hands its loop to as many
// of them as it wants (starting those missing), runs it on its own thread
// too, then closes the call to late wakers and waits for those that took
// part. One call at a time: RunOnWorkerPool answers false to a second.
class TWorkerPool {
public:
  bool Run(size_t aHelpers, void (*aRun)(void*), void* aContext) {
    if (tPoolThread || fInUse.exchange(true, std::memory_order_acquire)) return false;
    size_t helpers = 0;
    {
      const std::lock_guard<std::mutex> lock(fLock);
      while (fThreads < aHelpers) {
        try {
          std::thread([this] { Serve(); }).detach();
        } catch (const std::system_error&) {
          break;  // fewer helpers than asked for
        }
        ++fThreads;
      }
      helpers = std::min(aHelpers, fThreads);
      fRun = aRun;
      fContext = aContext;
      ++fCall;
      fOpen = helpers;
    }
    for (size_t i = 0; i < helpers; ++i) fWake.notify_one();
    aRun(aContext);
    {
      std::unique_lock<std::mutex> lock(fLock);
      fOpen = 0;
      fDone.wait(lock, [this] { return fBusy == 0; });
      fRun = nullptr;
      fContext = nullptr;
    }
    fInUse.store(false, std::memory_order_release);
    return true;
  }

private:
  void Serve() {
    tPoolThread = true;
    uint64_t served = 0;
    std::unique_lock<std::mutex> lock(fLock);
    for (;;) {
      // A place of a call not served yet (a thread takes one per call).
      fWake.wait(lock, [&] { return fOpen > 0 && fCall != served; });
      served = fCall;
      --fOpen;
      ++fBusy;
      void (*run)(void*) = fRun;
      void* context = fContext;
      lock.unlock();
      run(context);
      lock.lock();
      if (--fBusy == 0) fDone.notify_one();
    }
  }

  static thread_local bool tPoolThread;
  std::atomic<bool> fInUse{false};
  std::mutex fLock;  // guards the fields below
  std::condition_variable fWake, fDone;
  void (*fRun)(void*) = nullptr;
  void* fContext = nullptr;
  uint64_t fCall = 0;   // calls so far
  size_t fOpen = 0;     // places of the current call not yet taken
  size_t fBusy = 0;     // threads running the current call
  size_t fThreads = 0;  // started
};

thread_local bool TWorkerPool::tPoolThread = false;

// A forked child has the parent's pool without its threads.
std::atomic<bool> sForkedChild{false};

}  // namespace

bool RunOnWorkerPool(size_t aHelpers, void (*aRun)(void*), void* aContext) {
  // Never freed: its threads sleep in it until the process ends.
  static TWorkerPool* const pool = [] {
    pthread_atfork(nullptr, nullptr, [] { sForkedChild.store(true, std::memory_order_relaxed); });
    return new TWorkerPool;
  }();
  if (aHelpers == 0 || sForkedChild.load(std::memory_order_relaxed)) return false;
  return pool->Run(aHelpers, aRun, aContext);
}

}  // namespace vc
