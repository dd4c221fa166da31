#include "runtime/parallel_for.h"

#include <mutex>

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

}  // namespace vc
