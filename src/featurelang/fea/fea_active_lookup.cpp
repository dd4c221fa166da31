// The active-lookup record of the feature-file parser.

#include "featurelang/fea/fea_active_lookup.h"

#include "featurelang/framework/otlf_compiler_utils.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_featureset_lookups.h"

namespace vc {

void TActiveLookupData::Clear() {
  fLookupToken = nullptr;
  fLookupLabel.clear();
  fLastSubtableToken = nullptr;
  fLookup = nullptr;
  fLookupSub = nullptr;
  fLookupItemType = TGSUBSimpleItemType::sitInvalid;
  fIndexedSub = nullptr;
}

void TActiveLookupData::DeleteLastSub() {
  if (!Available() || fLookup->SubTables().Count() == 0) return;
  TFeatureSetLookupSubList& subs = fLookup->SubTables();
  if (fIndexedSub == subs[subs.Count() - 1]) fIndexedSub = nullptr;
  subs.Delete(subs.Count() - 1);
  fLookupSub = subs.Count() ? subs[subs.Count() - 1] : nullptr;
}

TGPOSSingleLookupSub* TActiveLookupData::LookupSingle() const {
  return dynamic_cast<TGPOSSingleLookupSub*>(fLookupSub);
}
TGPOSPairLookupSub* TActiveLookupData::LookupPair() const { return dynamic_cast<TGPOSPairLookupSub*>(fLookupSub); }
TGPOSCursiveLookupSub* TActiveLookupData::LookupCursive() const {
  return dynamic_cast<TGPOSCursiveLookupSub*>(fLookupSub);
}
TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkTo() const {
  if (!dynamic_cast<TGPOSMarkToXXXLookup*>(fLookup)) return nullptr;
  return dynamic_cast<TGPOSMarkToXXXLookupSub*>(fLookupSub);
}

namespace {

TGPOSMarkToXXXLookupSub* OfMarkType(TGPOSMarkToXXXLookupSub* aSub, TAbstractFeatureSetLookup* aLookup,
                                    TMarkType aType) {
  return aSub && static_cast<TGPOSMarkToXXXLookup*>(aLookup)->MarkType() == aType ? aSub : nullptr;
}

}  // namespace

TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkToBase() const {
  return OfMarkType(LookupMarkTo(), fLookup, TMarkType::mtMarkToBase);
}
TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkToMark() const {
  return OfMarkType(LookupMarkTo(), fLookup, TMarkType::mtMarkToMark);
}
TGPOSMarkToXXXLookupSub* TActiveLookupData::LookupMarkToLigature() const {
  return OfMarkType(LookupMarkTo(), fLookup, TMarkType::mtMarkToLigature);
}
TAbstractGSUBSimpleLookupSub* TActiveLookupData::LookupSimple() const {
  return dynamic_cast<TAbstractGSUBSimpleLookupSub*>(fLookupSub);
}
TAbstractContextBaseLookupSub* TActiveLookupData::LookupContext() const {
  return dynamic_cast<TAbstractContextBaseLookupSub*>(fLookupSub);
}
TGSUBRevChainingContextLookupSub* TActiveLookupData::LookupReverseContext() const {
  return dynamic_cast<TGSUBRevChainingContextLookupSub*>(fLookupSub);
}

bool TActiveLookupData::IsLookupContextGSUB() const {
  const auto* context = dynamic_cast<const TCompilerLookupContext*>(fLookup);
  return context && context->IsGSUB();
}

bool TActiveLookupData::IsLookupContextGPOS() const {
  const auto* context = dynamic_cast<const TCompilerLookupContext*>(fLookup);
  return context && context->IsGPOS();
}

void TActiveLookupData::UpdateSimpleIndex(const TAbstractGSUBSimpleLookupSub& aSub) {
  if (fIndexedSub != &aSub || fIndexedCount > aSub.Items().Count()) {
    fIndexedSub = &aSub;
    fIndexedCount = 0;
    fFirstInputIndex.clear();
  }
  for (; fIndexedCount < aSub.Items().Count(); ++fIndexedCount) {
    const TGSUBSimpleItem& rule = *aSub.Items()[fIndexedCount];
    if (rule.Input().Count() == 0 || !rule.Input()[0]) continue;
    const TGlyphClass& first = *rule.Input()[0];
    for (int32_t g = 0; g < first.Glyphs().Count(); ++g) {
      std::vector<int32_t>& rules = fFirstInputIndex[first.Glyphs()[g]];
      if (rules.empty() || rules.back() != fIndexedCount) rules.push_back(fIndexedCount);
    }
  }
}

TEntryFitValue TActiveLookupData::HasSimpleInputConflict(const TGSUBSimpleItem& aEntry) {
  TAbstractGSUBSimpleLookupSub* sub = LookupSimple();
  if (!sub) return TEntryFitValue::fvAllow;
  const TGSUBSimpleList& rules = sub->Items();
  auto decide = [&](const TGSUBSimpleItem& aRule, TEntryFitValue& aResult) {
    const int32_t positions = aRule.Input().Count();
    if (positions > aEntry.Input().Count()) return false;
    int32_t count = 0;
    while (count < positions && aRule.Input()[count] && aEntry.Input()[count] &&
           aRule.Input()[count]->Contains(*aEntry.Input()[count]))
      ++count;
    if (count == 0) return false;
    if (count < positions) aResult = TEntryFitValue::fvRefuse;
    else aResult = aRule.Output().Matches(aEntry.Output()) ? TEntryFitValue::fvDuplicate : TEntryFitValue::fvRefuse;
    return true;
  };
  TEntryFitValue result = TEntryFitValue::fvAllow;
  const TGlyphClass* first = aEntry.Input().Count() ? aEntry.Input()[0] : nullptr;
  if (!first || first->Glyphs().Count() == 0) {
    // An empty first class is held by every rule's: no index helps.
    for (int32_t i = 0; i < rules.Count(); ++i)
      if (decide(*rules[i], result)) return result;
    return TEntryFitValue::fvAllow;
  }
  // A rule that counts holds all of the entry's first class, so also its
  // first glyph.
  UpdateSimpleIndex(*sub);
  const auto found = fFirstInputIndex.find(first->Glyphs()[0]);
  if (found == fFirstInputIndex.end()) return TEntryFitValue::fvAllow;
  for (int32_t index : found->second)
    if (decide(*rules[index], result)) return result;
  return TEntryFitValue::fvAllow;
}

TEntryFitValue TActiveLookupData::HasMarkToConflict(const TGlyphClass& aMark) const {
  const TGPOSMarkToXXXLookupSub* sub = LookupMarkTo();
  if (!sub) return TEntryFitValue::fvAllow;
  const TGlyphClassReferenceList& marks = sub->Marks();
  for (int32_t i = 0; i < marks.Count(); ++i) {
    const TGlyphClass* mark = marks[i];
    if (!mark) continue;
    if (mark->Matches(aMark)) return TEntryFitValue::fvDuplicate;
    if (mark->OverlapsWith(aMark)) return TEntryFitValue::fvRefuse;
  }
  return TEntryFitValue::fvAllow;
}

}  // namespace vc
