/*
 * Drives the single adjustment lookup from building items to writing, reading, splitting, deleting
 * and streaming them. Each test takes a subtable from a fresh lookup, fills it with items that
 * carry an XAdvance to tell them apart, runs one operation and compares a short text form of what
 * is left. The lookup hangs on the feature set of the fixture's font, so it has to be released
 * before the fixture tears that font down.
 */
#include "layout/lookups/otlf_gpos_single.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/lookups/lookup_writer_fixture.h"
#include "runtime/streams_stream.h"
#include "variation/font_master.h"

namespace vc {
namespace {

class SingleTest : public testing::LookupWriterTest {
protected:
  // Assigning fLookup destroys the lookup of the previous call, so a reference obtained earlier
  // must not be used after calling this again.
  TGPOSSingleLookupSub& NewSub() {
    fLookup = std::make_unique<TGPOSSingleLookup>(&Set());
    return static_cast<TGPOSSingleLookupSub&>(*fLookup->AddSubTable());
  }
  // The returned pointer lets a test adjust the item after it is in the list; the tests never
  // delete it themselves.
  TGPOSSingle* Add(TGPOSSingleLookupSub& aSub, TGlyphClass* aClass, int aXAdv, int aXPla = 0) {
    auto* item = new TGPOSSingle(&Set(), aClass);
    SetValue(item->Layers(), aXAdv, aXPla);
    aSub.Items().Add(item);
    return item;
  }
  // "glyph:XAdv" of every item.
  static std::vector<std::string> Items(const TGPOSSingleLookupSub& aSub) {
    std::vector<std::string> items;
    // Just the first glyph of a class is shown, so an item for several glyphs looks like an item
    // for one.
    for (const TGPOSSingle* item : aSub.Items())
      items.push_back(item->GlyphClass()->Glyphs()[0]->Name() + ":" +
                      std::to_string(item->Layers().DefaultMaster()->Value().XAdvance()));
    return items;
  }
  void TearDown() override {
    // Goes first because the lookup was built on the feature set that the fixture's teardown takes
    // away.
    fLookup.reset();
    LookupWriterTest::TearDown();
  }
  std::unique_ptr<TGPOSSingleLookup> fLookup;
};

TEST_F(SingleTest, EqualValuesWriteOneRecord) {
  struct Case {
    std::vector<int> Values;  // glyphs 3, 1, 2
    std::vector<std::string> Decoded;
  };
  const std::vector<Case> cases = {
      {{10, 10, 10}, {"format 1 4", "value 1 0,0,10,0", "value 2 0,0,10,0", "value 3 0,0,10,0"}},
      {{10, -5, 10}, {"format 2 4", "value 1 0,0,-5,0", "value 2 0,0,10,0", "value 3 0,0,10,0"}},
      {{}, {"format 2 0"}},
  };
  for (const Case& c : cases) {
    TGPOSSingleLookupSub& sub = NewSub();
    // Glyph ids are out of order on purpose: {10, -5, 10} gives g3=10, g1=-5, g2=10, and the
    // decoded lines come back by glyph as -5, 10, 10. In the expected text the 4 after the format
    // is the value format with XAdvance alone.
    for (size_t k = 0; k < c.Values.size(); ++k) Add(sub, Glyph(k == 0 ? 3 : static_cast<int>(k)), c.Values[k]);
    fLookup->PrepareForFontSave();
    EXPECT_EQ(Decode("single", {Write(sub)}), c.Decoded);
  }
  // Values that differ in another master only still need a record each.
  TFontMaster* bold = fFont->FontMasters().AddMasterAt(TVarTuple{}, false);
  TGPOSSingleLookupSub& sub = NewSub();
  Add(sub, Glyph(1), 10);
  Add(sub, Glyph(2), 10)->Layers().AddMaster(bold)->Value().SetXAdvance(30);
  Add(sub, Glyph(1), 10)->Layers().AddMaster(bold)->Value().SetXAdvance(30);
  // The default master holds 10 in all three items, so comparing defaults alone would answer true;
  // the difference is the 30 that the last two have for bold.
  EXPECT_FALSE(sub.Items().AllValuesEqual());
}

TEST_F(SingleTest, PreparingBreaksSortsAndKeepsTheFirstOfAGlyph) {
  TGPOSSingleLookupSub& sub = NewSub();
  Add(sub, Glyph(5), 1);
  Add(sub, Class("ba", {2, 1}), 2);
  Add(sub, Glyph(1), 3);
  // The class of g2 and g1 is replaced at its own place by one item per glyph, both with value 2.
  // That puts g1:2 ahead of g1:3, which is why the value 2 survives the save preparation.
  sub.BreakClass(sub.Items()[1]->GlyphClass());
  EXPECT_EQ(Items(sub), (std::vector<std::string>{"g5:1", "g2:2", "g1:2", "g1:3"}));
  sub.PrepareForFontSave();
  EXPECT_EQ(Items(sub), (std::vector<std::string>{"g1:2", "g2:2", "g5:1"}));
}

TEST_F(SingleTest, SortingOrdersByGlyphThenItemIndexThenPlaceAndMarksRepeats) {
  // Each item is added as glyph gN with its place as XAdvance and the
  // given ItemIndex; the result lists "gN:place:ItemIndex" after sorting.
  struct Case {
    std::vector<int> Glyphs;
    std::vector<int> Indexes;
    std::vector<std::string> Sorted;
  };
  // In the third case the item stamped -1 sorts first, as the lowest index, yet does not count as
  // the glyph's first: index 3 stays unmarked and index 7 becomes -1. In the fourth, equal indexes
  // fall back to place.
  const std::vector<Case> cases = {
      {{3, 1, 3, 1}, {0, 1, 2, 3}, {"g1:1:1", "g1:3:-1", "g3:0:0", "g3:2:-1"}},
      {{2, 2}, {5, 4}, {"g2:1:4", "g2:0:-1"}},
      {{2, 2, 2}, {3, -1, 7}, {"g2:1:-1", "g2:0:3", "g2:2:-1"}},
      {{4, 4, 1}, {0, 0, 0}, {"g1:2:0", "g4:0:0", "g4:1:-1"}},
      {{1, 2, 3}, {0, 1, 2}, {"g1:0:0", "g2:1:1", "g3:2:2"}},
  };
  for (const Case& c : cases) {
    TGPOSSingleLookupSub& sub = NewSub();
    for (size_t k = 0; k < c.Glyphs.size(); ++k)
      Add(sub, Glyph(c.Glyphs[k]), static_cast<int>(k))->SetItemIndex(c.Indexes[k]);
    // Sorting only stamps repeats with -1; it removes nothing, so the item count stays the same
    // here.
    sub.Items().SortByGlyphIndex();
    std::vector<std::string> sorted = Items(sub);
    for (size_t k = 0; k < sorted.size(); ++k) sorted[k] += ":" + std::to_string(sub.Items()[static_cast<int32_t>(k)]->ItemIndex());
    EXPECT_EQ(sorted, c.Sorted) << "case " << &c - cases.data();
  }
}

TEST_F(SingleTest, ReadingFormat2TakesTheShorterCount) {
  TGPOSSingleLookupSub& sub = NewSub();
  // Five coverage glyphs, four XAdvance records; the glyph outside the font
  // gives no item.
  TOpenTypeFeatureFontStream stream;
  // Format 2, coverage at byte 16, value format 4, four records 1 to 4, then the coverage: format
  // 1 with five glyphs 1, 2, 3, 99, 5. Record 4 falls to glyph 99 and glyph 5 has no record, so
  // three items remain.
  for (const uint32_t w : {2u, 16u, 4u, 4u, 1u, 2u, 3u, 4u, 1u, 5u, 1u, 2u, 3u, 99u, 5u})
    WriteUInt16BE(stream, w);
  stream.SetPosition(0);
  sub.LoadFromFontStream(stream);
  EXPECT_EQ(Items(sub), (std::vector<std::string>{"g1:1", "g2:2", "g3:3"}));
  TOpenTypeFeatureFontStream unknown;
  // An unknown format number leaves the subtable empty and does not raise.
  WriteUInt16BE(unknown, 3);
  unknown.SetPosition(0);
  NewSub().LoadFromFontStream(unknown);
  EXPECT_EQ(fLookup->SubTables()[0]->ItemCount(), 0);
}

TEST_F(SingleTest, SplitsPastWhatOffsetsReach) {
  // Records of 6 bytes: 65515 / 6 = 10919 items fit.
  for (const int count : {10919, 10920}) {
    SCOPED_TRACE(count);
    MakeFont(count + 1);
    TGPOSSingleLookupSub& sub = NewSub();
    for (int g = 1; g <= count; ++g) {
      // Three fields are set, XAdvance, XPlacement and YAdvance, which makes the 6 bytes. The
      // advance varies with g because equal values would share one record and never reach the
      // limit.
      TGPOSSingle* item = Add(sub, Glyph(g), g % 7 + 1, 1);
      item->Layers().DefaultMaster()->Value().SetYAdvance(1);
    }
    fLookup->PrepareForFontSave();
    fLookup->SplitLargeSubTables();
    ASSERT_EQ(fLookup->SubTables().Count(), count == 10919 ? 1 : 2);
    if (count == 10920) {
      // 10920 * 6 = 65520 is past the limit, so the last item alone moves to the second subtable.
      EXPECT_EQ(Items(static_cast<TGPOSSingleLookupSub&>(*fLookup->SubTables()[1])),
                std::vector<std::string>{"g10920:" + std::to_string(10920 % 7 + 1)});
    }
  }
}

TEST_F(SingleTest, DeletionUndoRestoresItemsInPlace) {
  TGPOSSingleLookupSub& sub = NewSub();
  for (int g = 1; g <= 6; ++g) Add(sub, Glyph(g), g);
  Set().GlyphClasses().RebuildIds();
  const std::vector<std::string> before = Items(sub);
  fFont->BeginUpdate();
  fFont->Items(2)->MarkForDeletion();
  fFont->Items(5)->MarkForDeletion();
  // Class flags are derived from the glyph marks, so this follows the marking and precedes both
  // the undo record and the deletion.
  Set().GlyphClasses().CalculateClassDeletionFlags();
  TMemoryStream undo;
  // Has to run before the deletion, while the items for g2 and g5 and their places are still there
  // to record.
  sub.SaveToUndoStream(undo);
  sub.DeleteMarkedGlyphs();
  EXPECT_EQ(Items(sub), (std::vector<std::string>{"g1:1", "g3:3", "g4:4", "g6:6"}));
  undo.SetPosition(0);
  sub.LoadFromUndoStream(undo);
  EXPECT_EQ(Items(sub), before);
  // An index past the end.
  TMemoryStream bad;
  WriteInteger(bad, 1);
  // Index 9 in a list that holds six items again after the undo.
  WriteInteger(bad, 9);
  bad.SetPosition(0);
  EXPECT_THROW(sub.LoadFromUndoStream(bad), Exception);
}

TEST_F(SingleTest, ProjectStreamRoundTrip) {
  TGPOSSingleLookupSub& sub = NewSub();
  Add(sub, Class("ab", {1, 2}), -4, 7);
  Add(sub, Glyph(3), 12);
  Set().GlyphClasses().RebuildIds();
  TMemoryStream stream;
  sub.SaveToProjectStreamVL14(stream);
  stream.SetPosition(0);
  TGPOSSingleLookupSub copy(&Set(), fLookup.get());
  // The trailing 14 is the stream version, matching the writer used above.
  copy.LoadFromProjectStreamVL13(stream, 14);
  ASSERT_EQ(copy.Items().Count(), 2);
  for (int32_t k = 0; k < 2; ++k) EXPECT_TRUE(copy.Items()[k]->Matches(*sub.Items()[k]));
  EXPECT_TRUE(copy.Matches(sub));
}

}  // namespace
}  // namespace vc
