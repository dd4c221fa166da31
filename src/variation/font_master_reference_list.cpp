#include "variation/font_master_reference_list.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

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

namespace {

// FindRegion's answers by their inputs: the corners' coordinates in order
// and the peak's, as bits (an interpolator asks the same for every glyph
// and value of a font, and the search is cubic in the masters).
struct TRegionAnswer {
  bool Found = false;
  TVarTuple Start;
  TVarTuple End;
};

void AppendTuple(std::string& aKey, const TVarTuple& aTuple) {
  const uint32_t count = static_cast<uint32_t>(aTuple.Count());
  aKey.append(reinterpret_cast<const char*>(&count), sizeof count);
  if (count > 0) aKey.append(reinterpret_cast<const char*>(aTuple.Items().data()), count * sizeof(double));
}

}  // namespace

bool TFontMasterReferenceList::FindSE(const TBaseLayer& aMaster, TVarTuple& aTupleStart, TVarTuple& aTupleEnd) const {
  thread_local std::unordered_map<std::string, TRegionAnswer> answers;
  // The key and the corner list are kept per thread and refilled: asking
  // allocates nothing once they are large enough.
  thread_local std::string key;
  thread_local std::vector<const TVarTuple*> corners;
  key.clear();
  corners.clear();
  for (const TFontMaster* m : fItems) {
    corners.push_back(&m->Tuple());
    AppendTuple(key, m->Tuple());
  }
  AppendTuple(key, aMaster.Tuple());
  if (const auto known = answers.find(key); known != answers.end()) {
    aTupleStart.Assign(known->second.Start);
    aTupleEnd.Assign(known->second.End);
    return known->second.Found;
  }
  TRegionAnswer answer;
  answer.Found = FindRegion(corners, aMaster.Tuple(), answer.Start, answer.End);
  aTupleStart.Assign(answer.Start);
  aTupleEnd.Assign(answer.End);
  const bool found = answer.Found;
  if (answers.size() >= 4096) answers.clear();
  answers.emplace(key, std::move(answer));
  return found;
}

}  // namespace vc
