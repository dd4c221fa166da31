#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "model/fontcontainer.h"
#include "variation/font_master.h"

namespace vc {
namespace {

TEST(FeatureSetPasses, PreferredFeatureSuffix) {
  struct TCase {
    const char* A;
    const char* B;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"smcp", "liga", "liga"}, {"ss03", "salt", "salt"}, {"ss03", "cv02", "ss03"}, {"cv07", "abcd", "cv07"},
      {"abcd", "efgh", "abcd"}, {"ss00", "xxxx", "ss00"}, {"cv00", "xxxx", "cv00"}, {"xxxx", "cv00", "xxxx"},
      {"locl", "isol", "isol"}, {"LIGA", "smcp", "smcp"}, {"ss99", "cv01", "ss99"},
  };
  for (const TCase& c : cases) EXPECT_EQ(PreferredFeatureSuffix(c.A, c.B), c.Expected) << c.A << " " << c.B;
}

TEST(FeatureSetPasses, SuffixOfFeaturesReachingALookup) {
  TOpenTypeFeatureSet set(nullptr);
  TAbstractFeatureSetLookup* shared = set.AddLookup(lkGSUBSingle);
  TAbstractFeatureSetLookup* other = set.AddLookup(lkGSUBSingle);
  for (const char* tag : {"smcp", "liga", "ss02"}) {
    TOpenTypeFeature* feature = set.AddFeature(MakeOTTag(tag), false);
    if (std::string(tag) != "ss02") feature->Lookups().Add(shared);
  }
  set.Features()[2]->Lookups().Add(other);
  std::string suffix;
  EXPECT_TRUE(set.FoldFeatureSuffix(shared, suffix));
  EXPECT_EQ(suffix, "liga");
  // The suffix is carried on from lookup to lookup.
  EXPECT_TRUE(set.FoldFeatureSuffix(other, suffix));
  EXPECT_EQ(suffix, "liga");
  std::string alone;
  EXPECT_TRUE(set.FoldFeatureSuffix(other, alone));
  EXPECT_EQ(alone, "ss02");
  TAbstractFeatureSetLookup* unused = set.AddLookup(lkGSUBSingle);
  std::string none;
  EXPECT_FALSE(set.FoldFeatureSuffix(unused, none));
  EXPECT_EQ(none, "");
}

TEST(FeatureSetPasses, FeatureInRightToLeftScripts) {
  TOpenTypeFeatureSet set(nullptr);
  TOpenTypeFeature* kern = set.AddFeature(MakeOTTag("kern"), false);
  TOpenTypeFeature* mark = set.AddFeature(MakeOTTag("mark"), false);
  set.AddScript(MakeOTTag("latn"))->ForceLanguage(TOpenTypeLanguageTag(0))->Features().Add(kern);
  EXPECT_FALSE(set.FeatureInRTL(kern));
  TOpenTypeFeatureScript* arab = set.AddScript(MakeOTTag("arab"));
  arab->AddLanguage(TOpenTypeLanguageTag(MakeOTTag("URD ")))->Features().Add(kern);
  EXPECT_TRUE(set.FeatureInRTL(kern));
  EXPECT_FALSE(set.FeatureInRTL(mark));
  set.AddScript(MakeOTTag("hebr"))->ForceLanguage(TOpenTypeLanguageTag(0))->Features().Add(mark);
  EXPECT_TRUE(set.FeatureInRTL(mark));
}

TEST(FeatureSetPasses, RemoveEmptyLookupsTakesThemOutOfFeatures) {
  TOpenTypeFeatureSet set(nullptr);
  EXPECT_EQ(set.GetMaxContext(), 0);
  TAbstractFeatureSetLookup* empty = set.AddLookup(lkGSUBSingle);
  empty->SetName("empty");
  empty->AddSubTable();
  TAbstractFeatureSetLookup* none = set.AddLookup(lkGSUBAlternate);
  none->SetName("none");
  TOpenTypeFeature* feature = set.AddFeature(MakeOTTag("salt"), false);
  feature->Lookups().Add(empty);
  feature->Lookups().Add(none);
  set.RemoveEmptyLookups();
  EXPECT_EQ(set.Lookups().Count(), 0);
  EXPECT_EQ(feature->Lookups().Count(), 0);
}

TEST(FeatureSetPasses, FeatureLookupOrderFollowsTheLookupList) {
  TOpenTypeFeatureSet set(nullptr);
  TAbstractFeatureSetLookup* first = set.AddLookup(lkGSUBSingle);
  TAbstractFeatureSetLookup* second = set.AddLookup(lkGSUBSingle);
  TOpenTypeFeature* feature = set.AddFeature(MakeOTTag("liga"), false);
  feature->Lookups().Add(second);
  feature->Lookups().Add(first);
  set.ForceFeatureLookupOrder();
  EXPECT_EQ(feature->Lookups().Get(0), first);
  EXPECT_EQ(feature->Lookups().Get(1), second);
}

TEST(FeatureSetPasses, PrettyNamesSortScriptsAndNameFeatures) {
  TOpenTypeFeatureSet set(nullptr);
  set.AddFeature(MakeOTTag("liga"), false);
  set.AddFeature(MakeOTTag("kern"), false);
  TAbstractFeatureSetLookup* lookup = set.AddLookup(lkGSUBSingle);
  set.CreatePrettyNamesEx(false, true);
  for (TOpenTypeFeature* feature : set.Features()) EXPECT_FALSE(feature->Name().empty());
  EXPECT_FALSE(lookup->Name().empty());
  lookup->SetName("bad name(1)");
  set.ForceValidNames();
  EXPECT_EQ(lookup->Name().find(' '), std::string::npos);
}

// A font of the glyphs g0 to g2 with a default master.
struct TSmallFont {
  std::unique_ptr<TFontContainer> Font = std::make_unique<TFontContainer>();
  TFontMaster* Master = nullptr;
  TSmallFont() {
    Font->BeginUpdate();
    for (int g = 0; g < 3; ++g) Font->AddGlyph()->SetName("g" + std::to_string(g));
    Font->EndUpdate(false);
    Master = Font->FontMasters().AddDefault();
  }
  TOpenTypeFeatureSet& Set() { return Font->FeatureSet(); }
  TAbstractFeatureSetLookup* Lookup(TLookupKind aKind, const std::string& aName) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(aKind);
    lookup->SetName(aName);
    lookup->AddSubTable();
    return lookup;
  }
  std::vector<std::string> Values(TAbstractFeatureSetLookup* aLookup) const {
    std::vector<std::string> values;
    for (TAbstractFeatureSetLookupSub* sub : aLookup->SubTables())
      for (const TGPOSSingle* item : static_cast<TGPOSSingleLookupSub*>(sub)->Items())
        values.push_back(item->GlyphClass()->Name() + " " +
                         std::to_string(item->Layers().InstanceNeededEx(Master)->Value().XAdvance()));
    return values;
  }
};

TEST(FeatureSetPasses, ImportMasterGoesToTheFirstLookupOfTheNameAndKind) {
  TSmallFont source, target;
  const auto value = [&](TAbstractFeatureSetLookup* aLookup, int aGlyph, int aAdvance) {
    auto* item = new TGPOSSingle(&source.Set(), source.Set().GlyphClasses().ForceByGlyphId(aGlyph));
    item->Layers().AddMaster(source.Master)->Value().SetXAdvance(static_cast<int16_t>(aAdvance));
    static_cast<TGPOSSingleLookupSub*>(aLookup->SubTables()[0])->Items().Add(item);
  };
  value(source.Lookup(lkGPOSSingleAdjustment, "kern"), 1, -30);
  value(source.Lookup(lkGPOSSingleAdjustment, "other"), 2, 5);
  value(source.Lookup(lkGPOSSingleAdjustment, "missing"), 2, 7);

  TAbstractFeatureSetLookup* first = target.Lookup(lkGPOSSingleAdjustment, "kern");
  TAbstractFeatureSetLookup* second = target.Lookup(lkGPOSSingleAdjustment, "kern");
  // Same name, another kind: left alone.
  TAbstractFeatureSetLookup* other = target.Lookup(lkGPOSPairAdjustment, "other");
  target.Set().ImportMaster(target.Master, source.Set(), source.Master);
  EXPECT_EQ(target.Values(first), (std::vector<std::string>{"_g1 -30"}));
  EXPECT_TRUE(target.Values(second).empty());
  EXPECT_EQ(other->GetItemCount(), 0);
  EXPECT_EQ(target.Set().Lookups().Count(), 3);
}

}  // namespace
}  // namespace vc
