#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/shaping_fixture.h"

namespace vc {
namespace {

// Shaping through the feature set: which script and language system, which
// features in which order.
class FeatureSetShapingTest : public testing::ShapingFixture {
protected:
  void AddToFeature(const char* aScript, const char* aFeature, TAbstractFeatureSetLookup* aLookup) {
    Set().AddLookupToFeature(MakeOTTag(aScript), MakeOTTag(aFeature), aLookup, false);
  }
  // aText shaped through the feature set with the requested tags.
  std::string ShapeSet(const std::string& aText, const std::vector<const char*>& aTags, bool aLayoutMode) {
    fRun = std::make_unique<TGlyphRun>(&fFont);
    fRun->SetTraced(true);
    fRun->AddString(aText, Layer());
    fRun->Prepare(0);
    TOpenTypeFeatureTagRecList tags;
    for (const char* tag : aTags) tags.Add(TOpenTypeFeatureTagRec(MakeOTTag(tag)));
    Set().ApplyToRun(*fRun->Items(0), tags, 0, aLayoutMode);
    return Names(*fRun->Items(0));
  }
};

TEST_F(FeatureSetShapingTest, FeaturesAndStages) {
  // a -> b and b -> c in one lookup: applied twice it would give c.
  TAbstractFeatureSetLookup* ligaAndCcmp = Simple(lkGSUBSingle, {{"a", {"b"}}, {"b", {"c"}}});
  AddToFeature("latn", "liga", ligaAndCcmp);
  AddToFeature("latn", "ccmp", ligaAndCcmp);
  AddToFeature("latn", "smcp", Simple(lkGSUBSingle, {{"d", {"e"}}}));
  AddToFeature("latn", "curs", Simple(lkGSUBSingle, {{"f", {"g"}}}));
  Simple(lkGSUBSingle, {{"h", {"i"}}});  // in no feature
  const struct {
    const char* Name;
    std::vector<const char*> Tags;
    bool LayoutMode;
    const char* Shaped;
  } cases[] = {
      {"lookup order: nothing requested", {}, false, "a d f h"},
      {"lookup order: liga requested", {"liga"}, false, "b d f h"},
      {"lookup order: smcp requested", {"smcp"}, false, "a e f h"},
      {"layout: liga and ccmp run their lookup once, unrequested", {}, true, "b d f h"},
      {"layout: curs is no stage of a latn segment", {}, true, "b d f h"},
      {"layout: requested tags join the last stage", {"smcp", "curs"}, true, "b e g h"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShapeSet("adfh", c.Tags, c.LayoutMode), c.Shaped) << c.Name;
}

TEST_F(FeatureSetShapingTest, ScriptChoice) {
  // Only DFLT: a latn segment and, in lookup-list order, an arab segment
  // take its default language system; an arab segment in layout mode is
  // refused.
  AddToFeature("DFLT", "liga", Simple(lkGSUBSingle, {{"a", {"b"}}, {"alef", {"x"}}}));
  EXPECT_EQ(ShapeSet("a", {"liga"}, false), "b");
  EXPECT_EQ(ShapeSet("\xD8\xA7", {"liga"}, false), "x");
  EXPECT_EQ(ShapeSet("\xD8\xA7", {"liga"}, true), "alef");
  EXPECT_TRUE(TraceHolds(*fRun->Items(0)->DebugData(),
                         "Script mismatch; ensure the OpenType features are within the correct script"));
  // A latn script of its own is chosen over DFLT.
  AddToFeature("latn", "liga", Simple(lkGSUBSingle, {{"a", {"c"}}}));
  EXPECT_EQ(ShapeSet("a", {"liga"}, false), "c");
}

TEST_F(FeatureSetShapingTest, NormalisationOnRequestOutsideLayoutMode) {
  AddToFeature("latn", "liga", Simple(lkGSUBSingle, {{"x", {"y"}}}));
  EXPECT_EQ(ShapeSet("e\xCC\x81", {"liga"}, false), "e acute");
  EXPECT_EQ(ShapeSet("e\xCC\x81", {"liga", "\x01\x01\x01\x01"}, false), "eacute");
  EXPECT_EQ(ShapeSet("e\xCC\x81", {}, true), "eacute");
}

TEST_F(FeatureSetShapingTest, SetWithoutScriptsStillTracesTheGlyphs) {
  EXPECT_EQ(ShapeSet("ab", {"liga"}, true), "a b");
  EXPECT_TRUE(TraceHolds(*fRun->Items(0)->DebugData(), "Input"));
  EXPECT_TRUE(TraceHolds(*fRun->Items(0)->DebugData(), "Output"));
}

}  // namespace
}  // namespace vc
