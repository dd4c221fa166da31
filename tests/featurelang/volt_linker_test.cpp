// The VOLT linker data: ranges in glyph-id order, look-ups by name after
// sorting, and the type queries of glyphs no declaration holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurelang/volt/volt_linker.h"
#include "support/test_font.h"

namespace vc {
namespace {

struct TDeclared {
  const char* Name;
  int32_t Id;
  TGlyphOpenTypeType Type;
};

class VOLTLinker : public ::testing::Test {
protected:
  void SetUp() override {
    const TDeclared kGlyphs[] = {{"c", 7, TGlyphOpenTypeType::gotBase},
                                 {"a", 2, TGlyphOpenTypeType::gotMark},
                                 {"b", 5, TGlyphOpenTypeType::gotLigature},
                                 {"a", 9, TGlyphOpenTypeType::gotBase}};
    for (const TDeclared& d : kGlyphs) {
      TVOLTLinkerEntry* entry = fData.Add(std::make_unique<TVOLTLinkerEntry>(nullptr));
      fData.SetVoltName(entry, d.Name);
      entry->VoltGlyphId = d.Id;
      entry->VoltType = d.Type;
      fData.SetGlyph(entry, fFont->Items(d.Id));
    }
  }
  std::string Range(const std::string& aFrom, const std::string& aTo) {
    std::vector<std::string> names;
    if (!fData.GetRange(aFrom, aTo, names)) return "invalid";
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
  }
  test::TTestFont fFont{10};
  TVOLTLinkerData fData;
};

TEST_F(VOLTLinker, RangesRunInGlyphIdOrder) {
  // Before sorting the first "a" is id 2; sorting keeps it first of its name.
  EXPECT_EQ(fData.IndexOfVoltName("a"), 1);
  EXPECT_EQ(Range("a", "c"), "a b c ");
  EXPECT_EQ(fData.SortedField(), TSortField::sfGlyphId);
  EXPECT_EQ(Range("b", "b"), "b ");
  EXPECT_EQ(Range("c", "a"), "invalid");
  EXPECT_EQ(Range("a", "zz"), "invalid");
  EXPECT_EQ(Range("zz", "a"), "invalid");
  TVOLTLinkerReferenceList items;
  EXPECT_FALSE(fData.GetRange("c", "b", items));
  EXPECT_TRUE(items.empty());
  // A duplicate name: every look-up finds the first in the current order.
  TVOLTLinkerEntry* entry = nullptr;
  ASSERT_TRUE(fData.FindByVoltName("a", entry));
  EXPECT_EQ(entry->VoltGlyphId, 2);
  EXPECT_EQ(fData.IndexOfVoltName("a"), 0);
  EXPECT_EQ(Range("b", "a"), "invalid");  // the first "a" (id 2) stands before "b"
  // An entry added after the sort stays where it was appended.
  TVOLTLinkerEntry* late = fData.Add(std::make_unique<TVOLTLinkerEntry>(nullptr));
  fData.SetVoltName(late, "d");
  late->VoltGlyphId = 1;
  EXPECT_EQ(Range("a", "d"), "a b c a d ");
}

TEST_F(VOLTLinker, TypeQueriesGoByTheDeclaration) {
  EXPECT_TRUE(fData.IsGlyphMarkGlyph(fFont->Items(2)));
  EXPECT_TRUE(fData.IsGlyphLigatureGlyph(fFont->Items(5)));
  EXPECT_TRUE(fData.IsGlyphMarkGlyphByVoltName("a"));
  EXPECT_TRUE(fData.IsGlyphMarkGlyphByFontName("g2"));
  EXPECT_FALSE(fData.IsGlyphMarkGlyphByFontName("g9"));
  // A glyph no declaration matched is no mark, whatever the font says.
  TGlyphContainer* unmatched = fFont->Items(3);
  unmatched->SetOTType(TGlyphOpenTypeType::gotMark);
  EXPECT_FALSE(fData.IsGlyphMarkGlyph(unmatched));
  TVOLTLinkerEntry* entry = nullptr;
  EXPECT_FALSE(fData.FindByGlyph(unmatched, entry));
  EXPECT_EQ(entry, nullptr);
}

}  // namespace
}  // namespace vc
