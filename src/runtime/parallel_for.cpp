#include "runtime/parallel_for.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// Sleeping and waking on a 32-bit atomic (Linux futexes private to the
// process): FutexWait returns when woken, or at once when the word no
// longer holds aSeen; callers look at the word again either way.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

void FutexWait(std::atomic<uint32_t>& aWord, uint32_t aSeen) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&aWord), FUTEX_WAIT_PRIVATE, aSeen, nullptr, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& aWord, uint32_t aThreads) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&aWord), FUTEX_WAKE_PRIVATE, int(aThreads), nullptr, nullptr, 0);
}

// How long a call's thread spins for the last helpers before it sleeps:
// their ends are mostly a few hundred microseconds apart at most, and a
// woken thread takes about as long again to run on a virtual machine's
// sleeping core.
constexpr std::chrono::microseconds kCallerSpin{150};

// Calls aDone() until it answers true or about aTime has passed (pausing
// between calls, and giving the core to another runnable thread of this one
// now and then); false when the time ran out.
template <class F>
bool SpinUntil(std::chrono::microseconds aTime, const F& aDone) {
  const auto until = std::chrono::steady_clock::now() + aTime;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (aDone()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    sched_yield();
  }
}

// Threads kept asleep between index loops. A call publishes its loop and a
// number of places, bumps the call counter the idle threads sleep on and
// wakes them all at once, runs the loop on its own thread too, then closes
// the places nobody took and waits for the threads that took one. There is
// no lock: a woken thread takes a place with a compare-and-swap on the
// count of open places, or goes back to sleep when none is left, and
// reports its end by counting down the call's unfinished places.
// One call at a time: RunOnWorkerPool answers false to a second.
class TWorkerPool {
public:
  bool Run(size_t aHelpers, void (*aRun)(void*), void* aContext) {
    if (tPoolThread || fInUse.exchange(true, std::memory_order_acquire)) return false;
    // Only the thread holding fInUse starts threads and writes the call.
    while (fThreads < aHelpers && fThreads < kMaxThreads) {
      try {
        std::thread([this] { Serve(); }).detach();
      } catch (const std::system_error&) {
        break;  // fewer helpers than asked for
      }
      ++fThreads;
    }
    const uint32_t helpers = uint32_t(std::min(aHelpers, fThreads));
    fRun = aRun;
    fContext = aContext;
    fLeft.store(helpers, std::memory_order_relaxed);
    fOpen.store(helpers, std::memory_order_release);
    // Either a thread about to sleep sees the new count, or its count of
    // sleepers is seen here (both sides sequentially consistent).
    fCall.store(fCall.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
    if (fSleepers.load(std::memory_order_seq_cst) > 0) FutexWake(fCall, helpers);
    aRun(aContext);
    // The places nobody took go, and their share of fLeft with them.
    const uint32_t untaken = fOpen.exchange(0, std::memory_order_acq_rel);
    if (untaken != 0) fLeft.fetch_sub(untaken, std::memory_order_acq_rel);
    WaitForHelpers();
    fInUse.store(false, std::memory_order_release);
    return true;
  }

private:
  static constexpr size_t kMaxThreads = 1024;
  static constexpr uint32_t kCallerAsleep = 1u << 31;  // flag in fLeft

  // Until every thread that took a place has returned from the loop.
  void WaitForHelpers() {
    uint32_t left = 0;
    const auto done = [&] { return ((left = fLeft.load(std::memory_order_acquire)) & ~kCallerAsleep) == 0; };
    if (SpinUntil(kCallerSpin, done)) return;
    while ((left & ~kCallerAsleep) != 0) {
      // The flag tells the last thread to wake this one.
      if (!(left & kCallerAsleep) &&
          !fLeft.compare_exchange_weak(left, left | kCallerAsleep, std::memory_order_acquire))
        continue;
      FutexWait(fLeft, left | kCallerAsleep);
      left = fLeft.load(std::memory_order_acquire);
    }
  }

  // Sleeps until a call after aSeen; returns the count of calls then.
  uint32_t WaitForCall(uint32_t aSeen) {
    for (;;) {
      fSleepers.fetch_add(1, std::memory_order_seq_cst);
      if (fCall.load(std::memory_order_seq_cst) == aSeen) FutexWait(fCall, aSeen);
      fSleepers.fetch_sub(1, std::memory_order_relaxed);
      const uint32_t call = fCall.load(std::memory_order_acquire);
      if (call != aSeen) return call;
    }
  }

  void Serve() {
    tPoolThread = true;
    // A helper woken for a call must not take the core from the running
    // thread that woke it (which goes on with the loop itself): as a batch
    // thread it waits for a free core or the next tick instead. Without the
    // policy the wake of a whole pool can stall the caller for
    // milliseconds on a busy machine. Same share of the CPU otherwise.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    uint32_t seen = 0;  // a thread started for a call looks for a place at once
    for (;;) {
      seen = WaitForCall(seen);
      // Places are only open while a call runs, so any open place belongs
      // to the call whose loop is published (the acquire pairs with the
      // caller's release of fOpen).
      uint32_t open = fOpen.load(std::memory_order_relaxed);
      while (open != 0 &&
             !fOpen.compare_exchange_weak(open, open - 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      }
      if (open == 0) continue;
      fRun(fContext);
      if (fLeft.fetch_sub(1, std::memory_order_acq_rel) == (kCallerAsleep | 1)) FutexWake(fLeft, 1);
    }
  }

  static thread_local bool tPoolThread;
  std::atomic<bool> fInUse{false};
  // Written by the thread holding fInUse, read by threads holding a place.
  void (*fRun)(void*) = nullptr;
  void* fContext = nullptr;
  size_t fThreads = 0;  // started
  // Apart, as the idle threads read the first two while the working ones
  // count down the last.
  alignas(64) std::atomic<uint32_t> fCall{0};  // calls so far
  std::atomic<uint32_t> fSleepers{0};          // threads asleep on fCall or about to be
  alignas(64) std::atomic<uint32_t> fOpen{0};  // places of the current call not taken yet
  alignas(64) std::atomic<uint32_t> fLeft{0};  // its places taken or open whose thread has not returned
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
