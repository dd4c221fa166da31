#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/opentypedesigner_common_active.h"
#include "designer_fixture.h"
#include "layout/otlf_explorer.h"
#include "layout/otspec_features.h"
#include "layout/otlf_featurevariations.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/variation_axes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_debug.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::TDejaVu;

// Every node below aNode (aNode included) for which aVisit answers.
void Walk(const TOTLFDebugBase* aNode, const std::function<void(const TOTLFDebugBase*)>& aVisit) {
  aVisit(aNode);
  if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(aNode))
    for (int32_t i = 0; i < actions->Count(); ++i) Walk(actions->Items(i), aVisit);
}

// The lookup nodes above aNode, nearest first.
std::vector<const TOTLFDebugLookup*> LookupsAbove(const TOTLFDebugBase* aNode) {
  std::vector<const TOTLFDebugLookup*> out;
  for (const TOTLFDebugBase* n = aNode; n; n = n->Parent())
    if (const auto* l = dynamic_cast<const TOTLFDebugLookup*>(n)) out.push_back(l);
  return out;
}

// DejaVu Sans shaped in layout mode: its ccmp feature turns i before a
// combining accent into dotless i through a chained context rule that
// calls a single substitution, so an action nested under two lookup nodes
// names the inner lookup and its subtable.
TEST(FeatureSetPosition, FromTheShapingTraceOfDejaVuSans) {
  VC_REQUIRE_FILE(testing::kDejaVuSans);
  TFontContainer& font = TDejaVu::Font();
  TGlyphRun run(&font);
  run.SetTraced(true);
  run.AddString("fi i\xCC\x81", font.FontMasters().DefaultMaster());
  run.Prepare(0);
  ASSERT_GE(run.Count(), 1);
  TOpenTypeFeatureTagRecList tags;
  TDejaVu::Set().ApplyToRun(*run.Items(0), tags, 0, true);
  const TOTLFDebugData* trace = run.Items(0)->DebugData();
  ASSERT_NE(trace, nullptr);
  ASSERT_NE(trace->Script(), nullptr);
  int nested = 0, plain = 0;
  Walk(trace, [&](const TOTLFDebugBase* node) {
    if (!dynamic_cast<const TOTLFDebugActionBase*>(node)) return;
    const std::vector<const TOTLFDebugLookup*> lookups = LookupsAbove(node);
    if (lookups.empty()) return;
    TFeatureSetPosition position;
    position.Lookup = lookups.back()->Lookup();  // overwritten by the fill
    FillFeatureSetPosition(position, node);
    SCOPED_TRACE(node->DisplayName());
    EXPECT_EQ(position.Lookup, lookups.front()->Lookup());
    ASSERT_NE(position.LookupSub, nullptr);
    EXPECT_EQ(position.LookupSub->Parent(), position.Lookup);
    EXPECT_EQ(position.Script, trace->Script());
    EXPECT_EQ(position.Language, trace->Language());
    EXPECT_NE(position.Feature, nullptr);
    (lookups.size() >= 2 ? nested : plain)++;
    if (lookups.size() >= 2) {
      EXPECT_NE(position.Lookup, lookups.back()->Lookup());
    }
  });
  EXPECT_GT(nested, 0);
  EXPECT_GT(plain, 0);
  // The trace root alone gives script and language only; no node, nothing.
  TFeatureSetPosition position;
  FillFeatureSetPosition(position, trace);
  EXPECT_EQ(position.Script, trace->Script());
  EXPECT_EQ(position.Lookup, nullptr);
  EXPECT_EQ(position.Feature, nullptr);
  FillFeatureSetPosition(position, static_cast<const TOTLFDebugBase*>(nullptr));
  EXPECT_EQ(position.Script, nullptr);
}

// A variable font made by feaLib (tests/designer/oracle/rvrn_fixture.py):
// "calt" calls a single substitution from a chained context rule, "rvrn"
// swaps a for c from weight 600. At the default the nested action gives the
// inner lookup and its subtable; at weight 700 the variation node gives the
// variation, script and language.
TEST(FeatureSetPosition, FromTheTraceOfAFeaLibVariableFont) {
  ::vc::testing::TTempFolder folder("vc-designer");
  const std::string path = folder.Path() + "/rvrn.ttf";
  ASSERT_EQ(::vc::testing::RunOracle("designer/oracle/rvrn_fixture.py", {path}).Status, 0);
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(path);
  ASSERT_EQ(font.FeatureSet().Variations().Count(), 1);
  struct TCase {
    double Weight;  // normalised: 400 is 0, 900 is 1
    const char* Text;
    bool Variation;
  };
  for (const TCase& c : {TCase{0.0, "xay", false}, TCase{0.6, "a", true}}) {
    SCOPED_TRACE(c.Weight);
    TLayerInterpolated layer(TVarTuple{c.Weight});
    TGlyphRun run(&font);
    run.SetTraced(true);
    run.AddString(c.Text, &layer);
    run.Prepare(0);
    ASSERT_EQ(run.Count(), 1);
    TOpenTypeFeatureTagRecList tags;
    font.FeatureSet().ApplyToRun(*run.Items(0), tags, 0, true);
    const TOTLFDebugData* trace = run.Items(0)->DebugData();
    int actions = 0;
    Walk(trace, [&](const TOTLFDebugBase* node) {
      if (!dynamic_cast<const TOTLFDebugActionBase*>(node)) return;
      const std::vector<const TOTLFDebugLookup*> lookups = LookupsAbove(node);
      if (lookups.empty()) return;
      TFeatureSetPosition position;
      FillFeatureSetPosition(position, node);
      EXPECT_EQ(position.Lookup, lookups.front()->Lookup());
      ASSERT_NE(position.LookupSub, nullptr);
      EXPECT_EQ(position.LookupSub->Parent(), position.Lookup);
      EXPECT_NE(position.Script, nullptr);
      EXPECT_NE(position.Language, nullptr);
      EXPECT_NE(position.Feature, nullptr);
      // The variation node is a sibling of the feature nodes, not above
      // the actions.
      EXPECT_EQ(position.Variation, nullptr);
      if (!c.Variation) {
        EXPECT_EQ(lookups.size(), 2u);
      }
      ++actions;
    });
    EXPECT_GT(actions, 0);
    // The variation's substitution node gives the variation with the
    // segment's script and language.
    int variations = 0;
    Walk(trace, [&](const TOTLFDebugBase* node) {
      if (!dynamic_cast<const TOTLFDebugVariationSubstitution*>(node)) return;
      TFeatureSetPosition position;
      FillFeatureSetPosition(position, node);
      EXPECT_EQ(position.Variation, font.FeatureSet().Variations()[0]);
      EXPECT_EQ(position.Script, trace->Script());
      EXPECT_EQ(position.Language, trace->Language());
      EXPECT_NE(position.Script, nullptr);
      EXPECT_EQ(position.Lookup, nullptr);
      ++variations;
    });
    EXPECT_EQ(variations > 0, c.Variation);
  }
  TGarbageCollector::SetActive(true);
}

// The where-used explorer of DejaVu Sans' "f": every action under a
// subtable node gives that subtable and its lookup, nothing else.
TEST(FeatureSetPosition, FromTheExplorerOfDejaVuSans) {
  VC_REQUIRE_FILE(testing::kDejaVuSans);
  TOTLFExplorerRoot root(&TDejaVu::Font(), &TDejaVu::Set());
  root.SetSearchString("f");
  root.Update();
  int actions = 0;
  std::function<void(const TOTLFExplorerBase*)> visit = [&](const TOTLFExplorerBase* aNode) {
    if (const auto* group = dynamic_cast<const TOTLFExplorerGroup*>(aNode)) {
      for (int32_t i = 0; i < group->Count(); ++i) visit(group->Items(i));
      return;
    }
    const auto* sub = dynamic_cast<const TOTLFExplorerLookupSub*>(aNode->Parent());
    if (!sub) return;
    const auto* lookup = dynamic_cast<const TOTLFExplorerLookup*>(sub->Parent());
    ASSERT_NE(lookup, nullptr);
    TFeatureSetPosition position;
    FillFeatureSetPosition(position, aNode);
    EXPECT_EQ(position.Lookup, lookup->Lookup());
    EXPECT_EQ(position.LookupSub, sub->LookupSub());
    EXPECT_EQ(position.Script, nullptr);
    EXPECT_EQ(position.Language, nullptr);
    EXPECT_EQ(position.Feature, nullptr);
    EXPECT_EQ(position.Variation, nullptr);
    ++actions;
  };
  visit(&root);
  EXPECT_GT(actions, 3);
}

}  // namespace
}  // namespace vc
