#include "runtime/slot_slabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace vc {
namespace {

using TSlots24 = TSlotSlabs<24>;

// Runs aWork on a thread of its own and waits for it: the thread's current
// slab is given up when it ends.
template <class F>
void OnFreshThread(F&& aWork) {
  std::thread thread(std::forward<F>(aWork));
  thread.join();
}

TEST(SlotSlabs, SlotsFollowEachOtherTwentyFourBytesApartInsideAlignedSlabs) {
  OnFreshThread([] {
    std::vector<unsigned char*> slots;
    for (size_t k = 0; k < TSlots24::kSlotsPerSlab + 10; ++k) slots.push_back(static_cast<unsigned char*>(TSlots24::Allocate()));
    // The first slab's slots in a row, then the next slab's.
    for (size_t k = 1; k < TSlots24::kSlotsPerSlab; ++k) EXPECT_EQ(slots[k] - slots[k - 1], 24) << k;
    EXPECT_EQ(slabs::SlabOf(slots.front()), slabs::SlabOf(slots[TSlots24::kSlotsPerSlab - 1]));
    EXPECT_NE(slabs::SlabOf(slots.front()), slabs::SlabOf(slots.back()));
    for (unsigned char* slot : slots) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(slot) % 8, 0u);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(slabs::SlabOf(slot)) % slabs::kSlabBytes, 0u);
      EXPECT_GE(slot, reinterpret_cast<unsigned char*>(slabs::SlabOf(slot)) + slabs::kHeaderBytes);
      EXPECT_LE(slot + 24, reinterpret_cast<unsigned char*>(slabs::SlabOf(slot)) + slabs::kSlabBytes);
    }
    // A run is consecutive slots of one slab.
    auto* run = static_cast<unsigned char*>(TSlots24::AllocateRun(100));
    EXPECT_EQ(slabs::SlabOf(run), slabs::SlabOf(run + 99 * 24));
    for (size_t k = 0; k < 100; ++k) TSlots24::Release(run + k * 24);
    for (unsigned char* slot : slots) TSlots24::Release(slot);
    EXPECT_THROW(TSlots24::AllocateRun(TSlots24::kSlotsPerSlab + 1), std::bad_alloc);
  });
}

TEST(SlotSlabs, ASlabGoesBackWithItsLastSlotAndNotBefore) {
  const int64_t before = slabs::SlabsInUse();
  std::vector<void*> slots;
  OnFreshThread([&] {
    for (size_t k = 0; k < 3 * TSlots24::kSlotsPerSlab; ++k) slots.push_back(TSlots24::Allocate());
  });
  // Three full slabs, the thread's last one given up when it ended.
  EXPECT_EQ(slabs::SlabsInUse(), before + 3);
  // All but the last slot of each slab freed (here, not on the thread that
  // took them): every slab stays.
  std::vector<void*> last;
  for (size_t k = 0; k < slots.size(); ++k) {
    if (k % TSlots24::kSlotsPerSlab == 7) last.push_back(slots[k]);
    else TSlots24::Release(slots[k]);
  }
  EXPECT_EQ(slabs::SlabsInUse(), before + 3);
  for (size_t k = 0; k < last.size(); ++k) {
    TSlots24::Release(last[k]);
    EXPECT_EQ(slabs::SlabsInUse(), before + 3 - int64_t(k) - 1);
  }
}

TEST(SlotSlabs, ThreadsTakeAndFreeEachOthersSlotsWithoutLosingOrSharingOne) {
  const int64_t before = slabs::SlabsInUse();
  constexpr int kThreads = 6;
  constexpr size_t kPerThread = 20000;
  // Each thread fills slots with its own pattern, hands half to the next
  // thread to free, frees the other half and half of what it was handed, and
  // takes new slots in between (reusing the ones it freed itself).
  std::vector<std::vector<uint64_t*>> handed(kThreads);
  std::atomic<int> ready{0};
  std::atomic<bool> corrupted{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<uint64_t*> mine;
      for (size_t k = 0; k < kPerThread; ++k) {
        auto* slot = static_cast<uint64_t*>(TSlots24::Allocate());
        slot[0] = slot[1] = slot[2] = uint64_t(t) << 32 | k;
        mine.push_back(slot);
        if (k % 3 == 0) {
          TSlots24::Release(mine.back());
          mine.pop_back();
        }
      }
      const size_t half = mine.size() / 2;
      handed[(t + 1) % kThreads].assign(mine.begin() + std::ptrdiff_t(half), mine.end());
      mine.resize(half);
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (uint64_t* slot : mine) {
        if (slot[0] >> 32 != uint64_t(t) || slot[1] != slot[0] || slot[2] != slot[0]) corrupted = true;
        TSlots24::Release(slot);
      }
      for (uint64_t* slot : handed[t]) {
        if (slot[0] >> 32 != uint64_t((t + kThreads - 1) % kThreads) || slot[1] != slot[0]) corrupted = true;
        TSlots24::Release(slot);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(corrupted.load());
  // Every slot freed, every thread ended: every slab is back.
  EXPECT_EQ(slabs::SlabsInUse(), before);
}

TEST(SlotSlabs, ASlotFreedOnItsThreadIsTakenAgainBeforeAFreshOne) {
#if VC_ASAN
  GTEST_SKIP() << "under AddressSanitizer freed slots stay poisoned until their slab goes";
#else
  OnFreshThread([] {
    void* a = TSlots24::Allocate();
    void* b = TSlots24::Allocate();
    TSlots24::Release(a);
    EXPECT_EQ(TSlots24::Allocate(), a);
    TSlots24::Release(a);
    TSlots24::Release(b);
  });
#endif
}

TEST(SlotSlabsDeathTest, AFreedSlotReadsAsAnErrorUnderAddressSanitizer) {
#if VC_ASAN
  auto* slot = static_cast<volatile uint64_t*>(TSlots24::Allocate());
  slot[2] = 7;
  TSlots24::Release(const_cast<uint64_t*>(slot));
  EXPECT_DEATH((void)slot[2], "use-after-poison");
#else
  GTEST_SKIP() << "only AddressSanitizer watches freed slots";
#endif
}

}  // namespace
}  // namespace vc
