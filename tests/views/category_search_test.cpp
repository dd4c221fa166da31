// The prepared query and the search category: single characters, "#n",
// wildcards, whole words, Unicode ranges and names, and the rows the
// category lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/utils_numbers.h"
#include "views/category_search.h"
#include "views_test_support.h"

namespace vc {
namespace {

using V = std::vector<std::string>;
using F = TSearchField;
using L = TSearchFlag;

class Search : public testing::ViewsFont {
protected:
  void SetUp() override {
    testing::ViewsFont::SetUp();
    notation = GetCodePointNotation();
    SetCodePointNotation(0);  // decimal
    for (const char* name : {".notdef", "a", "aacute", "a.sc", "b", "Alpha", "alpha", "ba", "#x", "*"})
      Glyph(name);
    fFont.AddCharacter(0x61, 1);
    fFont.AddCharacter(0xE1, 2);
    fFont.AddCharacter(0x62, 4);
    fFont.AddCharacter(0x391, 5);
    fFont.AddCharacter(0x3B1, 6);
    fFont.AddCharacter(0x1D400, 7);  // "ba" is also MATHEMATICAL BOLD CAPITAL A
  }
  void TearDown() override {
    SetCodePointNotation(notation);
    testing::ViewsFont::TearDown();
  }
  // The glyphs the prepared query includes, in glyph order.
  V Matches(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags = {}) {
    TPreparedQuery query;
    query.PrepareQuery(fFont, aQuery, aFields, aFlags);
    V names;
    for (TGlyphContainer* g : fFont.List())
      if (query.IncludeGlyph(g)) names.push_back(g->Name());
    return names;
  }
  uint8_t notation = 0;
};

TEST_F(Search, PreparedQueries) {
  struct Case {
    std::string query;
    TSearchFields fields;
    TSearchFlags flags;
    V matches;
  } cases[] = {
      // One mapped character: names beginning with its glyph's name, case-sensitively.
      {"a", {F::sfiCharacter, F::sfiGlyphName}, {}, {"a", "aacute", "a.sc", "alpha"}},
      // One unmapped character: the glyphs mapped to it.
      {"c", {F::sfiCharacter, F::sfiGlyphName}, {}, {}},
      {"#12", {F::sfiGlyphIndex, F::sfiGlyphName}, {}, {}},  // only glyph 12, which does not exist
      {"#3", {F::sfiGlyphIndex, F::sfiGlyphName}, {}, {"a.sc"}},
      {"#0", {F::sfiGlyphIndex}, {}, {".notdef"}},
      {"#x", {F::sfiGlyphIndex, F::sfiGlyphName}, {}, {"#x"}},  // not a number: a name
      {"#99999999999", {F::sfiGlyphIndex, F::sfiGlyphName}, {}, {}},  // beyond INT32_MAX
      {"#-1", {F::sfiGlyphIndex}, {}, {}},
      {"a*", {F::sfiGlyphName}, {}, {"a", "aacute", "a.sc", "Alpha", "alpha"}},
      {"a*", {F::sfiGlyphName}, {L::sflCaseSensitive}, {"a", "aacute", "a.sc", "alpha"}},
      {"*a", {F::sfiGlyphName}, {}, {"a", "Alpha", "alpha", "ba"}},
      {"*", {F::sfiGlyphName}, {}, {"*"}},  // a lone star is literal
      {"A", {F::sfiGlyphName}, {L::sflWholeWords}, {"a"}},
      {"ALPHA", {F::sfiGlyphName}, {L::sflWholeWords}, {"Alpha", "alpha"}},
      {"ALPHA", {F::sfiGlyphName}, {L::sflWholeWords, L::sflCaseSensitive}, {}},
      {"cute", {F::sfiGlyphName}, {}, {"aacute"}},
      {"", {F::sfiGlyphName}, {}, {}},
      {"98", {F::sfiUnicode}, {}, {"b"}},
      {"97-98", {F::sfiUnicode}, {}, {"a", "b"}},
      {"greek small", {F::sfiPostcriptName}, {}, {"alpha"}},
      {"GREEK", {F::sfiPostcriptName}, {}, {"Alpha", "alpha"}},
      {"a", {F::sfiAnchor}, {}, {}},  // no test for anchors
  };
  for (const Case& c : cases) EXPECT_EQ(Matches(c.query, c.fields, c.flags), c.matches) << c.query;

  TPreparedQuery q;
  q.PrepareQuery(fFont, "a", {F::sfiCharacter, F::sfiGlyphName}, {});
  EXPECT_EQ(q.ProcessFields(), TSearchFields{F::sfiGlyphName});
  EXPECT_EQ(q.ProcessFlags(), (TSearchFlags{L::sflCaseSensitive, L::sflBeginsWith}));
  EXPECT_EQ(q.ProcessQuery(), "a");
  q.PrepareQuery(fFont, "\xF0\x9D\x90\x80", {F::sfiCharacter}, {});  // U+1D400 is one code point
  EXPECT_EQ(q.ProcessFields(), TSearchFields{F::sfiGlyphName});
  EXPECT_EQ(q.ProcessQuery(), "ba");
  q.PrepareQuery(fFont, "xy*", {F::sfiGlyphName, F::sfiCharacter, F::sfiGlyphIndex}, {});
  EXPECT_EQ(q.ProcessFields(), TSearchFields{F::sfiGlyphName});
  EXPECT_EQ(q.ProcessQuery(), "xy");
  EXPECT_TRUE(q.ProcessFlags().Contains(L::sflBeginsWith));
  q.PrepareQuery(fFont, "*x*", {F::sfiGlyphName}, {});
  EXPECT_EQ(q.ProcessQuery(), "*x");  // only one star is handled
  q.PrepareQuery(fFont, "\xCE\xA9", {F::sfiCharacter}, {});  // unmapped U+03A9
  EXPECT_EQ(q.ProcessFields(), TSearchFields{F::sfiCharacter});
  EXPECT_EQ(q.ProcessChar(), 0x3A9u);
  EXPECT_EQ(QueryCodePoints("a\xF0\x9D\x90\x80").size(), 2u);
}

TEST_F(Search, CategoryRowsAndName) {
  TCategoryManager manager;
  auto* search = manager.RootItem()->AddChild<TSearchCategory>();
  EXPECT_FALSE(search->Visible());
  fFont.AddCharacter(0x24B6, 4);  // "b" now has two code points
  search->SetQuery(fFont, "*a", {F::sfiGlyphName}, {});
  EXPECT_TRUE(search->Visible());
  EXPECT_EQ(search->ActiveQuery(), "*a");
  const V rows = RowNames(*search);
  // One row per character of a matching glyph, in character order.
  EXPECT_EQ(rows, (V{"a", "Alpha", "alpha", "ba"}));
  EXPECT_EQ(search->Count(), 4);
  search->SetQuery(fFont, "b", {F::sfiGlyphName}, {L::sflBeginsWith});
  TResultSet set(true);
  search->Execute(set, fFont);
  ASSERT_EQ(set.Count(), 3);  // "b" twice (two code points), "ba" once
  EXPECT_EQ(set[0]->Id(), 0x62);
  EXPECT_EQ(set[1]->Id(), 0x24B6);
  EXPECT_EQ(set[1]->Name(), "b");
  EXPECT_EQ(set[2]->Name(), "ba");
  EXPECT_EQ(search->Count(), 3);
  EXPECT_EQ(search->Result().size(), 3u);

  // An unmapped match is a glyph row before the character rows.
  search->SetQuery(fFont, "a.", {F::sfiGlyphName}, {});
  EXPECT_EQ(RowNames(*search), V{"a.sc"});
  search->SetQuery(fFont, "*c", {F::sfiGlyphName}, {});
  const V endsWithC = RowNames(*search);
  EXPECT_EQ(endsWithC, V{"a.sc"});
  search->SetQuery(fFont, "a", {F::sfiGlyphName}, {});
  EXPECT_EQ(RowNames(*search), (V{"a.sc", "a", "aacute", "Alpha", "alpha", "ba"}));
  EXPECT_EQ(search->ImageIndex(), TCategoryImageIndex::ciiSearch);

  // The name, untranslated, with the code points of short queries.
  search->SetQuery(fFont, "ab", {F::sfiGlyphName}, {});
  EXPECT_EQ(search->DisplayName(), "Search \"ab\"\xE2\x80\x8E (97, 98)");
  search->SetQuery(fFont, "abcd", {F::sfiGlyphName}, {});
  EXPECT_EQ(search->DisplayName(), "Search \"abcd\"");
  search->SetQuery(fFont, "\xF0\x9D\x90\x80", {F::sfiGlyphName}, {});
  EXPECT_EQ(search->DisplayName(), "Search \"\xF0\x9D\x90\x80\"\xE2\x80\x8E (119808)");

  // A full pass counts the search again: it follows the font.
  search->SetQuery(fFont, "zz", {F::sfiGlyphName}, {});
  manager.RecalculateCategories(fFont, true);
  EXPECT_EQ(search->Count(), 0);
  Glyph("zz");
  manager.RecalculateCategories(fFont, true);
  EXPECT_EQ(search->Count(), 1);
  // The name field of the database never matches an unmapped glyph.
  search->SetQuery(fFont, "LATIN", {F::sfiPostcriptName}, {});
  EXPECT_EQ(RowNames(*search), (V{"a", "b", "aacute", "b"}));  // "b" by its lowest code point
}

}  // namespace
}  // namespace vc
