/*
 * Checks three things about font records: which text setters trim, how a list drops repeated
 * entries, and how the warning collector treats its input. The list creates its items and hands
 * out pointers to them, which lets the tests follow single objects through a removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/general_font_info.h"
#include "fontdata/unit_warning_collector.h"
#include "runtime/lists_integerlist.h"

namespace vc {
namespace {

TEST(GeneralFontInfoItem, SomeSettersTrim) {
  TGeneralFontInfoItem item;
  const std::string padded = " \t Name \r\n";
  item.SetFontStyle(padded);
  item.SetFullFontName(padded);
  item.SetPreferredFontFamilyName(padded);
  item.SetPreferredFontStyle(padded);
  item.SetFontNameForRegistry(padded);
  EXPECT_EQ(item.FontStyle(), "Name");
  EXPECT_EQ(item.FullFontName(), "Name");
  EXPECT_EQ(item.PreferredFontFamilyName(), "Name");
  EXPECT_EQ(item.PreferredFontStyle(), "Name");
  EXPECT_EQ(item.FontNameForRegistry(), "Name");

  // These three setters keep the padding, so a caller that compares family names has to trim them
  // itself.
  item.SetFontFamilyName(padded);
  item.SetFullFontNameKnownByWindows(padded);
  item.SetCopyright(padded);
  EXPECT_EQ(item.FontFamilyName(), padded);
  EXPECT_EQ(item.FullFontNameKnownByWindows(), padded);
  EXPECT_EQ(item.Copyright(), padded);

  // Only blanks and control characters go: non-ASCII text stays whole.
  item.SetFontStyle("\xC2\xA0Gr\xC3\xBC" "n ");
  // The leading C2 A0 is a UTF-8 no-break space and counts as text here; only the plain blank at
  // the end is removed.
  EXPECT_EQ(item.FontStyle(), "\xC2\xA0Gr\xC3\xBC" "n");

  TGeneralFontInfoItem fresh;
  EXPECT_FALSE(fresh.Selected);
  EXPECT_FALSE(fresh.IsRegular);
  EXPECT_FALSE(fresh.IsSymbol);
  EXPECT_EQ(fresh.FontType(), TFontDataType::fdtUnknown);
}

TEST(GeneralFontInfoList, RemoveFNTDuplicatesKeepsTheFirstOfEachGroup) {
  struct Item {
    std::string family;
    uint16_t weight;
    uint8_t italic;
  };
  struct Case {
    // Family, weight and italic together form the key. In the third case item 3 repeats item 0
    // with other entries between them and still goes, so duplicates need not be neighbours.
    std::vector<Item> items;
    std::vector<int> kept;  // indexes into items
  } cases[] = {
      {{{"A", 400, 0}, {"A", 700, 0}, {"A", 400, 0}, {"B", 400, 0}}, {0, 1, 3}},
      {{{"A", 400, 0}, {"a", 400, 0}}, {0, 1}},  // case matters
      {{{"A", 400, 0}, {"A", 400, 1}, {"A", 400, 1}, {"A", 400, 0}}, {0, 1}},
      {{{"A", 400, 0}}, {0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    TGeneralFontInfoList list;
    std::vector<TGeneralFontInfoItem*> added;
    for (const Item& i : c.items) {
      TGeneralFontInfoItem* item = list.Add();
      item->SetFontFamilyName(i.family);
      item->Weight = i.weight;
      item->Italic = i.italic;
      // Keeping the pointers lets the check below prove that the surviving objects are the
      // original ones, in their old order, and not equal copies.
      added.push_back(item);
    }
    list.RemoveFNTDuplicates();
    // Has to stop the test on a mismatch, because the loop below reads the list by index.
    ASSERT_EQ(list.Count(), static_cast<int>(c.kept.size()));
    for (size_t k = 0; k < c.kept.size(); ++k)
      EXPECT_EQ(list.GetGeneralFontInfo(static_cast<int>(k)), added[static_cast<size_t>(c.kept[k])]);
  }
  TGeneralFontInfoList empty;
  EXPECT_THROW(empty.GetGeneralFontInfo(0), EListError);
}

TEST(WarningCollector, KeepsNothingButChecksTheFormat) {
  TWarningCollector::Clear();
  TWarningCollector::Add("dropped");
  TWarningCollector::AddFmt("FormatSelector is supposed to be zero but is %d", {1});
  EXPECT_TRUE(TWarningCollector::Warnings().empty());
  // Formatting still runs although the result is dropped, so a wrong argument type or a missing
  // argument raises an error at the call.
  EXPECT_THROW(TWarningCollector::AddFmt("%d", {"text"}), EConvertError);
  EXPECT_THROW(TWarningCollector::AddFmt("%d and %d", {1}), EConvertError);
  EXPECT_TRUE(TWarningCollector::Warnings().empty());
}

}  // namespace
}  // namespace vc
