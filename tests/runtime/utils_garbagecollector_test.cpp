/*
 * Checks when, where and in what order objects handed to the garbage collector are destroyed.
 * While it is active, another thread frees them later; while it is inactive, the calling thread
 * frees them before the call returns. The tests use SetActive(false) as their synchronisation
 * point, since it waits for the objects already collected, and only then look at the results. The
 * shared collector and the records in TTracked outlive a single test, so tests reset the records
 * first and switch the collector on again at the end.
 */
#include "runtime/utils_garbagecollector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/utils_exceptionhandler.h"
#include "runtime_test_support.h"

namespace vc {
namespace {

using namespace std::chrono_literals;

// Records the order and thread of its destruction.
struct TTracked {
  // Guards both lists, because destructors can run on the collector's thread and on several test
  // threads at once. Both are appended under one lock, so the same index in each belongs to the
  // same object.
  static inline std::mutex sLock;
  static inline std::vector<int> sFreed;
  static inline std::vector<uint32_t> sThreads;
  explicit TTracked(int aId, int aDelayMs = 0) : fId(aId), fDelayMs(aDelayMs) {}
  ~TTracked() {
    // The delay comes before the lock and before the entry is recorded, so a slow object does not
    // block others and is counted only once its destructor is nearly done.
    if (fDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(fDelayMs));
    std::lock_guard<std::mutex> guard(sLock);
    sFreed.push_back(fId);
    sThreads.push_back(CurrentThreadId());
  }
  static void Reset() {
    std::lock_guard<std::mutex> guard(sLock);
    sFreed.clear();
    sThreads.clear();
  }
  static size_t Count() {
    std::lock_guard<std::mutex> guard(sLock);
    return sFreed.size();
  }
  int fId;
  int fDelayMs;
};

// A destructor that raises.
struct TFaulty {
  // Destructors are noexcept by default, and a throw out of one would end the program;
  // noexcept(false) lets the exception reach the code that deletes the object.
  ~TFaulty() noexcept(false) { throw EWriteException("cannot release"); }
};

TEST(GarbageCollector, FreesLaterOnItsThreadInCollectionOrder) {
  TTracked::Reset();
  TGarbageCollector::SetActive(true);
  for (int i = 0; i < 200; ++i) TGarbageCollector::Collect(new TTracked(i));
  TGarbageCollector::SetActive(false);  // returns once everything is freed
  ASSERT_EQ(TTracked::Count(), 200u);
  std::vector<int> expected(200);
  for (int i = 0; i < 200; ++i) expected[static_cast<size_t>(i)] = i;
  // The list is read without its lock, which relies on SetActive(false) having returned after the
  // last destructor.
  EXPECT_EQ(TTracked::sFreed, expected);
  for (uint32_t id : TTracked::sThreads) EXPECT_NE(id, CurrentThreadId());
  TGarbageCollector::SetActive(true);
}

TEST(GarbageCollector, InactiveFreesBeforeCollectReturns) {
  TTracked::Reset();
  TGarbageCollector::SetActive(false);
  TGarbageCollector::Collect(std::make_unique<TTracked>(1));
  EXPECT_EQ(TTracked::Count(), 1u);
  std::vector<std::unique_ptr<TTracked>> list;
  list.push_back(std::make_unique<TTracked>(2));
  list.push_back(std::make_unique<TTracked>(3));
  // The list gives up its elements and comes back empty; they are destroyed in list order, here 2
  // before 3.
  TGarbageCollector::CollectList(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(TTracked::sFreed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(TTracked::sThreads[0], CurrentThreadId());
  TGarbageCollector::SetActive(true);
}

TEST(GarbageCollector, NullIsOnlyCountedAndListsCountOnce) {
  TGarbageCollector::SetActive(true);
  // The total keeps growing for the life of the process, so only the difference counts: one for
  // the null pointer and one for the whole list of five, hence +2.
  const int64_t before = TGarbageCollector::Instance()->Total();
  TGarbageCollector::Collect(static_cast<TTracked*>(nullptr));
  std::vector<std::unique_ptr<TTracked>> list;
  for (int i = 0; i < 5; ++i) list.push_back(std::make_unique<TTracked>(i));
  TGarbageCollector::CollectList(list);
  EXPECT_EQ(TGarbageCollector::Instance()->Total(), before + 2);
  // Switching off waits for the five objects, so they cannot turn up in the records of a later
  // test after its Reset.
  TGarbageCollector::SetActive(false);
  TGarbageCollector::SetActive(true);
}

TEST(GarbageCollector, CollectingFromManyThreadsWhileSwitchingOff) {
  TTracked::Reset();
  TGarbageCollector::SetActive(true);
  // Holds the threads back until all four exist, so that their calls overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 250; ++i) TGarbageCollector::Collect(new TTracked(t * 1000 + i));
    });
  go = true;
  // Makes it likely that the switch falls in the middle of the collecting. The expected count does
  // not depend on it: 4 threads with 250 objects each give 1000 wherever the switch lands.
  std::this_thread::sleep_for(1ms);
  TGarbageCollector::SetActive(false);
  // Threads may still be collecting after the switch and then free their objects themselves, so
  // the count is final only after the joins.
  for (auto& thread : threads) thread.join();
  // Whatever came before the switch was freed by the collector, the rest at
  // once: nothing is left behind.
  EXPECT_EQ(TTracked::Count(), 1000u);
  EXPECT_FALSE(TGarbageCollector::Instance()->IsBusy());
  TGarbageCollector::SetActive(true);
}

TEST(GarbageCollector, RaisingDestructorIsReportedAndTheNextObjectFreed) {
  test::TTempFolder folder;
  TReportEnvironment env = TExceptionHandler::SystemEnvironment();
  env.ErrorFolder = folder.Path();
  env.BuildDate = TClock::Now();
  // The handler's state and environment are shared by the whole process: reset first, then pointed
  // at the temporary folder, so that the one file expected below can only come from this test.
  TExceptionHandler::ResetForTesting();
  TExceptionHandler::SetEnvironment(env);
  TTracked::Reset();
  TGarbageCollector::SetActive(true);
  TGarbageCollector::Collect(new TFaulty);
  TGarbageCollector::Collect(new TTracked(7));
  // Waits for both objects, so the report has been written before the folder is listed.
  TGarbageCollector::SetActive(false);
  EXPECT_EQ(TTracked::sFreed, std::vector<int>{7});
  ASSERT_EQ(folder.Files().size(), 1u);
  EXPECT_NE(test::ReadFile(folder.Path() + folder.Files()[0]).find("Exception EWriteException\r\ncannot release"),
            std::string::npos);
  TGarbageCollector::SetActive(true);
  TExceptionHandler::SetEnvironment(TExceptionHandler::SystemEnvironment());
}

TEST(GarbageCollector, DestroyingTheCollectorFreesEverythingWaiting) {
  TTracked::Reset();
  auto collector = std::make_unique<TGarbageCollectorInstance>();
  // Uses a collector of its own, not the shared one. At 2 ms per object the 20 need about 40 ms,
  // so most are still waiting when reset() destroys it.
  for (int i = 0; i < 20; ++i) collector->Collect(TGarbageItem(new TTracked(i, 2)));
  collector.reset();
  EXPECT_EQ(TTracked::Count(), 20u);
}

// An object whose destructor hands another one to the collector, as a
// document does with its parts.
struct TOwnerOfParts {
  // Atomic because parts can be destroyed on the collector's thread as well as on the thread that
  // frees the collector.
  static inline std::atomic<int> sPartsFreed{0};
  struct TPart {
    ~TPart() { ++sPartsFreed; }
  };
  ~TOwnerOfParts() { TGarbageCollector::Collect(new TPart); }
};

// At program exit the collector's last sweep frees objects whose
// destructors collect more: those are freed at once, and nothing raises.
// (Run in a child process: freeing the collector is final.)
TEST(GarbageCollector, ObjectsCollectedWhileTheCollectorIsFreedAreFreedAtOnce) {
  // A fresh process: the collector's thread of this one would not exist in
  // a forked copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, as its counters are not visible here. 50 owners hand
  // over 50 parts while they are being freed, and one more part is collected after FreeInstance,
  // which makes 51.
  EXPECT_EXIT(
      {
        TGarbageCollector::SetActive(true);
        for (int i = 0; i < 50; ++i) TGarbageCollector::Collect(new TOwnerOfParts);
        TGarbageCollector::FreeInstance();
        TGarbageCollector::Collect(new TOwnerOfParts::TPart);
        std::exit(TOwnerOfParts::sPartsFreed == 51 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vc
