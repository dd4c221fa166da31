/*
 * Checks the locked list in three ways: a table of single operations, the behaviour of its lock
 * across threads, and parallel adds. The table test runs each operation on a fresh list of 10, 20,
 * 30 and compares the result, the remaining items and the notifications. TRecordingList supplies
 * those notifications by overriding Notify.
 */
#include "runtime/lists_threadlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vc::lists {
namespace {

// Records the change notifications of the inner list.
class TRecordingList : public TThreadList<int> {
public:
  std::vector<std::string> fEvents;

protected:
  void Notify(const int& aItem, TThreadListNotification aAction) override {
    // Indexed by the numeric value of the action, so the names must stay in the order of the
    // enumeration.
    static const char* const kNames[] = {"added", "extracted", "deleted"};
    fEvents.push_back(std::string(kNames[static_cast<int>(aAction)]) + " " + std::to_string(aItem));
  }
};

std::vector<int> Contents(TRecordingList& aList) {
  std::vector<int> items;
  for (int32_t i = 0; i < aList.Count(); ++i) items.push_back(aList.Items(i));
  return items;
}

// One row of the table. Operations without a result return 0, and fResult is not looked at when
// fRaises is set.
struct TCase {
  const char* fName;
  std::function<int(TRecordingList&)> fOperation;  // its result
  int fResult;
  std::vector<int> fAfter;
  std::vector<std::string> fEvents;  // notifications of the operation
  bool fRaises;
};

TEST(ThreadList, OperationsOnTheListOf10_20_30) {
  // Remove gives the former index or -1, while Extract gives the item itself and reports it as
  // extracted rather than deleted. Clear deletes from the back, and sorting or overwriting an item
  // notifies nobody.
  const std::vector<TCase> cases = {
      {"Add appends", [](auto& l) { return l.Add(40); }, 3, {10, 20, 30, 40}, {"added 40"}, false},
      {"Add of a present item", [](auto& l) { return l.Add(20); }, 3, {10, 20, 30, 20}, {"added 20"}, false},
      {"AddUnique of a present item", [](auto& l) { return l.AddUnique(20); }, 1, {10, 20, 30}, {}, false},
      {"AddUnique of a new item", [](auto& l) { return l.AddUnique(5); }, 3, {10, 20, 30, 5}, {"added 5"}, false},
      {"Insert at the front", [](auto& l) { l.Insert(0, 1); return 0; }, 0, {1, 10, 20, 30}, {"added 1"}, false},
      {"Insert at the end", [](auto& l) { l.Insert(3, 1); return 0; }, 0, {10, 20, 30, 1}, {"added 1"}, false},
      {"Insert past the end", [](auto& l) { l.Insert(4, 1); return 0; }, 0, {10, 20, 30}, {}, true},
      {"Extract", [](auto& l) { return l.Extract(1); }, 20, {10, 30}, {"extracted 20"}, false},
      {"Extract a bad index", [](auto& l) { return l.Extract(3); }, 0, {10, 20, 30}, {}, true},
      {"Remove a present item", [](auto& l) { return l.Remove(30); }, 2, {10, 20}, {"deleted 30"}, false},
      {"Remove an absent item", [](auto& l) { return l.Remove(99); }, -1, {10, 20, 30}, {}, false},
      {"Delete", [](auto& l) { l.Delete(0); return 0; }, 0, {20, 30}, {"deleted 10"}, false},
      {"Delete a negative index", [](auto& l) { l.Delete(-1); return 0; }, 0, {10, 20, 30}, {}, true},
      {"Clear", [](auto& l) { l.Clear(); return l.Count(); }, 0, {}, {"deleted 30", "deleted 20", "deleted 10"}, false},
      {"First", [](auto& l) { return l.First(); }, 10, {10, 20, 30}, {}, false},
      {"IndexOf", [](auto& l) { return l.IndexOf(30); }, 2, {10, 20, 30}, {}, false},
      {"IndexOf an absent item", [](auto& l) { return l.IndexOf(31); }, -1, {10, 20, 30}, {}, false},
      {"Sort descending", [](auto& l) { l.Sort([](int a, int b) { return a > b; }); return 0; }, 0, {30, 20, 10}, {}, false},
      {"Items write", [](auto& l) { l.SetItems(1, 21); return l.Items(1); }, 21, {10, 21, 30}, {}, false},
      {"Items read of a bad index", [](auto& l) { return l.Items(3); }, 0, {10, 20, 30}, {}, true},
      {"Count", [](auto& l) { return l.Count(); }, 3, {10, 20, 30}, {}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fName);
    TRecordingList list;
    for (int v : {10, 20, 30}) list.Add(v);
    // Drops the three events of the setup, leaving those of the operation under test.
    list.fEvents.clear();
    if (c.fRaises) {
      EXPECT_THROW(c.fOperation(list), EListError);
    } else {
      EXPECT_EQ(c.fOperation(list), c.fResult);
    }
    // Also checked after a raised error: a refused operation must leave the items untouched and
    // send no notification.
    EXPECT_EQ(Contents(list), c.fAfter);
    EXPECT_EQ(list.fEvents, c.fEvents);
  }
  TRecordingList empty;
  EXPECT_THROW(empty.First(), EListError);
}

TEST(ThreadList, TheLockIsReentrantForItsHolderAndKeepsOthersOut) {
  TThreadList<int> list;
  list.Acquire();
  EXPECT_TRUE(list.TryAcquire());  // the holder enters again
  list.Add(1);                     // a locked operation inside the held lock
  // Starts as true, so the false expected below can come only from the other thread's failed
  // attempt.
  bool otherGotIt = true;
  std::thread other([&] { otherGotIt = list.TryAcquire(); });
  // Joining first makes the plain bool readable here without a data race.
  other.join();
  EXPECT_FALSE(otherGotIt);
  // Acquire and TryAcquire both entered the lock, so it takes two releases before another thread
  // can get in.
  list.Release();
  list.Release();
  std::thread after([&] {
    otherGotIt = list.TryAcquire();
    // The lock belongs to the thread that took it, so that thread has to give it back before it
    // ends.
    if (otherGotIt) list.Release();
  });
  after.join();
  EXPECT_TRUE(otherGotIt);
}

TEST(ThreadList, ConcurrentAddsLoseNothing) {
  TThreadList<int> list;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&list, t] {
      // Each thread adds from its own range, 0 to 1999 or 10000 to 11999 and so on, so no value is
      // a duplicate and 4 * 2000 = 8000 must remain.
      for (int i = 0; i < 2000; ++i) list.AddUnique(t * 10000 + i);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(list.Count(), 8000);
}

}  // namespace
}  // namespace vc::lists
