#include "layout/otlf_block_pool.h"

#include <gtest/gtest.h>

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

// Larger than its base: its objects need blocks of their own size.
struct TPooledDerived : TPooledBase {
  uint64_t Extra[16] = {};
};

TEST(BlockPool, ObjectsGetDistinctBlocksThatKeepTheirValues) {
  std::vector<std::unique_ptr<TPooledBase>> objects;
  std::set<TPooledBase*> seen;
  for (int i = 0; i < 5000; ++i) {
    objects.push_back(std::make_unique<TPooledBase>());
    objects.back()->Value = uint64_t(i);
    EXPECT_TRUE(seen.insert(objects.back().get()).second);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(objects.back().get()) % alignof(TPooledBase), 0u);
  }
  for (int i = 0; i < 5000; i += 3) objects[size_t(i)].reset();
  for (int i = 0; i < 5000; i += 3) {
    objects[size_t(i)] = std::make_unique<TPooledBase>();
    objects[size_t(i)]->Value = uint64_t(i);
  }
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(objects[size_t(i)]->Value, uint64_t(i));
}

TEST(BlockPool, LargerDerivedObjectsGetWholeBlocks) {
  // Under AddressSanitizer a derived object written into a base-sized block
  // is reported as an overflow.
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

// Storage handed back by short lists (growth, copies, swaps, clears) must
// never be shared by two lists, or later lists would overwrite each other's
// values.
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

// Objects made on one thread are freed on the next, round after round, while
// every thread keeps making new ones: no object is given a block that is
// still in use (each keeps the stamp its maker wrote), and the sanitizer
// build sees every block freed once.
TEST(BlockPool, ObjectsFreedOnOtherThreadsAreNeverSharedWhileInUse) {
  struct TStamped {
    VC_POOLED_OBJECT(TStamped)
    uint64_t Words[22];
  };
  constexpr int kThreads = 6, kRounds = 40, kPerRound = 300;
  std::mutex lock;
  std::vector<std::vector<TStamped*>> inboxes(kThreads);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        const uint64_t stamp = uint64_t(t) << 32 | uint64_t(r);
        std::vector<TStamped*> made;
        for (int i = 0; i < kPerRound; ++i) {
          auto* object = new TStamped;
          std::fill(std::begin(object->Words), std::end(object->Words), stamp);
          made.push_back(object);
        }
        for (TStamped* object : made)
          failures[size_t(t)] += std::count(std::begin(object->Words), std::end(object->Words), stamp) != 22;
        std::vector<TStamped*> received;
        {
          const std::lock_guard<std::mutex> guard(lock);
          auto& next = inboxes[size_t((t + 1) % kThreads)];
          next.insert(next.end(), made.begin(), made.end());
          received.swap(inboxes[size_t(t)]);
        }
        // Made by the thread before, and still as it left them.
        for (TStamped* object : received) {
          failures[size_t(t)] += object->Words[21] >> 32 != uint64_t((t + kThreads - 1) % kThreads);
          delete object;
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  // Objects left in the inboxes were made by threads that have ended.
  for (auto& inbox : inboxes)
    for (TStamped* object : inbox) delete object;
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace vc
