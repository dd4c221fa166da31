/*
 * Flattens the nested script, language system, feature and lookup lists of a feature set into one
 * list of entries, then narrows that list with predicates. The constructor fills it through
 * Update, which starts from an empty list, so calling Update again brings back whatever earlier
 * filters dropped. The Remove methods share RemoveIf and their effects add up, so the order of
 * calls can matter. Entries hold bare pointers into the feature set, which must outlive them.
 */
#include "tables/otlf_featurearray.h"

#include <algorithm>
#include <unordered_set>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"

namespace vc {

TOpenTypeFeatureArray::TOpenTypeFeatureArray(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(aFeatureSet) { Update(); }

void TOpenTypeFeatureArray::Update() {
  fEntries.clear();
  TOpenTypeFeatureScriptList& scripts = fFeatureSet.Scripts();
  for (int32_t s = 0; s < scripts.Count(); ++s) {
    TOpenTypeFeatureScript* script = scripts[s];
    const auto addLanguage = [&](TOpenTypeFeatureLanguage* aLanguage) {
      for (int32_t f = 0; f < aLanguage->Features().Count(); ++f) {
        TOpenTypeFeature* feature = aLanguage->Features()[f];
        // A feature without lookups yields no entry, so this view cannot show that it exists.
        for (int32_t l = 0; l < feature->Lookups().Count(); ++l)
          fEntries.push_back(
              std::make_unique<TOpenTypeFeatureArrayEntry>(script, aLanguage, feature, feature->Lookups()[l]));
      }
    };
    if (TOpenTypeFeatureLanguage* language = script->DefaultLanguage()) addLanguage(language);
    for (int32_t l = 0; l < script->Languages().Count(); ++l) addLanguage(script->Languages()[l]);
  }
}

bool TOpenTypeFeatureArray::LookupExists(const TAbstractFeatureSetLookup* aLookup) const {
  return std::any_of(fEntries.begin(), fEntries.end(), [&](const auto& e) { return e->Lookup() == aLookup; });
}

template <class P>
void TOpenTypeFeatureArray::RemoveIf(const P& aRemove) {
  // Matching entries are freed here, so a pointer to one of them taken earlier from Entries()
  // dangles afterwards.
  std::erase_if(fEntries, [&](const auto& e) { return aRemove(*e); });
}

void TOpenTypeFeatureArray::RemoveGSUB() {
  RemoveIf([](const TOpenTypeFeatureArrayEntry& e) { return e.Lookup()->IsGSUB(); });
}

void TOpenTypeFeatureArray::RemoveGPOS() {
  RemoveIf([](const TOpenTypeFeatureArrayEntry& e) { return e.Lookup()->IsGPOS(); });
}

void TOpenTypeFeatureArray::RemoveGSUBLookupType(TLookupKind aKind) {
  RemoveIf([&](const TOpenTypeFeatureArrayEntry& e) {
    return e.Lookup()->IsGSUB() && e.Lookup()->GetLookupKind() == aKind;
  });
}

void TOpenTypeFeatureArray::RemoveGPOSLookupType(TLookupKind aKind) {
  RemoveIf([&](const TOpenTypeFeatureArrayEntry& e) {
    return e.Lookup()->IsGPOS() && e.Lookup()->GetLookupKind() == aKind;
  });
}

void TOpenTypeFeatureArray::RemoveAllGSUBLookupsExcept(TLookupKind aKind) {
  RemoveIf([&](const TOpenTypeFeatureArrayEntry& e) {
    return e.Lookup()->IsGSUB() && e.Lookup()->GetLookupKind() != aKind;
  });
}

void TOpenTypeFeatureArray::RemoveAllGPOSLookupsExcept(TLookupKind aKind) {
  RemoveIf([&](const TOpenTypeFeatureArrayEntry& e) {
    return e.Lookup()->IsGPOS() && e.Lookup()->GetLookupKind() != aKind;
  });
}

void TOpenTypeFeatureArray::RemoveAllFeaturesExcept(uint32_t aFeatureTag) {
  RemoveIf([&](const TOpenTypeFeatureArrayEntry& e) { return e.Feature()->Tag().Signature != aFeatureTag; });
}

void TOpenTypeFeatureArray::RemoveDuplicateLookups() {
  std::unordered_set<const TAbstractFeatureSetLookup*> seen;
  // insert reports false for a lookup already in the set, which marks a repeat: lookups A, B, A
  // keep the first two entries. Filter by feature before this call; otherwise the one entry kept
  // may belong to another feature, and the later feature filter removes the lookup altogether.
  RemoveIf([&](const TOpenTypeFeatureArrayEntry& e) { return !seen.insert(e.Lookup()).second; });
}

}  // namespace vc
