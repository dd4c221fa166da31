#include "layout/otlf_block_pool.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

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

size_t RoundedBlockSize(size_t aSize) {
  const size_t size = std::max(aSize, sizeof(void*));
  return (size + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

TBlockPool::TBlockPool(size_t aBlockSize) : fBlockSize(RoundedBlockSize(aBlockSize)) {}

TBlockPool::~TBlockPool() {
  for (std::byte* slab : fSlabs) {
    VC_POOL_UNPOISON(slab, std::max<size_t>(1, kSlabBytes / fBlockSize) * fBlockSize);
    ::operator delete(slab);
  }
}

void TBlockPool::AddSlab() {
  const size_t count = std::max<size_t>(1, kSlabBytes / fBlockSize);
  fSlabs.reserve(fSlabs.size() + 1);
  auto* slab = static_cast<std::byte*>(::operator new(count * fBlockSize));
  fSlabs.push_back(slab);
  // Threaded from the end so that blocks go out in address order.
  for (size_t i = count; i-- > 0;) {
    auto* block = reinterpret_cast<TFreeBlock*>(slab + i * fBlockSize);
    block->Next = fFree;
    fFree = block;
    VC_POOL_POISON(block, fBlockSize);
  }
}

void TBlockPool::Lock() noexcept {
  while (fLocked.exchange(true, std::memory_order_acquire))
    while (fLocked.load(std::memory_order_relaxed)) std::this_thread::yield();
}

void* TBlockPool::Allocate() {
  Lock();
  if (!fFree) {
    try {
      AddSlab();
    } catch (...) {
      Unlock();
      throw;
    }
  }
  TFreeBlock* block = fFree;
  VC_POOL_UNPOISON(block, fBlockSize);
  fFree = block->Next;
  Unlock();
  return block;
}

void TBlockPool::Release(void* aBlock) noexcept {
  if (!aBlock) return;
  auto* block = static_cast<TFreeBlock*>(aBlock);
  Lock();
  block->Next = fFree;
  fFree = block;
  VC_POOL_POISON(block, fBlockSize);
  Unlock();
}

TBlockPool& BlockPoolFor(size_t aBlockSize) {
  // Made once and never destroyed: objects may outlive static destruction.
  static std::mutex* lock = new std::mutex;
  static auto* pools = new std::map<size_t, TBlockPool*>;
  std::lock_guard<std::mutex> guard(*lock);
  TBlockPool*& pool = (*pools)[aBlockSize];
  if (!pool) pool = new TBlockPool(aBlockSize);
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
  return SmallPools()[aBytes == 0 ? 0 : (aBytes - 1) / 16]->Allocate();
}

void SmallBlockRelease(void* aBlock, size_t aBytes) noexcept {
  if (aBytes > kSmallBlockMax) {
    ::operator delete(aBlock);
    return;
  }
  SmallPools()[aBytes == 0 ? 0 : (aBytes - 1) / 16]->Release(aBlock);
}

}  // namespace vc
