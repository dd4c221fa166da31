// Character, script and Unicode categories: general categories from the
// Unicode database, block counts and progress, the grouped Unicode listing
// and the script categories.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "category_tree.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "views_test_support.h"

namespace vc {
namespace {

using testing::FindCategory;
using V = std::vector<std::string>;

// The tree is built on a font that has no glyphs yet. A test adds glyphs with chosen code points,
// runs Pass and then reads counts, rows or visibility; glyphs added later need another Pass before
// the counts follow.
class CharacterCategories : public testing::ViewsFont {
protected:
  void SetUp() override {
    testing::ViewsFont::SetUp();
    tree = testing::BuildCategoryTree(manager);
  }
  void Pass() { manager.RecalculateCategories(fFont, true); }
  // The cast is not checked, so aName has to be the name of a block and not of another child such
  // as "Undefined Characters". A name that is not found comes back as null.
  TUnicodeBlockCategory* Block(const std::string& aName) {
    return static_cast<TUnicodeBlockCategory*>(FindCategory(tree.Unicode, aName));
  }
  // The names of the "Characters" children that list the code point.
  V ListedUnder(int32_t aCodePoint) {
    V names;
    // Each child is executed into a fresh result set and adds its name once per matching row. A
    // code point listed by two children would therefore give two names, so comparing with a
    // one-element list also proves that no other child claims it.
    for (TAbstractCategory* c : tree.Characters->SubCategories()) {
      TResultSet set(true);
      c->Execute(set, fFont);
      for (TRow* row : set.List())
        if (row->Id() == aCodePoint) names.push_back(c->Name());
    }
    return names;
  }
  TCategoryManager manager;
  testing::TCategoryTree tree;
};

// The table has at least one code point for each child of "Characters", along with the edge cases:
// a character covered only by a range, an unassigned one and a control character below U+0020.
TEST_F(CharacterCategories, GeneralCategories) {
  struct Case {
    int32_t codePoint;
    V listed;
  } cases[] = {
      {0x41, {"Uppercase Letters"}},
      {0x61, {"Lowercase Letters"}},
      {0x1C5, {"Other Letters"}},  // Lt
      {0x2B0, {"Other Letters"}},  // Lm
      {0x5D0, {"Other Letters"}},  // Lo
      {0x4E01, {"Other"}},         // inside a range of the database, without an entry of its own
      {0x378, {"Other"}},          // unassigned: no entry
      {0x31, {"Numbers"}},
      {0x2167, {"Numbers"}},       // Nl
      {0x20AC, {"Currency Signs"}},  // not a symbol here
      {0x2D, {"Punctuation"}},
      {0xAB, {"Punctuation"}},     // Pi
      {0x301, {"Marks"}},
      {0x2B, {"Symbols"}},
      {0x5E, {"Symbols"}},         // Sk
      {0xA0, {"Separators"}},      // Zs
      {0x2028, {"Separators"}},    // Zl
      {0xAD, {"Other"}},           // Cf
      {0xE000, {"Other"}},         // Co
      {0x7F, {"Other"}},           // Cc from U+0020 up
      {0x9, {}},                   // below U+0020: nowhere
  };
  // Each code point gets a glyph of its own, named after its decimal value, as in "g65" for
  // U+0041.
  for (const Case& c : cases) Glyph("g" + std::to_string(c.codePoint), {c.codePoint});
  Pass();
  for (const Case& c : cases) EXPECT_EQ(ListedUnder(c.codePoint), c.listed) << std::hex << c.codePoint;
  // The one left out is U+0009, which no child lists and the parent does not count either.
  EXPECT_EQ(tree.Characters->Count(), static_cast<int32_t>(std::size(cases)) - 1);
  // The table reaches each child, so none may stay hidden for want of characters.
  for (TAbstractCategory* c : tree.Characters->SubCategories()) EXPECT_TRUE(c->Visible()) << c->Name();
  EXPECT_EQ(tree.Characters->ImageIndex(), TCategoryImageIndex::ciiCharacter);
}

TEST_F(CharacterCategories, BlockCountsAndProgress) {
  TUnicodeBlock* greek = Block("Greek and Coptic")->UnicodeBlock();
  int32_t assigned = 0;
  // The end code belongs to the block, so the loop includes it. Code points without an entry in
  // the database are passed over, which leaves the block's assigned characters.
  for (int32_t cp = greek->StartCode; cp <= greek->EndCode; ++cp)
    if (UnicodeNames->GetUnicodeCodePointInfo(cp)) {
      Glyph("g" + std::to_string(cp), {cp});
      ++assigned;
    }
  // If the names database and the block table disagreed about the size, the progress texts below
  // would mean nothing, so the test ends here.
  ASSERT_EQ(assigned, greek->CharCount);
  Pass();
  const std::string total = std::to_string(greek->CharCount);
  EXPECT_EQ(Block("Greek and Coptic")->DisplayProgress(), total + "/" + total);
  EXPECT_TRUE(Block("Greek and Coptic")->IsComplete());
  Glyph("undefined", {0x378});
  Pass();
  // The undefined character shows up in parentheses but changes neither number, and the block
  // stays complete: completeness looks at assigned characters only.
  EXPECT_EQ(Block("Greek and Coptic")->DisplayProgress(), total + "(1!)/" + total);
  EXPECT_TRUE(Block("Greek and Coptic")->IsComplete());
  EXPECT_EQ(tree.Unicode->Count(), greek->CharCount + 1);  // the block's available, and one undefined
  EXPECT_TRUE(FindCategory(tree.Unicode, "Undefined Characters")->Visible());
  // No glyph maps to a Basic Latin character, so that block is hidden, and having none of its
  // characters it is not complete.
  EXPECT_FALSE(Block("Basic Latin")->Visible());
  EXPECT_FALSE(Block("Basic Latin")->IsComplete());
}

TEST_F(CharacterCategories, BlockOfUndefinedCharactersOnly) {
  // U+0860..U+086F is Syriac Supplement, assigned only up to U+086A.
  Glyph("u", {0x86F});
  Pass();
  TUnicodeBlockCategory* block = Block("Syriac Supplement");
  ASSERT_NE(block, nullptr);
  // U+086F lies in the block's range but past its last assigned character, so it does not count,
  // and the block is hidden with no rows. The progress text below is the one place where it still
  // appears.
  EXPECT_EQ(block->Count(), 0);
  EXPECT_FALSE(block->Visible());
  EXPECT_EQ(RowNames(*block), V{});
  EXPECT_EQ(block->DisplayProgress(), "0(1!)/" + std::to_string(block->UnicodeBlock()->CharCount));
}

TEST_F(CharacterCategories, UnicodeListsBlocksAsGroups) {
  Glyph("alpha", {0x3B1});
  // Two code points on one glyph must give two rows, one for each character.
  Glyph("A", {0x41, 0x42});
  Glyph("undefined", {0x378});  // in the Greek block's range
  Pass();
  TResultSet set(true);
  tree.Unicode->Execute(set, fFont);
  EXPECT_EQ(set.Caption(), "Unicode");
  EXPECT_EQ(set.Groups().Name(), "Unicode Blocks");
  // Only blocks that have a row become groups. The Greek block range covers both U+03B1 and the
  // undefined U+0378, so three glyphs lead to two groups.
  ASSERT_EQ(set.Groups().Count(), 2);
  // The ids are read from the categories, and only their order is checked, so the test does not
  // depend on the actual numbers.
  const int32_t latin = Block("Basic Latin")->UnicodeBlockId();
  const int32_t greek = Block("Greek and Coptic")->UnicodeBlockId();
  EXPECT_LT(latin, greek);
  EXPECT_EQ(set.Groups().Items(0), std::make_pair(std::string("Basic Latin"), latin));
  EXPECT_EQ(set.Groups().Items(1), std::make_pair(std::string("Greek and Coptic"), greek));
  std::vector<std::pair<int32_t, int32_t>> rows;
  for (TRow* row : set.List()) rows.emplace_back(row->Id(), row->GroupId());
  // Rows come in code point order, not in the order the glyphs were made: "alpha" was added first
  // and is listed last.
  EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int32_t>>{{0x41, latin}, {0x42, latin}, {0x378, greek}, {0x3B1, greek}}));
  EXPECT_EQ(set[2]->GroupName(), "Greek and Coptic");
  EXPECT_EQ(RowNames(*FindCategory(tree.Unicode, "Undefined Characters")), V{"undefined"});
}

TEST_F(CharacterCategories, Scripts) {
  Glyph("a", {0x61});
  Glyph("b", {0x62});
  Glyph("alef", {0x627});
  // A glyph for each script of the script data whose tag the OpenType
  // table lacks.
  std::vector<const TScriptCategory*> unknown;
  for (TAbstractCategory* c : tree.Scripts->SubCategories()) {
    const auto* script = static_cast<const TScriptCategory*>(c);
    // A script that is not valid has no tag in the OpenType table. These are collected so that
    // they can be given glyphs and then be shown to stay hidden all the same.
    if (script->Valid()) continue;
    unknown.push_back(script);
    // The first range of the script that starts at U+0020 or above supplies the code point;
    // characters below that are not listed by the character categories. One glyph for each script
    // is enough, hence the break.
    for (int32_t k = 0; k < UnicodeScripts->Count(); ++k)
      if (UnicodeScripts->Get(k).Script == script->Script() && UnicodeScripts->Get(k).StartCode >= 0x20) {
        Glyph("unknown" + std::to_string(k), {UnicodeScripts->Get(k).StartCode});
        break;
      }
  }
  // With no such script the checks on hidden scripts would pass without testing anything.
  ASSERT_FALSE(unknown.empty());
  Pass();
  TAbstractCategory* latin = FindCategory(tree.Scripts, "Latin");
  TAbstractCategory* arabic = FindCategory(tree.Scripts, "Arabic");
  ASSERT_NE(latin, nullptr);
  ASSERT_NE(arabic, nullptr);
  EXPECT_EQ(latin->Count(), 2);
  EXPECT_EQ(RowNames(*latin), (V{"a", "b"}));
  EXPECT_EQ(arabic->Count(), 1);
  EXPECT_TRUE(latin->Visible());
  EXPECT_FALSE(FindCategory(tree.Scripts, "Greek")->Visible());
  // The sum shows that these scripts do count glyphs, so they are hidden for the missing tag and
  // not for being empty.
  int32_t unknownGlyphs = 0;
  for (const TScriptCategory* script : unknown) {
    unknownGlyphs += script->Count();
    EXPECT_FALSE(script->Visible()) << script->Name();  // never shown
  }
  EXPECT_GT(unknownGlyphs, 0);
  EXPECT_EQ(latin->SnippetCategory(), "FontCategories.Scripts");
  EXPECT_TRUE(tree.Scripts->Visible());
  EXPECT_EQ(tree.Scripts->DisplayProgress(), "");

  // A new Latin glyph changes the scripts' fingerprint: the next full pass
  // counts again.
  Glyph("c", {0x63});
  Pass();
  EXPECT_EQ(latin->Count(), 3);
}

TEST_F(CharacterCategories, SymbolFont) {
  Glyph("a", {0x61});
  // The flag is set before the pass, because the pass is what chooses between the symbol branch
  // and the Unicode branch.
  fFont.SetIsSymbol(true);
  Glyph("sym", {0xF041});
  Pass();
  EXPECT_TRUE(tree.Symbols->Visible());
  EXPECT_EQ(tree.Symbols->ImageIndex(), TCategoryImageIndex::ciiSymbol);
  // In a symbol font "Symbols" takes in all characters, the ordinary U+0061 as well as U+F041.
  EXPECT_EQ(tree.Symbols->Count(), fFont.Characters().Count());
  EXPECT_FALSE(tree.Unicode->Visible());
  EXPECT_EQ(tree.Unicode->Count(), 0);  // a symbol font collects no block characters
}

}  // namespace
}  // namespace vc
