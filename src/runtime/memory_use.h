#pragma once
// What the process holds in memory, as the system and the allocators see
// it, and handing the allocators' free memory back to the system (after a
// document closes: a designer who opens a large collection and closes it
// expects the desktop to get its memory back, not the program's heaps to
// keep it until it ends).

#include <cstdint>

namespace vc {

struct TMemoryUse {
  // The system's view (/proc/self/status): resident now and at the most.
  int64_t ResidentBytes = 0;
  int64_t PeakResidentBytes = 0;
  // glibc's heaps (mallinfo2): bytes handed out and not freed (in the heaps
  // and in blocks mapped of their own), bytes free in the heaps, bytes of
  // the heaps' address space, and the free bytes at the main heap's top.
  int64_t HeapInUseBytes = 0;
  int64_t HeapFreeBytes = 0;
  int64_t HeapArenaBytes = 0;
  int64_t HeapMappedBytes = 0;
  int64_t HeapTopBytes = 0;
};

TMemoryUse CurrentMemoryUse();

// Bytes the program has allocated and not freed: the general allocator's
// in-use bytes (under a sanitizer, its allocator's, which then serves the
// small blocks too). Blocks of the small-object allocator are not counted
// outside the sanitizers (its caches are not counted either way).
int64_t AllocatedBytes();

// Gives the allocators' free memory back to the system: the small-object
// allocator's cached blocks (its worker threads' too) and the glibc heaps'
// free pages (malloc_trim).
void ReturnFreeMemory();

// The small-object allocator's buffers of the worker threads cleaned
// (parallel_for.cpp); part of ReturnFreeMemory.
void CleanWorkerAllocatorBuffers();

}  // namespace vc
