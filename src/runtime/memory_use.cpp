/*
 * Collects the process's memory figures from the proc file system and from the allocator that the
 * build uses, glibc's or the sanitizer's, and gives cached free memory back on request. Figures
 * without a source in a given build stay at 0.
 */
#include "runtime/memory_use.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "runtime/sanitizers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if VC_ASAN || VC_TSAN
// The sanitizer runtime's allocator statistics (its public interface;
// GCC installs no header for it).
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
size_t __sanitizer_get_heap_size();
size_t __sanitizer_get_free_bytes();
}
#else
#include <tbb/scalable_allocator.h>
#endif

namespace vc {

namespace {

// VmRSS and VmHWM of /proc/self/status, in bytes.
void ReadStatus(TMemoryUse& aUse) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    long long kib = 0;
    // sscanf returns 1 only for the line with this label; a value of 2048 kB is stored as 2097152
    // bytes.
    if (std::sscanf(line, "VmRSS: %lld kB", &kib) == 1) aUse.ResidentBytes = kib * 1024;
    if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1) aUse.PeakResidentBytes = kib * 1024;
  }
  std::fclose(status);
}

}  // namespace

TMemoryUse CurrentMemoryUse() {
  TMemoryUse use;
  ReadStatus(use);
#if defined(__GLIBC__) && !(VC_ASAN || VC_TSAN)
  const struct mallinfo2 info = mallinfo2();
  // uordblks leaves out blocks mapped on their own, so hblkhd is added.
  use.HeapInUseBytes = int64_t(info.uordblks + info.hblkhd);
  use.HeapFreeBytes = int64_t(info.fordblks);
  use.HeapArenaBytes = int64_t(info.arena);
  use.HeapMappedBytes = int64_t(info.hblkhd);
  use.HeapTopBytes = int64_t(info.keepcost);
#elif VC_ASAN || VC_TSAN
  use.HeapInUseBytes = int64_t(__sanitizer_get_current_allocated_bytes());
  use.HeapFreeBytes = int64_t(__sanitizer_get_free_bytes());
  use.HeapArenaBytes = int64_t(__sanitizer_get_heap_size());
#endif
  return use;
}

// Takes a full snapshot, reading the status file too, for one figure.
int64_t AllocatedBytes() { return CurrentMemoryUse().HeapInUseBytes; }

void ReturnFreeMemory() {
#if !(VC_ASAN || VC_TSAN)
  // Thread caches are emptied before the shared buffers, so what they release can go as well. The
  // workers' loops sleep, so this takes milliseconds.
  CleanWorkerAllocatorBuffers();
  scalable_allocation_command(TBBMALLOC_CLEAN_THREAD_BUFFERS, nullptr);
  scalable_allocation_command(TBBMALLOC_CLEAN_ALL_BUFFERS, nullptr);
#endif
#if defined(__GLIBC__) && !(VC_ASAN || VC_TSAN)
  malloc_trim(0);
#endif
}

}  // namespace vc
