#pragma once
// The node states a view of the feature-set tree keeps across a rebuild:
// a set of (script, language, feature) entries (collapsed or expanded
// nodes, as the view decides) and one focused node. Items are kept by
// identity and only compared, never read, so an entry of an item that a
// rebuild no longer shows is harmless. Look-ups are hashed: storing and
// restoring the states of a large tree stays linear.

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

class TNodeStateListEntry : public TObjectEx {
public:
  TNodeStateListEntry() = default;
  TNodeStateListEntry(const void* aScript, const void* aLanguage, const void* aFeature, const void* aLookup)
      : fScript(aScript), fLanguage(aLanguage), fFeature(aFeature), fLookup(aLookup) {}
  bool operator==(const TNodeStateListEntry& aOther) const {
    return fScript == aOther.fScript && fLanguage == aOther.fLanguage && fFeature == aOther.fFeature &&
           fLookup == aOther.fLookup;
  }

  const void* fScript = nullptr;
  const void* fLanguage = nullptr;
  const void* fFeature = nullptr;
  const void* fLookup = nullptr;
};

class TNodeStateList : public TObjectEx {
public:
  // Appends an entry (lookup none); an entry already kept is kept once.
  void Add(const void* aScript, const void* aLanguage, const void* aFeature);
  // An entry matches all three exactly (nullptr only nullptr).
  bool Exists(const void* aScript, const void* aLanguage, const void* aFeature) const;
  void SetFocused(const void* aScript, const void* aLanguage, const void* aFeature, const void* aLookup);
  bool IsFocused(const void* aScript, const void* aLanguage, const void* aFeature, const void* aLookup) const;
  // Forgets the entries; the focus stays.
  void Clear() { fEntries.clear(); }
  size_t Count() const { return fEntries.size(); }

private:
  struct THash {
    size_t operator()(const TNodeStateListEntry& e) const;
  };
  std::unordered_set<TNodeStateListEntry, THash> fEntries;
  TNodeStateListEntry fFocus;
};

}  // namespace vc
