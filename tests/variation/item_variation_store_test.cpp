// The item variation store on small hand-made data: the written forms of
// subtables, stores and DeltaSetIndexMaps byte for byte, evaluation, the
// one-at-a-time merging, the builder's steps, and damaged input.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "fontdata/font_stream_helpers.h"
#include "stream_bytes.h"
#include "variation/item_variation_scalars.h"
#include "variation/item_variation_store.h"
#include "variation/item_variation_store_builder.h"
#include "variation/tuple_variations.h"

namespace vc {
namespace {

using testing::TBytes;

// Each call hands the writer a fresh memory stream, so every offset in the returned bytes counts
// from 0 and expected arrays can be written out in full.
std::vector<uint8_t> BytesOf(const std::function<void(TStream&)>& aWrite) {
  TMemoryStream out;
  aWrite(out);
  return out.Bytes();
}

// Appends regions and rows without clearing what the subtable already holds, so it is meant for an
// empty one. Nothing here compares a row's length with the region count; callers pass rows with
// one value per region, in region order.
void FillSubtable(TItemVariationDataSubtable& s, std::vector<int32_t> aRegions,
                  std::vector<std::vector<int32_t>> aRows) {
  for (int32_t r : aRegions) s.RegionIndexes().Add(r);
  for (const auto& row : aRows) s.AddDeltaSet().Values() = row;
}

std::vector<int32_t> Regions(const TItemVariationDataSubtable& s) { return s.RegionIndexes().Items(); }

// One axis; region i peaks at 1/(i+1) ... all tents from 0 to 1.
void AddRegions(TItemVariationStore& aStore, int aCount) {
  for (int i = 0; i < aCount; ++i) {
    // The peaks 1, 1/2, 1/3 and so on all differ. ForceRegion reuses equal regions, so only
    // distinct ones make region i land at index i in an empty store, which is what the region
    // numbers in the tests below rely on.
    TVariationRegion r(TVarTuple{0}, TVarTuple{1.0 / (i + 1)}, TVarTuple{1});
    aStore.ForceRegion(r);
  }
}

// A subtable stores its leading columns wide and the rest narrow, so one wide value widens every
// column before it. In {1, 300} the wide column is last: the word count is 2 and the 1 also takes
// 16 bits. In {300, 1} the count is 1 and the second column stays a byte.
TEST(ItemVariationSubtable, WordCountFollowsTheLastWideColumn) {
  struct Case {
    std::vector<std::vector<int32_t>> Rows;
    std::vector<uint8_t> Expected;
  };
  // Expected bytes are row count, word count, region count, region indexes, then rows. A value
  // such as 70000 needs 32 bits and sets bit 0x8000 of the word count, which doubles both widths:
  // wide columns take 32 bits and narrow ones 16. That is why -129, too big for a byte, still
  // counts as narrow in the last case and gives 0x8001 rather than 0x8002.
  const Case cases[] = {
      {{{1, 300}, {2, 5}}, TBytes().BE16(2).BE16(2).BE16(2).BE16(0).BE16(1).BE16(1).BE16(300).BE16(2).BE16(5).b},
      {{{300, 1}, {5, 2}}, TBytes().BE16(2).BE16(1).BE16(2).BE16(0).BE16(1).BE16(300).U8(1).BE16(5).U8(2).b},
      {{{1, 2}}, TBytes().BE16(1).BE16(0).BE16(2).BE16(0).BE16(1).U8(1).U8(2).b},
      {{{-1, 70000}, {5, -2}},
       TBytes().BE16(2).BE16(0x8002).BE16(2).BE16(0).BE16(1).BE32(uint32_t(-1)).BE32(70000).BE32(5).BE32(uint32_t(-2)).b},
      {{{70000, -129}, {0, 127}},
       TBytes().BE16(2).BE16(0x8001).BE16(2).BE16(0).BE16(1).BE32(70000).BE16(uint16_t(-129)).BE32(0).BE16(127).b},
  };
  for (const Case& c : cases) {
    TItemVariationDataSubtable s;
    FillSubtable(s, {0, 1}, c.Rows);
    const auto bytes = BytesOf([&](TStream& out) { s.SaveToStream(out); });
    EXPECT_EQ(bytes, c.Expected) << c.Rows[0][0] << "," << c.Rows[0][1];
    // Reading the bytes back must restore values and not just widths: a small value stored in a
    // wide column has to compare equal to the one filled in.
    TItemVariationDataSubtable back;
    back.LoadFromBytes(bytes.data(), bytes.size(), 0);
    EXPECT_TRUE(back.Same(s));
  }
}

TEST(ItemVariationStore, EqualSubtablesShareOneCopy) {
  TItemVariationStore store;
  AddRegions(store, 2);
  FillSubtable(store.AddSubtable(), {0, 1}, {{1, 2}});
  FillSubtable(store.AddSubtable(), {1}, {{7}});
  FillSubtable(store.AddSubtable(), {0, 1}, {{1, 2}});
  // The first subtable starts at 20 + 16 = 36 and takes 6 + 4 + 2 = 12 bytes, so the second starts
  // at 48. The third equals the first and is written only as a repeated offset of 36.
  const auto bytes = BytesOf([&](TStream& out) { store.SaveToStream(out, 1); });
  // header 8 + offsets 12 + region list 4 + 2 * 6
  const std::vector<uint8_t> expected = TBytes()
                                            .BE16(1).BE32(20).BE16(3)
                                            .BE32(36).BE32(48).BE32(36)
                                            .BE16(1).BE16(2)
                                            .F2Dot14(0).F2Dot14(1).F2Dot14(1)
                                            .F2Dot14(0).F2Dot14(0.5).F2Dot14(1)
                                            .BE16(1).BE16(0).BE16(2).BE16(0).BE16(1).U8(1).U8(2)
                                            .BE16(1).BE16(0).BE16(1).BE16(1).U8(7)
                                            .b;
  EXPECT_EQ(bytes, expected);
  TBytesStream in(bytes);
  TItemVariationStore back;
  back.LoadFromStream(in, 1);
  // Sharing exists only in the bytes. Two equal offsets still load as two subtables, so outer
  // indexes keep their meaning after a round trip.
  ASSERT_EQ(back.ItemVariationDataSubtables().Count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(back.ItemVariationDataSubtables().Items(i).Same(store.ItemVariationDataSubtables().Items(i)));
  EXPECT_EQ(back.VariationRegionList().Count(), 2);
}

// A delta is the sum over columns of the region's scalar times the stored value, rounded once at
// the end. Rounding each column on its own would give other results for fractions that add up.
TEST(ItemVariationStore, GetDeltaSumsScaledColumnsAndRoundsHalfToEven) {
  TItemVariationStore store;
  AddRegions(store, 2);  // peaks 1 and 0.5
  // The third column names region 9 while the store has two regions. Its 1000 must add nothing and
  // raise no error.
  FillSubtable(store.AddSubtable(), {0, 1, 9}, {{10, 4, 1000}, {1, 0, 0}, {3, 0, 0}});
  const TVarTuple half{0.5};
  // region 0 at 0.5: 0.5; region 1 at its peak: 1; region 9 does not exist
  EXPECT_EQ(store.GetDelta(half, 0, 0), 5 + 4);
  EXPECT_EQ(store.GetDelta(half, 0, 1), 0);  // 0.5 rounds to 0
  EXPECT_EQ(store.GetDelta(half, 0, 2), 2);  // 1.5 rounds to 2
  // GetDelta answers 0 for a row past the end, a missing subtable or a negative outer index,
  // instead of raising.
  EXPECT_EQ(store.GetDelta(half, 0, 3), 0);
  EXPECT_EQ(store.GetDelta(half, 1, 0), 0);
  EXPECT_EQ(store.GetDelta(half, -1, 0), 0);
  // The caller supplies the deltas here and the store gives only the scalars. The sums 2.5 and 3.5
  // round to the even neighbours 2 and 4, and the 50 belongs to the absent region 9.
  EXPECT_EQ(store.GetCFF2Delta(half, 0, TDeltaSet{3, 1, 50}), 2);  // 1.5 + 1
  EXPECT_EQ(store.GetCFF2Delta(half, 0, TDeltaSet{3, 2, 50}), 4);  // 1.5 + 2
  // The exact form skips the rounding: 3 * 0.5 + 1.25 * 1 = 2.75.
  EXPECT_DOUBLE_EQ(store.GetCFF2DeltaExact(half, 0, {3, 1.25, 50}), 2.75);
  // Unlike GetDelta, this call raises on a missing subtable, and also when the number of deltas
  // differs from the number of columns, here one for three.
  EXPECT_THROW(store.GetCFF2Delta(half, 1, TDeltaSet{1, 1, 1}), EReadException);
  EXPECT_THROW(store.GetCFF2Delta(half, 0, TDeltaSet{1}), EReadException);

  TVarTupleRefs all, applicable;
  // Both regions start at 0 and end at 1, so repeated coordinates are listed once.
  store.AllTuples(all);
  EXPECT_EQ(all.Count(), 3);  // 0, 1, 0.5
  store.ApplicableTuples(0, applicable);
  EXPECT_EQ(applicable.Count(), 3);
  TVarTupleRefs none;
  // A subtable index past the end leaves the list empty.
  store.ApplicableTuples(4, none);
  EXPECT_EQ(none.Count(), 0);
}

// Deltas asked inside a scalar cache scope are the ones asked without:
// locations met again (also after more than the cache keeps), -0 beside 0,
// a nested scope, and regions replaced while the scope is open.
TEST(ItemVariationStore, ScalarCacheScopeAnswersAsWithout) {
  // Regions 0 to 2 are tents on the positive side of the first axis, 3 to 5 on the negative side.
  // Odd regions also peak at 0.5 on the second axis; a peak of 0 there means that axis does not
  // scale the region. The shift moves the first-axis peaks, from 1/3 to 1/12 for region 0, so the
  // same indexes give other scalars.
  auto fill = [](TItemVariationStore& aStore, double aShift) {
    for (int i = 0; i < 6; ++i) {
      const double peak = (i % 3 + 1) / 3.0 - aShift;
      aStore.ForceRegion(TVariationRegion(TVarTuple{i < 3 ? 0.0 : -1.0, 0}, TVarTuple{i < 3 ? peak : -peak, i % 2 ? 0.5 : 0},
                                          TVarTuple{i < 3 ? 1.0 : 0.0, 1}));
    }
    // Region 7 does not exist, so the last column must stay without effect with the cache too.
    FillSubtable(aStore.AddSubtable(), {0, 1, 2, 3, 4, 5, 7}, {{10, -7, 3, 101, 0, 55, 9}, {1, 1, 1, 1, 1, 1, 1}});
    // The regions are listed as 5, 3, 1, so a scalar taken by column position instead of region
    // index would give wrong deltas.
    FillSubtable(aStore.AddSubtable(), {5, 3, 1}, {{-300, 17, 4}});
  };
  std::vector<TVarTuple> locations;
  // The pairs repeat after 41 * 7 = 287 steps, so this run holds 287 distinct locations and meets
  // the first 13 again. The next loop goes back to earlier ones once more.
  for (int k = 0; k < 300; ++k) locations.push_back(TVarTuple{(k % 41 - 20) / 20.0, (k % 7) / 6.0});
  for (int k = 0; k < 40; ++k) locations.push_back(locations[size_t(k * 7)]);
  // -0.0 and 0.0 compare equal but differ in their bits; both have to give the same deltas with
  // and without a cache.
  locations.push_back(TVarTuple{-0.0, 0.5});
  locations.push_back(TVarTuple{0.0, 0.5});
  // Each location is asked for four index pairs in a row, so a cached location is used again at
  // once. The second subtable has one row, so its inner index 1 gives 0.
  auto deltas = [&](const TItemVariationStore& aStore) {
    std::vector<int32_t> out;
    for (const TVarTuple& t : locations)
      for (int outer = 0; outer < 2; ++outer)
        for (int inner = 0; inner < 2; ++inner) out.push_back(aStore.GetDelta(t, outer, inner));
    return out;
  };
  TItemVariationStore store, shifted;
  fill(store, 0);
  fill(shifted, 0.25);
  const std::vector<int32_t> plain = deltas(store), plainShifted = deltas(shifted);
  // If the two fills gave equal deltas, the later check after replacing the regions could not tell
  // old scalars from new ones.
  ASSERT_NE(plain, plainShifted);
  {
    const TDeltaScalarCacheScope scope(store);
    EXPECT_EQ(deltas(store), plain);
    {
      const TDeltaScalarCacheScope inner(store);
      EXPECT_EQ(deltas(store), plain);
    }
    // Closing the nested scope must leave the outer one working.
    EXPECT_EQ(deltas(store), plain);
    // Same store object, same region indexes, new peaks: scalars kept from before the Clear would
    // bring back the plain deltas here.
    store.Clear();
    fill(store, 0.25);
    EXPECT_EQ(deltas(store), plainShifted);
  }
  EXPECT_EQ(deltas(store), plainShifted);
}

TEST(ItemVariationStore, NoVariationPairIsZeroEvenWithSubtable65535) {
  TItemVariationStore store;
  AddRegions(store, 1);
  // 0x10000 subtables use every 16-bit outer index, so 0xFFFF names a real subtable and the zero
  // below cannot come from a missing one.
  for (int i = 0; i < 0x10000; ++i) FillSubtable(store.AddSubtable(), {0}, {{100}});
  EXPECT_EQ(store.GetDelta(TVarTuple{1}, 0xFFFE, 0), 100);
  EXPECT_EQ(store.GetDelta(TVarTuple{1}, 0xFFFF, 0xFFFF), 0);
}

TEST(ItemVariationStore, MergeVariationPlacesSingleRows) {
  TItemVariationStore store;
  AddRegions(store, 3);
  TItemVariationDataSubtable zero, row, wide, other;
  FillSubtable(zero, {0, 1}, {{0, 0}});
  FillSubtable(row, {0, 1}, {{3, 4}});
  FillSubtable(wide, {0, 1}, {{300, 4}});
  FillSubtable(other, {0, 1}, {{5, 6}});

  TVarValueRecord r;
  // An all-zero row is not stored. The record gets the pair 0xFFFF/0xFFFF, which means no
  // variation, and the store gains no subtable.
  store.MergeVariation(zero, r);
  EXPECT_EQ(r.deltaSetOuterIndex, 0xFFFF);
  EXPECT_EQ(r.deltaSetInnerIndex, 0xFFFF);
  EXPECT_TRUE(store.IsEmpty());

  TVarValueRecord a, b, c, d;
  store.MergeVariation(row, a);
  // An equal row is found and reused, so both records name row 0 and the next new row gets index
  // 1.
  store.MergeVariation(row, b);
  store.MergeVariation(wide, c);  // one wide column: 1 div 2 = 0, same subtable
  store.MergeVariation(other, d);
  EXPECT_TRUE(a.EqualIndexes(b));
  EXPECT_EQ(a.deltaSetOuterIndex, 0);
  EXPECT_EQ(c.deltaSetOuterIndex, 0);
  EXPECT_EQ(c.deltaSetInnerIndex, 1);
  EXPECT_EQ(d.deltaSetInnerIndex, 2);
  EXPECT_EQ(store.ItemVariationDataSubtables().Count(), 1);

  TItemVariationDataSubtable veryWide;  // two wide columns: 2 div 2 = 1
  FillSubtable(veryWide, {0, 1}, {{300, 400}});
  TVarValueRecord e;
  // The regions match those of subtable 0, yet the row opens a subtable of its own: equal regions
  // alone do not decide the placement.
  store.MergeVariation(veryWide, e);
  EXPECT_EQ(e.deltaSetOuterIndex, 1);
  EXPECT_EQ(e.deltaSetInnerIndex, 0);
}

TEST(ItemVariationStore, ForceRegionReusesEqualRegions) {
  TItemVariationStore store;
  TVariationRegion a(TVarTuple{0, 0}, TVarTuple{1, 0}, TVarTuple{1, 0});
  TVariationRegion b(TVarTuple{0, -1}, TVarTuple{0, -1}, TVarTuple{0, 0});
  // A separate object with the same coordinates, so the index 0 below shows that regions are
  // compared by value.
  TVariationRegion a2(TVarTuple{0, 0}, TVarTuple{1, 0}, TVarTuple{1, 0});
  EXPECT_EQ(store.ForceRegion(a), 0);
  EXPECT_EQ(store.ForceRegion(b), 1);
  EXPECT_EQ(store.ForceRegion(a2), 0);
  EXPECT_EQ(store.VariationRegionList().FindEqualRegion(b), 1);
  EXPECT_EQ(store.VariationRegionList().Count(), 2);
}

// The second byte packs the entry layout: the low four bits hold the number of inner-index bits
// minus one, the next two the entry size in bytes minus one. For {2, 300}, 300 needs 9 bits and (2
// << 9) + 300 = 1324 needs two bytes, giving 0x10 + 0x08 = 0x18.
TEST(DeltaSetIndexMap, SmallestEntriesAndTrailingRepeatsDropped) {
  struct Case {
    std::vector<std::pair<uint16_t, uint16_t>> Entries;
    std::vector<uint8_t> Expected;
    int CountAfter;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 1}, {0, 1}, {0, 1}}, TBytes().U8(0).U8(0x00).BE16(2).U8(0).U8(1).b, 2},
      {{{0, 0}}, TBytes().U8(0).U8(0x00).BE16(1).U8(0).b, 1},
      {{{2, 300}, {0, 1}}, TBytes().U8(0).U8(0x18).BE16(2).BE16((2 << 9) + 300).BE16(1).b, 2},
      {{{0xFFFE, 0xFFFF}, {1, 0}},
       TBytes().U8(0).U8(0x3F).BE16(2).BE32(0xFFFEFFFF).BE32(0x10000).b, 2},
  };
  for (const Case& c : cases) {
    // The vector has its full size before any address is passed to Add, so the pointers stay
    // valid.
    std::vector<TVarValueRecord> records(c.Entries.size());
    TDeltaSetIndexMap map;
    for (size_t i = 0; i < c.Entries.size(); ++i) {
      records[i].deltaSetOuterIndex = c.Entries[i].first;
      records[i].deltaSetInnerIndex = c.Entries[i].second;
      map.Add(&records[i]);
    }
    EXPECT_EQ(BytesOf([&](TStream& out) { map.SaveToStream(out); }), c.Expected);
    // Saving changes the map itself. Lookups past the end use the last entry, so the repeated {0,
    // 1} entries can go and the count drops from 4 to 2.
    EXPECT_EQ(map.Count(), c.CountAfter);
  }
}

TEST(DeltaSetIndexMap, MoreThan65535EntriesUseThe32BitCount) {
  std::vector<TVarValueRecord> records(70000);
  TDeltaSetIndexMap map;
  for (size_t i = 0; i < records.size(); ++i) {
    // Alternating 0 and 1 makes the last entry differ from the one before it, so no trailing
    // repeat is dropped and all 70000 one-byte entries are written after the 6-byte header.
    records[i].deltaSetInnerIndex = uint16_t(i % 2);
    map.Add(&records[i]);
  }
  const auto bytes = BytesOf([&](TStream& out) { map.SaveToStream(out); });
  ASSERT_EQ(bytes.size(), 6u + 70000u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), TBytes().U8(1).U8(0x00).BE32(70000).b);
  EXPECT_EQ(bytes[6 + 69999], 1);
}

TEST(MVValueRecords, SortByTagIsStable) {
  TMVValueRecords records;
  const char* tags[] = {"xhgt", "hasc", "cpht", "hasc", "hcla"};
  for (int i = 0; i < 5; ++i) {
    TMVValueRecord& r = records.Add();
    r.valueTag = tags[i];
    // The inner index records the original position, so the two "hasc" records show whether equal
    // tags kept their order, 1 before 3.
    r.deltaSetInnerIndex = uint16_t(i);
  }
  records.SortByTag();
  std::vector<std::pair<std::string, int>> got;
  for (int i = 0; i < records.Count(); ++i)
    got.emplace_back(records.Items(i).valueTag.Raw(), records.Items(i).deltaSetInnerIndex);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"cpht", 2}, {"hasc", 1}, {"hasc", 3}, {"hcla", 4}, {"xhgt", 0}}));
}

// Merge appends the other subtable's rows when its regions appear among the own ones in the same
// relative order, gaps allowed. Columns it lacks are filled with 0: regions {1, 3} into {1, 2, 3}
// turn the row {9, 9} into {9, 0, 9}. With no regions at all it still merges, as a row of zeros.
TEST(ItemVariationSubtable, MergeNeedsOtherRegionsInOrderAmongOwn) {
  struct Case {
    std::vector<int32_t> Into, Other;
    bool Merges;
    std::vector<int32_t> OtherRowAfter;  // the appended row
  };
  const Case cases[] = {
      {{1, 2}, {2}, true, {0, 9}},
      {{1, 2}, {1}, true, {9, 0}},
      {{2, 1}, {1, 2}, false, {}},
      {{1, 2, 3}, {1, 3}, true, {9, 0, 9}},
      {{1, 2}, {3}, false, {}},
      {{1}, {}, true, {0}},
  };
  for (const Case& c : cases) {
    TItemVariationDataSubtable into, other;
    FillSubtable(into, c.Into, {std::vector<int32_t>(c.Into.size(), 1)});
    FillSubtable(other, c.Other, {std::vector<int32_t>(c.Other.size(), 9)});
    EXPECT_EQ(into.Merge(other), c.Merges);
    // The receiving regions stay as they are whether or not the merge succeeds.
    EXPECT_EQ(Regions(into), c.Into);
    if (c.Merges) {
      ASSERT_EQ(into.DeltaSets().Count(), 2);
      EXPECT_EQ(into.DeltaSets().Items(1).Values(), c.OtherRowAfter);
    } else {
      // A refused merge must not leave a half-added row behind.
      EXPECT_EQ(into.DeltaSets().Count(), 1);
    }
  }
}

TEST(ItemVariationSubtable, OptimizeMovesByteColumnsLastAndSizeFollows) {
  TItemVariationDataSubtable s;
  FillSubtable(s, {0, 1, 2, 3}, {{1, 300, 2, 3}, {4, 5, 6, -200}});
  // The size is worked out before any column moves: 6 bytes of header, 8 for four region indexes,
  // and per row two words and two bytes.
  EXPECT_EQ(s.OptimizedSubtableSize(), 6 + 8 + 2 * (4 + 2));
  s.Optimize();
  // Columns 1 and 3 hold 300 and -200 and move to the front; within the wide and the narrow group
  // the old order stays. Regions and every row must be permuted alike, or values would belong to
  // other regions.
  EXPECT_EQ(Regions(s), (std::vector<int32_t>{1, 3, 0, 2}));
  EXPECT_EQ(s.DeltaSets().Items(0).Values(), (std::vector<int32_t>{300, 3, 1, 2}));
  EXPECT_EQ(s.DeltaSets().Items(1).Values(), (std::vector<int32_t>{5, -200, 4, 6}));
  EXPECT_EQ(s.DeltaSets().CalcShortDeltaCount(), 2);
  TItemVariationDataSubtable more;
  FillSubtable(more, {0}, {{1000}});
  ASSERT_TRUE(s.Merge(more));  // the third column becomes wide
  // 1000 lands in the column of region 0 and the other columns of the new row get 0. A row then
  // takes three words and one byte, 7 bytes, for three rows.
  EXPECT_EQ(s.OptimizedSubtableSize(), 6 + 8 + 3 * (4 + 3));
}

// ---- building --------------------------------------------------------------

TItemVariationOptimizeEntry* Collect(TItemVariationStore& aStore, std::vector<std::pair<int32_t, int32_t>> aValues) {
  auto entry = std::make_unique<TItemVariationOptimizeEntry>();
  for (auto [region, delta] : aValues) entry->Add(region, delta);
  // The plain pointer is taken before the move hands ownership to the store. Tests read through it
  // after processing, so it may be used only while the store still keeps the entry.
  TItemVariationOptimizeEntry* result = entry.get();
  aStore.CollectVariation(std::move(entry));
  return result;
}

// The delta of an entry's row at the peak of region r: the row's value there.
int32_t RowValue(const TItemVariationStore& aStore, const TItemVariationOptimizeEntry& e, int32_t aRegion) {
  const auto& s = aStore.ItemVariationDataSubtables().Items(e.ValueRecord().deltaSetOuterIndex);
  // Columns can be reordered or added while building, so the value is looked up by region and not
  // by the entry's own position. A region without a column counts as 0.
  const int column = s.RegionIndexes().IndexOf(aRegion);
  return column < 0 ? 0 : s.DeltaSets().Items(e.ValueRecord().deltaSetInnerIndex).Get(column);
}

TEST(ItemVariationBuilder, EntriesSortAndOrderTheirRegions) {
  TItemVariationStore store;
  AddRegions(store, 8);
  // Both entries hold the same values in opposite order; all four deltas fit a byte, so the wide
  // counts of the two regions are equal.
  TItemVariationOptimizeEntry* sorted = Collect(store, {{5, 10}, {2, 20}});
  TItemVariationOptimizeEntry* same = Collect(store, {{2, 20}, {5, 10}});
  // region 7 wide in three entries, region 3 in one
  std::vector<TItemVariationOptimizeEntry*> group;
  group.push_back(Collect(store, {{3, 1}, {7, 300}}));
  group.push_back(Collect(store, {{3, 2}, {7, 400}}));
  group.push_back(Collect(store, {{7, 500}, {3, 200}}));
  store.ProcessCollectedEntries();
  // sorted, so one group with 'same'; among equal counts the higher index leads
  EXPECT_EQ(sorted->RegionIndexes().Items(), (std::vector<int32_t>{5, 2}));
  // The deltas move together with their regions: 10 stays with region 5 and 20 with region 2.
  EXPECT_EQ(sorted->DeltaSet().Values(), (std::vector<int32_t>{10, 20}));
  EXPECT_EQ(same->RegionIndexes().Items(), (std::vector<int32_t>{5, 2}));
  EXPECT_TRUE(sorted->ValueRecord().EqualIndexes(same->ValueRecord()));
  for (auto* e : group) EXPECT_EQ(e->RegionIndexes().Items(), (std::vector<int32_t>{7, 3}));
  EXPECT_EQ(RowValue(store, *group[2], 3), 200);
  EXPECT_EQ(RowValue(store, *group[2], 7), 500);
}

TEST(ItemVariationBuilder, PlacementKeepsTheWordPattern) {
  TItemVariationDataSubtables subtables;
  FillSubtable(subtables.Add(), {0, 1}, {{3, 200}});
  TItemVariationOptimizeEntry fits, breaks;
  fits.Add(0, 4);
  fits.Add(1, -300);
  breaks.Add(0, 4);
  breaks.Add(1, 5);
  // A row fits only if its wide and narrow columns match the subtable's pattern. {4, -300} is
  // narrow then wide like {3, 200}; {4, 5} would waste a word on the 5, so the search answers -1.
  EXPECT_EQ(subtables.FindByOuterIndexAndShortDeltaCount(fits), 0);
  EXPECT_EQ(subtables.FindByOuterIndexAndShortDeltaCount(breaks), -1);

  TItemVariationStore store;
  AddRegions(store, 2);
  // Through the whole build the two patterns may end up in any layout; only the values read back
  // by region are fixed.
  auto* a = Collect(store, {{0, 3}, {1, 200}});
  auto* b = Collect(store, {{0, 4}, {1, 5}});
  store.ProcessCollectedEntries();
  EXPECT_EQ(RowValue(store, *a, 1), 200);
  EXPECT_EQ(RowValue(store, *b, 1), 5);
  EXPECT_EQ(RowValue(store, *b, 0), 4);
}

TEST(ItemVariationBuilder, EqualValuesShareRowsAndEmptyGlyphsShareOne) {
  TItemVariationStore store;
  AddRegions(store, 3);
  std::vector<TItemVariationOptimizeEntry*> entries;
  entries.push_back(Collect(store, {}));
  entries.push_back(Collect(store, {{0, 10}, {1, 20}}));
  entries.push_back(Collect(store, {}));
  entries.push_back(Collect(store, {{1, 20}, {0, 10}}));
  entries.push_back(Collect(store, {{2, -7}}));
  entries.push_back(Collect(store, {}));
  // The largest delta is 3 * 39 = 117, so all these rows fit in bytes. The step i = 0 adds an
  // entry whose regions are named but whose deltas are all 0.
  for (int i = 0; i < 40; ++i) entries.push_back(Collect(store, {{0, i}, {1, 2 * i}, {2, 3 * i}}));
  store.ProcessCollectedEntries();
  EXPECT_TRUE(entries[0]->ValueRecord().EqualIndexes(entries[2]->ValueRecord()));
  EXPECT_TRUE(entries[0]->ValueRecord().EqualIndexes(entries[5]->ValueRecord()));
  EXPECT_TRUE(entries[1]->ValueRecord().EqualIndexes(entries[3]->ValueRecord()));
  EXPECT_FALSE(entries[1]->ValueRecord().EqualIndexes(entries[4]->ValueRecord()));
  for (auto* e : entries) {
    for (int r = 0; r < 3; ++r) {
      const int column = e->RegionIndexes().IndexOf(r);
      // Also covers regions the entry never named: after merging into a subtable with more columns
      // they must read 0.
      EXPECT_EQ(RowValue(store, *e, r), column < 0 ? 0 : e->DeltaSet().Get(column));
    }
  }
  // small subtables were merged into the big one: the empty row widened
  EXPECT_LE(store.ItemVariationDataSubtables().Count(), 2);
}

// Random values over random region sets (bytes, words and 32-bit deltas),
// built into a store that already holds a merged row, written and read
// back: every value still finds its own deltas, and the earlier row stays.
TEST(ItemVariationBuilder, RandomValuesSurviveBuildingAndWriting) {
  // The fixed seed keeps the random sequence the same from run to run.
  std::mt19937 random(34);
  TItemVariationStore store;
  AddRegions(store, 7);
  TItemVariationDataSubtable single;  // region 6 only here, a cheap merge
  FillSubtable(single, {6}, {{-300}});
  TVarValueRecord earlier;
  store.MergeVariation(single, earlier);
  std::vector<TItemVariationOptimizeEntry*> entries;
  std::vector<std::map<int, int>> expected;
  for (int g = 0; g < 3000; ++g) {
    std::vector<std::pair<int32_t, int32_t>> values;
    std::map<int, int> e;
    for (int r = 0; r < 6; ++r) {
      // Each region is kept about one time in three, so entries range from empty to all six
      // regions.
      if (random() % 3 != 0) continue;
      const int kind = int(random() % 10);
      // One value in ten may need 32 bits, three in ten reach into words, and the rest stay within
      // a byte.
      const int scale = kind == 0 ? 100000 : kind < 4 ? 2000 : 120;
      // Gives a delta from -scale to scale: for 120 the remainder runs from 0 to 240, and taking
      // off 120 leaves -120 to 120.
      const int delta = int(random() % uint32_t(2 * scale + 1)) - scale;
      values.emplace_back(r, delta);
      // A zero delta and an absent region mean the same and cannot be told apart after merging, so
      // zeros are left out here and again when reading back.
      if (delta != 0) e[r] = delta;
    }
    std::shuffle(values.begin(), values.end(), random);
    entries.push_back(Collect(store, values));
    expected.push_back(e);
  }
  store.ProcessCollectedEntries();
  TMemoryStream bytes;
  store.SaveToStream(bytes, 1);
  // Writing leaves the position at the end, so the stream is rewound before loading.
  bytes.SetPosition(0);
  TItemVariationStore back;
  back.LoadFromStream(bytes, 1);
  // Indexes assigned before writing are used on the store read back, so saving and loading must
  // keep the order of subtables and rows.
  const auto valuesOf = [&](const TVarValueRecord& aRecord) {
    std::map<int, int> got;
    const auto& s = back.ItemVariationDataSubtables().Items(aRecord.deltaSetOuterIndex);
    const auto& row = s.DeltaSets().Items(aRecord.deltaSetInnerIndex);
    for (int c = 0; c < s.RegionIndexes().Count(); ++c)
      if (row.Get(c) != 0) got[s.RegionIndexes().Get(c)] = row.Get(c);
    return got;
  };
  for (size_t i = 0; i < entries.size(); ++i) ASSERT_EQ(valuesOf(entries[i]->ValueRecord()), expected[i]) << i;
  EXPECT_EQ(valuesOf(earlier), (std::map<int, int>{{6, -300}}));
  for (const auto& s : back.ItemVariationDataSubtables().List()) {
    // Holds for each subtable read back: every column after the counted ones fits a byte in all
    // rows.
    const int words = s->DeltaSets().CalcShortDeltaCount();
    for (int c = words; c < s->RegionIndexes().Count(); ++c) EXPECT_TRUE(s->DeltaSets().IndexFitsInINT8(c));
  }
}

// A row placed before building keeps its indexes: its subtable may take new
// rows and columns but is never merged away (here it would save 8 bytes).
TEST(ItemVariationBuilder, RowsPlacedEarlierKeepTheirIndexes) {
  TItemVariationStore store;
  AddRegions(store, 7);
  TItemVariationDataSubtable single;
  FillSubtable(single, {6}, {{-300}});
  TVarValueRecord earlier;
  store.MergeVariation(single, earlier);
  auto* empty = Collect(store, {});
  store.ProcessCollectedEntries();
  EXPECT_EQ(earlier.deltaSetOuterIndex, 0);
  EXPECT_EQ(store.ItemVariationDataSubtables().Items(0).DeltaSets().Items(0).Values(), (std::vector<int32_t>{-300}));
  // Checked through GetDelta and not by fixed indexes, since the empty entry may be placed
  // anywhere that evaluates to 0.
  EXPECT_EQ(store.GetDelta(TVarTuple{1}, empty->ValueRecord().deltaSetOuterIndex, empty->ValueRecord().deltaSetInnerIndex), 0);
}

// ---- damaged input -----------------------------------------------------------

TEST(ItemVariationStore, DamagedStoresRaiseAndLeaveTheStoreAlone) {
  // Writes 8 bytes plus 4 for each offset, so whatever follows starts at 8, 12 or 16 for none, one
  // or two subtables.
  const auto header = [](uint16_t format, uint32_t regionOffset, std::vector<uint32_t> offsets) {
    TBytes b;
    b.BE16(format).BE32(regionOffset).BE16(uint16_t(offsets.size()));
    for (uint32_t o : offsets) b.BE32(o);
    return b;
  };
  // region list at 12: one axis, one region
  const auto regions = [](TBytes b, uint16_t axes, uint16_t count) {
    b.BE16(axes).BE16(count);
    for (int i = 0; i < axes * count; ++i) b.F2Dot14(0).F2Dot14(1).F2Dot14(1);
    return b;
  };
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // Most cases promise more than the data holds: 50 regions with 2 bytes present, 40 offsets with
  // 4, 65535 rows with 1. The offset 22 is 12 for the header with one offset, plus 4 and 6 for a
  // list of one region on one axis.
  const Case cases[] = {
      {"format 2", regions(header(2, 12, {}), 1, 1).b},
      {"region list past the end", header(1, 400, {}).b},
      {"axis count", regions(header(1, 12, {}), 2, 1).b},
      {"region count beyond the data", TBytes(header(1, 8, {})).BE16(1).BE16(50).F2Dot14(0).b},
      {"offsets beyond the data", TBytes().BE16(1).BE32(8).BE16(40).BE16(1).BE16(0).b},
      {"subtable past the end", regions(header(1, 12, {500}), 1, 1).b},
      {"itemCount 65535, tiny body", TBytes(regions(header(1, 12, {22}), 1, 1)).BE16(0xFFFF).BE16(0).BE16(1).BE16(0).U8(1).b},
      {"word count above column count", TBytes(regions(header(1, 12, {22}), 1, 1)).BE16(1).BE16(2).BE16(1).BE16(0).BE16(1).b},
      {"region indexes cut", TBytes(regions(header(1, 12, {22}), 1, 1)).BE16(0).BE16(0).BE16(3).BE16(0).b},
      {"header cut", TBytes().BE16(1).BE32(8).b},
  };
  for (const Case& c : cases) {
    // The store starts with a known row, so a load that changed it before raising would show up in
    // the count or in the delta of 5.
    TItemVariationStore store;
    AddRegions(store, 1);
    FillSubtable(store.AddSubtable(), {0}, {{5}});
    TBytesStream in(c.Bytes);
    EXPECT_THROW(store.LoadFromStream(in, 1), EReadException) << c.Name;
    EXPECT_EQ(store.ItemVariationDataSubtables().Count(), 1) << c.Name;
    EXPECT_EQ(store.GetDelta(TVarTuple{1}, 0, 0), 5) << c.Name;
  }
  // A store inside a bigger stream: offsets count from its start, a zero
  // offset is an empty subtable.
  TBytes good = regions(header(1, 16, {0, 26}), 1, 1);
  // The second subtable starts at 16 + 4 + 6 = 26 and has one row of one byte, 0xFD, which must be
  // read as signed to give -3.
  good.BE16(1).BE16(0).BE16(1).BE16(0).U8(uint8_t(-3));
  TBytes framed;
  framed.BE32(0xDEADBEEF);
  framed.b.insert(framed.b.end(), good.b.begin(), good.b.end());
  TBytesStream in(framed.b);
  // The store begins after four foreign bytes. Offsets counted from the stream's own start would
  // find the region list and the subtable four bytes too early.
  in.SetPosition(4);
  TItemVariationStore store;
  store.LoadFromStream(in, 1);
  ASSERT_EQ(store.ItemVariationDataSubtables().Count(), 2);
  EXPECT_EQ(store.ItemVariationDataSubtables().Items(0).DeltaSets().Count(), 0);
  EXPECT_EQ(store.GetDelta(TVarTuple{1}, 1, 0), -3);
}

}  // namespace
}  // namespace vc
