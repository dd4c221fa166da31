/*
 * Keeps a hashed set of node identities beside one separate focus entry. Add and Exists both fill
 * in a null lookup, so only the focus can name one.
 */
#include "designer/qt/featuresettree_nodestates.h"

#include <functional>

namespace vc {

// Leaves out the lookup, which is null in each set entry; equal entries still hash alike.
size_t TNodeStateList::THash::operator()(const TNodeStateListEntry& e) const {
  std::hash<const void*> h;
  size_t seed = h(e.fScript);
  seed ^= h(e.fLanguage) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  seed ^= h(e.fFeature) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

void TNodeStateList::Add(const void* aScript, const void* aLanguage, const void* aFeature) {
  fEntries.insert(TNodeStateListEntry(aScript, aLanguage, aFeature, nullptr));
}

bool TNodeStateList::Exists(const void* aScript, const void* aLanguage, const void* aFeature) const {
  return fEntries.count(TNodeStateListEntry(aScript, aLanguage, aFeature, nullptr)) != 0;
}

void TNodeStateList::SetFocused(const void* aScript, const void* aLanguage, const void* aFeature,
                                const void* aLookup) {
  fFocus = TNodeStateListEntry(aScript, aLanguage, aFeature, aLookup);
}

// Until SetFocused has run the focus is four nulls, so a query with four nulls answers true.
bool TNodeStateList::IsFocused(const void* aScript, const void* aLanguage, const void* aFeature,
                               const void* aLookup) const {
  return fFocus == TNodeStateListEntry(aScript, aLanguage, aFeature, aLookup);
}

}  // namespace vc
