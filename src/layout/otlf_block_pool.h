#pragma once
// Memory for the small model objects that the readers and the importer make
// by the ten thousand (glyph classes, substitution rules, contours, points'
// lists): a class routes its operator new and delete through
// VC_POOLED_OBJECT, and the short lists they keep (TPoolVector) take their
// storage the same way, from oneTBB's scalable allocator, whose per-thread
// heaps of size classes make and free such blocks without a lock and
// without the general allocator's per-block bookkeeping. Objects may be made
// and freed on any thread.
//
// Under AddressSanitizer and ThreadSanitizer the blocks come from the
// general allocator instead: the scalable allocator carves blocks out of
// mappings of its own, which the sanitizers do not watch.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "runtime/sanitizers.h"
#if VC_ASAN || VC_TSAN
#define VC_SMALL_BLOCKS_GENERAL 1
#else
#define VC_SMALL_BLOCKS_GENERAL 0
#include <tbb/scalable_allocator.h>
#endif

namespace vc {

// A block of aBytes bytes, aligned for any object of that size up to
// alignof(std::max_align_t); raises std::bad_alloc when memory runs out.
inline void* SmallBlockAllocate(size_t aBytes) {
#if VC_SMALL_BLOCKS_GENERAL
  return ::operator new(aBytes);
#else
  if (void* block = scalable_malloc(aBytes)) return block;
  throw std::bad_alloc();
#endif
}

// Hands back a block of SmallBlockAllocate(aBytes) (nullptr: nothing), on
// any thread.
inline void SmallBlockRelease(void* aBlock, size_t aBytes) noexcept {
#if VC_SMALL_BLOCKS_GENERAL && defined(__cpp_sized_deallocation)
  ::operator delete(aBlock, aBytes);
#elif VC_SMALL_BLOCKS_GENERAL
  // clang declares the sized form only with -fsized-deallocation.
  (void)aBytes;
  ::operator delete(aBlock);
#else
  (void)aBytes;
  scalable_free(aBlock);
#endif
}

// An allocator for the storage of the short lists the layout model keeps by
// the ten thousand (a glyph's anchor sets, a set's layers, a layer's
// anchors, a value set's layers). Stateless; all instances are
// interchangeable.
template <class T>
struct TPoolAllocator {
  using value_type = T;
  TPoolAllocator() noexcept = default;
  template <class U>
  TPoolAllocator(const TPoolAllocator<U>&) noexcept {}

  T* allocate(size_t aCount) {
    if constexpr (alignof(T) > alignof(std::max_align_t)) {
      return std::allocator<T>().allocate(aCount);
    } else {
      if (aCount > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
      return static_cast<T*>(SmallBlockAllocate(aCount * sizeof(T)));
    }
  }
  void deallocate(T* aBlock, size_t aCount) noexcept {
    if constexpr (alignof(T) > alignof(std::max_align_t))
      std::allocator<T>().deallocate(aBlock, aCount);
    else
      SmallBlockRelease(aBlock, aCount * sizeof(T));
  }
  template <class U>
  bool operator==(const TPoolAllocator<U>&) const noexcept {
    return true;
  }
};

// A std::vector whose storage comes from the small-block allocator.
template <class T>
using TPoolVector = std::vector<T, TPoolAllocator<T>>;

// Operator new and delete of a class T whose objects (and those of classes
// derived from it) come from the small-block allocator. Use in a public
// section of the class: VC_POOLED_OBJECT(TMyClass)
#define VC_POOLED_OBJECT(T)                                                                              \
  static void* operator new(size_t aSize) { return ::vc::SmallBlockAllocate(aSize); }                   \
  static void operator delete(void* aBlock, size_t aSize) noexcept { ::vc::SmallBlockRelease(aBlock, aSize); }

}  // namespace vc
