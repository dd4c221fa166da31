// Repeated items of the single and pair adjustment lists: RemoveDuplicates
// drops exactly the items stamped -1 and keeps the others in their order;
// after SortByGlyphIndex the first item of each key is the one that stays,
// also in long lists.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "layout/lookups/lookup_writer_fixture.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"

namespace vc {
namespace {

class RepeatsTest : public testing::LookupWriterTest {
public:
  using LookupWriterTest::Glyph;
  using LookupWriterTest::Set;
  using LookupWriterTest::SetValue;
};

// Both lists through one face: an item per glyph id (pairs: the second glyph
// is id + 1), its XAdvance telling it apart.
struct TSingles {
  explicit TSingles(RepeatsTest& aTest, TOpenTypeFeatureSet& aSet) : Test(aTest), List(&aSet, true) {}
  void Add(int aId, int aValue) {
    auto* item = new TGPOSSingle(List.FeatureSet(), Test.Glyph(aId));
    Test.SetValue(item->Layers(), aValue);
    List.Add(item);
  }
  int Value(int32_t aIndex) const { return List[aIndex]->Layers()[0].Value().XAdvance(); }
  RepeatsTest& Test;
  TGPOSSingleList List;
};

struct TPairs {
  explicit TPairs(RepeatsTest& aTest, TOpenTypeFeatureSet& aSet) : Test(aTest), List(&aSet, true) {}
  void Add(int aId, int aValue) {
    auto* pair = new TGPOSPair(List.FeatureSet(), Test.Glyph(aId), Test.Glyph(aId + 1));
    Test.SetValue(pair->LayersFirst(), aValue);
    List.Add(pair);
  }
  int Value(int32_t aIndex) const { return List[aIndex]->LayersFirst()[0].Value().XAdvance(); }
  RepeatsTest& Test;
  TGPOSPairList List;
};

template <class L>
std::vector<int> Values(const L& aList) {
  std::vector<int> values;
  for (int32_t i = 0; i < aList.List.Count(); ++i) values.push_back(aList.Value(i));
  return values;
}

// Items 1..6 stamped by the pattern ('x': -1), then RemoveDuplicates.
template <class L>
void StampedItemsLeave(RepeatsTest& aTest) {
  const std::vector<std::pair<std::string, std::vector<int>>> cases = {
      {"......", {1, 2, 3, 4, 5, 6}}, {"x.....", {2, 3, 4, 5, 6}}, {".....x", {1, 2, 3, 4, 5}},
      {"x.x.x.", {2, 4, 6}},          {".xx.xx", {1, 4}},          {"xxxxxx", {}},
  };
  for (const auto& [pattern, kept] : cases) {
    SCOPED_TRACE(pattern);
    L list(aTest, aTest.Set());
    for (int i = 0; i < 6; ++i) {
      list.Add(6 - i, i + 1);  // glyph ids fall: the order is the list's, not the glyphs'
      list.List[i]->SetItemIndex(pattern[size_t(i)] == 'x' ? -1 : i);
    }
    list.List.RemoveDuplicates();
    EXPECT_EQ(Values(list), kept);
  }
}

TEST_F(RepeatsTest, StampedItemsLeaveTheOthersKeepTheirOrder) {
  StampedItemsLeave<TSingles>(*this);
  StampedItemsLeave<TPairs>(*this);
}

// A long list in random order with many repeats: after numbering, sorting
// and RemoveDuplicates, one item per glyph id in ascending order, the one
// added first.
template <class L>
void FirstOfEachStays(RepeatsTest& aTest) {
  L list(aTest, aTest.Set());
  std::mt19937 random(7);
  std::map<int, int> first;  // glyph id -> value of its first item
  for (int i = 0; i < 20000; ++i) {
    const int id = 1 + static_cast<int>(random() % 998);
    list.Add(id, i % 30000);
    first.emplace(id, i % 30000);
  }
  list.List.NumberItems();
  list.List.SortByGlyphIndex();
  list.List.RemoveDuplicates();
  std::vector<int> expected;
  for (const auto& [id, value] : first) expected.push_back(value);
  EXPECT_EQ(Values(list), expected);
}

TEST_F(RepeatsTest, AfterSortingTheFirstOfEachGlyphStays) {
  MakeFont(1000);
  FirstOfEachStays<TSingles>(*this);
  FirstOfEachStays<TPairs>(*this);
}

}  // namespace
}  // namespace vc
