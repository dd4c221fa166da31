#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

namespace vc {

// Marks repeated items of a list whose sort keys are in order: in each run
// of aCount keys for which aSameRun(aStart, i) holds, the first item not yet
// marked (ItemIndex() != -1) stays and every later one gets ItemIndex -1. A
// run of one item changes nothing. aItemAt(i) is the item of the i-th key.
template <class TSameRun, class TItemAt>
void MarkRepeatsInRuns(size_t aCount, TSameRun aSameRun, TItemAt aItemAt) {
  for (size_t start = 0; start < aCount;) {
    size_t end = start + 1;
    while (end < aCount && aSameRun(start, end)) ++end;
    bool kept = false;
    if (end - start > 1)
      for (size_t i = start; i < end; ++i) {
        auto* item = aItemAt(i);
        if (item->ItemIndex() == -1) continue;
        if (kept) item->SetItemIndex(-1);
        kept = true;
      }
    start = end;
  }
}

// Sorts aItems (pointers to items with ItemIndex) by aKeyOf(item), then by
// ItemIndex as it stands, equal pairs keeping their places, and marks the
// repeats of each key as MarkRepeatsInRuns does. Every key is read once,
// before anything changes; a list already in order is left as it is.
template <class TItems, class TKeyOf>
void SortByKeyMarkingRepeats(TItems& aItems, TKeyOf aKeyOf) {
  struct TKey {
    int32_t Key;
    int32_t Index;
    uint32_t Position;
  };
  std::vector<TKey> keys(aItems.size());
  bool sorted = true;
  for (size_t i = 0; i < aItems.size(); ++i) {
    keys[i] = {aKeyOf(aItems[i]), aItems[i]->ItemIndex(), static_cast<uint32_t>(i)};
    if (i > 0 && std::tie(keys[i].Key, keys[i].Index) < std::tie(keys[i - 1].Key, keys[i - 1].Index)) sorted = false;
  }
  if (!sorted) {
    std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
      return std::tie(a.Key, a.Index, a.Position) < std::tie(b.Key, b.Index, b.Position);
    });
    const std::vector<std::decay_t<decltype(aItems[0])>> unsorted(aItems.begin(), aItems.end());
    for (size_t i = 0; i < keys.size(); ++i) aItems[i] = unsorted[keys[i].Position];
  }
  MarkRepeatsInRuns(
      keys.size(), [&](size_t aStart, size_t aAt) { return keys[aAt].Key == keys[aStart].Key; },
      [&](size_t aAt) { return aItems[aAt]; });
}

// Whether aItems holds an item marked as a repeat (ItemIndex -1).
template <class TItems>
bool HasMarkedRepeats(const TItems& aItems) {
  return std::any_of(aItems.begin(), aItems.end(), [](const auto* aItem) { return aItem && aItem->ItemIndex() == -1; });
}

// Takes the items marked as repeats out of aItems in one pass that closes
// the list up (the others keep their order) and returns them in list order.
template <class TItems>
auto TakeMarkedRepeats(TItems& aItems) {
  std::vector<std::decay_t<decltype(aItems[0])>> taken;
  auto kept = aItems.begin();
  for (auto it = aItems.begin(); it != aItems.end(); ++it)
    if (*it && (*it)->ItemIndex() == -1)
      taken.push_back(*it);
    else
      *kept++ = *it;
  aItems.erase(kept, aItems.end());
  return taken;
}

}  // namespace vc
