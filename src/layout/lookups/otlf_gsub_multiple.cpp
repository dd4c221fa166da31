/*
 * Turns one glyph into a sequence of glyphs, in the font's binary form and during shaping. Loading
 * reads the whole subtable first, then adds a rule for each covered glyph whose ids are valid.
 * Saving goes the other way: PrepareForFontSave breaks class rules into one-glyph rules,
 * BuildFlatList lists and sorts them by glyph, and SaveToFontStream writes that list. ApplyToRun
 * needs no breaking, since it picks the output glyph by the position of the input glyph in its
 * class.
 */
#include "layout/lookups/otlf_gsub_multiple.h"

#include <algorithm>
#include <memory>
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

void TGSUBMultipleLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // Taken before the format word is read, because the offsets in the subtable count from its first
  // byte.
  const int64_t start = aStream.Position();
  if (ReadUInt16BE(aStream) != 1) RaiseError("ReadSubTableMultiple: Only SubstFormat 1 is supported!");
  const TCoveredGlyphArrays read =
      ReadCoveredGlyphArrays(aStream, start, "Expecting coverage table to be the same size as number of Sequences");
  const TFontContainer* font = FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  for (size_t i = 0; i < read.Covered.size(); ++i) {
    const std::vector<GlyphID>& sequence = read.Arrays[i];
    bool valid = font->ValidGlyphId(read.Covered[i]);
    for (const GlyphID id : sequence) valid = valid && font->ValidGlyphId(id);
    if (!valid) continue;
    // An empty sequence is only logged. It still becomes a rule, one without output, which
    // ApplyToRun carries out as a deletion.
    if (sequence.empty()) LogWarning("Invalid multiple substitution sequence found! GlyphCount = 0!");
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(classes.ForceByGlyphId(read.Covered[i]));
    for (const GlyphID id : sequence) item->Output().Add(classes.ForceByGlyphId(id));
    fItems.Add(item.release());
  }
}

void TGSUBMultipleLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  TFlatItemListMultiple flat;
  BuildFlatList(flat);
  // A glyph may have only one entry in the coverage, so repeats must go before the tables are
  // written.
  flat.DeleteRepeatedGlyphs();
  WriteCoveredRuleTables(aStream, aOptimizer, flat, &TTableOptimizer::OptStoreSequence);
}

void TGSUBMultipleLookupSub::BuildFlatList(TFlatItemListMultiple& aList) const {
  aList.Clear();
  for (const TGSUBSimpleItem* item : fItems) {
    const TGlyphClass* input = item->Input()[0];
    int32_t m = ClassGlyphCount(input);
    // For a rule that was not broken up, the first output class limits the entries: three input
    // glyphs against a first output of one glyph give m = 1, and the other two inputs are not
    // listed. After BreakAllItems each such input has a rule of its own.
    if (item->Output().Count() > 0) m = std::min(m, ClassGlyphCount(item->Output()[0]));
    for (int32_t i = 0; i < m; ++i) aList.Add(input->Glyphs()[i], item);
  }
  aList.SortByGlyphId();
}

int32_t TGSUBMultipleLookupSub::GetFullItemCount() const {
  return SumInputGlyphs(true, "Multiple substitution with 0 glyphclasses in input??");
}

int32_t TGSUBMultipleLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : fItems) {
    // Guards the two [0] accesses on the next line.
    if (item->Input().Count() == 0 || ClassGlyphCount(item->Input()[0]) == 0) continue;
    if (!item->Input()[0]->Glyphs()[0]->IsUsed()) continue;
    for (TGlyphClass* cls : item->Output().Items())
      if (ClassGlyphCount(cls) > 0) flagged += cls->MarkGlyphFlags(TGlyphContainerFlag::gfOTLFGSUB, 1);
  }
  return flagged;
}

void TGSUBMultipleLookupSub::PrepareForFontSave() {
  // Must come before the inherited step, so that sorting and dropping repeats work on single
  // glyphs and not on whole classes.
  BreakAllItems();
  TAbstractGSUBSimpleLookupSub::PrepareForFontSave();
}

void TGSUBMultipleLookupSub::BreakItem(int32_t aIndex) {
  const TGSUBSimpleItem* rule = fItems[aIndex];
  if (rule->Input().Count() != 1) return;
  const int32_t inputs = ClassGlyphCount(rule->Input()[0]);
  if (inputs < 2) return;
  int32_t several = 0, last = 0;
  for (const TGlyphClass* cls : rule->Output().Items())
    if (ClassGlyphCount(cls) > 1) {
      ++several;
      last = ClassGlyphCount(cls);
    }
  // With three input glyphs, outputs of 1 and 3 glyphs are broken up; outputs of 3 and 3 (several
  // = 2) or of 1 and 2 (last = 2) are not.
  if (several != 1 || last != inputs) return;
  BreakItemInOrder(aIndex, true);
}

void TGSUBMultipleLookupSub::BreakAllItems() {
  TFastGlyphIdScope fast(FeatureSet());
  // Runs backwards because breaking rule i puts several rules in its place, which moves only the
  // rules after it.
  for (int32_t i = fItems.Count() - 1; i >= 0; --i)
    if (fItems[i]->Input().Count() == 1 && ClassGlyphCount(fItems[i]->Input()[0]) > 1)
      BreakItemInOrder(i, true);
}

bool TGSUBMultipleLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  if (aSegment.AtBreakPoint()) return false;
  TGlyphPositioning* entry = aSegment.Items(aIndex);
  if (!entry->IncludeGSUB) return false;
  TGlyphContainer* glyph = entry->Glyph();
  // Kept between calls to reuse its memory; each attempt clears it first.
  thread_local std::vector<TGlyphContainer*> outputs;
  // aPosition: the glyph's first position in the rule's input class.
  const auto apply = [&](const TGSUBSimpleItem* aRule, int32_t aPosition) {
    outputs.clear();
    for (int32_t k = 0; k < aRule->Output().Count(); ++k) {
      const TGlyphClass* output = aRule->Output()[k];
      const int32_t count = ClassGlyphCount(output);
      // Gives up this rule only; the search goes on with the next candidate.
      if (count == 0) return false;
      outputs.push_back(output->Glyphs()[aPosition < count ? aPosition : 0]);
    }
    aSegment.StoreSubstitutionMultiple(aIndex, aRule, glyph, outputs);
    return true;
  };
  const TGlyphRuleIndex::TTable& index = RuleIndex();
  for (const TGlyphRuleIndex::TEntry& candidate : TGlyphRuleIndex::RulesIn(index, glyph))
    if (apply(fItems.Get(candidate.Rule), candidate.Position)) return true;
  // Rules from the barrier on are not looked up through the index but tested one by one, in rule
  // order, after the indexed candidates have failed.
  for (int32_t r = index.Barrier; r < fItems.Count(); ++r) {
    const TGSUBSimpleItem* rule = fItems.Get(r);
    if (rule->Input().Count() == 0) continue;
    const int32_t position = ClassGlyphPosition(rule->Input()[0], glyph);
    if (position >= 0 && apply(rule, position)) return true;
  }
  return false;
}

}  // namespace vc
