// The category model: display names and their translation keys, display
// progress, executing, the stop flags, and the recalculation passes with
// their fingerprints, watched on the whole tree through the manager's
// recalculation probe.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "category_tree.h"
#include "fontdata/unicode_blocks.h"
#include "runtime/kbl_language_manager.h"
#include "views_test_support.h"

namespace vc {
namespace {

using CategoryModel = testing::ViewsFont;
using testing::FindCategory;

// A category that counts how often it is asked and answers a set
// fingerprint.
class TProbeCategory : public TExecutableCategory {
public:
  // A fingerprint of 0 passed here makes the probe a category without a fingerprint, which the
  // passes recalculate each time; any other value lets an unchanged probe be skipped.
  TProbeCategory(TAbstractCategory* aParent, TCategoryManager* aManager, std::string aName, uint64_t aFingerprint)
      : TExecutableCategory(aParent, aManager), fName(std::move(aName)), Fingerprint(aFingerprint) {}
  // The answer comes from a public field, so a test can imitate a changed input by assigning
  // Fingerprint between two passes, without touching the font.
  uint64_t GetInputFingerprint(TFontContainer&) override { return Fingerprint; }
  // Returning true while raising aStop shows that the two answers are independent: the glyph that
  // ends the loop is itself still accepted and counted.
  bool AcceptsGlyph(TGlyphContainer*, bool& aStop) override {
    ++GlyphsAsked;
    aStop = StopGlyphs;
    return true;
  }
  // The flag is cleared explicitly, so the character loop runs to its end whatever StopGlyphs
  // says.
  bool AcceptsCharacter(TCharacterContainer*, bool& aStop) override {
    ++CharsAsked;
    aStop = false;
    return true;
  }
  std::string fName;
  uint64_t Fingerprint;
  bool StopGlyphs = false;
  int GlyphsAsked = 0;
  int CharsAsked = 0;

protected:
  // An empty fName gives a category that is not virtual but has no name, the second kind of
  // ancestor that the translation path leaves out.
  std::string GetName() const override { return fName; }
};

// A virtual category that does have a name. It separates the two reasons for skipping an ancestor:
// "Hidden" must stay out of the path because the node is virtual, not because its name is empty.
class TNamedVirtual : public TVirtualCategory {
public:
  using TVirtualCategory::TVirtualCategory;

protected:
  std::string GetName() const override { return "Hidden"; }
};

// Each row pairs a category with its path and its shown name. The path is made of the ancestors'
// names and leaves out the category's own, so "Member" inside "Composite" gives
// "FontCategories.Glyphs.Composite".
TEST_F(CategoryModel, DisplayNamesAndKeys) {
  TCategoryManager manager;
  testing::TCategoryTree tree = testing::BuildCategoryTree(manager);
  struct Case {
    TAbstractCategory* category;
    std::string snippetCategory;
    std::string displayName;
  } cases[] = {
      {tree.Glyphs, "FontCategories", "Glyphs"},
      {FindCategory(tree.Glyphs, "Unmapped"), "FontCategories.Glyphs", "Unmapped"},
      {FindCategory(tree.Glyphs, "Simple"), "FontCategories.Glyphs", "Simple"},  // the virtual node is skipped
      {FindCategory(tree.Glyphs, "Member", "Composite"), "FontCategories.Glyphs.Composite", "Member"},
      {FindCategory(tree.Glyphs, "Corner"), "FontCategories.Glyphs.Components", "Corner"},
      {FindCategory(tree.Characters, "Currency Signs"), "FontCategories.Characters", "Currency Signs"},
      {FindCategory(tree.Unicode, "Basic Latin"), "FontCategories.Unicode", "Basic Latin"},  // not translated
      {FindCategory(tree.Unicode, "Undefined Characters"), "FontCategories.Unicode", "Undefined Characters"},
  };
  for (const Case& c : cases) {
    // A lookup that finds nothing ends the test here, before the pointer is used, and prints which
    // row of the table it was.
    ASSERT_NE(c.category, nullptr) << c.displayName;
    EXPECT_EQ(c.category->SnippetCategory(), c.snippetCategory);
    EXPECT_EQ(c.category->DisplayName(), c.displayName);
  }
  // The localised ones were looked up under their full keys.
  auto& collector = LanguageManager().Collector();
  // These checks must come after the loop, since it is the DisplayName calls there that put the
  // keys into the collector. A key is "Snippets.", the path, a dot and the name, as in
  // "Snippets.FontCategories.Glyphs.Simple".
  EXPECT_NE(collector.Find("Snippets.FontCategories.Glyphs"), nullptr);
  EXPECT_NE(collector.Find("Snippets.FontCategories.Glyphs.Simple"), nullptr);
  EXPECT_NE(collector.Find("Snippets.FontCategories.Glyphs.Composite.Member"), nullptr);
  // DisplayName was called for this category too, so the missing key means that no translation was
  // asked for, not that the name was never read.
  EXPECT_EQ(collector.Find("Snippets.FontCategories.Unicode.Basic Latin"), nullptr);  // cfDoNotLocalize

  // A named virtual ancestor and an unnamed one are both skipped; a
  // standalone category is looked up under "FontCategories" directly.
  TRootCategory root(nullptr, nullptr);
  // The chain is root, Hidden, Inner, and below Inner both Leaf and an unnamed category that holds
  // Under.
  auto* hidden = root.AddChild<TNamedVirtual>();
  auto* inner = hidden->AddChild<TProbeCategory>("Inner", 0);
  auto* leaf = inner->AddChild<TProbeCategory>("Leaf", 0);
  auto* unnamed = inner->AddChild<TProbeCategory>("", 0);
  auto* under = unnamed->AddChild<TProbeCategory>("Under", 0);
  EXPECT_EQ(leaf->SnippetCategory(), "FontCategories.Inner");
  // Going up from Under, the unnamed parent adds nothing, Inner adds its name and Hidden is
  // dropped, so Under and Leaf share one path although they sit at different depths.
  EXPECT_EQ(under->SnippetCategory(), "FontCategories.Inner");
  TProbeCategory standalone(nullptr, nullptr, "Alone", 0);
  EXPECT_EQ(standalone.SnippetCategory(), "FontCategories");
  EXPECT_EQ(standalone.DisplayName(), "Alone");
}

// The progress text has three forms: empty, a plain count, and for Unicode blocks the available
// characters over the block's size.
TEST_F(CategoryModel, DisplayProgress) {
  TCategoryManager manager;
  testing::TCategoryTree tree = testing::BuildCategoryTree(manager);
  Glyph("a", {0x41});
  Glyph("b", {0x42});
  // The texts are built from counts that a pass stores, so the glyphs have to be added before the
  // pass and the texts read after it.
  manager.RecalculateCategories(fFont, true);
  EXPECT_EQ(tree.Glyphs->DisplayProgress(), "2");  // cfCounter
  EXPECT_EQ(tree.Scripts->DisplayProgress(), "");  // executable without counter
  EXPECT_EQ(tree.Suffixes->DisplayProgress(), "");
  TVirtualCategory node(nullptr, nullptr);
  EXPECT_EQ(node.DisplayProgress(), "");  // not executable
  auto* basicLatin = static_cast<TUnicodeBlockCategory*>(FindCategory(tree.Unicode, "Basic Latin"));
  // The size is taken from the block data, so the expected text follows the Unicode tables in use
  // instead of a number fixed here.
  const std::string basicLatinSize = std::to_string(basicLatin->UnicodeBlock()->CharCount);
  EXPECT_EQ(basicLatin->DisplayProgress(), "2/" + basicLatinSize);
  // One glyph with two code points feeds two blocks: U+0378 falls in the Greek range, U+0043 in
  // Basic Latin.
  Glyph("u", {0x378, 0x43});  // U+0378 is not assigned
  manager.RecalculateCategories(fFont, true);
  auto* greek = static_cast<TUnicodeBlockCategory*>(FindCategory(tree.Unicode, "Greek and Coptic"));
  // Undefined characters stand in parentheses with an exclamation mark and are kept out of the
  // first number: no assigned Greek character is present, one undefined is.
  EXPECT_EQ(greek->DisplayProgress(), "0(1!)/" + std::to_string(greek->UnicodeBlock()->CharCount));
  EXPECT_EQ(basicLatin->DisplayProgress(), "3/" + basicLatinSize);
}

// The probe accepts whatever it is asked about, so three glyphs and their three code points must
// give six rows: 0 to 2 for glyphs, 3 to 5 for characters.
TEST_F(CategoryModel, ExecuteOrderAndStopFlags) {
  Glyph("a", {0x61});
  Glyph("b", {0x62, 0x63});
  Glyph("u");
  TProbeCategory probe(nullptr, nullptr, "Probe", 0);
  TResultSet set(true);
  probe.Execute(set, fFont);
  EXPECT_EQ(set.Caption(), "Probe");
  // Glyph rows in glyph order, then character rows in character order.
  ASSERT_EQ(set.Count(), 6);
  EXPECT_EQ(set[0]->Name(), "a");
  EXPECT_EQ(set[2]->Name(), "u");
  // A glyph row carries no character, which is how it can be told from a character row.
  EXPECT_EQ(set[2]->RowData()->CharacterContainer(), nullptr);
  EXPECT_EQ(set[3]->Id(), 0x61);
  EXPECT_EQ(set[5]->Id(), 0x63);
  probe.StopGlyphs = true;
  // Execute has already asked the probe about the same glyphs and characters, so the counters go
  // back to zero before the recalculation is measured.
  probe.GlyphsAsked = probe.CharsAsked = 0;
  probe.Recalculate(fFont);
  EXPECT_EQ(probe.GlyphsAsked, 1);  // the stop flag ends the glyph loop after the first
  EXPECT_EQ(probe.CharsAsked, 3);   // ... and is reset for the characters
  // One glyph, accepted although it raised the stop, plus three characters make four.
  EXPECT_EQ(probe.Count(), 4);

  // A glyph-only category asks the character list once (the base
  // predicate stops it).
  class TGlyphOnly : public TExecutableCategory {
  public:
    using TExecutableCategory::TExecutableCategory;
    // The stop flag is left untouched, so the glyph loop must start with it cleared; otherwise the
    // count would fall short of the number of glyphs.
    bool AcceptsGlyph(TGlyphContainer*, bool&) override { return true; }
  } glyphOnly(nullptr, nullptr);
  glyphOnly.Recalculate(fFont);
  EXPECT_EQ(glyphOnly.Count(), fFont.Count());
}

// NeedExecute only passes a request on through the manager's handler. It has to do nothing, and
// not fail, when either the handler or the manager is absent.
TEST_F(CategoryModel, NeedExecuteFiresOnChange) {
  TCategoryManager manager;
  auto* probe = manager.RootItem()->AddChild<TProbeCategory>("P", 0);
  probe->NeedExecute();  // no handler: nothing
  TAbstractCategory* seen = nullptr;
  // The handler keeps the category it is given, so the test can tell that the request names the
  // category that made it and not the root.
  manager.SetOnChange([&](TCategoryManager* aSender, TAbstractCategory* aCategory) {
    EXPECT_EQ(aSender, &manager);
    seen = aCategory;
  });
  probe->NeedExecute();
  EXPECT_EQ(seen, probe);
  TProbeCategory standalone(nullptr, nullptr, "S", 0);
  standalone.NeedExecute();  // no manager: nothing
}

// Three probes differ in fingerprint and flags, and five passes in a fixed order show when each is
// due. Later expectations depend on what the earlier passes stored, so a pass cannot be added or
// moved without reworking those below it.
TEST_F(CategoryModel, PassesHonourFlagsAndFingerprints) {
  TCategoryManager manager;
  auto* zero = manager.RootItem()->AddChild<TProbeCategory>("zero", 0);
  auto* fixed = manager.RootItem()->AddChild<TProbeCategory>("fixed", 7);
  auto* child = fixed->AddChild<TProbeCategory>("child", 9);
  // The flag is added to the existing ones, so the child takes part in outline passes and stays
  // due in full passes.
  child->SetProperties(child->Properties() + TCategoryFlags{TCategoryFlag::cfImplicitCalculateOutline});
  std::vector<std::string> recalculated;
  manager.SetOnRecalculated([&](TAbstractCategory* c) { recalculated.push_back(c->Name()); });
  Glyph("a");
  manager.RecalculateCategories(fFont, true);
  // In the first pass no earlier fingerprint exists to match, so all three are due. The vector
  // also fixes the order, parent before child.
  EXPECT_EQ(recalculated, (std::vector<std::string>{"zero", "fixed", "child"}));
  recalculated.clear();
  manager.RecalculateCategories(fFont, true);
  EXPECT_EQ(recalculated, (std::vector<std::string>{"zero"}));  // no fingerprint: always
  recalculated.clear();
  // The change is made before an outline pass on purpose: "fixed" lacks the outline flag, so the
  // pass must neither recalculate it nor take note of the 8.
  fixed->Fingerprint = 8;
  manager.RecalculateCategories(fFont, false);  // outline pass: only outline-flagged, children still visited
  EXPECT_EQ(recalculated, std::vector<std::string>{});
  child->Fingerprint = 10;
  manager.RecalculateCategories(fFont, false);
  // The child is reached and recalculated although its parent is not, so a parent that is skipped
  // must not end the walk down its branch.
  EXPECT_EQ(recalculated, (std::vector<std::string>{"child"}));
  recalculated.clear();
  manager.RecalculateCategories(fFont, true);
  // "fixed" is still due, because its last recalculation saw 7 and it now answers 8. The child is
  // not, since the outline pass already recorded its 10.
  EXPECT_EQ(recalculated, (std::vector<std::string>{"zero", "fixed"}));
  // Full and outline passes both advance the token: three full and two outline passes give 5.
  EXPECT_EQ(manager.CurrentPassToken(), 5u);
  (void)zero;
}

// The names fingerprint is computed once and shared within a pass, so a change to the font becomes
// visible only after the next pass begins.
TEST_F(CategoryModel, SharedFingerprintsOncePerPass) {
  TCategoryManager manager;
  TGlyphContainer* a = Glyph("a");
  Glyph("b");
  manager.RecalculateCategories(fFont, true);
  const uint64_t names = manager.GetGlyphNamesFingerprint(fFont);
  EXPECT_NE(names, 0u);
  a->SetName("c");
  EXPECT_EQ(manager.GetGlyphNamesFingerprint(fFont), names);  // cached for the pass
  manager.RecalculateCategories(fFont, true);
  const uint64_t renamed = manager.GetGlyphNamesFingerprint(fFont);
  EXPECT_NE(renamed, names);
  a->SetName("a");
  manager.RecalculateCategories(fFont, true);
  EXPECT_EQ(manager.GetGlyphNamesFingerprint(fFont), names);  // the same input, the same value
  // The order of names counts, as does the count.
  const uint64_t before = manager.GetGlyphNamesFingerprint(fFont);
  // The last two glyphs change places while their names and number stay the same, so a different
  // value can come only from the order.
  fFont.MoveGlyph(fFont.Count() - 1, fFont.Count() - 2);
  manager.RecalculateCategories(fFont, true);
  EXPECT_NE(manager.GetGlyphNamesFingerprint(fFont), before);
  // Zero is reserved for "no fingerprint", so a computed zero is moved to 1.
  EXPECT_EQ(FingerprintNonZero(0), 1u);
  // Combining 1 with 1 gives 0, so a combined value can land on the reserved zero by itself; that
  // is the case FingerprintNonZero exists for.
  EXPECT_EQ(FingerprintCombine(1, 1), 0u);
  EXPECT_EQ(FingerprintCombine(0, 1), 0x9E3779B97F4A7C15ull);
}

// The whole tree, watched through the probe: which categories each pass
// recalculates.
class WholeTreePasses : public testing::ViewsFont {
protected:
  // The glyphs are in place before the tree is built, and the probe is set last, so it reports
  // only what passes do from then on.
  void SetUp() override {
    testing::ViewsFont::SetUp();
    Glyph(".notdef");
    Glyph("a", {0x61});
    Glyph("a.sc");
    Glyph("b.sc.ss01");
    Glyph("alef-ar", {0x627});
    tree = testing::BuildCategoryTree(manager);
    manager.SetOnRecalculated([&](TAbstractCategory* c) { recalculated.insert(c); });
  }
  // Clearing first limits the result to this one pass. The set is returned by value, so a test can
  // keep it while a later pass refills the member.
  std::set<TAbstractCategory*> Pass(bool aFull) {
    recalculated.clear();
    manager.RecalculateCategories(fFont, aFull);
    return recalculated;
  }
  TCategoryManager manager;
  testing::TCategoryTree tree;
  std::set<TAbstractCategory*> recalculated;
};

TEST_F(WholeTreePasses, UnchangedFontRecalculatesOnlyUnfingerprinted) {
  Pass(true);
  const std::set<TAbstractCategory*> second = Pass(true);
  std::set<TAbstractCategory*> expected;
  testing::ForEachCategory(manager.RootItem(), [&](TAbstractCategory* c) {
    // A full pass covers categories with either flag, so both count as due; a category with
    // neither is not expected at all.
    const bool due = c->Properties().Contains(TCategoryFlag::cfImplicitCalculateOutline) ||
                     c->Properties().Contains(TCategoryFlag::cfImplicitCalculateFull);
    if (due && c->GetInputFingerprint(fFont) == 0) expected.insert(c);
  });
  EXPECT_EQ(second, expected);
  // The set above is derived from the same fingerprints that steer the passes. These fixed
  // examples would still catch a category that lost or gained a fingerprint by mistake.
  EXPECT_EQ(second.count(tree.Suffixes), 0u);
  EXPECT_EQ(second.count(tree.Anchors), 0u);
  EXPECT_EQ(second.count(FindCategory(tree.Scripts, "Latin")), 0u);
  EXPECT_EQ(second.count(tree.Glyphs), 1u);
  EXPECT_EQ(second.count(tree.Masters), 1u);
}

TEST_F(WholeTreePasses, RenameRecalculatesSuffixes) {
  Pass(true);
  // Index 2 is "a.sc", the third glyph made in SetUp. Only a name changes, so categories whose
  // fingerprints do not depend on names must stay skipped.
  fFont.Items(2)->SetName("a.alt");
  const std::set<TAbstractCategory*> after = Pass(true);
  EXPECT_EQ(after.count(tree.Suffixes), 1u);
  for (TAbstractCategory* suffix : tree.Suffixes->SubCategories()) EXPECT_EQ(after.count(suffix), 1u);
  // Nothing else that has a fingerprint.
  for (TAbstractCategory* c : after) {
    // The suffix categories do have fingerprints and are due because of the rename; whatever else
    // was recalculated must have none.
    if (c == tree.Suffixes || c->Parent() == tree.Suffixes) continue;
    EXPECT_EQ(c->GetInputFingerprint(fFont), 0u) << c->Name();
  }
  EXPECT_EQ(FindCategory(tree.Suffixes, ".alt")->Count(), 1);
  // One ".sc" remains because "b.sc.ss01" still carries that suffix in the middle of its name.
  EXPECT_EQ(FindCategory(tree.Suffixes, ".sc")->Count(), 1);
}

TEST_F(WholeTreePasses, OutlinePassReachesOutlineCategoriesOnly) {
  Pass(true);
  const std::set<TAbstractCategory*> outline = Pass(false);
  // Names are compared for a readable failure. A set folds equal names, so two recalculated
  // categories called "Member" would show as one entry.
  std::set<std::string> names;
  for (TAbstractCategory* c : outline) {
    EXPECT_TRUE(c->Properties().Contains(TCategoryFlag::cfImplicitCalculateOutline)) << c->Name();
    names.insert(c->Name());
  }
  // Reached under "Glyphs" (not outline-flagged itself) and under the
  // troubleshooting section.
  EXPECT_EQ(names, (std::set<std::string>{"Troubleshooting", "Incomplete Characters", "Invalid Characters",
                                          "Compatibility Issues", "Validation Issues", "Empty", "Simple",
                                          "Composite", "Member", "Hybrid"}));
}

TEST_F(WholeTreePasses, SymbolAndUnicodeBranchesSwap) {
  Pass(true);
  // The four flags are read anew on each call, in the order Characters, Scripts, Symbols, Unicode.
  auto visible = [&] {
    return std::vector<bool>{tree.Characters->Visible(), tree.Scripts->Visible(), tree.Symbols->Visible(),
                             tree.Unicode->Visible()};
  };
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, true}));
  fFont.SetIsSymbol(true);
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, true}));  // until the next full pass
  Pass(false);
  // An outline pass leaves the branches alone even though the symbol flag has already changed;
  // only the full pass below swaps them.
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, true}));
  Pass(true);
  EXPECT_EQ(visible(), (std::vector<bool>{false, false, true, false}));
  fFont.SetIsSymbol(false);
  Pass(true);
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, true}));
}

}  // namespace
}  // namespace vc
