// The subtables' glyph indexes against the plain walk over every rule, on
// every lookup of real fonts: each lookup shapes probe glyphs made from its
// own rules once with the indexes and once walking, with the same result;
// shaping again builds no index anew.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_glyph_index.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/requires.h"

namespace vc {
namespace {

const std::string kFonts = "/usr/share/fonts/truetype/";

// The glyph at aTurn (modulo its size) of a class, or none.
TGlyphContainer* GlyphOf(const TGlyphClass* aClass, size_t aTurn) {
  if (!aClass || aClass->Glyphs().Count() == 0) return nullptr;
  return aClass->Glyphs()[static_cast<int32_t>(aTurn % static_cast<size_t>(aClass->Glyphs().Count()))];
}

// Glyph sequences that reach the rules of aLookup: the glyphs of its key
// classes (a few positions of each), ligature and pair sequences, bases
// followed by marks, and glyphs of the font alone; spread evenly over them,
// at most about 600 (the walk takes its time under the sanitizers).
std::vector<std::vector<TGlyphContainer*>> Probes(TFontContainer& aFont, const TAbstractFeatureSetLookup& aLookup) {
  std::vector<std::vector<TGlyphContainer*>> probes;
  const auto add = [&](std::vector<TGlyphContainer*> aGlyphs) {
    for (TGlyphContainer* glyph : aGlyphs)
      if (!glyph) return;
    probes.push_back(std::move(aGlyphs));
  };
  for (int32_t g = 0; g < aFont.Count(); g += 37) add({aFont.Items(g)});
  size_t turn = 0;
  for (const TAbstractFeatureSetLookupSub* sub : aLookup.SubTables()) {
    if (const auto* simple = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(sub)) {
      for (const TGSUBSimpleItem* rule : simple->Items()) {
        std::vector<TGlyphContainer*> sequence;
        for (const TGlyphClass* cls : rule->Input()) sequence.push_back(GlyphOf(cls, turn));
        add(sequence);
        if (rule->Input().Count() > 0) add({GlyphOf(rule->Input()[0], turn + 1)});
        ++turn;
      }
    } else if (const auto* pairs = dynamic_cast<const TGPOSPairLookupSub*>(sub)) {
      for (const TGPOSPair* pair : pairs->Items()) {
        add({GlyphOf(pair->ClassFirst(), turn), GlyphOf(pair->ClassSecond(), turn + 1)});
        add({GlyphOf(pair->ClassFirst(), turn + 2), aFont.Items(static_cast<int32_t>(turn % aFont.Count()))});
        ++turn;
      }
    } else if (const auto* singles = dynamic_cast<const TGPOSSingleLookupSub*>(sub)) {
      for (const TGPOSSingle* item : singles->Items()) add({GlyphOf(item->GlyphClass(), turn++)});
    } else if (const auto* context = dynamic_cast<const TAbstractContextBaseLookupSub*>(sub)) {
      // Backtrack (nearest last), input, lookahead; class 0 gives any glyph.
      const auto glyphOf = [&](const TGlyphClass* aClass) {
        TGlyphContainer* glyph = GlyphOf(aClass, turn);
        return glyph ? glyph : aFont.Items(static_cast<int32_t>(turn % static_cast<size_t>(aFont.Count())));
      };
      for (const TContextRule* rule : context->Rules()) {
        std::vector<TGlyphContainer*> sequence;
        for (int32_t k = rule->BackTrack().Count() - 1; k >= 0; --k) sequence.push_back(glyphOf(rule->BackTrack()[k]));
        for (const TGlyphClass* cls : rule->Input()) sequence.push_back(glyphOf(cls));
        for (const TGlyphClass* cls : rule->LookAhead()) sequence.push_back(glyphOf(cls));
        add(sequence);
        ++turn;
      }
    } else if (const auto* cursive = dynamic_cast<const TGPOSCursiveLookupSub*>(sub)) {
      // An exit glyph before an entry glyph, a few of each class.
      const int32_t entries = cursive->Marks().Count();
      for (int32_t e = 0; entries > 0 && e < cursive->Bases().Count(); ++e) {
        add({GlyphOf(cursive->Bases()[e], turn), GlyphOf(cursive->Marks()[(e * 7) % entries], turn + 1)});
        ++turn;
      }
    } else if (const auto* reverse = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(sub)) {
      // Backtrack (nearest last), a glyph of each nested rule's input,
      // lookahead.
      const TContextRule& rule = reverse->Rule();
      for (const TContextSubstTable* record : rule.SubstTables()) {
        if (!record->Table()) continue;
        for (const TAbstractFeatureSetLookupSub* nested : record->Table()->SubTables())
          if (const auto* single = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(nested))
            for (const TGSUBSimpleItem* item : single->Items()) {
              if (item->Input().Count() == 0) continue;
              std::vector<TGlyphContainer*> sequence;
              for (int32_t k = rule.BackTrack().Count() - 1; k >= 0; --k)
                sequence.push_back(GlyphOf(rule.BackTrack()[k], turn));
              sequence.push_back(GlyphOf(item->Input()[0], turn));
              for (const TGlyphClass* cls : rule.LookAhead()) sequence.push_back(GlyphOf(cls, turn + 1));
              add(sequence);
              ++turn;
            }
      }
    } else if (const auto* marks = dynamic_cast<const TGPOSMarkToXXXLookupSub*>(sub)) {
      const int32_t pairCount = marks->Pairs().Count();
      for (int32_t b = 0; pairCount > 0 && b < marks->Bases().Count(); ++b) {
        const TMarkBaseSetAnchorPair* pair = marks->Pairs()[b % pairCount];
        add({GlyphOf(marks->Bases()[b], turn), GlyphOf(pair->MarkClass(), turn + 1)});
        ++turn;
      }
    }
  }
  const size_t stride = probes.size() / 600 + 1;
  std::vector<std::vector<TGlyphContainer*>> spread;
  for (size_t i = 0; i < probes.size(); i += stride) spread.push_back(probes[i]);
  return spread;
}

// aLookup applied alone to one segment of all probes, each after a space
// glyph: the glyphs and their adjustments.
std::string Shaped(TFontContainer& aFont, TAbstractFeatureSetLookup& aLookup,
                   const std::vector<std::vector<TGlyphContainer*>>& aProbes, TGlyphContainer* aSeparator) {
  TGlyphRun run(&aFont);
  TBaseLayer* layer = aFont.LayerInstance().Layer();
  TScriptSegment* segment = run.NewSegment(ShapingTag("latn"), TBidiClass::bcLeftToRight, layer);
  for (const std::vector<TGlyphContainer*>& probe : aProbes) {
    segment->AddGlyphPositioning(aSeparator, layer, nullptr, 32);
    for (TGlyphContainer* glyph : probe)
      segment->AddGlyphPositioning(glyph, layer, nullptr, -1);
  }
  run.Prepare(0);
  segment->Start();
  segment->ValidateGlyphType();
  aLookup.ApplyToRunFull(*segment, 0);
  std::ostringstream out;
  for (int32_t i = 0; i < segment->Count(); ++i) {
    const TGlyphPositioning& glyph = *segment->Items(i);
    out << glyph.Glyph()->GlyphIndex() << ":" << glyph.fXAdvance << "," << glyph.fYAdvance << ","
        << glyph.fXPlacementVal << "," << glyph.fXPlacementMrk << "," << glyph.fYPlacement << ","
        << (glyph.fPlacementGlyphMarkPos ? segment->IndexOf(glyph.fPlacementGlyphMarkPos) : -1) << " ";
  }
  return out.str();
}

// "" when equal, else both texts from a little before their first
// difference (the texts are long).
std::string Difference(const std::string& aOne, const std::string& aOther) {
  if (aOne == aOther) return "";
  size_t at = 0;
  while (at < aOne.size() && at < aOther.size() && aOne[at] == aOther[at]) ++at;
  const size_t from = at > 60 ? at - 60 : 0;
  return aOne.substr(from, 160) + "\n  /\n" + aOther.substr(from, 160);
}

struct TFontCase {
  const char* Font;
  const char* Text;
};

class ShapingGlyphIndexFontsTest : public ::testing::TestWithParam<TFontCase> {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override {
    TGlyphRuleIndex::SetEnabled(true);
    TGarbageCollector::SetActive(true);
  }
};

TEST_P(ShapingGlyphIndexFontsTest, EveryLookupAnswersAsTheWalkOverItsRules) {
  const std::string path = kFonts + GetParam().Font;
  const std::vector<uint8_t> file = testing::FileBytes(path);
  VC_REQUIRE(!file.empty(), ::vc::testing::DebianPackageOf(path), path);
  testing::TImport import;
  ASSERT_EQ(import.Run(file), "");
  TFontContainer& font = import.Font;
  TGlyphContainer* space = nullptr;
  ASSERT_TRUE(font.GlyphByCodepoint(32, space) && space);
  int32_t compared = 0;
  for (TAbstractFeatureSetLookup* lookup : font.FeatureSet().Lookups()) {
    if (!lookup) continue;
    SCOPED_TRACE(lookup->Name());
    const std::vector<std::vector<TGlyphContainer*>> probes = Probes(font, *lookup);
    TGlyphRuleIndex::SetEnabled(true);
    const std::string indexed = Shaped(font, *lookup, probes, space);
    // Shaping edits nothing: the indexes built for the first pass serve the
    // second.
    const uint64_t builds = TGlyphRuleIndex::BuildCount();
    EXPECT_EQ(Difference(Shaped(font, *lookup, probes, space), indexed), "");
    EXPECT_EQ(TGlyphRuleIndex::BuildCount(), builds);
    TGlyphRuleIndex::SetEnabled(false);
    EXPECT_EQ(Difference(Shaped(font, *lookup, probes, space), indexed), "");
    ++compared;
  }
  EXPECT_GT(compared, 10);
  // Nor does shaping through the feature set edit anything: a second
  // shaping of a text builds no index, nor a lookup's glyph digest.
  TGlyphRuleIndex::SetEnabled(true);
  uint64_t builds = 0, digests = 0;
  for (int pass = 0; pass < 2; ++pass) {
    builds = TGlyphRuleIndex::BuildCount();
    digests = TLookupCoverage::BuildCount();
    TGlyphRun run(&font);
    run.AddString(GetParam().Text, font.LayerInstance().Layer());
    run.Prepare(0);
    for (int32_t s = 0; s < run.Count(); ++s) {
      TOpenTypeFeatureTagRecList tags;
      font.FeatureSet().ApplyToRun(*run.Items(s), tags, 0, true);
    }
  }
  EXPECT_EQ(TGlyphRuleIndex::BuildCount(), builds);
  EXPECT_EQ(TLookupCoverage::BuildCount(), digests);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ShapingGlyphIndexFontsTest,
    ::testing::Values(TFontCase{"dejavu/DejaVuSans.ttf", "Office affluent WAVE, cafe\xCC\x81"},
                      TFontCase{"noto/NotoNastaliqUrdu-Regular.ttf",
                                "\xD8\xA7\xD8\xB1\xD8\xAF\xD9\x88 \xD9\x85\xDB\x8C\xDA\xBA"},
                      // A reverse chaining lookup.
                      TFontCase{"noto/NotoSansCoptic-Regular.ttf",
                                "\xE2\xB2\xA1\xCC\x85\xE2\xB2\x93\xCC\x85\xE2\xB2\x9B\xCC\x85\xE2\xB2\x9F\xCC\x85 "
                                "\xE2\xB2\xA7\xE2\xB2\x89"}));

}  // namespace
}  // namespace vc
