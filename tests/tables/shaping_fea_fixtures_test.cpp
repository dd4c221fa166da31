// Shaping small fonts compiled from feature-file text (fontTools feaLib)
// against hb-shape: deletion, reverse chaining, nested records after a
// multiple substitution, mark to ligature, cursive chains, positional forms
// of Greek words; and a font whose lookups multiply a glyph without end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "../support/temp_folder.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "run_layout_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/child_memory.h"
#include "support/oracle.h"

namespace vc {
namespace {

// What one shaping case may add to the memory of the process that runs it
// (sanitizer bookkeeping included); a segment that grows without bound
// passes it within a second.
constexpr long kCaseMemoryKiB = 256 * 1024;

const char* const kSystems = "languagesystem DFLT dflt; languagesystem latn dflt; languagesystem grek dflt;\n";

class ShapingFeaFixturesTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }
  // The font of aGlyphs ("name=hex ...") and aFeatures, written and read.
  // With aSelfCalling every nested lookup record calls its own lookup.
  std::string Build(const std::string& aName, const std::string& aGlyphs, const std::string& aFeatures,
                    bool aSelfCalling = false) {
    const std::string path = fFolder.Path() + "/" + aName + ".ttf";
    std::vector<std::string> args{path, aGlyphs, kSystems + aFeatures};
    if (aSelfCalling) args.push_back("selfcall");
    const testing::TOracleResult made = testing::RunOracle("layout/oracle/fea_fixture.py", args);
    EXPECT_EQ(made.Status, 0) << aName;
    fImport = std::make_unique<testing::TImport>();
    EXPECT_EQ(fImport->Run(testing::FileBytes(path)), "") << aName;
    return path;
  }
  TFontContainer& Font() { return fImport->Font; }
  // aText shaped (one segment) with aTags in layout or lookup-list order.
  TScriptSegment& Shape(TGlyphRun& aRun, const std::string& aText, const std::vector<const char*>& aTags,
                        bool aLayoutMode) {
    aRun.AddString(aText, Font().LayerInstance().Layer());
    aRun.Prepare(0);
    EXPECT_EQ(aRun.Count(), 1);
    TOpenTypeFeatureTagRecList tags;
    for (const char* tag : aTags) tags.Add(TOpenTypeFeatureTagRec(MakeOTTag(tag)));
    Font().FeatureSet().ApplyToRun(*aRun.Items(0), tags, 0, aLayoutMode);
    return *aRun.Items(0);
  }
  // hb-shape's cells of aText in aFont with aFeatures.
  static std::vector<std::string> HarfBuzz(const std::string& aFont,
                                           const std::string& aText, const std::string& aScript,
                                           const std::string& aFeatures) {
    const testing::TOracleResult oracle =
        testing::RunOracle("layout/oracle/shape_oracle.py", {aFont, aScript, "ltr", aFeatures, "", aText});
    EXPECT_EQ(oracle.Status, 0);
    return testing::HarfBuzzCells(oracle.Lines(), false);
  }
  testing::TTempFolder fFolder{"vc-shaping-fea"};
  std::unique_ptr<testing::TImport> fImport;
};

TEST_F(ShapingFeaFixturesTest, LayoutModeMatchesHarfBuzz) {
  const struct {
    const char* Name;
    const char* Glyphs;
    const char* Features;
    const char* Text;
    std::vector<const char*> Requested;  // besides the stages of the layout mode
  } cases[] = {
      {"a deleted glyph offers the next one", "a=61 b=62", "feature ccmp { sub a by NULL; } ccmp;", "aab", {}},
      {"reverse chaining", "a=61 b=62 c=63 d=64 e=65", "feature calt { rsub [a b] c' d by e; } calt;", "acdbcd", {}},
      {"nested records after a multiple substitution", "a=61 b=62 x=78 y=79 z=7A",
       "lookup MULT { sub a by x y; } MULT; lookup SING { sub b by z; sub y by z; } SING;"
       "feature calt { sub a' lookup MULT b' lookup SING; } calt;",
       "abab", {}},
      {"marks on the components of a ligature", "f=66 i=69 f_i acutemark=301 gravemark=300 space=20",
       "table GDEF { GlyphClassDef [f i], [f_i], [acutemark gravemark], ; } GDEF;"
       "markClass [acutemark gravemark] <anchor -100 700> @TOP;"
       "feature liga { lookupflag IgnoreMarks; sub f i by f_i; } liga;"
       "feature mark { pos ligature f_i <anchor 150 700> mark @TOP ligComponent <anchor 350 650> mark @TOP; } mark;",
       "f\xCC\x81i\xCC\x80 fi\xCC\x80", {}},
      {"a cursive chain", "a=61 b=62 space=20",
       "feature curs { pos cursive a <anchor 0 0> <anchor 500 100>; pos cursive b <anchor 0 0> <anchor 500 -50>; } curs;",
       "aab ba", {"curs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Build("fixture", c.Glyphs, c.Features);
    TGlyphRun run(&Font());
    TScriptSegment& segment = Shape(run, c.Text, c.Requested, true);
    testing::LayOutSingleLine(run);
    EXPECT_EQ(testing::SegmentCells(segment), HarfBuzz(path, c.Text, "Latn", ""));
  }
}

// Greek words take isol, init, medi and fina as Latin words do: the same as
// hb-shape given each feature on the clusters of its glyphs.
TEST_F(ShapingFeaFixturesTest, PositionalFormsOfGreekWords) {
  std::string glyphs = "space=20";
  std::string features;
  const char* const letters[] = {"alpha=3B1", "beta=3B2", "gamma=3B3"};
  for (const char* form : {"isol", "init", "medi", "fina"}) {
    std::string from, to;
    for (const char* letter : letters) {
      const std::string name = std::string(letter).substr(0, std::string(letter).find('='));
      from += name + " ";
      to += name + "." + form + " ";
      if (std::string(form) == "isol") glyphs += std::string(" ") + letter;
      glyphs += " " + name + "." + form;
    }
    features += std::string("feature ") + form + " { sub [" + from + "] by [" + to + "]; } " + form + ";";
  }
  const std::string path = Build("greek", glyphs, features);
  const std::string text = "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xB1 \xCE\xB2\xCE\xB3\xCE\xB1\xCE\xB1";
  TGlyphRun run(&Font());
  TScriptSegment& segment = Shape(run, text, {"isol", "init", "medi", "fina"}, false);
  EXPECT_EQ(segment.Script(), ShapingTag("grek"));
  testing::LayOutSingleLine(run);
  // hb-shape counts the ranges in characters.
  const std::string forms = "init[0:1],medi[1:2],fina[2:3],isol[4:5],init[6:7],medi[7:9],fina[9:10]";
  EXPECT_EQ(testing::SegmentCells(segment), HarfBuzz(path, text, "Grek", forms));
}

// Twenty lookups that each double every a: shaping stops with an error
// once the segment outgrows its bound, with the trace on and well within
// memory.
TEST_F(ShapingFeaFixturesTest, AGrowthBombStops) {
  std::string features;
  for (int k = 0; k < 20; ++k) features += "lookup L" + std::to_string(k) + " { sub a by a a; } L" + std::to_string(k) + ";";
  features += "feature ccmp {";
  for (int k = 0; k < 20; ++k) features += " lookup L" + std::to_string(k) + ";";
  features += " } ccmp;";
  Build("bomb", "a=61", features);
  const testing::TChildRun child = testing::RunInChild([&] {
    TGlyphRun run(&Font());
    run.ClearAndInit(true);
    run.AddString("aaaa", Font().LayerInstance().Layer());
    run.Prepare(5000);
    TOpenTypeFeatureTagRecList tags;
    std::string outcome = "shaped";
    try {
      Font().FeatureSet().ApplyToRun(*run.Items(0), tags, 0, true);
    } catch (const Exception&) {
      outcome = "stopped";
    }
    return outcome + " " + std::to_string(run.Items(0)->Count());
  });
  ASSERT_TRUE(child.Ended);
  ASSERT_EQ(child.Output.rfind("stopped ", 0), 0u) << child.Output;
  EXPECT_LE(std::stol(child.Output.substr(8)), 16384 + 4);
  RecordProperty("peak_growth_kib", std::to_string(child.PeakGrowthKiB));
  EXPECT_LT(child.PeakGrowthKiB, kCaseMemoryKiB);
}

// A chained context lookup whose record calls the lookup itself: shaping
// with the trace and a 5 s limit ends, within memory, with hb-shape's
// glyphs (the nesting stops before anything applies).
TEST_F(ShapingFeaFixturesTest, ASelfCallingLookupEnds) {
  const std::string path =
      Build("self", "a=61 b=62", "lookup M { sub a by b; } M; feature calt { sub a' lookup M a; } calt;", true);
  const testing::TChildRun child = testing::RunInChild([&] {
    TGlyphRun run(&Font());
    run.ClearAndInit(true);
    run.AddString("aaaa", Font().LayerInstance().Layer());
    run.Prepare(5000);
    TOpenTypeFeatureTagRecList tags;
    Font().FeatureSet().ApplyToRun(*run.Items(0), tags, 0, true);
    testing::LayOutSingleLine(run);
    const std::vector<std::string> ours = testing::SegmentCells(*run.Items(0));
    const std::vector<std::string> theirs = HarfBuzz(path, "aaaa", "Latn", "");
    if (ours == theirs) return std::string("same as hb-shape");
    std::string text = "ours:";
    for (const std::string& cell : ours) text += " " + cell;
    text += "; hb-shape:";
    for (const std::string& cell : theirs) text += " " + cell;
    return text;
  });
  ASSERT_TRUE(child.Ended);
  EXPECT_EQ(child.Output, "same as hb-shape");
  RecordProperty("peak_growth_kib", std::to_string(child.PeakGrowthKiB));
  EXPECT_LT(child.PeakGrowthKiB, kCaseMemoryKiB);
}

}  // namespace
}  // namespace vc
