// Shaping in lookup-list order (not the layout stages): the lookups applied
// for requested features are, in order, the LookupList indices fontTools
// finds for the language system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "open_type_importer_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"

namespace vc {
namespace {

// Shapes short strings with installed fonts and compares the lookups that ran with the answer of
// an oracle script for the same font, script and features. A case imports its font, shapes one
// traced run with the requested tags, and flattens the trace into "GSUB n" and "GPOS n" labels,
// one for each lookup directly below a feature. Both sides must list the same labels in the same
// order. The garbage collector is switched off while a test runs and on again afterwards.
const std::string kFonts = "/usr/share/fonts/truetype/";

// "GSUB i" / "GPOS i" for each lookup the trace shows applied by a feature
// (nested lookups left out), i its position among the set's lookups of its
// table.
std::vector<std::string> AppliedLookups(const TOTLFDebugActions& aNode, const TFeatureSetLookupList& aLookups) {
  std::vector<std::string> applied;
  for (int32_t i = 0; i < aNode.Count(); ++i) {
    const TOTLFDebugBase* node = aNode.Items(i);
    // Only the direct children of a feature are reported. Deeper levels are not searched, which is
    // what leaves nested lookups out; other action groups are walked recursively, in trace order.
    if (const auto* feature = dynamic_cast<const TOTLFDebugFeature*>(node)) {
      for (int32_t k = 0; k < feature->Count(); ++k) {
        const auto* lookup = dynamic_cast<const TOTLFDebugLookup*>(feature->Items(k));
        if (!lookup) continue;
        const bool gsub = IsGSUBLookupKind(lookup->Lookup()->GetLookupKind());
        int32_t index = 0;
        // The index counts earlier lookups of the same table only. In a list of GSUB, GPOS, GSUB,
        // the third entry becomes "GSUB 1" and the second "GPOS 0". Null entries are passed over
        // without being counted.
        for (const TAbstractFeatureSetLookup* other : aLookups) {
          if (other == lookup->Lookup()) break;
          if (other && IsGSUBLookupKind(other->GetLookupKind()) == gsub) ++index;
        }
        applied.push_back((gsub ? "GSUB " : "GPOS ") + std::to_string(index));
      }
    } else if (const auto* group = dynamic_cast<const TOTLFDebugActions*>(node)) {
      const std::vector<std::string> inner = AppliedLookups(*group, aLookups);
      applied.insert(applied.end(), inner.begin(), inner.end());
    }
  }
  return applied;
}

class ShapingLookupOrderFontsTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }
};

TEST_F(ShapingLookupOrderFontsTest, RequestedFeaturesApplyTheirLookupsInListOrder) {
  // The escapes in Text are UTF-8: "\xCC\x81" is the combining acute U+0301 and "\xCC\xA3" the
  // combining dot below U+0323, so the ccmp and mark case has one and two marks on a base.
  const struct {
    const char* Font;
    const char* Script;
    const char* Text;
    std::vector<const char*> Features;
  } cases[] = {
      {"dejavu/DejaVuSans.ttf", "latn", "office fly", {"liga"}},
      {"dejavu/DejaVuSans.ttf", "latn", "AVATAR To", {"kern"}},
      {"dejavu/DejaVuSans.ttf", "latn", "e\xCC\x81 x\xCC\xA3\xCC\x81", {"ccmp", "mark"}},
      {"noto/NotoSans-Regular.ttf", "latn", "office AVA", {"liga", "kern"}},
      {"noto/NotoSansArabic-Regular.ttf", "arab",
       "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90", {"ccmp", "mark"}},
      {"noto/NotoSansArabic-Regular.ttf", "arab", "\xD9\x84\xD8\xA7 \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", {"liga", "kern"}},
  };
  for (const auto& c : cases) {
    const std::string path = kFonts + c.Font;
    std::string features;
    for (const char* tag : c.Features) features += (features.empty() ? "" : ",") + std::string(tag);
    SCOPED_TRACE(path + " " + features);
    const std::vector<uint8_t> file = testing::FileBytes(path);
    // A font that yields no bytes skips its case without failing the test.
    if (file.empty()) continue;
    testing::TImport import;
    ASSERT_EQ(import.Run(file), "");
    TFontContainer& font = import.Font;
    TGlyphRun run(&font);
    run.SetTraced(true);
    run.AddString(c.Text, font.LayerInstance().Layer());
    run.Prepare(0);
    // Items(0) below is the only item shaped, so the text must stay in one piece.
    ASSERT_EQ(run.Count(), 1);
    TOpenTypeFeatureTagRecList tags;
    for (const char* tag : c.Features) tags.Add(TOpenTypeFeatureTagRec(MakeOTTag(tag)));
    // The case's Script is not passed here; only the oracle receives it, so it has to name the
    // script the text is written in.
    font.FeatureSet().ApplyToRun(*run.Items(0), tags, 0, false);
    const testing::TOracleResult oracle =
        testing::RunOracleCached("layout/oracle/lookup_order_oracle.py", {path, c.Script, features});
    ASSERT_EQ(oracle.Status, 0);
    // Without this check, an oracle that printed nothing would match a run in which no lookup was
    // applied.
    ASSERT_FALSE(oracle.Lines().empty());
    EXPECT_EQ(AppliedLookups(run.DebugRoot(), font.FeatureSet().Lookups()), oracle.Lines());
  }
}

}  // namespace
}  // namespace vc
