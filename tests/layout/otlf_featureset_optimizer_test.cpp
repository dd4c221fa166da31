// The feature-set optimizer on small sets: which passes drop 'z' tags,
// duplicate and empty features, unreferenced lookups and the classes only
// they used, and when anchor classes of a two-master font merge.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

// A font with the axis wght 100..400..900, a default master and a Bold
// master at the maximum, and the glyphs a, a.sc, b, acutecomb (U+0301),
// gravecomb (U+0300), dotbelowcomb (U+0323) and base1 to base19.
class TOptimizerFont {
public:
  TOptimizerFont() {
    // Collection stays off for as long as the font is in use and is switched on again by the
    // destructor. The switch is static, so it acts beyond this one font.
    TGarbageCollector::SetActive(false);
    TVariationAxis* axis = fFont.VariationAxes().AddVariationAxis(-1);
    axis->InitByTag("wght");
    axis->minValue = 100;
    axis->defaultValue = 400;
    axis->maxValue = 900;
    fFont.VariationAxes().RebuildIds();
    fFont.FontMasters().AddDefault()->SetName("Regular");
    // The place 1.0 is the normalized maximum: (900 - 400) / (900 - 400). The default master is
    // added first, and Regular() and Bold() rely on finding the two at index 0 and 1.
    fFont.FontMasters().AddMasterAt(TVarTuple{1.0}, false)->SetName("Bold");
    fFont.FontMasters().RebuildIds();
    std::vector<std::string> names = {".notdef", "a", "a.sc", "b", "acutecomb", "gravecomb", "dotbelowcomb"};
    for (int i = 1; i <= 19; ++i) names.push_back("base" + std::to_string(i));
    fFont.BeginUpdate();
    for (const std::string& name : names) fFont.AddGlyph()->SetName(name);
    fFont.EndUpdate(false);
    // Characters are mapped after the glyphs exist, since G() looks them up by name. The code
    // points matter to the anchor tests, where classes with the marks U+0301 and U+0323 end up
    // named "top" and "bottom".
    fFont.AddCharacter(0x0301, G("acutecomb")->GlyphIndex());
    fFont.AddCharacter(0x0300, G("gravecomb")->GlyphIndex());
    fFont.AddCharacter(0x0323, G("dotbelowcomb")->GlyphIndex());
  }
  // Closes updates that are still open, then switches collection back on. The font is a member, so
  // it is destroyed after this body has run.
  ~TOptimizerFont() {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }

  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TFontMaster* Regular() { return &fFont.FontMasters().Items(0); }
  TFontMaster* Bold() { return &fFont.FontMasters().Items(1); }
  TGlyphContainer* G(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    fFont.GlyphByName(aName, glyph);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // An unknown name thus marks the test as failed, but the call still returns.
    EXPECT_NE(glyph, nullptr) << aName;
    return glyph;
  }

  // A single substitution lookup with one rule aInput -> aOutput (classes of
  // the set).
  TAbstractFeatureSetLookup* SingleLookup(TGlyphClass* aInput, TGlyphClass* aOutput) {
    // The new lookup belongs to the set but no feature refers to it yet. A test has to add it to a
    // feature or another lookup, otherwise a pass that drops unreferenced lookups may remove it.
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGSUBSingle);
    auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable());
    EXPECT_NE(sub, nullptr);
    auto* item = new TGSUBSimpleItem(&Set());
    item->Input().Add(aInput);
    item->Output().Add(aOutput);
    sub->Items().Add(item);
    return lookup;
  }
  TAbstractFeatureSetLookup* SingleLookup() {
    return SingleLookup(Set().GlyphClasses().ForceByGlyph(G("a")), Set().GlyphClasses().ForceByGlyph(G("a.sc")));
  }
  TOpenTypeFeatureLanguage* Language(const char* aScript, uint32_t aLanguage) {
    // Looks for the script before adding it, so repeated calls with one tag put their languages
    // under the same script. The tests pass 0 for the language they call dflt.
    TOpenTypeFeatureScript* script = Set().Scripts().FindByTag(MakeOTTag(aScript));
    if (!script) script = Set().AddScript(MakeOTTag(aScript));
    return script->ForceLanguage(TOpenTypeLanguageTag(aLanguage));
  }

  // Sets the anchor of aGlyph's set of aClass at aMaster.
  void Anchor(const char* aGlyph, TAnchorClass* aClass, bool aMark, TFontMaster* aMaster, int aX, int aY) {
    TOTGPOSAnchor* anchor = Set().Anchors().ForceAnchor(G(aGlyph), aClass, aMark, 0, aMaster);
    anchor->SetXCoord(int16_t(aX));
    anchor->SetYCoord(int16_t(aY));
  }
  // The same anchor at both masters.
  void Anchor(const char* aGlyph, TAnchorClass* aClass, bool aMark, int aX, int aY) {
    Anchor(aGlyph, aClass, aMark, Regular(), aX, aY);
    // Bold sits 20 units higher than Regular, as y 500 and 520. Two classes anchored with the same
    // arguments therefore agree at both masters although the masters differ from one another.
    Anchor(aGlyph, aClass, aMark, Bold(), aX, aY + 20);
  }

private:
  TFontContainer fFont;
};

std::vector<std::string> FeatureTags(TOpenTypeFeatureSet& aSet) {
  std::vector<std::string> tags;
  for (const TOpenTypeFeature* feature : aSet.Features()) tags.push_back(FeatureTagToTrimmedString(feature->Tag()));
  return tags;
}

std::vector<std::string> ClassNames(const TOpenTypeFeatureSet& aSet) {
  std::vector<std::string> names;
  for (const TAnchorClass* cls : aSet.AnchorClasses().List()) names.push_back(cls->Name());
  return names;
}

// One entry point of the optimizer with its name. The tests compare Name with literals to choose
// the expected result, so a renamed entry must be changed there as well.
struct TPass {
  const char* Name;
  std::function<void(TOpenTypeFeatureSet&)> Run;
};

const std::vector<TPass>& Passes() {
  static const std::vector<TPass> passes = {
      {"PrepareAfterLoad", [](TOpenTypeFeatureSet& aSet) { aSet.PrepareAfterLoad(); }},
      {"PrepareAfterCompile", [](TOpenTypeFeatureSet& aSet) { aSet.PrepareAfterCompile(); }},
      {"PrepareForSave", [](TOpenTypeFeatureSet& aSet) { aSet.PrepareForSave(); }},
      {"PrepareBeforeSplit", [](TOpenTypeFeatureSet& aSet) { aSet.PrepareBeforeSplit(); }},
      {"CleanUp", [](TOpenTypeFeatureSet& aSet) { aSet.CleanUp(); }},
  };
  return passes;
}

// The table says which passes remove tags of z and three digits. Features and languages are both
// tested, and so is what happens to a language that loses its last feature this way.
TEST(FeatureSetOptimizer, ZNumberTagsGoAfterLoadAndCompileOnly) {
  const std::vector<std::pair<const char*, bool>> dropped = {{"PrepareAfterLoad", true},
                                                             {"PrepareAfterCompile", true},
                                                             {"PrepareForSave", false},
                                                             {"PrepareBeforeSplit", false},
                                                             {"CleanUp", false}};
  for (const TPass& pass : Passes()) {
    SCOPED_TRACE(pass.Name);
    // A pass changes the set for good, so every round builds a new font.
    TOptimizerFont font;
    TAbstractFeatureSetLookup* lookup = font.SingleLookup();
    TOpenTypeFeature* liga = font.Set().AddFeature(MakeOTTag("liga"), false);
    TOpenTypeFeature* z = font.Set().AddFeature(MakeOTTag("z001"), false);
    // Not a z number: four characters but not three digits.
    TOpenTypeFeature* zz = font.Set().AddFeature(MakeOTTag("z01a"), false);
    // All three features hold the same lookup and are listed by a language, so none is empty or
    // unreachable. Their tags differ, so none is a duplicate; what removes z001 can just be its
    // tag.
    for (TOpenTypeFeature* feature : {liga, z, zz}) feature->Lookups().Add(lookup);
    TOpenTypeFeatureLanguage* dflt = font.Language("latn", 0);
    for (TOpenTypeFeature* feature : {liga, z, zz}) dflt->Features().Add(feature);
    // This language keeps a feature, liga, and so must vanish because of its own tag. TRK below is
    // the opposite case: an ordinary tag, with z001 as its single feature.
    font.Language("latn", MakeOTTag("z123"))->Features().Add(liga);
    font.Language("latn", MakeOTTag("TRK "))->Features().Add(z);
    pass.Run(font.Set());

    bool expectDropped = false;
    for (const auto& [name, drops] : dropped)
      if (std::string(name) == pass.Name) expectDropped = drops;
    const TOpenTypeFeatureScript* latn = font.Set().Scripts().FindByTag(MakeOTTag("latn"));
    // ASSERT, because the checks that follow go through this pointer.
    ASSERT_NE(latn, nullptr);
    EXPECT_EQ(latn->Languages().FindByTag(MakeOTTag("z123")) != nullptr, !expectDropped);
    const std::vector<std::string> tags = FeatureTags(font.Set());
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "z001") == 1, !expectDropped);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "z01a"), 1);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "liga"), 1);
    // TRK lost its only feature with z001: an empty language goes too,
    // except where languages are not tidied (after a compilation).
    const bool trkKept = latn->Languages().FindByTag(MakeOTTag("TRK ")) != nullptr;
    // Where z001 stays, TRK is not emptied, so its fate says nothing about tidying and is left
    // unchecked.
    if (expectDropped) {
      EXPECT_EQ(trkKept, std::string(pass.Name) == "PrepareAfterCompile");
    }
  }
}

TEST(FeatureSetOptimizer, EqualFeaturesGiveWayToTheFirst) {
  for (const TPass& pass : Passes()) {
    SCOPED_TRACE(pass.Name);
    // The generic clean-up leaves equal features alone.
    if (std::string(pass.Name) == "CleanUp") continue;
    TOptimizerFont font;
    TOpenTypeFeatureSet& set = font.Set();
    TAbstractFeatureSetLookup* l1 = font.SingleLookup();
    TAbstractFeatureSetLookup* l2 =
        font.SingleLookup(set.GlyphClasses().ForceByGlyph(font.G("b")), set.GlyphClasses().ForceByGlyph(font.G("a")));
    // Appends a feature with the given lookups in the given order. Repeats are kept, which the
    // {l1, l1} case needs.
    const auto feature = [&](const char* aTag, std::vector<TAbstractFeatureSetLookup*> aLookups) {
      TOpenTypeFeature* f = set.AddFeature(MakeOTTag(aTag), false);
      for (TAbstractFeatureSetLookup* lookup : aLookups) f->Lookups().Add(lookup);
      return f;
    };
    // Features are equal when tag and referenced lookups match, whatever the order of the lookups.
    // Here second and third equal first, while fewer, twice and otherTag each differ in one
    // respect and must stay.
    TOpenTypeFeature* first = feature("liga", {l1, l2});
    TOpenTypeFeature* second = feature("liga", {l2, l1});  // the same lookups in another order
    TOpenTypeFeature* fewer = feature("liga", {l1});
    TOpenTypeFeature* twice = feature("liga", {l1, l1});  // as many references, but not l2
    TOpenTypeFeature* otherTag = feature("smcp", {l1, l2});
    TOpenTypeFeature* third = feature("liga", {l2, l1});
    font.Language("latn", 0)->Features().Add(first);
    // TRK lists second alone. When second is removed, the language must be pointed to first and
    // not merely lose its entry.
    font.Language("latn", MakeOTTag("TRK "))->Features().Add(second);
    TOpenTypeFeatureLanguage* dflt = font.Language("DFLT", 0);
    for (TOpenTypeFeature* f : {second, fewer, twice, otherTag, third}) dflt->Features().Add(f);
    pass.Run(set);

    // The survivors keep their order of creation. The three liga features precede smcp, so the
    // expectation also holds for the pass that sorts by tag.
    const std::vector<TOpenTypeFeature*> expected = {first, fewer, twice, otherTag};
    EXPECT_EQ(set.Features().Items(), expected);
    EXPECT_EQ(font.Language("latn", MakeOTTag("TRK "))->Features().Items(), std::vector<TOpenTypeFeature*>{first});
    // second and third both became first, which the language holds once.
    EXPECT_EQ(dflt->Features().Items(), (std::vector<TOpenTypeFeature*>{first, fewer, twice, otherTag}));
  }
}

TEST(FeatureSetOptimizer, EmptyFeaturesGoUnlessSizeParametersOrAVariationNeedThem) {
  for (const bool designSize : {false, true}) {
    SCOPED_TRACE(designSize);
    TOptimizerFont font;
    TOpenTypeFeatureSet& set = font.Set();
    // A design size other than 0 gives the "size" feature a purpose without lookups; in the other
    // round it is as empty as salt.
    if (designSize) set.FeatureParams().OpticalSize().DesignSize = 100;
    TAbstractFeatureSetLookup* lookup = font.SingleLookup();
    // Three features have no lookups, and just one reason differs between them: size may carry
    // parameters, rvrn is the feature a variation replaces, and salt has neither, so it goes in
    // both rounds.
    TOpenTypeFeature* size = set.AddFeature(MakeOTTag("size"), false);
    TOpenTypeFeature* salt = set.AddFeature(MakeOTTag("salt"), false);
    TOpenTypeFeature* rvrn = set.AddFeature(MakeOTTag("rvrn"), false);
    TOpenTypeFeature* substitute = set.AddFeature(MakeOTTag("rvrn"), false);
    substitute->Lookups().Add(lookup);
    TOpenTypeFeatureLanguage* dflt = font.Language("latn", 0);
    for (TOpenTypeFeature* f : {size, salt, rvrn}) dflt->Features().Add(f);
    // The variation replaces rvrn by substitute. No language lists substitute, so this record is
    // what keeps it, and it also keeps the empty rvrn. The two share a tag but not their lookups
    // and so do not count as duplicates.
    set.Variations().AddVariation()->Substitutions().AddSubstitution(rvrn, substitute);
    set.PrepareAfterCompile();
    std::vector<std::string> expected = {"rvrn", "rvrn"};
    // "size" was created first, so it stands in front when it survives.
    if (designSize) expected.insert(expected.begin(), "size");
    EXPECT_EQ(FeatureTags(set), expected);
    EXPECT_EQ(set.Variations().Count(), 1);
  }
}

TEST(FeatureSetOptimizer, CleanUpDropsWhatOnlyAnUnreferencedLookupUsed) {
  TOptimizerFont font;
  TOpenTypeFeatureSet& set = font.Set();
  TGlyphClassList& classes = set.GlyphClasses();
  TGlyphClass* shared = classes.ForceByName("shared");
  shared->Glyphs().Add(font.G("a"));
  TGlyphClass* onlyUnused = classes.ForceByName("onlyUnused");
  onlyUnused->Glyphs().Add(font.G("b"));
  TGlyphClass* target = classes.ForceByGlyph(font.G("a.sc"));
  TGlyphClass* unusedTarget = classes.ForceByGlyph(font.G("gravecomb"));
  TAbstractFeatureSetLookup* used = font.SingleLookup(shared, target);
  TAbstractFeatureSetLookup* unused = font.SingleLookup(onlyUnused, unusedTarget);
  // The unused lookup also refers to the shared class. That class must stay after the lookup goes,
  // because the used lookup still has it as input.
  unused->SetFilterClass(shared);
  TOpenTypeFeature* smcp = set.AddFeature(MakeOTTag("smcp"), false);
  smcp->Lookups().Add(used);
  font.Language("latn", 0)->Features().Add(smcp);
  // A feature no language lists, the only one to reach the unused lookup.
  set.AddFeature(MakeOTTag("c2sc"), false)->Lookups().Add(unused);

  // The removals depend on each other: the unlisted c2sc goes first, which leaves its lookup
  // without a reference, and with the lookup go the two classes nothing else uses. Testing classes
  // before lookups would keep both.
  set.CleanUp();
  EXPECT_EQ(set.Lookups().Items(), std::vector<TAbstractFeatureSetLookup*>{used});
  EXPECT_EQ(set.Features().Items(), std::vector<TOpenTypeFeature*>{smcp});
  EXPECT_EQ(classes.Items(), (std::vector<TGlyphClass*>{shared, target}));
}

TEST(FeatureSetOptimizer, PrepareForSaveSortsAndNumbers) {
  TOptimizerFont font;
  TOpenTypeFeatureSet& set = font.Set();
  TAbstractFeatureSetLookup* lookup = font.SingleLookup();
  // The features are created in an order that is not alphabetical, with one no language lists in
  // the middle. Saving must drop c2sc and put liga before smcp.
  TOpenTypeFeature* smcp = set.AddFeature(MakeOTTag("smcp"), false);
  TOpenTypeFeature* unlisted = set.AddFeature(MakeOTTag("c2sc"), false);
  TOpenTypeFeature* liga = set.AddFeature(MakeOTTag("liga"), false);
  for (TOpenTypeFeature* f : {smcp, unlisted, liga}) f->Lookups().Add(lookup);
  for (const char* script : {"latn", "DFLT"})
    for (TOpenTypeFeature* f : {smcp, liga}) font.Language(script, 0)->Features().Add(f);
  set.Scripts().Exchange(0, 1);  // latn first
  set.PrepareForSave();
  EXPECT_EQ(set.Features().Items(), (std::vector<TOpenTypeFeature*>{liga, smcp}));
  EXPECT_EQ(set.Scripts().Get(0)->Tag().Signature, MakeOTTag("DFLT"));
  // Ids must match the final order, so numbering has to come after dropping and sorting: liga was
  // created third and still gets 0.
  EXPECT_EQ(liga->Id234(), 0);
  EXPECT_EQ(smcp->Id234(), 1);
  // The pass must close the updates it opens; a count above 0 would leave the set in update mode.
  EXPECT_EQ(set.UpdateCount(), 0);
}

TEST(FeatureSetOptimizer, BeforeSplitReverseChainingCarriesItsSubstitutions) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "PrepareBeforeSplit" : "CleanUp");
    TOptimizerFont font;
    TOpenTypeFeatureSet& set = font.Set();
    // No feature lists this lookup. It is reached just through the substitution record of the
    // reverse lookup, so it lives or dies with that record.
    TAbstractFeatureSetLookup* single = font.SingleLookup();
    TAbstractFeatureSetLookup* reverse = set.AddLookup(lkGSUBReverseChainingContext);
    auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(reverse->AddSubTable());
    ASSERT_NE(sub, nullptr);
    sub->Rule().BackTrack().Add(set.GlyphClasses().ForceByGlyph(font.G("b")));
    // Record of the rule: apply the single substitution at position 0. Before a split, its pair a
    // -> a.sc is carried over into the subtable's own list, which then has 1 entry and makes the
    // lookup unnecessary. CleanUp keeps the record, and with it the lookup.
    sub->Rule().SubstTables().Add(single, 0);
    TOpenTypeFeature* rclt = set.AddFeature(MakeOTTag("rclt"), false);
    rclt->Lookups().Add(reverse);
    font.Language("latn", 0)->Features().Add(rclt);
    if (split)
      set.PrepareBeforeSplit();
    else
      set.CleanUp();
    // Only the reverse lookup's record reached the single substitution.
    EXPECT_EQ(set.Lookups().Contains(single), !split);
    EXPECT_EQ(sub->PreparedForExport(), split);
    EXPECT_EQ(sub->List().Count(), split ? 1 : 0);
  }
}

// Two attachment classes merge when their anchors agree at both masters on the base glyphs they
// share, and when enough of the base glyphs are shared. The cases vary one condition at a time.
TEST(FeatureSetOptimizer, AnchorClassesMergeWhenEveryMasterAgrees) {
  struct TCase {
    const char* Name;
    int BoldBaseY;        // Bold y of a's anchor of the grave class (the acute class has 520)
    int GraveBaseGlyphs;  // further base glyphs holding only the grave class
    int AgreeingGlyphs;   // further base glyphs holding both classes, equal at every master
    bool Merged;
  };
  const std::vector<TCase> cases = {
      {"every master agrees", 520, 0, 0, true},
      {"the Bold master differs on the shared glyph", 530, 0, 0, false},
      {"the Bold master differs on one of ten shared glyphs", 530, 0, 9, false},
      // a is the one shared base glyph; one in ten is enough, below not.
      {"one shared base glyph of ten", 520, 9, 0, true},
      {"one shared base glyph of eleven", 520, 10, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOptimizerFont font;
    TOpenTypeFeatureSet& set = font.Set();
    TAnchorClass* acute = set.AnchorClasses().CreateClass("Anchor_acute");
    TAnchorClass* below = set.AnchorClasses().CreateClass("Anchor_below");
    TAnchorClass* grave = set.AnchorClasses().CreateClass("Anchor_grave");
    // The glyph a is shared by both classes in every case. With BoldBaseY 520 its anchors match at
    // both masters; with 530 they match at Regular but not at Bold, which must prevent the merge
    // even if nine other glyphs agree.
    font.Anchor("a", acute, false, font.Regular(), 250, 500);
    font.Anchor("a", acute, false, font.Bold(), 260, 520);
    font.Anchor("a", grave, false, font.Regular(), 250, 500);
    font.Anchor("a", grave, false, font.Bold(), 260, c.BoldBaseY);
    // These glyphs enlarge the grave class without being shared. With 9 of them the share is 1 of
    // 10 and still enough; with 10 it is 1 of 11 and too low.
    for (int i = 1; i <= c.GraveBaseGlyphs; ++i)
      font.Anchor(("base" + std::to_string(i)).c_str(), grave, false, 300, 600);
    // Uses base11 to base19, apart from the base1 to base10 of the loop above, so the two kinds of
    // glyphs could not overlap even if a case asked for both.
    for (int i = 1; i <= c.AgreeingGlyphs; ++i)
      for (TAnchorClass* cls : {acute, grave})
        font.Anchor(("base" + std::to_string(10 + i)).c_str(), cls, false, 310, 610);
    font.Anchor("acutecomb", acute, true, 100, 450);
    // A comparison at the default master alone would take this class for equal to the other two,
    // as all three have (250, 500) there. At Bold it has y -40 against 520, so it must stay
    // separate.
    font.Anchor("gravecomb", grave, true, 120, 450);
    // The same default anchor on a as the others, another Bold one.
    font.Anchor("a", below, false, font.Regular(), 250, 500);
    font.Anchor("a", below, false, font.Bold(), 250, -40);
    font.Anchor("dotbelowcomb", below, true, 100, 0);

    set.PrepareAfterLoad();
    if (c.Merged) {
      // The grave class, the last of the two, takes the acute marks and
      // the name of U+0301's class.
      EXPECT_EQ(ClassNames(set), (std::vector<std::string>{"bottom", "top"}));
      EXPECT_EQ(set.AnchorClasses().Items(1), grave);
      // The acute mark must now be found under the surviving class, with its anchors for both
      // masters, hence two layers. Its x of 100 differs from the 120 of the grave mark, which does
      // not stand in the way of merging.
      const TVarAnchorSet* mark = set.Anchors().FindAnchorSetMark(font.G("acutecomb"), grave);
      ASSERT_NE(mark, nullptr);
      EXPECT_EQ(mark->AnchorsLayers().Count(), 2);
    } else {
      // Without a merge the order of creation stays. The classes of U+0301 and U+0323 are still
      // renamed, while the grave class keeps the name it was given.
      EXPECT_EQ(ClassNames(set), (std::vector<std::string>{"top", "bottom", "Anchor_grave"}));
      // The Bold anchors of both classes are still there.
      const TOTGPOSAnchor* boldAcute = set.Anchors().FindAnchor(font.G("a"), acute, false, 0, font.Bold());
      const TOTGPOSAnchor* boldGrave = set.Anchors().FindAnchor(font.G("a"), grave, false, 0, font.Bold());
      // Both pointers are checked before their coordinates are read. The coordinates then show
      // that the comparison did not alter either class.
      ASSERT_TRUE(TOTGPOSAnchor::IsSet(boldAcute) && TOTGPOSAnchor::IsSet(boldGrave));
      EXPECT_EQ(boldAcute->YCoord(), 520);
      EXPECT_EQ(boldGrave->YCoord(), c.BoldBaseY);
    }
  }
}

TEST(FeatureSetOptimizer, AnchorClassesAreNotMergedOrNamedAfterACompilation) {
  TOptimizerFont font;
  TOpenTypeFeatureSet& set = font.Set();
  TAnchorClass* first = set.AnchorClasses().CreateClass("first");
  TAnchorClass* second = set.AnchorClasses().CreateClass("second");
  // The classes agree at both masters and share their one base glyph, so they meet the conditions
  // for merging. What keeps them apart at first is the choice of pass.
  for (TAnchorClass* cls : {first, second}) font.Anchor("a", cls, false, 250, 500);
  font.Anchor("acutecomb", first, true, 100, 450);
  font.Anchor("gravecomb", second, true, 100, 450);
  set.PrepareAfterCompile();
  EXPECT_EQ(ClassNames(set), (std::vector<std::string>{"first", "second"}));
  // The same set goes through the loading pass next and the classes do merge. This shows that the
  // compile pass left the data fit for merging and simply did not do it.
  set.PrepareAfterLoad();
  EXPECT_EQ(ClassNames(set), std::vector<std::string>{"top"});
}

TEST(FeatureSetOptimizer, LigatureCaretsKeepTheirClass) {
  TOptimizerFont font;
  TOpenTypeFeatureSet& set = font.Set();
  // The GDEF reader's class of ligature carets, here on the same glyph and
  // at the same place as an attachment class's anchor.
  TAnchorClass* caret = set.AnchorClasses().CreateClass("caret");
  TAnchorClass* attach = set.AnchorClasses().CreateClass("Anchor_1");
  // Both classes get equal anchors at both masters, which would be enough to merge two attachment
  // classes. The difference is that caret has no mark glyph; acutecomb below belongs to attach
  // alone.
  for (TAnchorClass* cls : {caret, attach}) font.Anchor("a", cls, false, 250, 500);
  font.Anchor("acutecomb", attach, true, 100, 450);
  set.PrepareAfterLoad();
  // The caret class keeps its name and its place, and attach is named after its mark U+0301. The
  // check below makes sure the caret anchor on a has not moved to the other class.
  EXPECT_EQ(ClassNames(set), (std::vector<std::string>{"caret", "top"}));
  EXPECT_NE(set.Anchors().FindAnchorSetBase(font.G("a"), caret), nullptr);
}

}  // namespace
}  // namespace vc
