#pragma once
// A flat, filterable view of a feature set: one entry per (script, language
// system, feature, lookup) reference, in the order the set lists them.
//
// The importer uses it to find out whether a font's own `kern` feature runs
// a pair-adjustment lookup, and the kerning converter to collect the pair
// lookups some feature uses. Filtering removes entries from the view only;
// the feature set is never changed.

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/otlf_lookuptypes.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

// One reference; refers to the model objects and owns none of them.
class TOpenTypeFeatureArrayEntry : public TObjectEx {
public:
  TOpenTypeFeatureArrayEntry(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage,
                             TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup)
      : fScript(aScript), fLanguage(aLanguage), fFeature(aFeature), fLookup(aLookup) {}

  TOpenTypeFeatureScript* Script() const { return fScript; }
  TOpenTypeFeatureLanguage* Language() const { return fLanguage; }
  TOpenTypeFeature* Feature() const { return fFeature; }
  TAbstractFeatureSetLookup* Lookup() const { return fLookup; }

private:
  TOpenTypeFeatureScript* fScript;
  TOpenTypeFeatureLanguage* fLanguage;
  TOpenTypeFeature* fFeature;
  TAbstractFeatureSetLookup* fLookup;
};

// The entries of a view, owned.
using TOpenTypeFeatureArrayEntryList = std::vector<std::unique_ptr<TOpenTypeFeatureArrayEntry>>;

class TOpenTypeFeatureArray : public TObjectEx {
public:
  // A view of aFeatureSet (not owned), filled at once (Update).
  explicit TOpenTypeFeatureArray(TOpenTypeFeatureSet& aFeatureSet);

  const TOpenTypeFeatureArrayEntryList& Entries() const { return fEntries; }
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }

  // Lists every reference again: for each script in list order its default
  // language system (when it has one), then its language systems in order;
  // for each, its features in order; for each feature, its lookups in order.
  // A lookup referenced from several places has several entries.
  void Update();
  // Some entry refers to aLookup.
  bool LookupExists(const TAbstractFeatureSetLookup* aLookup) const;

  // Each removes the entries it names and keeps the order of the others.
  void RemoveGSUB();
  void RemoveGPOS();
  // The GSUB (GPOS) entries whose lookup is of kind aKind.
  void RemoveGSUBLookupType(TLookupKind aKind);
  void RemoveGPOSLookupType(TLookupKind aKind);
  // The GSUB (GPOS) entries whose lookup is of another kind than aKind;
  // the entries of the other table stay.
  void RemoveAllGSUBLookupsExcept(TLookupKind aKind);
  void RemoveAllGPOSLookupsExcept(TLookupKind aKind);
  // The entries whose feature's tag (first character in the high byte) is
  // not aFeatureTag.
  void RemoveAllFeaturesExcept(uint32_t aFeatureTag);
  // Every entry after the first that refers to the same lookup.
  void RemoveDuplicateLookups();

private:
  template <class P>
  void RemoveIf(const P& aRemove);

  TOpenTypeFeatureSet& fFeatureSet;
  TOpenTypeFeatureArrayEntryList fEntries;
};

}  // namespace vc
