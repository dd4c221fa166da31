#include "featurelang/framework/lists_linkedlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "featurelang/framework/tokenizer.h"
#include "support/test_language.h"

namespace vc {
namespace {

// An item that reports its own deletion.
class TItem : public TLinkedListItem {
public:
  TItem(int aId, std::vector<int>* aDeleted = nullptr) : Id(aId), fDeleted(aDeleted) {}
  ~TItem() override {
    if (fDeleted) fDeleted->push_back(Id);
  }
  int Id;

private:
  std::vector<int>* fDeleted;
};

using TList = TLinkedList<TItem>;

// The ids first to last, after checking that the links agree with the count
// in both directions and that every item names the list as its parent.
std::string Order(const TList& aList) {
  std::string forward, backward;
  int n = 0;
  for (const TItem* i = aList.First(); i; i = TList::NextOf(i), ++n) {
    EXPECT_EQ(i->Parent(), &aList);
    forward += (forward.empty() ? "" : " ") + std::to_string(i->Id);
  }
  for (const TItem* i = aList.Last(); i; i = TList::PrevOf(i))
    backward = std::to_string(i->Id) + (backward.empty() ? "" : " ") + backward;
  EXPECT_EQ(n, aList.Count());
  EXPECT_EQ(forward, backward);
  if (aList.First()) {
    EXPECT_EQ(aList.First()->Prev(), nullptr);
  }
  if (aList.Last()) {
    EXPECT_EQ(aList.Last()->Next(), nullptr);
  }
  EXPECT_EQ(aList.First() == nullptr, aList.Count() == 0);
  return forward;
}

void Fill(TList& aList, std::initializer_list<int> aIds, std::vector<int>* aDeleted = nullptr) {
  for (int id : aIds) aList.Add(new TItem(id, aDeleted));
}

TItem* Find(TList& aList, int aId) {
  for (TItem* i : aList)
    if (i->Id == aId) return i;
  return nullptr;
}

struct TListCase {
  const char* Name;
  std::function<void(TList& a, TList& b)> Operation;
  const char* A;  // expected order of list a (built from 1 2 3)
  const char* B;  // expected order of list b (built from 7 8)
};

TEST(LinkedList, OperationsKeepBothListsConsistent) {
  const std::vector<TListCase> cases = {
      {"add moves an item from the other list", [](TList& a, TList& b) { b.Add(Find(a, 2)); }, "1 3", "7 8 2"},
      {"add moves the first item", [](TList& a, TList& b) { b.Add(Find(a, 1)); }, "2 3", "7 8 1"},
      {"add moves the last item", [](TList& a, TList& b) { b.Push(Find(a, 3)); }, "1 2", "7 8 3"},
      {"add of an own item moves it to the end", [](TList& a, TList&) { a.Add(Find(a, 1)); }, "2 3 1", "7 8"},
      {"insert puts first", [](TList& a, TList& b) { a.Insert(Find(b, 8)); }, "8 1 2 3", "7"},
      {"insert into an empty list", [](TList&, TList& b) {
         TList e;
         e.Insert(Find(b, 7));
         EXPECT_EQ(Order(e), "7");
         b.Add(e.Shift().release());
       }, "1 2 3", "8 7"},
      {"add after null puts first", [](TList& a, TList& b) { a.AddAfter(nullptr, Find(b, 7)); }, "7 1 2 3", "8"},
      {"add after the last item makes it last", [](TList& a, TList& b) { a.AddAfter(Find(a, 3), Find(b, 7)); },
       "1 2 3 7", "8"},
      {"add after a middle item", [](TList& a, TList& b) { a.AddAfter(Find(a, 1), Find(b, 8)); }, "1 8 2 3", "7"},
      {"add after itself changes nothing", [](TList& a, TList&) { a.AddAfter(Find(a, 2), Find(a, 2)); }, "1 2 3",
       "7 8"},
      {"add after within the list", [](TList& a, TList&) { a.AddAfter(Find(a, 3), Find(a, 1)); }, "2 3 1", "7 8"},
      {"pop takes the last", [](TList& a, TList& b) { b.Add(a.Pop()); }, "1 2", "7 8 3"},
      {"shift takes the first", [](TList& a, TList& b) { b.Add(a.Shift()); }, "2 3", "7 8 1"},
      {"unlink of a middle item", [](TList& a, TList&) { delete Find(a, 2); }, "1 3", "7 8"},
      {"deleting the only item of a list", [](TList& a, TList& b) {
         TList one;
         one.Add(Find(b, 7));
         delete one.First();
         EXPECT_EQ(Order(one), "");
         (void)a;
       }, "1 2 3", "8"},
  };
  for (const TListCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TList a;
    Fill(a, {1, 2, 3});
    TList b;
    Fill(b, {7, 8});
    c.Operation(a, b);
    EXPECT_EQ(Order(a), c.A);
    EXPECT_EQ(Order(b), c.B);
  }
}

TEST(LinkedList, PopShiftPeekOnEmptyAndOneItemLists) {
  TList empty;
  EXPECT_EQ(empty.Pop(), nullptr);
  EXPECT_EQ(empty.Shift(), nullptr);
  EXPECT_EQ(empty.Peek(), nullptr);
  TList one;
    Fill(one, {5});
  EXPECT_EQ(one.Peek()->Id, 5);
  EXPECT_EQ(Order(one), "5");
  std::unique_ptr<TItem> popped = one.Pop();
  ASSERT_NE(popped, nullptr);
  EXPECT_EQ(popped->Parent(), nullptr);
  EXPECT_EQ(popped->Next(), nullptr);
  EXPECT_EQ(Order(one), "");
  one.Add(std::move(popped));
  EXPECT_EQ(one.Shift()->Id, 5);
  EXPECT_EQ(one.Count(), 0);
}

TEST(LinkedList, GetItemWalksFromTheRememberedPlaceAndForgetsItOnShifts) {
  TList l;
    Fill(l, {10, 11, 12, 13, 14});
  const std::vector<int> order = {0, 4, 2, 3, 1, 1, 0, 4};
  for (int i : order) EXPECT_EQ(l.GetItem(i)->Id, 10 + i) << i;
  // An insert at the front shifts every position.
  l.GetItem(3);
  l.Insert(new TItem(9));
  for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.GetItem(i)->Id, 9 + i);
  // So do an item leaving and an AddAfter before the end.
  l.GetItem(4);
  delete Find(l, 11);
  EXPECT_EQ(l.GetItem(4)->Id, 14);
  l.GetItem(3);
  l.AddAfter(Find(l, 9), new TItem(100));
  EXPECT_EQ(l.GetItem(3)->Id, 12);
  EXPECT_EQ(l.GetItem(1)->Id, 100);
  // Appending shifts nothing.
  l.GetItem(2);
  l.Add(new TItem(200));
  EXPECT_EQ(l.GetItem(2)->Id, 10);
  EXPECT_EQ(l.GetItem(l.Count() - 1)->Id, 200);
}

TEST(LinkedList, GetItemOutOfBoundsRaisesWithTheIndexInQuotes) {
  TList l;
    Fill(l, {1, 2, 3});
  for (int bad : {3, -1, 1000}) {
    try {
      l.GetItem(bad);
      ADD_FAILURE() << bad;
    } catch (const ELinkedListException& e) {
      EXPECT_EQ(e.Message(), "GetItem: List index out of bounds \"" + std::to_string(bad) + "\"");
    }
  }
  TList empty;
  EXPECT_THROW(empty.GetItem(0), ELinkedListException);
}

TEST(LinkedList, AddAfterAnItemOfAnotherListRaisesAndChangesNothing) {
  TList a;
    Fill(a, {1, 2});
  TList b;
    Fill(b, {7});
  auto* loose = new TItem(9);
  EXPECT_THROW(a.AddAfter(Find(b, 7), loose), ELinkedListException);
  EXPECT_EQ(Order(a), "1 2");
  EXPECT_EQ(Order(b), "7");
  EXPECT_EQ(loose->Parent(), nullptr);
  delete loose;
}

TEST(LinkedList, ClearAndDestructionDeleteEveryItemOnce) {
  std::vector<int> deleted;
  {
    TList l;
    Fill(l, {1, 2, 3}, &deleted);
    l.Clear();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Order(l), "");
    l.Add(new TItem(4, &deleted));
    l.Add(new TItem(5, &deleted));
    // An item moved away is deleted by its new list only.
    TList other;
    other.Add(Find(l, 4));
    deleted.clear();
  }
  EXPECT_EQ(deleted.size(), 2u);
}

TEST(TokenList, DeletingALinkedTokenUnlinksItAndDumpJoinsLines) {
  TTokenList<test::TTestToken> tokens;
  EXPECT_EQ(tokens.DumpToString(), "");
  for (int i = 1; i <= 3; ++i) tokens.Add(std::make_unique<test::TTestToken>(i, 2))->Set(test::TTestTokenType::ttIdentifier, "t" + std::to_string(i));
  delete TTokenList<test::TTestToken>::NextOf(tokens.First());
  EXPECT_EQ(tokens.Count(), 2);
  EXPECT_EQ(tokens.DumpToString(), "[1:2] [Identifier] [t1]\r\n[3:2] [Identifier] [t3]\r\n");
}

}  // namespace
}  // namespace vc
