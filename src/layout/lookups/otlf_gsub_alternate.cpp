/*
 * Turns alternate substitution rules to and from their binary subtable, and applies them to glyphs
 * in a text segment. Loading makes one rule per covered glyph, with one output class per
 * alternate, so the position of an output class is the number by which an alternate is chosen.
 * Saving goes the other way through a flat list, sorted by glyph, whose entries point back at the
 * rules. Application finds rules through the rule index first and then by a scan.
 */
#include "layout/lookups/otlf_gsub_alternate.h"

#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"

namespace vc {

void TGSUBAlternateLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // Taken before the format is read, because offsets in the subtable count from its first byte.
  const int64_t start = aStream.Position();
  if (ReadUInt16BE(aStream) != 1) RaiseError("ReadSubTableAlternate: Only SubstFormat 1 is supported!");
  const TCoveredGlyphArrays read = ReadCoveredGlyphArrays(
      aStream, start, "Expecting coverage table to be the same size as number of AlternateSets");
  const TFontContainer* font = FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  for (size_t i = 0; i < read.Covered.size(); ++i) {
    const std::vector<GlyphID>& alternates = read.Arrays[i];
    // One glyph outside the font drops the whole rule, so the remaining alternates never move to
    // other numbers. In a font of 300 glyphs, alternates 5, 400, 9 give no rule rather than a rule
    // in which 9 has become the second choice.
    bool valid = !alternates.empty() && font->ValidGlyphId(read.Covered[i]);
    for (const GlyphID id : alternates) valid = valid && font->ValidGlyphId(id);
    if (!valid) continue;
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(classes.ForceByGlyphId(read.Covered[i]));
    for (const GlyphID id : alternates) item->Output().Add(classes.ForceByGlyphId(id));
    // The list takes over ownership here.
    fItems.Add(item.release());
  }
}

void TGSUBAlternateLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  TFlatItemListAlternate flat;
  BuildFlatList(flat);
  // An empty AlternateSet offers nothing: its glyph is left out.
  TFlatItemListAlternate offered;
  for (const TFlatListItemAlternate& entry : flat.Items())
    if (entry.Item->Output().GetTotalGlyphCount() > 0) offered.Add(entry.Left, entry.Item);
  // Runs after the filter above, so a rule without alternates cannot claim a glyph that a later
  // rule does offer alternates for.
  offered.DeleteRepeatedGlyphs();
  WriteCoveredRuleTables(aStream, aOptimizer, offered, &TTableOptimizer::OptStoreAlternateSet);
}

void TGSUBAlternateLookupSub::BuildFlatList(TFlatItemListAlternate& aList) const {
  aList.Clear();
  for (const TGSUBSimpleItem* item : fItems) {
    const TGlyphClass* input = item->Input()[0];
    // Every glyph of the class gets an entry with the same rule pointer. The rules stay owned by
    // fItems, so the list must not outlive them.
    for (int32_t i = 0; i < ClassGlyphCount(input); ++i) aList.Add(input->Glyphs()[i], item);
  }
  aList.SortByGlyphId();
}

int32_t TGSUBAlternateLookupSub::GetFullItemCount() const {
  return SumInputGlyphs(false, "Alternate substitution with 0 glyphclasses in input??");
}

int32_t TGSUBAlternateLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : fItems) {
    if (item->Input().Count() == 0 || ClassGlyphCount(item->Input()[0]) == 0) continue;
    if (!item->Input()[0]->Glyphs()[0]->IsUsed()) continue;
    for (TGlyphClass* cls : item->Output().Items())
      if (cls) flagged += cls->MarkGlyphFlagsAll(TGlyphContainerFlag::gfOTLFGSUB);
  }
  return flagged;
}

bool TGSUBAlternateLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  if (aSegment.AtBreakPoint()) return false;
  TGlyphPositioning* entry = aSegment.Items(aIndex);
  if (!entry->IncludeGSUB) return false;
  TGlyphContainer* glyph = entry->Glyph();
  // Captured by reference below, so a number drawn for one rule stays in force for the rules tried
  // after it.
  int32_t alternate = aAlternateIndex;
  // A rule whose input class holds the glyph.
  const auto apply = [&](const TGSUBSimpleItem* aRule) {
    const int32_t count = aRule->Output().Count();
    if (count == 0) return false;
    // A random value of 7 with 3 output classes gives alternate 1. If that class is empty, a later
    // rule with a single output class then fails the range check instead of drawing again.
    if (alternate == -1) alternate = static_cast<int32_t>(aSegment.Root()->Random()() % static_cast<uint32_t>(count));
    if (alternate < 0 || alternate >= count) return false;
    const TGlyphClass* output = aRule->Output()[alternate];
    if (ClassGlyphCount(output) == 0) return false;
    aSegment.StoreSubstitutionSingle(aIndex, aRule, glyph, output->Glyphs()[0]);
    return true;
  };
  const TGlyphRuleIndex::TTable& index = RuleIndex();
  for (const TGlyphRuleIndex::TEntry& candidate : TGlyphRuleIndex::RulesIn(index, glyph)) {
    const TGSUBSimpleItem* rule = fItems.Get(candidate.Rule);
    if (aSegment.ValidInputCountExact(rule->Input().Count()) && apply(rule)) return true;
  }
  // Rules from Barrier on are scanned one by one, so membership in the input class is tested here
  // before the rule is applied.
  for (int32_t r = index.Barrier; r < fItems.Count(); ++r) {
    const TGSUBSimpleItem* rule = fItems.Get(r);
    if (!aSegment.ValidInputCountExact(rule->Input().Count())) continue;
    if (ClassGlyphPosition(rule->Input()[0], glyph) >= 0 && apply(rule)) return true;
  }
  return false;
}

}  // namespace vc
