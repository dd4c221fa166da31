/*
 * Checks that TOwnedList deletes each object it owns exactly once, at the expected moment and in
 * the expected order. The tracked objects write their id to a log when destroyed, so comparing the
 * log with the ids still in the list shows both what went and what stayed. Inner blocks end the
 * lists' lives before the last comparison, which makes the list destructor part of the test.
 */
#include "layout/otlf_owned_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace vc {
namespace {

// Notes its id in a log when it goes.
struct TTracked {
  // The log is held by address and written from the destructor, so it must outlive each tracked
  // object; the tests declare it outside the block that holds the lists.
  TTracked(int aId, std::vector<int>& aLog) : Id(aId), Log(&aLog) {}
  ~TTracked() { Log->push_back(Id); }
  int Id;
  std::vector<int>* Log;
};

using TList = TOwnedList<TTracked>;

void Fill(TList& aList, int aFirst, int aCount, std::vector<int>& aLog) {
  for (int i = aFirst; i < aFirst + aCount; ++i) aList.push_back(std::make_unique<TTracked>(i, aLog));
}

std::vector<int> Ids(const TList& aList) {
  std::vector<int> ids;
  for (const auto& item : aList) ids.push_back(item->Id);
  return ids;
}

TEST(OwnedList, RemovingDeletesExactlyTheRemovedAndKeepsTheOrder) {
  // Remove is a plain function pointer, so the lambdas in the table can capture nothing and work
  // only on the list they are given.
  struct TCase {
    const char* Name;
    int Count;
    void (*Remove)(TList&);
    std::vector<int> Kept;
    std::vector<int> Deleted;  // in the order they went
  };
  const TCase cases[] = {
      {"odd ids of five", 5, [](TList& l) { l.EraseIf([](const auto& i) { return i->Id % 2 == 1; }); },
       {0, 2, 4}, {1, 3}},
      {"all of one (in place)", 1, [](TList& l) { l.EraseIf([](const auto&) { return true; }); }, {}, {0}},
      {"none of three", 3, [](TList& l) { l.EraseIf([](const auto&) { return false; }); }, {0, 1, 2}, {}},
      {"a middle range", 5, [](TList& l) { l.erase(l.begin() + 1, l.begin() + 3); }, {0, 3, 4}, {1, 2}},
      {"the first", 3, [](TList& l) { l.erase(l.begin()); }, {1, 2}, {0}},
      {"the last", 3, [](TList& l) { l.pop_back(); }, {0, 1}, {2}},
      {"everything", 4, [](TList& l) { l.clear(); }, {}, {0, 1, 2, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<int> log;
    {
      TList list;
      Fill(list, 0, c.Count, log);
      c.Remove(list);
      EXPECT_EQ(log, c.Deleted);
      EXPECT_EQ(Ids(list), c.Kept);
      // Emptied here so that the check after the block sees only what the list destructor deletes.
      // For the odd ids case that is 0, 2, 4.
      log.clear();
    }
    EXPECT_EQ(log, c.Kept);  // the rest go with the list, first to last
  }
}

TEST(OwnedList, MovingAndAppendingHandOwnershipOver) {
  for (const int sourceCount : {1, 3}) {  // the pointer in place, and on the heap
    SCOPED_TRACE(sourceCount);
    std::vector<int> log;
    {
      TList source, target;
      Fill(source, 10, sourceCount, log);
      Fill(target, 0, 2, log);
      // The raw address is kept to show that the move hands over the very same object; an equal id
      // alone would not rule out a new one.
      const TTracked* first = source.front().get();
      target = std::move(source);
      // Move assignment must delete the old contents of the target at once, and none of the
      // source's objects.
      EXPECT_EQ(log, (std::vector<int>{0, 1}));  // the target's own objects
      EXPECT_TRUE(source.empty());
      EXPECT_EQ(target.front().get(), first);
      log.clear();

      TList more;
      Fill(more, 20, 2, log);
      target.Append(std::move(more));
      EXPECT_TRUE(more.empty());
      EXPECT_EQ(target.size(), size_t(sourceCount) + 2);
      EXPECT_EQ(target.back()->Id, 21);
      TList moved(std::move(target));
      EXPECT_TRUE(target.empty());
      EXPECT_EQ(moved.size(), size_t(sourceCount) + 2);
    }
    std::vector<int> expected;
    for (int i = 0; i < sourceCount; ++i) expected.push_back(10 + i);
    expected.push_back(20);
    expected.push_back(21);
    // With a sourceCount of 3 this is 10, 11, 12, 20, 21. The emptied lists are destroyed too and
    // must add nothing to the log.
    EXPECT_EQ(log, expected);  // each object once
  }
}

}  // namespace
}  // namespace vc
