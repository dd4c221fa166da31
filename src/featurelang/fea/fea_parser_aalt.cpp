// The access-all-alternates feature of the feature-file parser: the feature
// and its two lookups made when the first aalt block starts, the grouping of
// substitutes per glyph, and the single and alternate rules the groups
// become once every statement has been read.

#include <tuple>

#include "featurelang/fea/fea_aalt.h"
#include "featurelang/fea/fea_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

// ---- groups ----------------------------------------------------------------------

void TAaltGroup::AddReplacement(const TGSUBSimpleItem& aEntry, int32_t aIndex) {
  // The position of the input glyph selects one glyph from each output class. An alternate entry
  // with several output classes can therefore give one input glyph several substitutes in a single
  // call.
  const TGlyphClassReferenceList& outputs = aEntry.Output();
  int32_t index = aIndex;
  for (int32_t c = 0; c < outputs.Count(); ++c) {
    const TGlyphClass* output = outputs[c];
    if (!output) continue;
    const int32_t count = output->Glyphs().Count();
    // A class too short for the position falls back to its first glyph, so with input position 2
    // and a one-glyph class, index becomes 0. If the class is empty, 0 is still out of range and
    // the next test skips it.
    if (index >= count) index = 0;
    if (index >= count) continue;
    TGlyphContainer* glyph = output->Glyphs()[index];
    // The set rejects a glyph that was already collected, while the vector keeps the order of
    // first arrival, which becomes the order of the alternates.
    if (fOutputSet.insert(glyph).second) fOutput.push_back(glyph);
  }
}

TAaltGroup* TAaltGroups::FindGroup(const TGlyphContainer* aGlyph) const {
  const auto found = fGroupIndex.find(aGlyph);
  return found == fGroupIndex.end() ? nullptr : found->second;
}

void TAaltGroups::ProcessEntry(const TGSUBSimpleItem& aEntry) {
  // Only the first input class is read. An entry without one creates no group.
  if (aEntry.Input().Count() == 0 || !aEntry.Input()[0]) return;
  const TGlyphContainerList& glyphs = aEntry.Input()[0]->Glyphs();
  for (int32_t i = 0; i < glyphs.Count(); ++i) {
    TGlyphContainer* glyph = glyphs[i];
    TAaltGroup* group = FindGroup(glyph);
    if (!group) {
      // Each group is allocated separately, so the raw pointer stored in fGroupIndex stays valid
      // when fGroups grows.
      fGroups.push_back(std::make_unique<TAaltGroup>(glyph));
      group = fGroups.back().get();
      fGroupIndex.emplace(glyph, group);
    }
    // Passing i pairs input and output by position: for input [a b] and output [x y], b has i = 1
    // and gains y.
    group->AddReplacement(aEntry, i);
  }
}

void TAaltGroups::AddLookup(TAbstractFeatureSetLookup* aLookup) {
  // A lookup can arrive both from fAaltLookups and through a feature. It is listed once, at its
  // first position.
  if (fLookupSet.insert(aLookup).second) fLookupList.push_back(aLookup);
}

void TAaltGroups::ProcessLookups() {
  for (TAbstractFeatureSetLookup* lookup : fLookupList) ProcessLookup(lookup, 0);
}

void TAaltGroups::ProcessLookup(TAbstractFeatureSetLookup* aLookup, int aDepth) {
  // Contextual rules can lead back to a lookup already being processed, so the depth limit is what
  // ends such a cycle. The null test also covers rule records whose table is not set.
  if (!aLookup || aDepth > kMaxDepth) return;
  TFeatureSetLookupSubList& subtables = aLookup->SubTables();
  for (int32_t s = 0; s < subtables.Count(); ++s) ProcessSubTable(subtables[s], aDepth + 1);
}

void TAaltGroups::ProcessSubTable(TAbstractFeatureSetLookupSub* aSubTable, int aDepth) {
  if (auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSubTable)) {
    for (TGSUBSimpleItem* item : simple->Items()) {
      const TGSUBSimpleItemType type = item->ItemType();
      // Items of other types add nothing to the groups.
      if (type == TGSUBSimpleItemType::sitSingle || type == TGSUBSimpleItemType::sitAlternate) ProcessEntry(*item);
    }
    return;
  }
  // A contextual subtable is followed through its rules to the lookups they apply, and the
  // substitutes are gathered there. The depth was already raised by ProcessLookup, so each nested
  // lookup costs one level.
  if (auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(aSubTable)) {
    for (TContextRule* rule : context->Rules())
      for (int32_t c = 0; c < rule->SubstTables().Count(); ++c)
        ProcessLookup(rule->SubstTables()[c]->Table(), aDepth);
  }
}

// ---- the parser's aalt feature ------------------------------------------------------

void TFEAParser::PrepareAalt() {
  // A later aalt block adds its tags and rules to the first one's feature.
  if (fOpenTypeFeatureAalt) return;
  TFEAToken* at = Pivot();
  fOpenTypeFeatureAalt = fFeatureSet->AddFeature(MakeOTTag("aalt"), false);
  DeclareObject(fOpenTypeFeatureAalt, at);
  MarkReferenced(fOpenTypeFeatureAalt, at);
  // Only language systems registered by this point receive the feature here.
  for (TOpenTypeFeatureLanguage* language : fLanguageSystems) language->Features().Add(fOpenTypeFeatureAalt);
  auto addLookup = [&](TLookupClass aClass) {
    TAbstractFeatureSetLookup* lookup = fFeatureSet->AddLookup(aClass);
    lookup->SetName(InlineLookupName());
    TAbstractFeatureSetLookupSub* sub = lookup->AddSubTable();
    DeclareObject(lookup, at);
    MarkReferenced(lookup, at);
    // The cast is unchecked, so a class passed to addLookup must create subtables derived from
    // TAbstractGSUBSimpleLookupSub.
    return std::make_pair(lookup, static_cast<TAbstractGSUBSimpleLookupSub*>(sub));
  };
  // Both lookups are made before it is known which will be needed; FinishAalt deletes one that
  // stays empty.
  std::tie(fLookupAaltSingle, fLookupAaltSingleSub) = addLookup(&TGSUBSingleLookup::New);
  std::tie(fLookupAaltAlternate, fLookupAaltAlternateSub) = addLookup(&TGSUBAlternateLookup::New);
}

// Must run once, after the last statement: the feature pointer stays set at the end, but the
// subtable pointers used below are cleared.
void TFEAParser::FinishAalt() {
  if (!fOpenTypeFeatureAalt) return;
  TAaltGroups& groups = *fAaltGroups;
  // Direct entries go first, so their substitutes precede those found through lookups in each
  // group's output.
  for (const auto& entry : fAaltEntries) groups.ProcessEntry(*entry);
  for (TAbstractFeatureSetLookup* lookup : fAaltLookups) groups.AddLookup(lookup);
  // Every lookup of the named features joins too: those only referenced
  // there by name and those of features written before the aalt block.
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t f = 0; f < features.Count(); ++f) {
    TOpenTypeFeature* feature = features[f];
    // The aalt feature is skipped because its own lookups are the result being built.
    if (feature == fOpenTypeFeatureAalt || !fAaltFeatures.Contains(feature->Tag())) continue;
    for (int32_t l = 0; l < feature->Lookups().Count(); ++l) groups.AddLookup(feature->Lookups()[l]);
  }
  groups.ProcessLookups();
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (const auto& group : groups.Groups()) {
    // A group exists as soon as its input glyph is seen, even if no output class supplied a glyph.
    if (group->Output().empty()) continue;
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    item->Input().Add(classes.ForceByGlyph(group->Input()));
    for (TGlyphContainer* glyph : group->Output()) item->Output().Add(classes.ForceByGlyph(glyph));
    // The count after removing duplicates decides: a with only x becomes a single rule, a with x
    // and y an alternate rule.
    if (group->Output().size() == 1) {
      fLookupAaltSingleSub->Items().Add(item.release());
    } else {
      TGSUBSimpleItemFlags flags = item->Flags();
      item->SetFlags(flags.Include(TGSUBSimpleItemFlag::sifMarkedAsAlternate));
      fLookupAaltAlternateSub->Items().Add(item.release());
    }
  }
  // Groups come in order of first appearance, so the items are sorted once all have been added.
  fLookupAaltSingleSub->SortItems();
  fLookupAaltAlternateSub->SortItems();
  // Both go to the front of the lookup order: the single lookup first, then
  // the alternate lookup.
  for (auto [lookup, sub] : {std::pair{fLookupAaltAlternate, fLookupAaltAlternateSub},
                             std::pair{fLookupAaltSingle, fLookupAaltSingleSub}}) {
    if (sub->Items().Count() == 0) {
      fFeatureSet->DeleteLookup(lookup);
      continue;
    }
    // Inserting at the front reverses the loop order, which is why the alternate lookup is handled
    // first: [k] becomes [alternate, k], then [single, alternate, k].
    fLookupOrderList.insert(fLookupOrderList.begin(), lookup->Name());
    fLookupOrderNames.insert(lookup->Name());
    fOpenTypeFeatureAalt->Lookups().Add(lookup);
  }
  // Either lookup may have been deleted above, so no pointer to them is kept.
  fLookupAaltSingle = fLookupAaltAlternate = nullptr;
  fLookupAaltSingleSub = fLookupAaltAlternateSub = nullptr;
}

}  // namespace vc
