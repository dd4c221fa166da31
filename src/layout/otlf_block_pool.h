#pragma once
// Fixed-size memory blocks for the small layout-model objects that the
// table readers make by the ten thousand (glyph classes, substitution
// rules): a class routes its operator new and delete through one pool per
// block size, so making and freeing such an object takes a free-list step
// instead of a trip through the general allocator.
//
// A pool hands out blocks carved from slabs of many blocks; a freed block
// goes back on a free list for the next object of that size. The slabs stay
// for the life of the process (each pool of BlockPoolFor is made once and
// never destroyed, so objects freed during static destruction remain valid).
//
// Objects may be made and freed on any thread. The pools of BlockPoolFor
// keep a small free list per thread: a thread takes blocks from and gives
// blocks back to its own list without any lock, and only moves whole
// batches of blocks between its list and the pool's shared lists, under a
// spin lock held for a few instructions. A block freed on another thread
// than the one that took it joins the freeing thread's list. When a thread
// ends, its lists go back to the shared ones; blocks freed after that on
// the same thread (by later thread-exit code, or during static destruction)
// go straight to the shared lists. A pool made directly (not through
// BlockPoolFor) has no per-thread lists and takes the lock for every block.
//
// Under AddressSanitizer a free block is poisoned, on a thread's list as
// on the shared ones, so a use after delete is still reported.

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace vc {

class TBlockPool {
public:
  // Blocks of at least aBlockSize bytes, aligned for any ordinary object;
  // no per-thread lists.
  explicit TBlockPool(size_t aBlockSize);
  // Frees the slabs: every block must have been released (the pools of
  // BlockPoolFor are never destroyed).
  ~TBlockPool();
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  size_t BlockSize() const { return fBlockSize; }
  // A block of BlockSize bytes; raises std::bad_alloc when memory runs out.
  // A block on the calling thread's list is taken inline; the rest is out
  // of line.
  void* Allocate() {
    if (fSlot >= 0) {
      TThreadList& list = tThreadLists.Lists[fSlot];
      if (TFreeBlock* block = list.Head) {
        UnpoisonBlock(block);
        list.Head = block->Next;
        --list.Count;
        list.Ahead[0] = list.Ahead[1];
        list.Ahead[1] = list.Ahead[2];
        list.Ahead[2] = block->After;
        // The next blocks handed out are rarely in the cache (blocks come
        // back in the order their objects were freed): the whole next block
        // is asked for now, for writing, and the link of the block four
        // places on, so that neither a following Allocate (which reads the
        // block's link) nor the next constructor waits.
        PrefetchBlock(list.Head);
        __builtin_prefetch(list.Ahead[2]);
        return block;
      }
    }
    return AllocateSlow();
  }
  // Hands back a block Allocate gave out (nullptr: nothing), on any thread.
  void Release(void* aBlock) noexcept {
    if (fSlot >= 0 && tThreadLists.State == kListsInUse) {
      TThreadList& list = tThreadLists.Lists[fSlot];
      if (list.Count + 1 < 2 * fBatch) {
        auto* block = static_cast<TFreeBlock*>(aBlock);
        if (!block) return;
        Push(list, block);
        return;
      }
    }
    ReleaseSlow(aBlock);
  }

private:
  friend TBlockPool& BlockPoolFor(size_t aBlockSize);
  friend struct TThreadListsOwner;

  // A free block. On fBatches, NextBatch of the first block of a batch
  // links the batches; elsewhere the same word (After) names the block four
  // places further down the list when the block was freed, a hint for
  // prefetching that may be out of date (prefetching any address is
  // harmless).
  struct TFreeBlock {
    TFreeBlock* Next;
    union {
      TFreeBlock* NextBatch;
      TFreeBlock* After;
    };
  };
  // Asks for every cache line of aBlock (nullptr: none), for writing.
  void PrefetchBlock(const void* aBlock) const noexcept {
    if (!aBlock) return;
    const auto first = reinterpret_cast<uintptr_t>(aBlock) & ~uintptr_t{63};
    const auto last = reinterpret_cast<uintptr_t>(aBlock) + fBlockSize - 1;
    for (uintptr_t line = first; line <= last; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
  }
  // A thread's free list of one pool. Ahead holds hints (never followed) to
  // the blocks one, two and three places below Head, so that a block freed
  // learns the one four places below it without reading other blocks.
  struct TThreadList {
    TFreeBlock* Head;
    uint32_t Count;
    TFreeBlock* Ahead[3];
  };
  // Puts aBlock on top of aList.
  void Push(TThreadList& aList, TFreeBlock* aBlock) const noexcept {
    aBlock->Next = aList.Head;
    aBlock->After = aList.Ahead[2];
    PoisonBlock(aBlock);
    aList.Ahead[2] = aList.Ahead[1];
    aList.Ahead[1] = aList.Ahead[0];
    aList.Ahead[0] = aList.Head;
    aList.Head = aBlock;
    ++aList.Count;
  }
  enum : uint8_t { kListsUnused, kListsInUse, kListsGone };
  static constexpr int kThreadListSlots = 64;
  // The free lists of the calling thread, by pool slot.
  struct TThreadLists {
    TThreadList Lists[kThreadListSlots];
    uint8_t State;
  };
  // Zero-initialised and trivially destructible, so reached without a
  // thread-local wrapper call.
  static constinit thread_local TThreadLists tThreadLists;

#if defined(__SANITIZE_ADDRESS__)
  void PoisonBlock(void* aBlock) const noexcept;
  void UnpoisonBlock(void* aBlock) const noexcept;
#else
  void PoisonBlock(void*) const noexcept {}
  void UnpoisonBlock(void*) const noexcept {}
#endif
  void* AllocateSlow();
  void ReleaseSlow(void* aBlock) noexcept;

  TBlockPool(size_t aBlockSize, int aSlot);
  void* AllocateShared();
  void ReleaseShared(TFreeBlock* aBlock) noexcept;
  void* Refill(TThreadList& aList);
  void Overflow(TThreadList& aList) noexcept;
  void ReturnList(TThreadList& aList) noexcept;
  static void UseThreadLists();
  static void ReturnThreadLists() noexcept;
  // Under the lock: at most aMax fresh blocks from the current slab (a new
  // one when it is used up), their count in aCount.
  std::byte* Carve(size_t aMax, size_t& aCount);
  void Lock() noexcept;
  void Unlock() noexcept { fLocked.store(false, std::memory_order_release); }

  const size_t fBlockSize;
  // Blocks moved between a thread's list and the shared lists at a time.
  const uint32_t fBatch;
  // Index into a thread's lists; -1: no per-thread lists.
  const int fSlot;
  std::atomic<bool> fLocked{false};
  TFreeBlock* fFree = nullptr;
  TFreeBlock* fBatches = nullptr;
  std::byte* fCursor = nullptr;
  std::byte* fSlabEnd = nullptr;
  std::vector<std::byte*> fSlabs;
};

// The pool of aBlockSize-byte blocks (one per size, made on first use).
TBlockPool& BlockPoolFor(size_t aBlockSize);

// BlockPoolFor(N), looked up once.
template <size_t N>
TBlockPool& BlockPoolOfSize() {
  static TBlockPool& pool = BlockPoolFor(N);
  return pool;
}

// Small blocks by size: a request of up to kSmallBlockMax bytes is served
// by the pool of its size rounded up to 16 bytes; a larger one by the
// general allocator. SmallBlockRelease takes the size given to
// SmallBlockAllocate.
constexpr size_t kSmallBlockMax = 64;
void* SmallBlockAllocate(size_t aBytes);
void SmallBlockRelease(void* aBlock, size_t aBytes) noexcept;

// An allocator for the storage of the short lists the layout model keeps by
// the ten thousand (a glyph's anchor sets, a set's layers, a layer's
// anchors, a value set's layers): such a list mostly holds one to four
// entries, and its storage then comes from a small-block pool instead of
// the general allocator. Stateless; all instances are interchangeable.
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
      if (aCount > kSmallBlockMax / sizeof(T)) return std::allocator<T>().allocate(aCount);
      return static_cast<T*>(SmallBlockAllocate(aCount * sizeof(T)));
    }
  }
  void deallocate(T* aBlock, size_t aCount) noexcept {
    if constexpr (alignof(T) > alignof(std::max_align_t)) {
      std::allocator<T>().deallocate(aBlock, aCount);
    } else {
      if (aCount > kSmallBlockMax / sizeof(T))
        std::allocator<T>().deallocate(aBlock, aCount);
      else
        SmallBlockRelease(aBlock, aCount * sizeof(T));
    }
  }
  template <class U>
  bool operator==(const TPoolAllocator<U>&) const noexcept {
    return true;
  }
};

// A std::vector whose storage comes from the small-block pools while short.
template <class T>
using TPoolVector = std::vector<T, TPoolAllocator<T>>;

// Operator new and delete of a class T whose objects come from the pool of
// sizeof(T); an object of a larger derived class goes to the general
// allocator. Use in a public section of the class: VC_POOLED_OBJECT(TMyClass)
#define VC_POOLED_OBJECT(T)                                                               \
  static void* operator new(size_t aSize) {                                               \
    return aSize == sizeof(T) ? ::vc::BlockPoolOfSize<sizeof(T)>().Allocate() : ::operator new(aSize); \
  }                                                                                       \
  static void operator delete(void* aBlock, size_t aSize) noexcept {                      \
    if (aSize == sizeof(T))                                                               \
      ::vc::BlockPoolOfSize<sizeof(T)>().Release(aBlock);                                      \
    else                                                                                  \
      ::operator delete(aBlock);                                                          \
  }

}  // namespace vc
