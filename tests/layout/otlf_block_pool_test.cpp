#include "layout/otlf_block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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

}  // namespace
}  // namespace vc
