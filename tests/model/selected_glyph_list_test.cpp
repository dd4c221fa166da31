// The glyph selection set: ordered insertion, idempotent changes,
// exclusion, trimming, and the stream form with unsorted and repeated
// stored indexes.

#include "model/selected_glyph_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "fontdata/font_stream_helpers.h"

namespace vc {
namespace {

std::vector<int32_t> Items(const TSelectedGlyphList& aList) {
  std::vector<int32_t> items;
  for (int32_t i = 0; i < aList.Count(); ++i) items.push_back(aList.Items(i));
  return items;
}

std::vector<uint8_t> Stored(std::initializer_list<int32_t> aValues, int32_t aCount) {
  TMemoryStream s;
  WriteInt32(s, aCount);
  for (int32_t v : aValues) WriteInt32(s, v);
  return s.Bytes();
}

TEST(SelectedGlyphList, SelectionChangesKeepTheSetAscending) {
  TSelectedGlyphList list;
  for (int32_t g : {5, 3, 9}) list.SetSelected(g, true);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 5, 9}));
  list.SetSelected(5, true);
  list.SetSelected(4, false);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 5, 9}));
  EXPECT_TRUE(list.GetSelected(9));
  EXPECT_FALSE(list.GetSelected(4));

  TSelectedGlyphList other;
  other.SetSelected(3, true);
  other.SetSelected(4, true);
  list.Exclude(other);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{5, 9}));
  list.Exclude(list);
  EXPECT_EQ(list.Count(), 0);

  list.SelectSingleGlyph(7);
  EXPECT_EQ(Items(list), std::vector<int32_t>{7});
  for (int32_t g : {1, 2}) list.SetSelected(g, true);
  list.DeleteLast(2);
  EXPECT_EQ(Items(list), std::vector<int32_t>{1});
  list.DeleteLast(5);
  EXPECT_EQ(list.Count(), 0);
}

TEST(SelectedGlyphList, StreamKeepsTheStoredOrderUntilTheFirstSearch) {
  TSelectedGlyphList list;
  TBytesStream in(Stored({9, 3, 9, 7}, 4));
  list.LoadFromStream(in);
  // The repeated 9 is dropped; the order stays as stored.
  EXPECT_EQ(Items(list), (std::vector<int32_t>{9, 3, 7}));
  EXPECT_TRUE(list.GetSelected(3));
  EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 7, 9}));

  TMemoryStream out;
  list.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), Stored({3, 7, 9}, 3));

  TSelectedGlyphList copy;
  copy.Assign(list);
  copy.SetSelected(8, true);
  EXPECT_EQ(Items(copy), (std::vector<int32_t>{3, 7, 8, 9}));
  EXPECT_EQ(list.Count(), 3);

  // A count beyond the bytes or a negative one raises; the list stays.
  for (const auto& bytes : {Stored({1, 2}, 3), Stored({}, -1), Stored({1}, 0x40000000)}) {
    TBytesStream bad(bytes);
    EXPECT_THROW(list.LoadFromStream(bad), EReadException);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 7, 9}));
  }
}

// Include and Exclude of many glyphs at once give the set of selecting or
// deselecting each (a std::set here), also on a list still in a stored
// order (unsorted) and with repeats; a large font's selection is one pass.
TEST(SelectedGlyphList, ManyAtOnceGiveTheSetOfOneByOne) {
  std::mt19937 random(179);
  struct TCase {
    const char* Name;
    int32_t Glyphs;   // indexes drawn below this
    int32_t Start;    // drawn for the selection before, stored shuffled
    int32_t Changed;  // drawn to include, then drawn to exclude
  };
  const TCase cases[] = {
      {"nothing to add or take", 10, 4, 0},
      {"a few with repeats", 12, 5, 9},
      {"most of a large font", 65535, 20000, 60000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto draw = [&](int32_t aCount) {
      std::vector<int32_t> values;
      std::uniform_int_distribution<int32_t> pick(0, c.Glyphs - 1);
      for (int32_t i = 0; i < aCount; ++i) values.push_back(pick(random));
      return values;
    };
    const std::vector<int32_t> drawn = draw(c.Start);
    std::set<int32_t> expected(drawn.begin(), drawn.end());
    std::vector<int32_t> start(expected.begin(), expected.end());
    std::shuffle(start.begin(), start.end(), random);
    TMemoryStream stored;
    WriteInt32(stored, int32_t(start.size()));
    for (int32_t v : start) WriteInt32(stored, v);
    TSelectedGlyphList list;
    TBytesStream in(stored.Bytes());
    list.LoadFromStream(in);
    ASSERT_EQ(Items(list), start);

    const std::vector<int32_t> added = draw(c.Changed);
    list.Include(added);
    expected.insert(added.begin(), added.end());
    EXPECT_EQ(Items(list), std::vector<int32_t>(expected.begin(), expected.end()));

    TSelectedGlyphList removed;
    const std::vector<int32_t> taken = draw(c.Changed);
    removed.Include(taken);
    for (int32_t g : taken) expected.erase(g);
    list.Exclude(removed);
    EXPECT_EQ(Items(list), std::vector<int32_t>(expected.begin(), expected.end()));
    for (int32_t g : taken) EXPECT_FALSE(list.GetSelected(g));
  }
}

}  // namespace
}  // namespace vc
