#include "layout/otlf_block_pool.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace vc {
namespace {

struct TPooledBase {
  VC_POOLED_OBJECT(TPooledBase)
  virtual ~TPooledBase() = default;
  uint64_t Value = 0;
};

// Larger than its base: must not be placed in a block of the base's size.
struct TPooledDerived : TPooledBase {
  uint64_t Extra[16] = {};
};

TEST(BlockPool, ObjectsGetDistinctBlocksAndFreedBlocksAreReused) {
  std::vector<std::unique_ptr<TPooledBase>> objects;
  std::set<TPooledBase*> seen;
  for (int i = 0; i < 5000; ++i) {  // several slabs
    objects.push_back(std::make_unique<TPooledBase>());
    objects.back()->Value = uint64_t(i);
    EXPECT_TRUE(seen.insert(objects.back().get()).second);
  }
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(objects[size_t(i)]->Value, uint64_t(i));
  TPooledBase* freed = objects[77].get();
  objects[77].reset();
  const auto again = std::make_unique<TPooledBase>();
  EXPECT_EQ(again.get(), freed);
}

TEST(BlockPool, LargerDerivedObjectsUseTheGeneralAllocator) {
  // Under AddressSanitizer a derived object written into a base-sized block
  // would run into the poisoned free block next to it.
  std::vector<std::unique_ptr<TPooledBase>> objects;
  for (int i = 0; i < 64; ++i) {
    objects.push_back(std::make_unique<TPooledBase>());
    auto derived = std::make_unique<TPooledDerived>();
    for (uint64_t& value : derived->Extra) value = uint64_t(i);
    objects.push_back(std::move(derived));
  }
  for (size_t i = 1; i < objects.size(); i += 2)
    EXPECT_EQ(static_cast<TPooledDerived*>(objects[i].get())->Extra[15], uint64_t(i / 2));
}

// Short lists take their storage from the small-block pools and longer
// ones from the general allocator; storage handed back (growth, copies,
// swaps, clears) must go to the pool it came from, or later lists would
// share blocks (and overwrite each other's values).
TEST(BlockPool, PoolVectorsKeepTheirValuesThroughGrowthAndReuse) {
  std::vector<TPoolVector<uint64_t>> lists(300);
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < lists.size(); ++i) {
      TPoolVector<uint64_t>& list = lists[i];
      list.clear();
      if (i % 3 == 0) list.shrink_to_fit();
      for (size_t k = 0; k < i % 13; ++k) list.push_back(i * 1000 + k + uint64_t(round) * 1000000);
    }
    // Copies and swaps move storage between lists of other sizes.
    for (size_t i = 0; i + 1 < lists.size(); i += 2) lists[i].swap(lists[i + 1]);
    for (size_t i = 0; i + 1 < lists.size(); i += 2) lists[i].swap(lists[i + 1]);
    TPoolVector<uint64_t> copy = lists[25];
    lists[25] = lists[7];
    lists[7] = copy;
    std::swap(lists[7], lists[25]);
    for (size_t i = 0; i < lists.size(); ++i) {
      ASSERT_EQ(lists[i].size(), i % 13) << "list " << i;
      for (size_t k = 0; k < lists[i].size(); ++k)
        EXPECT_EQ(lists[i][k], i * 1000 + k + uint64_t(round) * 1000000) << "list " << i << " entry " << k;
    }
  }
  TPoolVector<std::unique_ptr<int>> owners;
  for (int i = 0; i < 40; ++i) owners.push_back(std::make_unique<int>(i));
  owners.erase(owners.begin() + 3, owners.end());
  owners.shrink_to_fit();
  EXPECT_EQ(*owners.back(), 2);
}

TEST(BlockPool, ThreadsNeverShareABlock) {
  TBlockPool pool(48);
  constexpr int kThreads = 4, kRounds = 2000, kHeld = 50;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<uint64_t*> held;
      for (int r = 0; r < kRounds; ++r) {
        auto* block = static_cast<uint64_t*>(pool.Allocate());
        for (int w = 0; w < 6; ++w) block[w] = uint64_t(t) << 32 | uint64_t(r);
        held.push_back(block);
        if (held.size() == kHeld) {
          for (uint64_t* mine : held) {
            for (int w = 0; w < 6; ++w) failures[size_t(t)] += mine[w] >> 32 != uint64_t(t);
            pool.Release(mine);
          }
          held.clear();
        }
      }
      for (uint64_t* mine : held) pool.Release(mine);
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
}

// The shared pools keep a free list per thread. Blocks made on one thread
// and freed on another, in numbers that move whole batches back and forth
// between the threads' lists and the shared ones, are never handed out
// twice while in use.
TEST(BlockPool, BlocksFreedOnOtherThreadsAreNeverSharedWhileInUse) {
  TBlockPool& pool = BlockPoolFor(176);
  constexpr int kThreads = 6, kRounds = 40, kPerRound = 300;
  constexpr size_t kWords = 176 / sizeof(uint64_t);
  std::mutex lock;
  std::vector<std::vector<uint64_t*>> inboxes(kThreads);
  std::vector<int> failures(kThreads, 0);
  auto stamp = [](uint64_t* aBlock, uint64_t aOwner) {
    for (size_t w = 0; w < kWords; ++w) aBlock[w] = aOwner;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::set<uint64_t*> mine;
      for (int r = 0; r < kRounds; ++r) {
        std::vector<uint64_t*> made;
        for (int i = 0; i < kPerRound; ++i) {
          auto* block = static_cast<uint64_t*>(pool.Allocate());
          failures[size_t(t)] += !mine.insert(block).second;
          stamp(block, uint64_t(t) << 32 | uint64_t(r));
          made.push_back(block);
        }
        // Every block still holds what this thread wrote: no other thread
        // was given it meanwhile.
        for (uint64_t* block : made)
          failures[size_t(t)] += std::count(block, block + kWords, uint64_t(t) << 32 | uint64_t(r)) != kWords;
        for (uint64_t* block : made) mine.erase(block);
        std::vector<uint64_t*> received;
        {
          std::lock_guard<std::mutex> guard(lock);
          auto& next = inboxes[size_t((t + 1) % kThreads)];
          next.insert(next.end(), made.begin(), made.end());
          received.swap(inboxes[size_t(t)]);
        }
        for (uint64_t* block : received) pool.Release(block);
      }
    });
  for (std::thread& thread : threads) thread.join();
  // Blocks left in the inboxes were made by threads that have ended.
  for (auto& inbox : inboxes)
    for (uint64_t* block : inbox) pool.Release(block);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
}

// A thread's free list goes back to the shared pool when the thread ends:
// the blocks it freed are among the next ones handed out, on any thread (a
// few more may come along: blocks a thread took for its list but never
// handed out go back too), and a block on a thread's list is poisoned like
// one on the shared lists.
TEST(BlockPool, EndingThreadsReturnTheirBlocks) {
  TBlockPool& pool = BlockPoolFor(1008);  // used by no other test
  constexpr int kBlocks = 1000, kSpare = 64;  // kSpare: at least a batch
  auto includes = [](const std::set<void*>& aTaken, const std::set<void*>& aFreed) {
    return std::includes(aTaken.begin(), aTaken.end(), aFreed.begin(), aFreed.end());
  };
  std::set<void*> freedByWorker;
  std::thread worker([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) blocks.push_back(pool.Allocate());
    for (void* block : blocks) {
      pool.Release(block);
      freedByWorker.insert(block);
#if defined(__SANITIZE_ADDRESS__)
      EXPECT_TRUE(__asan_address_is_poisoned(block));
#endif
    }
  });
  worker.join();
  std::vector<void*> again;
  for (int i = 0; i < kBlocks + kSpare; ++i) again.push_back(pool.Allocate());
  const std::set<void*> takenByMain(again.begin(), again.end());
  EXPECT_EQ(takenByMain.size(), again.size());
  EXPECT_TRUE(includes(takenByMain, freedByWorker));
  // Freed by threads that end at once, and taken again by the next one.
  std::vector<std::thread> enders;
  for (int t = 0; t < 4; ++t)
    enders.emplace_back([&, t] {
      for (size_t i = size_t(t); i < again.size(); i += 4) pool.Release(again[i]);
    });
  for (std::thread& thread : enders) thread.join();
  std::set<void*> taken;
  std::thread taker([&] {
    for (int i = 0; i < kBlocks + 2 * kSpare; ++i) taken.insert(pool.Allocate());
  });
  taker.join();
  EXPECT_TRUE(includes(taken, takenByMain));
  for (void* block : taken) pool.Release(block);
}

}  // namespace
}  // namespace vc
