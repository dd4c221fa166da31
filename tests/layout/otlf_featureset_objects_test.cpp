/*
 * Exercises feature-set items and their owning, viewing and reference lists with small item
 * classes that count their own live instances. The fixture holds two feature sets, resets the
 * counter before a test and expects it back at 0 afterwards, so an ownership mistake shows even
 * where a test checks something else. Stream tests compare whole byte sequences built by hand,
 * then load them back or feed damaged ones to the loader. List tests follow one list through a
 * chain of edits, so their steps depend on the order they stand in.
 */
#include "layout/otlf_featureset_objects.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"

namespace vc {
namespace {

// Item classes of the tests: a family (TTestItem, TTestItemChild) and a
// sibling; every instance counts itself so that freeing can be checked.
int gLiveItems = 0;

// Adds two things to the abstract item: the count in gLiveItems, kept by constructor and
// destructor, and a count of Clear calls. Items on the stack and items made with new are counted
// alike, so totals in the list tests include both.
class TTestItem : public TAbstractFeatureSetObject {
public:
  explicit TTestItem(TOpenTypeFeatureSet* aSet, const std::string& aName = "") : TAbstractFeatureSetObject(aSet) {
    fName = aName;
    ++gLiveItems;
  }
  ~TTestItem() override { --gLiveItems; }
  int fClears = 0;
  // Counts the call and leaves name and comment alone, since the inherited Clear is not called.
  // Tests rely on this: after a load that stores no text, the old name and comment are still there
  // to be seen.
  void Clear() override { ++fClears; }
};

// Takes its constructor and its counting from TTestItem. It stands for the derived side of the
// class checks: a child may be assigned by reference to a TTestItem, but a TTestItem not to a
// child.
class TTestItemChild : public TTestItem {
public:
  using TTestItem::TTestItem;
};

// Shares just the abstract base with TTestItem, so assigning one to a TTestItem must fail. It does
// not touch gLiveItems and so never changes an expected total.
class TTestSibling : public TAbstractFeatureSetObject {
public:
  using TAbstractFeatureSetObject::TAbstractFeatureSetObject;
};

// User data whose lifetime can be observed: the caller's counter goes up on construction and down
// on destruction. The counter is held by reference, so it must be declared before the item that
// owns the object and outlive it.
class TTracked : public TObjectEx {
public:
  explicit TTracked(int& aLive) : fLive(aLive) { ++fLive; }
  ~TTracked() override { --fLive; }

private:
  int& fLive;
};

using TItemList = TFeatureSetObjectList<TTestItem>;
using TItemRefs = TFeatureSetReferenceList<TTestItem>;

std::vector<uint8_t> Bytes(TMemoryStream& aStream) { return aStream.Bytes(); }

// Writes the values as four bytes with the lowest first: 3 gives 03 00 00 00 and -5 gives FB FF FF
// FF. The cast to unsigned before the shift keeps the bit pattern of negative values well defined.
std::vector<uint8_t> Int32Bytes(std::initializer_list<int32_t> aValues) {
  std::vector<uint8_t> out;
  for (int32_t v : aValues)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return out;
}

// Turns an empty place into "<nil>" instead of following the null pointer, so lists with gaps can
// be compared as a whole.
std::vector<std::string> Names(const TItemList& aList) {
  std::vector<std::string> names;
  for (const TTestItem* item : aList) names.push_back(item ? item->Name() : "<nil>");
  return names;
}

class FeatureSetObjects : public ::testing::Test {
protected:
  void SetUp() override { gLiveItems = 0; }
  // Runs after the locals of the test body are destroyed, which is why 0 is the right count even
  // for items on the stack. A positive rest means a leak, a negative one a destructor that ran too
  // often.
  void TearDown() override { EXPECT_EQ(gLiveItems, 0) << "items leaked or freed twice"; }

  // Items keep a pointer to their set, so the sets are fixture members and outlive what a test
  // body creates. The second set supplies items that are foreign to the first.
  TOpenTypeFeatureSet fSet{nullptr};
  TOpenTypeFeatureSet fOtherSet{nullptr};
};

// ---- items -------------------------------------------------------------------

TEST_F(FeatureSetObjects, NewItemIsEmptyAndBelongsToItsSet) {
  TTestItem item(&fSet);
  EXPECT_EQ(item.FeatureSet(), &fSet);
  EXPECT_EQ(item.Name(), "");
  EXPECT_EQ(item.Comment(), "");
  EXPECT_EQ(item.Id234(), 0);
  EXPECT_EQ(item.RefCount(), 0);
  // The state of a new item is empty, yet the item itself does not report Empty().
  EXPECT_TRUE(item.State().Empty());
  EXPECT_FALSE(item.Empty());
  item.SetName("liga1");
  EXPECT_EQ(item.DisplayName(), "liga1");
  EXPECT_EQ(item.DisplayNameEx(), "liga1");
  item.Reference();
  item.Reference();
  EXPECT_EQ(item.RefCount(), 2);
  // Resets the count in one step, from 2 to 0, and does not merely take back one reference.
  item.ClearReferences();
  EXPECT_EQ(item.RefCount(), 0);
}

TEST_F(FeatureSetObjects, ItemsLogUnderTheFeatureSetTag) {
  // Static storage lets the hook below use the vector without a capture. It also outlives the
  // test, so it is cleared first in case the test is repeated in the same process.
  static std::vector<std::string> registered;
  registered.clear();
  SetLogCollectorHooks([](const std::string& aName) {
    registered.push_back(aName);
    // The name is already stored when the size is read, so the first registration returns 40 + 1 =
    // 41, the tag expected below.
    return 40 + static_cast<int>(registered.size());
  }, nullptr);
  TTestItem item(&fSet);
  const int tag = item.GetLogTag();
  // The hooks are removed before the first assertion, because a failing ASSERT leaves the function
  // at once and would otherwise leave them installed for later tests.
  SetLogCollectorHooks(nullptr, nullptr);
  ASSERT_EQ(registered, std::vector<std::string>{"DBG:FeatureSet"});
  EXPECT_EQ(tag, 41);
}

TEST_F(FeatureSetObjects, UserDataIsOwnedByTheItem) {
  int live = 0;
  {
    TTestItem item(&fSet);
    item.SetUserData(std::make_unique<TTracked>(live));
    // The second object is built while the first is still held, so the counter passes through 2
    // before the replacement brings it down to 1.
    item.SetUserData(std::make_unique<TTracked>(live));
    EXPECT_EQ(live, 1) << "replacing the user data frees the old one";
    EXPECT_NE(item.UserData(), nullptr);
  }
  EXPECT_EQ(live, 0);
}

// User data and comment are kept together apart from the item: setting,
// replacing or emptying one leaves the other as it was, and an emptied
// comment copies, streams and reads back as one never set.
TEST_F(FeatureSetObjects, UserDataAndCommentAreIndependent) {
  int live = 0;
  TTestItem item(&fSet, "item");
  item.SetUserData(std::make_unique<TTracked>(live));
  item.SetComment("note");
  item.SetUserData(nullptr);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(item.UserData(), nullptr);
  EXPECT_EQ(item.Comment(), "note");
  item.SetUserData(std::make_unique<TTracked>(live));
  item.SetComment("");
  EXPECT_EQ(item.Comment(), "");
  EXPECT_NE(item.UserData(), nullptr);

  // Has the same name as the other item and a comment that was never touched, so a difference
  // between the two streams could come just from the emptied comment.
  TTestItem never(&fSet, "item");
  TMemoryStream emptied, unset;
  item.SaveToProjectStreamVL14(emptied);
  never.SaveToProjectStreamVL14(unset);
  EXPECT_EQ(Bytes(emptied), Bytes(unset));

  // Copies in both directions: an empty comment replaces a set one.
  struct Case {
    const char* before;
    const char* source;
  };
  // Covers the four pairs of empty and set comments. In "old" <- "" all three ways of copying must
  // end with an empty comment; a copy that skipped empty sources would leave "old".
  for (const Case& c : {Case{"", ""}, Case{"", "new"}, Case{"old", ""}, Case{"old", "new"}}) {
    SCOPED_TRACE(std::string(c.before) + "<-" + c.source);
    TTestItem source(&fSet, "src");
    source.SetComment(c.source);
    TTestItem assigned(&fSet, "a"), byRef(&fSet, "b"), vl14(&fSet, "c");
    for (TTestItem* dest : {&assigned, &byRef, &vl14}) dest->SetComment(c.before);
    assigned.Assign(&source);
    byRef.AssignByRef(&source);
    vl14.AssignVL14(source);
    for (TTestItem* dest : {&assigned, &byRef, &vl14}) EXPECT_EQ(dest->Comment(), c.source);
  }
}

TEST_F(FeatureSetObjects, ForceValidNameKeepsPostScriptCharacters) {
  TTestItem item(&fSet, "a b(c)\xC3\xA9/d_1");
  item.ForceValidName();
  EXPECT_EQ(item.Name(), ValidPostScriptName("a b(c)\xC3\xA9/d_1"));
  for (char c : item.Name()) {
    // Where char is signed, the bytes of the accented letter are negative and fail this lower
    // bound; where it is unsigned, they fail the upper one. Both bounds are therefore needed to
    // show that such bytes are gone.
    EXPECT_GE(c, 33);
    EXPECT_LE(c, 126);
    EXPECT_EQ(std::string("[](){}<>/%").find(c), std::string::npos) << c;
  }
  EXPECT_NE(item.Name().find("d_1"), std::string::npos);
}

// An item is stored as its name and then its comment, both as a 32-bit count of UTF-16 code units
// followed by the units, low byte first. "ab" without a comment gives 02 00 00 00, 61 00 62 00, 00
// 00 00 00.
TEST_F(FeatureSetObjects, ProjectStreamBytes) {
  struct Case {
    const char* name;
    const char* comment;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"", "", Int32Bytes({0, 0})},
      {"ab", "", [] {
         auto b = Int32Bytes({2});
         b.insert(b.end(), {'a', 0, 'b', 0});
         auto z = Int32Bytes({0});
         b.insert(b.end(), z.begin(), z.end());
         return b;
       }()},
      // U+00E9 is one code unit, U+1F600 a surrogate pair.
      {"", "\xC3\xA9\xF0\x9F\x98\x80", [] {
         // The count is in code units, not characters or UTF-8 bytes: one for U+00E9 and two for
         // U+1F600 (D83D DE00) make 3, although the source text has six bytes.
         auto b = Int32Bytes({0, 3});
         b.insert(b.end(), {0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE});
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string("/") + c.comment);
    TTestItem item(&fSet, c.name);
    item.SetComment(c.comment);
    TMemoryStream stream;
    item.SaveToProjectStreamVL14(stream);
    EXPECT_EQ(Bytes(stream), c.bytes);

    TTestItem back(&fSet, "old name");
    back.SetComment("old comment");
    stream.SetPosition(0);
    back.LoadFromProjectStreamVL13(stream, 13);
    EXPECT_EQ(back.fClears, 1);
    // The load must stop exactly at the end of the item, since in a list stream the next item
    // follows without a separator.
    EXPECT_EQ(stream.Position(), stream.Size());
    // An empty text is stored as the count 0, which keeps the text read into.
    EXPECT_EQ(back.Name(), *c.name ? c.name : "old name");
    EXPECT_EQ(back.Comment(), *c.comment ? c.comment : "old comment");
  }
}

// Separates lengths that count as empty (negative ones) from lengths the stream cannot satisfy,
// which raise. INT_MAX code units would need 4294967294 bytes, more than a signed 32-bit size can
// hold.
TEST_F(FeatureSetObjects, DamagedNameHeaders) {
  auto withText = [](std::vector<uint8_t> aBytes, std::initializer_list<uint8_t> aText) {
    aBytes.insert(aBytes.end(), aText);
    return aBytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool raises;
    const char* name;  // after a load that does not raise
  };
  const Case cases[] = {
      {"negative lengths read nothing", Int32Bytes({-5, INT_MIN}), false, "keep"},
      {"huge name length", Int32Bytes({INT_MAX, 0}), true, nullptr},
      {"name longer than the stream", withText(Int32Bytes({3}), {'a', 0, 'b', 0}), true, nullptr},
      {"odd byte of a code unit", withText(Int32Bytes({1}), {'a'}), true, nullptr},
      {"missing comment length", withText(Int32Bytes({1}), {'z', 0}), true, nullptr},
      {"huge comment length", withText(Int32Bytes({1}), {'z', 0, 0xFF, 0xFF, 0xFF, 0x7F}), true, nullptr},
      {"empty stream", {}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestItem item(&fSet, "keep");
    item.SetComment("comment");
    TBytesStream stream(c.bytes);
    if (c.raises) {
      EXPECT_THROW(item.LoadFromProjectStreamVL13(stream, 13), EReadException);
      // Holds even where a complete name "z" precedes a bad comment length: neither text may be
      // stored until both have been read.
      EXPECT_EQ(item.Name(), "keep") << "a failed read keeps the name";
    } else {
      item.LoadFromProjectStreamVL13(stream, 13);
      EXPECT_EQ(item.Name(), c.name);
    }
    EXPECT_EQ(item.Comment(), "comment");
  }
}

TEST_F(FeatureSetObjects, AssignCopiesNameAndComment) {
  // The source lives in the other set. Assign accepts that and leaves the target in its own set,
  // while AssignByRef refuses it in the next test.
  TTestItem source(&fOtherSet, "src");
  source.SetComment("note");
  TTestItem dest(&fSet, "dst");
  dest.Assign(&source);
  EXPECT_EQ(dest.Name(), "src");
  EXPECT_EQ(dest.Comment(), "note");
  EXPECT_EQ(dest.FeatureSet(), &fSet);

  TTestItem vl14(&fSet, "x");
  vl14.AssignVL14(source);
  EXPECT_EQ(vl14.fClears, 1);
  EXPECT_EQ(vl14.Name(), "src");
  EXPECT_EQ(vl14.Comment(), "note");
}

TEST_F(FeatureSetObjects, AssignAndAssignByRefChecks) {
  TTestItem item(&fSet, "item");
  TTestItemChild child(&fSet, "child");
  TTestItemChild otherChild(&fSet, "other child");
  TTestSibling sibling(&fSet);
  TTestItem foreign(&fOtherSet, "foreign");
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;  // nullptr: succeeds
  };
  // The lambdas run later, in table order, on shared items. The two succeeding cases come last:
  // item takes the name "child" first, then child becomes "other child", and the checks after the
  // loop expect this order.
  const Case cases[] = {
      {"Assign nil", [&] { item.Assign(nullptr); }, "Cannot assign \"nil\" to \"TTestItem\""},
      {"AssignByRef nil", [&] { child.AssignByRef(nullptr); }, "Cannot assign \"nil\" to \"TTestItemChild\""},
      {"sibling class", [&] { item.AssignByRef(&sibling); }, "Cannot assign \"TTestSibling\" to \"TTestItem\""},
      {"base into derived", [&] { child.AssignByRef(&item); }, "Cannot assign \"TTestItem\" to \"TTestItemChild\""},
      {"other feature set", [&] { item.AssignByRef(&foreign); },
       "Cannot assign \"TTestItem\" by reference to \"TTestItem\" because they are not part of the same "
       "featureset!"},
      // The class check comes before the set check.
      {"sibling of another set", [&] {
         TTestSibling far(&fOtherSet);
         item.AssignByRef(&far);
       }, "Cannot assign \"TTestSibling\" to \"TTestItem\""},
      {"derived into base", [&] { item.AssignByRef(&child); }, nullptr},
      {"same class", [&] { child.AssignByRef(&otherChild); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = item.Name();
    if (!c.message) {
      EXPECT_NO_THROW(c.run());
      continue;
    }
    try {
      c.run();
      ADD_FAILURE() << "no exception";
    } catch (const EFeatureSetException&) {
      // Handlers are tried in order, so an EFeatureSetException ends here as a failure and never
      // reaches the message comparison below.
      ADD_FAILURE() << "items raise the base exception class";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(item.Name(), before);
  }
  EXPECT_EQ(item.Name(), "child");
  EXPECT_EQ(child.Name(), "other child");
}

// ---- lists -------------------------------------------------------------------

TEST_F(FeatureSetObjects, OwningListFreesWhatLeavesIt) {
  // Trace of the edits: a to f, minus c and a, gives b d e f; B replaces b, and cutting to two
  // frees e and f, leaving B d.
  TItemList list(&fSet, true);
  EXPECT_EQ(list.FeatureSet(), &fSet);
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) list.Add(new TTestItem(&fSet, name));
  TTestItem* c = list[2];
  EXPECT_EQ(list.Remove(c), 2);
  EXPECT_EQ(gLiveItems, 5);
  TTestItem stranger(&fSet, "stranger");
  EXPECT_EQ(list.Remove(&stranger), -1);
  list.Delete(0);
  list.Put(0, new TTestItem(&fSet, "B"));
  list.Put(0, list[0]);  // replacing an item by itself keeps it
  list.SetCount(2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "d"}));
  EXPECT_EQ(gLiveItems, 3);  // two in the list and the stranger
  list.Insert(1, new TTestItem(&fSet, "x"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "x", "d"}));
  // The index is checked before the list takes the item. The stranger is on the stack, so an
  // owning list that kept or freed it would delete memory that did not come from new.
  EXPECT_THROW(list.Insert(5, &stranger), EListError);
  EXPECT_THROW(list.Delete(3), EListError);
  EXPECT_THROW(list.Get(-1), EListError);
  list.Clear();
  EXPECT_EQ(gLiveItems, 1);
}

TEST_F(FeatureSetObjects, ListThatDoesNotOwnFreesNothing) {
  TTestItem a(&fSet, "a"), b(&fSet, "b");
  {
    TItemList list(&fSet, false);
    list.Add(&a);
    list.Add(&b);
    // The same item may be held twice. Remove takes out the first occurrence, leaving b, a; Put
    // then makes it a, a without freeing b.
    list.Add(&a);
    EXPECT_EQ(list.IndexOf(&a), 0);
    EXPECT_EQ(list.Remove(&a), 0);
    list.Put(0, &a);
    list.SetCount(1);
    list.Clear();
    list.Add(&b);
  }
  EXPECT_EQ(gLiveItems, 2);
}

TEST_F(FeatureSetObjects, OwnershipSwitchesAtRunTime) {
  TItemList owner(&fSet, true);
  for (const char* name : {"a", "b", "c"}) owner.Add(new TTestItem(&fSet, name));
  {
    TItemList view(&fSet, true);
    view.Add(new TTestItem(&fSet, "own"));
    view.Add(owner[1]);  // shared with the owner: must survive the switch
    view.AssignItemsByRef(owner);
    EXPECT_FALSE(view.OwnsObjects());
    EXPECT_EQ(Names(view), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(gLiveItems, 3) << "only the item the source does not hold is freed";
    // Assigning a list to itself must not empty it before it is read.
    view.AssignItemsByRef(view);
    EXPECT_EQ(view.Count(), 3);
    view.Delete(0);
  }
  EXPECT_EQ(gLiveItems, 3);
  // An owning list handed over: the second list takes ownership.
  TItemList heir(&fSet, false);
  heir.AssignItemsByRef(owner);
  // Ownership is given up before Clear; in the other order the items would be freed while heir
  // still points to them. Heir then owns the three, frees b through Delete and the last two at the
  // end of the scope.
  owner.SetOwnsObjects(false);
  owner.Clear();
  heir.SetOwnsObjects(true);
  heir.Delete(1);
  EXPECT_EQ(gLiveItems, 2);
}

TEST_F(FeatureSetObjects, SizedAheadListsAndPack) {
  TItemList list(&fSet, true);
  list.Add(new TTestItem(&fSet, "a"));
  list.SetCount(4);
  list.Put(2, new TTestItem(&fSet, "c"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "<nil>", "c", "<nil>"}));
  // Walks skip the empty places.
  list.RebuildIds();
  list.ReferenceAll();
  EXPECT_EQ(list[2]->Id234(), 2);
  TMemoryStream stream;
  // One byte already in the stream makes the check sharper: a size of 1 after the exception shows
  // that not even the item count was written.
  stream.WriteBuffer("x", 1);
  EXPECT_THROW(list.SaveToProjectStream(stream), EWriteException);
  EXPECT_EQ(stream.Size(), 1) << "nothing written";
  list.Pack();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
  EXPECT_THROW(list.SetCount(-1), EListError);
}

TEST_F(FeatureSetObjects, IdsAndReferenceCounts) {
  TItemList owner(&fSet, true);
  for (const char* name : {"a", "b", "c"}) owner.Add(new TTestItem(&fSet, name));
  // A marker no position in this list of three could produce, so an unwanted renumbering by the
  // reference list would be noticed.
  for (TTestItem* item : owner) item->SetId234(77);
  TItemRefs refs(&fSet);
  refs.Add(owner[2]);
  refs.Add(owner[0]);
  refs.RebuildIds();
  EXPECT_EQ(owner[2]->Id234(), 77) << "a reference list never renumbers";
  owner.RebuildIds();
  EXPECT_EQ(owner[0]->Id234(), 0);
  EXPECT_EQ(owner[1]->Id234(), 1);
  EXPECT_EQ(owner[2]->Id234(), 2);
  owner.ReferenceAll();
  refs.ReferenceAll();
  refs.ReferenceAll();
  // One from the owner and two from the reference list. Clearing through refs then sets the count
  // to 0, dropping the owner's share too, while b, which refs does not hold, keeps its 1.
  EXPECT_EQ(owner[0]->RefCount(), 3);
  EXPECT_EQ(owner[1]->RefCount(), 1);
  refs.ClearReferences();
  EXPECT_EQ(owner[0]->RefCount(), 0);
  EXPECT_EQ(owner[1]->RefCount(), 1);
  owner.ClearReferences();
  EXPECT_EQ(owner[1]->RefCount(), 0);
}

TEST_F(FeatureSetObjects, ListStreams) {
  TItemList owner(&fSet, true);
  owner.Add(new TTestItem(&fSet, "a"));
  owner.Add(new TTestItem(&fSet));
  owner.Add(new TTestItem(&fSet, "c"));
  owner.RebuildIds();
  TMemoryStream items;
  owner.SaveToProjectStream(items);
  std::vector<uint8_t> expected = Int32Bytes({3, 1});
  expected.insert(expected.end(), {'a', 0});
  // These four are the comment length of a, both lengths of the unnamed item, and the name length
  // of c.
  for (int32_t v : {0, 0, 0, 1}) {
    const auto b = Int32Bytes({v});
    expected.insert(expected.end(), b.begin(), b.end());
  }
  expected.insert(expected.end(), {'c', 0, 0, 0, 0, 0});
  EXPECT_EQ(Bytes(items), expected);

  TItemRefs refs(&fSet);
  TMemoryStream none;
  refs.SaveToProjectStream(none);
  EXPECT_EQ(Bytes(none), Int32Bytes({0}));
  refs.Add(owner[2]);
  refs.Add(owner[0]);
  refs.Add(owner[2]);
  TMemoryStream ids;
  refs.SaveToProjectStream(ids);
  // A reference list stores its count and the ids of its items, repeats included, not the items
  // themselves. The ids must therefore be current, which the owner's RebuildIds above ensures.
  EXPECT_EQ(Bytes(ids), Int32Bytes({3, 2, 0, 2}));
  refs.SetCount(4);
  EXPECT_THROW(refs.SaveToProjectStream(ids), EWriteException);
  // The fourth, empty place makes the save fail before it writes, so the stream keeps its 4 * 4
  // bytes.
  EXPECT_EQ(ids.Size(), 16);
}

TEST_F(FeatureSetObjects, ReferenceListEditing) {
  TTestItem a(&fSet, "a"), b(&fSet, "b");
  TItemRefs refs(&fSet);
  EXPECT_FALSE(refs.OwnsObjects());
  refs.Add(&a);
  refs.Add(&b);
  refs.Add(&a);
  refs.Add(&a);
  // An item already present is not added again; its existing index is returned. For a, absent
  // after RemoveAll, the item is appended and its new index 1 comes back.
  EXPECT_EQ(refs.AddUnique(&b), 1);
  EXPECT_EQ(refs.Count(), 4);
  EXPECT_TRUE(refs.RemoveAll(&a));
  EXPECT_EQ(refs.Count(), 1);
  EXPECT_EQ(refs[0], &b);
  EXPECT_FALSE(refs.RemoveAll(&a));
  EXPECT_EQ(refs.AddUnique(&a), 1);
  for (int32_t index : {-1, 2, INT_MIN}) EXPECT_FALSE(refs.ValidIndex(index)) << index;
  for (int32_t index : {0, 1}) EXPECT_TRUE(refs.ValidIndex(index)) << index;
  refs.Clear();
  EXPECT_EQ(gLiveItems, 2);
}

}  // namespace
}  // namespace vc
