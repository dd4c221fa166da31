// Master, suffix and anchor categories on fonts made in the test (the
// variable-font masters are checked on Inter in the fontTools comparison).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "category_tree.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "views_test_support.h"

namespace vc {
namespace {

using V = std::vector<std::string>;

// Builds small fonts glyph by glyph and checks what the master, suffix and anchor branches of the
// category tree show for them. SetUp builds the tree on the fixture's manager; a test then adds
// glyphs or anchors, calls Pass and reads visibility, rows and counts. The master and suffix roots
// hold 256 children whether or not the font needs them, so an unneeded place shows as a hidden
// child and not as a smaller child count. Category pointers taken after one pass are read again
// after the next.
class PoolCategories : public testing::ViewsFont {
protected:
  void SetUp() override {
    testing::ViewsFont::SetUp();
    tree = testing::BuildCategoryTree(manager);
  }
  // Tests call this after editing the font and before reading the tree. AnchorFingerprints also
  // calls it twice with no edit in between, to see which categories are left alone.
  void Pass() { manager.RecalculateCategories(fFont, true); }
  // The display names of the visible children.
  static V Shown(TAbstractCategory* aRoot) {
    V names;
    // The names keep the order of the children, so comparing the result checks the sorting as well
    // as the visibility.
    for (TAbstractCategory* c : aRoot->SubCategories())
      if (c->Visible()) names.push_back(c->DisplayName());
    return names;
  }
  TCategoryManager manager;
  testing::TCategoryTree tree;
};

TEST_F(PoolCategories, StaticFontHidesMasters) {
  Glyph("a");
  Pass();
  EXPECT_EQ(tree.Masters->SubCategories().Count(), 256);
  EXPECT_FALSE(tree.Masters->Visible());
  for (TAbstractCategory* c : tree.Masters->SubCategories()) EXPECT_FALSE(c->Visible());
  EXPECT_EQ(tree.Masters->DisplayProgress(), "");
}

TEST_F(PoolCategories, Suffixes) {
  for (const char* name :
       {".notdef", ".null", "a", "a.sc", "a.SC", "b.sc.ss01", "c.alt10", "c.alt2", "d..e", "e.\"x y\"", "f.alt2"})
    Glyph(name);
  Pass();
  EXPECT_EQ(tree.Suffixes->SubCategories().Count(), 256);
  // Natural order, ties by bytes; ".notdef" and ".null" give nothing; the
  // empty part of "d..e" takes the first place but is not shown.
  EXPECT_EQ(Shown(tree.Suffixes), (V{".alt2", ".alt10", ".e", ".SC", ".sc", ".ss01", ".x y"}));
  auto* first = static_cast<TSuffixCategory*>(tree.Suffixes->SubCategories()[0]);
  EXPECT_EQ(first->Suffix(), "");
  EXPECT_FALSE(first->Visible());
  struct Case {
    std::string suffix;
    V rows;
  } cases[] = {
      {".sc", {"a.sc", "b.sc.ss01"}},
      {".SC", {"a.SC"}},
      {".ss01", {"b.sc.ss01"}},
      {".alt2", {"c.alt2", "f.alt2"}},
      {".x y", {"e.\"x y\""}},
  };
  for (const Case& c : cases) {
    TAbstractCategory* category = testing::FindCategory(tree.Suffixes, c.suffix);
    ASSERT_NE(category, nullptr) << c.suffix;
    // "b.sc.ss01" is listed under both ".sc" and ".ss01", while "a.SC" stays out of ".sc" because
    // suffixes differing in case are separate.
    EXPECT_EQ(RowNames(*category), c.rows) << c.suffix;
    EXPECT_EQ(category->Count(), static_cast<int32_t>(c.rows.size())) << c.suffix;
    // A recalculation outside a pass agrees.
    category->Recalculate(fFont);
    EXPECT_EQ(category->Count(), static_cast<int32_t>(c.rows.size())) << c.suffix;
    EXPECT_TRUE(category->Properties().Contains(TCategoryFlag::cfDoNotLocalize));
  }
  EXPECT_TRUE(tree.Suffixes->Visible());
  // The part before the first dot is dropped and the results carry no dots; a name without a dot
  // gives an empty list.
  EXPECT_EQ(GlyphNameSuffixes("a.b.c"), (V{"b", "c"}));
  EXPECT_EQ(GlyphNameSuffixes("abc"), V{});
}

TEST_F(PoolCategories, SuffixesBeyondThePool) {
  // The suffixes s0 to s299 compete for 256 places, so 44 of them get none. In natural order the
  // cut falls after ".s255"; sorting by bytes before the cut would end at ".s59".
  for (int k = 0; k < 300; ++k) Glyph("g.s" + std::to_string(k));
  Pass();
  EXPECT_EQ(Shown(tree.Suffixes).size(), 256u);
  EXPECT_EQ(Shown(tree.Suffixes).back(), ".s255");
}

TEST_F(PoolCategories, Anchors) {
  TGlyphContainer* a = Glyph("a");
  TGlyphContainer* b = Glyph("b");
  TGlyphContainer* acute = Glyph("acutecomb");
  TGlyphContainer* lig = Glyph("f_i");
  // The ligature gets its type and its two components before an anchor is forced on component 1.
  // That anchor is no mark, so it is later expected under "Base", as on a plain glyph.
  lig->SetOTType(TGlyphOpenTypeType::gotLigature);
  lig->SetLigaCompCount(2);
  TGlyphAnchors& anchors = fFont.FeatureSet().Anchors();
  TAnchorClassList& classes = fFont.FeatureSet().AnchorClasses();
  // top10 is created before top2, so the order expected below comes from sorting and not from
  // creation.
  TAnchorClass* top10 = classes.CreateClass("top10");
  TAnchorClass* top2 = classes.CreateClass("top2");
  TAnchorClass* unused = classes.CreateClass("bottom");
  (void)unused;
  anchors.ForceAnchor(b, top2, false, 0, &Master());
  anchors.ForceAnchor(a, top2, false, 0, &Master());
  anchors.ForceAnchor(acute, top2, true, 0, &Master());
  anchors.ForceAnchor(lig, top10, false, 1, &Master());
  Pass();
  // The cursive place first, then the classes in natural order; the class
  // no glyph uses is assigned but hidden.
  auto* cursive = static_cast<TAnchorCategory*>(tree.Anchors->SubCategories()[0]);
  EXPECT_EQ(cursive->Anchor(), classes.EntryExitClass());
  EXPECT_FALSE(cursive->Visible());
  EXPECT_EQ(static_cast<TAnchorCategory*>(tree.Anchors->SubCategories()[1])->Name(), "bottom");
  EXPECT_FALSE(tree.Anchors->SubCategories()[1]->Visible());
  EXPECT_EQ(Shown(tree.Anchors), (V{"top2", "top10"}));
  auto* topTwo = static_cast<TAnchorCategory*>(tree.Anchors->SubCategories()[2]);
  EXPECT_EQ(RowNames(*topTwo), (V{"b", "a", "acutecomb"}));  // the order of the anchor containers
  EXPECT_EQ(topTwo->Count(), 3);
  EXPECT_EQ(Shown(topTwo), (V{"Base", "Mark"}));
  EXPECT_EQ(RowNames(*topTwo->AnchorTypeCategory2()), (V{"b", "a"}));
  EXPECT_EQ(RowNames(*topTwo->AnchorTypeCategory3()), V{"acutecomb"});
  auto* topTen = static_cast<TAnchorCategory*>(tree.Anchors->SubCategories()[3]);
  EXPECT_EQ(Shown(topTen), V{"Base"});
  EXPECT_EQ(RowNames(*topTen), V{"f_i"});

  // Only a cursive attachment: one category with "Exit" and "Entry".
  anchors.Clear();
  // "a" gets both an entry and an exit, "b" just an exit. "a" is therefore a row under both types,
  // yet the category counts two glyphs, not three attachments.
  anchors.ForceAnchorSetEntry(a);
  anchors.ForceAnchorSetExit(b);
  anchors.ForceAnchorSetExit(a);
  Pass();
  EXPECT_EQ(Shown(tree.Anchors), V{classes.EntryExitClass()->Name()});
  EXPECT_EQ(Shown(cursive), (V{"Exit", "Entry"}));
  // The two type places that held "Base" and "Mark" for a class hold "Exit" and "Entry" for the
  // cursive category.
  EXPECT_EQ(RowNames(*cursive->AnchorTypeCategory2()), (V{"a", "b"}));
  EXPECT_EQ(RowNames(*cursive->AnchorTypeCategory3()), V{"a"});
  EXPECT_EQ(cursive->Count(), 2);
  EXPECT_FALSE(topTwo->Visible());
}

TEST_F(PoolCategories, AnchorFingerprints) {
  TGlyphContainer* a = Glyph("a");
  TAnchorClass* top = fFont.FeatureSet().AnchorClasses().CreateClass("top");
  fFont.FeatureSet().Anchors().ForceAnchor(a, top, false, 0, &Master());
  std::vector<TAbstractCategory*> recalculated;
  manager.SetOnRecalculated([&](TAbstractCategory* c) { recalculated.push_back(c); });
  Pass();
  // Dropping the record of the first pass leaves just what the repeated pass touches.
  recalculated.clear();
  Pass();
  for (TAbstractCategory* c : recalculated) EXPECT_NE(c->Parent(), tree.Anchors) << c->Name();
  EXPECT_EQ(std::count(recalculated.begin(), recalculated.end(), tree.Anchors), 0);
  // A new anchor set changes the anchors data: the anchor categories count
  // again, the root (its classes unchanged) does not.
  TGlyphContainer* b = Glyph("b");
  fFont.FeatureSet().Anchors().ForceAnchor(b, top, true, 0, &Master());
  recalculated.clear();
  Pass();
  EXPECT_EQ(std::count(recalculated.begin(), recalculated.end(), tree.Anchors), 0);
  auto* category = static_cast<TAnchorCategory*>(tree.Anchors->SubCategories()[1]);
  EXPECT_EQ(std::count(recalculated.begin(), recalculated.end(), category), 1);
  EXPECT_EQ(category->Count(), 2);
  EXPECT_EQ(category->AnchorTypeCategory3()->Count(), 1);
}

}  // namespace
}  // namespace vc
