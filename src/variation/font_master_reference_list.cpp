#include "variation/font_master_reference_list.h"

#include <algorithm>

#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/interpolators.h"

namespace vc {

TFontMaster* TFontMasterReferenceList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

int TFontMasterReferenceList::Add(TFontMaster* aFontMaster) {
  fItems.push_back(aFontMaster);
  return Count() - 1;
}

void TFontMasterReferenceList::AddUnique(TFontMaster* aFontMaster) {
  if (IndexOf(aFontMaster) < 0) Add(aFontMaster);
}

int TFontMasterReferenceList::IndexOf(const TFontMaster* aFontMaster) const {
  auto it = std::find(fItems.begin(), fItems.end(), aFontMaster);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TFontMasterReferenceList::Delete(int aIndex) {
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TFontMasterReferenceList::SortByOrigin(const TFontMaster& aOrigin) {
  // Distances first, so a short tuple raises before the order changes.
  std::vector<std::pair<double, TFontMaster*>> keyed;
  keyed.reserve(fItems.size());
  for (TFontMaster* m : fItems) keyed.emplace_back(aOrigin.Tuple().Distance(m->Tuple()), m);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) fItems[i] = keyed[i].second;
}

bool TFontMasterReferenceList::FindSE(const TBaseLayer& aMaster, TVarTuple& aTupleStart, TVarTuple& aTupleEnd) const {
  std::vector<const TVarTuple*> corners;
  corners.reserve(fItems.size());
  for (const TFontMaster* m : fItems) corners.push_back(&m->Tuple());
  return FindRegion(corners, aMaster.Tuple(), aTupleStart, aTupleEnd);
}

}  // namespace vc
