/*
 * Hands out fixed-size blocks cut from larger slabs and recycles freed ones through links stored
 * inside the free blocks themselves. Blocks move between two levels: a thread's own list for a
 * pool, and the pool's shared chains of single blocks and of whole batches, guarded by a spin
 * lock. Refill fills an empty thread list, Overflow gives back the older part of a long one, and
 * thread exit returns what remains. Slab memory is released only by the pool's destructor, and
 * pools made by BlockPoolFor are never destroyed.
 */
#include "layout/otlf_block_pool.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VC_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VC_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VC_POOL_POISON(p, n) ((void)(p), (void)(n))
#define VC_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vc {

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kSlabBytes = 64 * 1024;
// A batch holds about this many bytes of blocks (8 to 64 blocks).
constexpr size_t kBatchBytes = 16 * 1024;

// Two pointers are the minimum because a free block at the head of a batch carries both Next and
// NextBatch. With 16-byte alignment a request of 40 becomes 48, and one of 1 becomes 16.
size_t RoundedBlockSize(size_t aSize) {
  const size_t size = std::max(aSize, 2 * sizeof(void*));
  return (size + kAlign - 1) / kAlign * kAlign;
}

// Blocks of 48 bytes give 1365 per slab; a block larger than kSlabBytes still gets a slab of its
// own.
size_t SlabBlocks(size_t aBlockSize) { return std::max<size_t>(1, kSlabBytes / aBlockSize); }

// The pools with per-thread lists, by slot.
std::atomic<TBlockPool*> gSlotPools[64];

}  // namespace

// Zero-initialised, trivially destructible: valid for the whole life of the
// thread, also after its thread-exit code has returned the lists.
constinit thread_local TBlockPool::TThreadLists TBlockPool::tThreadLists{};

// Returns the calling thread's lists to the shared ones when the thread ends.
struct TThreadListsOwner {
  TThreadListsOwner() { TBlockPool::tThreadLists.State = TBlockPool::kListsInUse; }
  // Runs at thread exit, after which State is kListsGone and the slow paths use the shared lists.
  ~TThreadListsOwner() { TBlockPool::ReturnThreadLists(); }
};

namespace {

// A link of a free block that is poisoned, read and written without
// unpoisoning the rest of the block.
template <class TBlock>
TBlock* LinkOf(TBlock* aBlock, TBlock* TBlock::*aLink) noexcept {
  VC_POOL_UNPOISON(aBlock, sizeof(TBlock));
  TBlock* link = aBlock->*aLink;
  VC_POOL_POISON(aBlock, sizeof(TBlock));
  return link;
}

// type_identity_t keeps aValue out of template deduction, so callers can pass a plain nullptr.
template <class TBlock>
void SetLink(TBlock* aBlock, TBlock* TBlock::*aLink, std::type_identity_t<TBlock>* aValue) noexcept {
  VC_POOL_UNPOISON(aBlock, sizeof(TBlock));
  aBlock->*aLink = aValue;
  VC_POOL_POISON(aBlock, sizeof(TBlock));
}

template <class TBlock>
TBlock* NextOf(TBlock* aBlock) noexcept {
  return LinkOf(aBlock, &TBlock::Next);
}

// The aSteps-th block after aBlock in its chain.
template <class TBlock>
TBlock* Advance(TBlock* aBlock, size_t aSteps) noexcept {
  for (; aSteps > 0; --aSteps) aBlock = NextOf(aBlock);
  return aBlock;
}

}  // namespace

TBlockPool::TBlockPool(size_t aBlockSize) : TBlockPool(aBlockSize, -1) {}

// The batch size is clamped: 48-byte blocks would give 341 and get 64, 1024-byte blocks get 16,
// 4096-byte blocks would give 4 and get 8. A slot of -1 means the pool has no per-thread lists.
TBlockPool::TBlockPool(size_t aBlockSize, int aSlot)
    : fBlockSize(RoundedBlockSize(aBlockSize)),
      fBatch(uint32_t(std::clamp<size_t>(kBatchBytes / fBlockSize, 8, 64))),
      fSlot(aSlot) {}

TBlockPool::~TBlockPool() {
  for (std::byte* slab : fSlabs) {
    VC_POOL_UNPOISON(slab, SlabBlocks(fBlockSize) * fBlockSize);
    ::operator delete(slab);
  }
}

// Cuts up to aMax adjacent blocks from the current slab, starting a new slab only when the old one
// is used up exactly. Both callers hold the lock. The count can be lower than aMax at the end of a
// slab, but is at least 1.
std::byte* TBlockPool::Carve(size_t aMax, size_t& aCount) {
  if (fCursor == fSlabEnd) {
    const size_t bytes = SlabBlocks(fBlockSize) * fBlockSize;
    // Reserving first means push_back cannot throw and lose the slab just allocated.
    fSlabs.reserve(fSlabs.size() + 1);
    auto* slab = static_cast<std::byte*>(::operator new(bytes));
    fSlabs.push_back(slab);
    VC_POOL_POISON(slab, bytes);
    fCursor = slab;
    fSlabEnd = slab + bytes;
  }
  aCount = std::min(aMax, size_t(fSlabEnd - fCursor) / fBlockSize);
  std::byte* first = fCursor;
  fCursor += aCount * fBlockSize;
  return first;
}

void TBlockPool::Lock() noexcept {
  // Waits on plain loads and retries the exchange only once the flag reads false, which avoids
  // constant writes to a contended cache line.
  while (fLocked.exchange(true, std::memory_order_acquire))
    while (fLocked.load(std::memory_order_relaxed)) std::this_thread::yield();
}

#if defined(__SANITIZE_ADDRESS__)
void TBlockPool::PoisonBlock(void* aBlock) const noexcept { VC_POOL_POISON(aBlock, fBlockSize); }
void TBlockPool::UnpoisonBlock(void* aBlock) const noexcept { VC_POOL_UNPOISON(aBlock, fBlockSize); }
#endif

void* TBlockPool::AllocateSlow() {
  if (fSlot >= 0 && tThreadLists.State != kListsGone) return Refill(tThreadLists.Lists[fSlot]);
  return AllocateShared();
}

void TBlockPool::ReleaseSlow(void* aBlock) noexcept {
  if (!aBlock) return;
  auto* block = static_cast<TFreeBlock*>(aBlock);
  if (fSlot >= 0 && tThreadLists.State != kListsGone) {
    // A thread may free a block before it has allocated any. If setting up its lists throws, the
    // block goes to the shared list, so this noexcept function still succeeds.
    if (tThreadLists.State == kListsUnused) {
      try {
        UseThreadLists();
      } catch (...) {
        ReleaseShared(block);
        return;
      }
    }
    TThreadList& list = tThreadLists.Lists[fSlot];
    Push(list, block);
    if (list.Count >= 2 * fBatch) Overflow(list);
    return;
  }
  ReleaseShared(block);
}

void* TBlockPool::AllocateShared() {
  Lock();
  TFreeBlock* block = fFree;
  if (block) {
    fFree = NextOf(block);
  } else if ((block = fBatches)) {
    // Single blocks have run out, so a batch is broken up: its head goes to the caller and the
    // rest becomes the single-block chain.
    fBatches = LinkOf(block, &TFreeBlock::NextBatch);
    fFree = NextOf(block);
  } else {
    size_t count = 0;
    try {
      block = reinterpret_cast<TFreeBlock*>(Carve(1, count));
    } catch (...) {
      Unlock();
      throw;
    }
  }
  Unlock();
  VC_POOL_UNPOISON(block, fBlockSize);
  return block;
}

void TBlockPool::ReleaseShared(TFreeBlock* aBlock) noexcept {
  VC_POOL_POISON(aBlock, fBlockSize);
  Lock();
  SetLink(aBlock, &TFreeBlock::Next, fFree);
  fFree = aBlock;
  Unlock();
}

// Overwrites Head and Count, so aList must be empty on entry. Tries a whole batch, then single
// blocks, then fresh slab memory; one block goes to the caller and the others stay in aList.
void* TBlockPool::Refill(TThreadList& aList) {
  if (tThreadLists.State == kListsUnused) UseThreadLists();
  Lock();
  TFreeBlock* first = fBatches;
  if (first) {
    fBatches = LinkOf(first, &TFreeBlock::NextBatch);
    Unlock();
    aList.Head = NextOf(first);
    // Relies on a batch holding exactly fBatch blocks, which Overflow and ReturnList ensure when
    // they build one.
    aList.Count = fBatch - 1;
  } else if ((first = fFree)) {
    // Single blocks: those freed without per-thread lists.
    TFreeBlock* last = first;
    uint32_t count = 1;
    for (TFreeBlock* next; count < fBatch && (next = NextOf(last)); ++count) last = next;
    // The walk has to stay under the lock, since the chain is still shared until fFree moves past
    // the blocks taken.
    fFree = NextOf(last);
    Unlock();
    SetLink(last, &TFreeBlock::Next, nullptr);
    aList.Head = NextOf(first);
    aList.Count = count - 1;
  } else {
    size_t count = 0;
    std::byte* fresh;
    try {
      fresh = Carve(fBatch, count);
    } catch (...) {
      Unlock();
      throw;
    }
    Unlock();
    // Linked in address order, the first block for the caller.
    first = reinterpret_cast<TFreeBlock*>(fresh);
    TFreeBlock* next = nullptr;
    // Needs no lock, because the cursor has already moved past these blocks. Going down from the
    // last index to 1 leaves Next in ascending order; After points four blocks ahead, so of 64
    // blocks number 1 names 5 and numbers 60 to 63 name none.
    for (size_t i = count; i-- > 1;) {
      auto* block = reinterpret_cast<TFreeBlock*>(fresh + i * fBlockSize);
      SetLink(block, &TFreeBlock::After,
              i + 4 < count ? reinterpret_cast<TFreeBlock*>(fresh + (i + 4) * fBlockSize) : nullptr);
      SetLink(block, &TFreeBlock::Next, next);
      next = block;
    }
    aList.Head = next;
    aList.Count = uint32_t(count - 1);
  }
  // What Ahead named was handed out before the list ran empty.
  std::fill(std::begin(aList.Ahead), std::end(aList.Ahead), nullptr);
  VC_POOL_UNPOISON(first, fBlockSize);
  return first;
}

void TBlockPool::Overflow(TThreadList& aList) noexcept {
  // The most recently freed blocks stay; the older ones go back as a batch.
  TFreeBlock* last = Advance(aList.Head, fBatch - 1);
  // With a count of 2 * fBatch, exactly fBatch blocks follow, already ending in null. Both halves
  // are cut apart before the lock is taken, which keeps the locked part to two writes.
  TFreeBlock* batch = NextOf(last);
  SetLink(last, &TFreeBlock::Next, nullptr);
  aList.Count -= fBatch;
  Lock();
  SetLink(batch, &TFreeBlock::NextBatch, fBatches);
  fBatches = batch;
  Unlock();
}

void TBlockPool::ReturnList(TThreadList& aList) noexcept {
  TFreeBlock* head = aList.Head;
  uint32_t count = aList.Count;
  aList.Head = nullptr;
  aList.Count = 0;
  std::fill(std::begin(aList.Ahead), std::end(aList.Ahead), nullptr);
  // Whole batches first, then the rest as single blocks.
  TFreeBlock* batches = nullptr;
  TFreeBlock* lastBatch = nullptr;
  // With fBatch 64 and 150 blocks, two batches are cut off and 22 blocks remain for the
  // single-block chain.
  for (; count >= fBatch; count -= fBatch) {
    TFreeBlock* last = Advance(head, fBatch - 1);
    TFreeBlock* next = NextOf(last);
    SetLink(last, &TFreeBlock::Next, nullptr);
    SetLink(head, &TFreeBlock::NextBatch, batches);
    // Batches are pushed at the front, so the first one cut ends the local chain; the pool's
    // existing batches are hung behind it below.
    if (!lastBatch) lastBatch = head;
    batches = head;
    head = next;
  }
  TFreeBlock* last = head ? Advance(head, count - 1) : nullptr;
  Lock();
  if (lastBatch) {
    SetLink(lastBatch, &TFreeBlock::NextBatch, fBatches);
    fBatches = batches;
  }
  if (last) {
    SetLink(last, &TFreeBlock::Next, fFree);
    fFree = head;
  }
  Unlock();
}

void TBlockPool::UseThreadLists() {
  // Made on the thread's first use; its destructor runs at thread exit.
  static thread_local TThreadListsOwner owner;
  (void)owner;
}

void TBlockPool::ReturnThreadLists() noexcept {
  // Set before the lists are emptied, so that blocks freed later during thread exit go to the
  // shared lists instead of a list nobody would return.
  tThreadLists.State = kListsGone;
  for (int slot = 0; slot < kThreadListSlots; ++slot) {
    TThreadList& list = tThreadLists.Lists[slot];
    if (list.Head) gSlotPools[slot].load(std::memory_order_acquire)->ReturnList(list);
  }
}

TBlockPool& BlockPoolFor(size_t aBlockSize) {
  // Made once and never destroyed: objects may outlive static destruction.
  static std::mutex* lock = new std::mutex;
  static auto* pools = new std::map<size_t, TBlockPool*>;
  static int slots = 0;
  static_assert(std::size(gSlotPools) == TBlockPool::kThreadListSlots);
  // Rounding before the lookup lets sizes such as 40 and 48 share one pool.
  const size_t blockSize = RoundedBlockSize(aBlockSize);
  std::lock_guard<std::mutex> guard(*lock);
  TBlockPool*& pool = (*pools)[blockSize];
  if (!pool) {
    // Slots are given out in order of first use; once they run out, further sizes work through the
    // shared lists alone.
    const int slot = slots < TBlockPool::kThreadListSlots ? slots++ : -1;
    pool = new TBlockPool(blockSize, slot);
    if (slot >= 0) gSlotPools[slot].store(pool, std::memory_order_release);
  }
  return *pool;
}

namespace {

// The pools of 16, 32, 48 and 64 bytes, looked up once.
TBlockPool* const* SmallPools() {
  static TBlockPool* const pools[kSmallBlockMax / 16] = {&BlockPoolFor(16), &BlockPoolFor(32), &BlockPoolFor(48),
                                                          &BlockPoolFor(64)};
  return pools;
}

}  // namespace

void* SmallBlockAllocate(size_t aBytes) {
  if (aBytes > kSmallBlockMax) return ::operator new(aBytes);
  // Sizes 1 to 16 map to index 0, 17 to 32 to index 1, and 64 to index 3; zero is handled apart
  // because aBytes - 1 would wrap around.
  return SmallPools()[aBytes == 0 ? 0 : (aBytes - 1) / 16]->Allocate();
}

// aBytes must select the same pool as at allocation, since the size alone decides where the block
// goes and is not stored with it.
void SmallBlockRelease(void* aBlock, size_t aBytes) noexcept {
  if (aBytes > kSmallBlockMax) {
    ::operator delete(aBlock);
    return;
  }
  SmallPools()[aBytes == 0 ? 0 : (aBytes - 1) / 16]->Release(aBlock);
}

}  // namespace vc
