#include "variation/item_variation_store_builder.h"

#include <algorithm>
#include <map>
#include <queue>
#include <string>
#include <unordered_map>

namespace vc {

namespace {

constexpr int kMaxRows = 0xFFFF;

bool FitsInt8(int32_t v) { return v >= -128 && v <= 127; }

std::string KeyOf(const std::vector<int32_t>& aValues) {
  return std::string(reinterpret_cast<const char*>(aValues.data()), aValues.size() * sizeof(int32_t));
}

// Applies the column permutation aOrder (new column i = old column aOrder[i])
// to a list.
void Permute(std::vector<int32_t>& aValues, const std::vector<int>& aOrder, std::vector<int32_t>& aScratch) {
  aScratch.resize(aOrder.size());
  for (size_t i = 0; i < aOrder.size(); ++i) aScratch[i] = aValues[size_t(aOrder[i])];
  aValues.swap(aScratch);
}

// The number of entries of a group (with at least two regions) whose delta
// for a region needs 16 bits, per region index.
struct TFitRecord {
  int RegionIndex = 0;
  int RegionCounter = 0;
};

// A possible merge of subtable Item1 into Item2 and the bytes it saves.
struct TCombinedItems {
  int Item1 = 0;
  int Item2 = 0;
  int Savings = 0;
  uint64_t Sequence = 0;
  uint32_t Version1 = 0;
  uint32_t Version2 = 0;
};

struct TCandidateOrder {
  bool operator()(const TCombinedItems& a, const TCombinedItems& b) const {
    if (a.Savings != b.Savings) return a.Savings < b.Savings;
    return a.Sequence > b.Sequence;  // the earlier candidate wins among equals
  }
};

// Where each column of aTarget comes from when aRegions is aligned to it
// (the index into aRegions, or -1 for an inserted zero column). False when
// aRegions does not appear in order among aTarget's region indexes.
bool AlignMap(const std::vector<int32_t>& aTarget, const std::vector<int32_t>& aRegions, std::vector<int>& aMap) {
  std::vector<std::pair<int32_t, int>> aligned;
  aligned.reserve(aTarget.size() + aRegions.size());
  for (size_t i = 0; i < aRegions.size(); ++i) aligned.emplace_back(aRegions[i], int(i));
  for (size_t i = 0; i < aTarget.size(); ++i) {
    if (i < aligned.size() && aligned[i].first == aTarget[i]) continue;
    aligned.insert(aligned.begin() + std::ptrdiff_t(i), {aTarget[i], -1});
  }
  if (aligned.size() != aTarget.size()) return false;
  aMap.resize(aTarget.size());
  for (size_t i = 0; i < aligned.size(); ++i) aMap[i] = aligned[i].second;
  return true;
}

class TStoreBuilder {
public:
  TStoreBuilder(TItemVariationStore& aStore, std::vector<std::unique_ptr<TItemVariationOptimizeEntry>>& aEntries)
      : fStore(aStore), fEntries(aEntries) {}

  void Run() {
    PrepareEntries();
    for (auto& entry : fEntries) PlaceEntry(*entry);
    fRowIndex.clear();
    fSubtablesByRegions.clear();
    MergeSubtables();
    for (auto& subtable : fStore.ItemVariationDataSubtables().List()) subtable->Optimize();
    ResolveValueRecords();
  }

private:
  void PrepareEntries() {
    const int regionCount = fStore.VariationRegionList().Count();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::map<std::vector<int32_t>, size_t> groupOf;
    std::vector<std::vector<TItemVariationOptimizeEntry*>> groups;
    for (auto& entry : fEntries) {
      TIntegerList& regionList = entry->RegionIndexes();
      const auto& regions = regionList.Items();
      auto& deltas = entry->DeltaSet().Values();
      if (regions.size() != deltas.size())
        throw FontException("Item variation store: a collected value does not have one delta per region");
      // Moving every region to the front, from the highest index down,
      // leaves the regions in ascending order with their deltas.
      pairs.clear();
      for (size_t i = 0; i < regions.size(); ++i) pairs.emplace_back(regions[i], deltas[i]);
      std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (size_t i = 0; i < pairs.size(); ++i) {
        regionList.Put(int(i), pairs[i].first);
        deltas[i] = pairs[i].second;
      }
      auto [it, added] = groupOf.emplace(regions, groups.size());
      if (added) groups.emplace_back();
      groups[it->second].push_back(entry.get());
    }
    for (auto& group : groups) OrderGroupRegions(group, regionCount);
  }

  // Orders the regions of a group's entries (all with one region list) so
  // that those with wide deltas in the most entries lead; among equal counts
  // the higher region index comes first.
  static void OrderGroupRegions(std::vector<TItemVariationOptimizeEntry*>& aGroup, int aRegionCount) {
    const std::vector<int32_t> regions = aGroup.front()->RegionIndexes().Items();
    if (regions.size() < 2) return;
    std::vector<TFitRecord> noFit(static_cast<size_t>(aRegionCount));
    for (int r = 0; r < aRegionCount; ++r) noFit[size_t(r)].RegionIndex = r;
    for (const TItemVariationOptimizeEntry* entry : aGroup) {
      const auto& deltas = entry->DeltaSet().Values();
      for (size_t p = 0; p < regions.size(); ++p) {
        const int32_t r = regions[p];
        if (r < 0 || r >= aRegionCount || FitsInt8(deltas[p])) continue;
        if (std::find(regions.begin(), regions.begin() + std::ptrdiff_t(p), r) != regions.begin() + std::ptrdiff_t(p))
          continue;  // only the first listing of a region counts
        ++noFit[size_t(r)].RegionCounter;
      }
    }
    std::stable_sort(noFit.begin(), noFit.end(), [](const TFitRecord& a, const TFitRecord& b) {
      return a.RegionCounter != b.RegionCounter ? a.RegionCounter < b.RegionCounter : a.RegionIndex < b.RegionIndex;
    });
    // Simulate the moves on the shared region list to get one permutation.
    std::vector<std::pair<int32_t, int>> order;
    for (size_t i = 0; i < regions.size(); ++i) order.emplace_back(regions[i], int(i));
    for (const TFitRecord& fit : noFit) {
      auto it = std::find_if(order.begin(), order.end(), [&](const auto& o) { return o.first == fit.RegionIndex; });
      if (it != order.end() && it != order.begin()) std::rotate(order.begin(), it, it + 1);
    }
    std::vector<int> permutation;
    bool identity = true;
    for (size_t i = 0; i < order.size(); ++i) {
      permutation.push_back(order[i].second);
      identity = identity && order[i].second == int(i);
    }
    if (identity) return;
    std::vector<int32_t> scratch;
    for (TItemVariationOptimizeEntry* entry : aGroup) {
      for (size_t i = 0; i < permutation.size(); ++i) entry->RegionIndexes().Put(int(i), order[i].first);
      Permute(entry->DeltaSet().Values(), permutation, scratch);
    }
  }

  void PlaceEntry(TItemVariationOptimizeEntry& aEntry) {
    auto& subtables = fStore.ItemVariationDataSubtables();
    const std::string regionKey = KeyOf(aEntry.RegionIndexes().Items());
    std::vector<int>& sameRegions = fSubtablesByRegions[regionKey];
    int outer = -1;
    for (int index : sameRegions) {
      const TItemVariationDataSubtable& s = subtables.Items(index);
      if (s.DeltaSets().Count() < kMaxRows && s.DeltaSets().AddDeltaSetMaintainsOptimizedShortDeltaCount(aEntry.DeltaSet())) {
        outer = index;
        break;
      }
    }
    if (outer < 0) {
      fStore.AddSubtable().RegionIndexes().Assign(aEntry.RegionIndexes());
      outer = subtables.Count() - 1;
      sameRegions.push_back(outer);
      fRowIndex.emplace_back();
    }
    TItemVariationDataSubtable& subtable = subtables.Items(outer);
    auto [it, added] = fRowIndex[size_t(outer)].emplace(KeyOf(aEntry.DeltaSet().Values()), nullptr);
    if (added) {
      TDeltaSet& row = subtable.AddDeltaSet();
      row.Assign(aEntry.DeltaSet());
      it->second = &row;
    }
    aEntry.SetConnectedDeltaSet(it->second);
  }

  // The bytes merging subtable a into b saves (a's columns; b's regions
  // must appear in order among a's), or 0 when they cannot merge.
  static int Savings(const TItemVariationDataSubtable& a, const TItemVariationDataSubtable& b, std::vector<int>& aMap) {
    const int rows = a.DeltaSets().Count() + b.DeltaSets().Count();
    if (rows > kMaxRows) return 0;
    if (!AlignMap(a.RegionIndexes().Items(), b.RegionIndexes().Items(), aMap)) return 0;
    const auto& wideA = a.WideColumns();
    const auto& wideB = b.WideColumns();
    const int columns = a.RegionIndexes().Count();
    int wide = 0;
    for (size_t i = 0; i < size_t(columns); ++i)
      if (wideA[i] || (aMap[i] >= 0 && wideB[size_t(aMap[i])])) ++wide;
    int merged = 6 + 2 * columns;
    if (columns > 0) merged += rows * (columns + wide);
    return a.OptimizedSubtableSize() + b.OptimizedSubtableSize() - merged + 4;
  }

  void TryPair(int a, int b) {
    const int savings = Savings(*fLive[size_t(a)], *fLive[size_t(b)], fMap);
    if (savings > 0)
      fCandidates.push({a, b, savings, fSequence++, fVersions[size_t(a)], fVersions[size_t(b)]});
  }

  void MergeSubtables() {
    auto& list = fStore.ItemVariationDataSubtables().List();
    fLive.clear();
    for (auto& s : list) fLive.push_back(s.get());
    fVersions.assign(fLive.size(), 0);
    const int n = int(fLive.size());
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        if (a != b) TryPair(a, b);
    while (!fCandidates.empty()) {
      const TCombinedItems best = fCandidates.top();
      fCandidates.pop();
      if (!fLive[size_t(best.Item1)] || !fLive[size_t(best.Item2)] || fVersions[size_t(best.Item1)] != best.Version1 ||
          fVersions[size_t(best.Item2)] != best.Version2)
        continue;
      TItemVariationDataSubtable& a = *fLive[size_t(best.Item1)];
      TItemVariationDataSubtable& b = *fLive[size_t(best.Item2)];
      // b takes a's columns (zero deltas where it had none), then a's rows.
      auto& bRegions = b.RegionIndexes();
      for (int i = 0; i < a.RegionIndexes().Count(); ++i) {
        if (i < bRegions.Count() && bRegions.Get(i) == a.RegionIndexes().Get(i)) continue;
        bRegions.Insert(i, a.RegionIndexes().Get(i));
        b.DeltaSets().InsertZero(i);
      }
      for (auto& row : a.DeltaSets().TakeAll()) b.DeltaSets().Add(std::move(row));
      b.InvalidateSize();
      ++fVersions[size_t(best.Item2)];
      fLive[size_t(best.Item1)] = nullptr;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &a) {
          list.erase(list.begin() + std::ptrdiff_t(i));
          break;
        }
      for (int s = 0; s < n; ++s) {
        if (!fLive[size_t(s)] || s == best.Item2) continue;
        TryPair(s, best.Item2);
        TryPair(best.Item2, s);
      }
    }
  }

  void ResolveValueRecords() {
    std::unordered_map<const TDeltaSet*, std::pair<int, int>> where;
    const auto& list = fStore.ItemVariationDataSubtables().List();
    for (size_t s = 0; s < list.size(); ++s) {
      const auto& rows = list[s]->DeltaSets().Rows();
      for (size_t r = 0; r < rows.size(); ++r) where.emplace(rows[r].get(), std::pair<int, int>(int(s), int(r)));
    }
    for (auto& entry : fEntries) {
      auto it = where.find(entry->ConnectedDeltaSet());
      if (it == where.end()) throw FontException("Could not find variation value record info!");
      if (it->second.first >= TItemVariationStore::kNoVariation || it->second.second > 0xFFFF)
        throw FontException("Item variation store: more than 65535 data subtables");
      entry->ValueRecord().deltaSetOuterIndex = static_cast<uint16_t>(it->second.first);
      entry->ValueRecord().deltaSetInnerIndex = static_cast<uint16_t>(it->second.second);
    }
  }

  TItemVariationStore& fStore;
  std::vector<std::unique_ptr<TItemVariationOptimizeEntry>>& fEntries;
  // During placement: subtables by region list, and per subtable its rows.
  std::unordered_map<std::string, std::vector<int>> fSubtablesByRegions;
  std::vector<std::unordered_map<std::string, TDeltaSet*>> fRowIndex;
  // During merging: the subtables by their first position (null once merged
  // away), a change counter for each, and the candidates.
  std::vector<TItemVariationDataSubtable*> fLive;
  std::vector<uint32_t> fVersions;
  std::priority_queue<TCombinedItems, std::vector<TCombinedItems>, TCandidateOrder> fCandidates;
  uint64_t fSequence = 0;
  std::vector<int> fMap;
};

}  // namespace

void TItemVariationOptimizeEntry::MoveRegionToFront(int32_t aRegionIndex) {
  const int p = fRegionIndexes.IndexOf(aRegionIndex);
  if (p <= 0) return;
  auto& deltas = fDeltaSet.Values();
  for (int i = p; i > 0; --i) fRegionIndexes.Swap(i, i - 1);
  if (p < int(deltas.size())) std::rotate(deltas.begin(), deltas.begin() + p, deltas.begin() + p + 1);
}

bool TItemVariationOptimizeEntry::RegionNeedsWord(int32_t aRegionIndex) const {
  const int p = fRegionIndexes.IndexOf(aRegionIndex);
  return p >= 0 && p < fDeltaSet.Count() && !FitsInt8(fDeltaSet.Get(p));
}

void TItemVariationStore::ProcessCollectedEntries() {
  TStoreBuilder builder(*this, fItemVariationOptimizeEntries);
  builder.Run();
}

}  // namespace vc
