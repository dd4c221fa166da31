#include "variation/item_variation_store_builder.h"

#include <algorithm>
#include <queue>
#include <string>
#include <unordered_map>

namespace vc {

namespace {

constexpr int kMaxRows = 0xFFFF;

bool FitsInt8(int32_t v) { return v >= -128 && v <= 127; }

uint64_t HashOf(const std::vector<int32_t>& aValues) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ aValues.size();
  for (int32_t v : aValues) {
    h ^= uint32_t(v);
    h *= 0x100000001B3ull;
    h ^= h >> 29;
  }
  return h;
}

struct TValuesHash {
  size_t operator()(const std::vector<int32_t>& aValues) const { return size_t(HashOf(aValues)); }
};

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

// A possible merge of subtable Item1 into Item2. Key orders the candidates:
// the savings in the high bits, then the earlier candidate first (a
// decreasing sequence number in the low bits). A candidate made before
// either subtable last changed is stale and skipped.
struct TCombinedItems {
  uint64_t Key = 0;
  uint32_t Item1 = 0;
  uint32_t Item2 = 0;

  static constexpr int kSequenceBits = 38;
  uint64_t Sequence() const { return ((uint64_t(1) << kSequenceBits) - 1) - (Key & ((uint64_t(1) << kSequenceBits) - 1)); }
  friend bool operator<(const TCombinedItems& a, const TCombinedItems& b) { return a.Key < b.Key; }
};

// Where each column of aTarget comes from when aRegions is aligned to it
// (the index into aRegions, or -1 for an inserted zero column). The
// alignment inserts aTarget's region wherever aRegions differs, so it
// succeeds exactly when aRegions is a subsequence of aTarget, each element
// matched at its first possible place. False when it does not succeed.
bool AlignMap(const std::vector<int32_t>& aTarget, const std::vector<int32_t>& aRegions, std::vector<int>& aMap) {
  if (aRegions.size() > aTarget.size()) return false;
  aMap.resize(aTarget.size());
  size_t j = 0;
  for (size_t i = 0; i < aTarget.size(); ++i) {
    if (j < aRegions.size() && aRegions[j] == aTarget[i]) {
      aMap[i] = int(j++);
    } else {
      aMap[i] = -1;
    }
  }
  return j == aRegions.size();
}

// What the merging step knows of a subtable for testing pairs: its rows,
// columns, columns holding a value outside -128 ... 127, the estimated size
// (as TItemVariationDataSubtable::OptimizedSubtableSize) and its regions as
// bits. Which columns are wide is kept apart (the tests of most pairs do
// not need it).
struct TSubtableInfo {
  uint64_t RegionBits = 0;  // bit r % 64 for each region index r
  int RegionsId = 0;  // equal for subtables with equal region lists
  int Rows = 0;
  int Columns = 0;
  int WideCount = 0;
  int Size = 0;
};

uint64_t RegionBitsOf(const std::vector<int32_t>& aRegions) {
  uint64_t bits = 0;
  for (int32_t r : aRegions) bits |= uint64_t(1) << (uint32_t(r) & 63);
  return bits;
}

// The first row of each (subtable, hash of its values) during placement:
// open addressing with linear probing, sized once for every row there can
// be (no node per row, nothing to rehash).
class TRowIndex {
public:
  void Reserve(size_t aRows) {
    size_t capacity = 16;
    while (capacity < 2 * aRows) capacity *= 2;
    fSlots.assign(capacity, TSlot());
    fMask = capacity - 1;
  }
  struct TSlot {
    uint64_t Hash = 0;
    int Outer = -1;  // -1: unused
    int Inner = -1;  // the row's index in its subtable
  };
  // The slot of (aOuter, aHash) and whether it was added now (its Inner is
  // then -1).
  std::pair<TSlot*, bool> Emplace(int aOuter, uint64_t aHash) {
    const uint64_t key = aHash ^ (uint64_t(uint32_t(aOuter)) * 0x9E3779B97F4A7C15ull);
    for (size_t i = (key ^ (key >> 31)) & fMask;; i = (i + 1) & fMask) {
      TSlot& slot = fSlots[i];
      if (slot.Outer < 0) {
        slot = {aHash, aOuter, -1};
        return {&slot, true};
      }
      if (slot.Hash == aHash && slot.Outer == aOuter) return {&slot, false};
    }
  }
  void Clear() { std::vector<TSlot>().swap(fSlots); }

private:
  std::vector<TSlot> fSlots;
  size_t fMask = 0;
};

int EstimatedSize(int aRows, const std::vector<char>& aWide) {
  const int columns = int(aWide.size());
  const int wide = int(std::count(aWide.begin(), aWide.end(), 1));
  return 6 + 2 * columns + (columns > 0 ? aRows * (columns + wide) : 0);
}

class TStoreBuilder {
public:
  TStoreBuilder(TItemVariationStore& aStore, std::vector<std::unique_ptr<TItemVariationOptimizeEntry>>& aEntries)
      : fStore(aStore), fEntries(aEntries) {}

  void Run() {
    // Subtables the store holds already take entries like new ones.
    const auto& existing = fStore.ItemVariationDataSubtables().List();
    fExistingCount = int(existing.size());
    size_t rows = fEntries.size();
    for (const auto& subtable : existing) rows += size_t(subtable->DeltaSets().Count());
    fRowIndex.Reserve(rows);
    for (size_t i = 0; i < existing.size(); ++i) {
      fSubtablesByRegions[KeyOf(existing[i]->RegionIndexes().Items())].push_back(int(i));
      const auto& rows = existing[i]->DeltaSets().Rows();
      for (size_t r = 0; r < rows.size(); ++r) {
        const auto [slot, added] = fRowIndex.Emplace(int(i), HashOf(rows[r]->Values()));
        if (added) slot->Inner = int(r);
      }
    }
    PrepareEntries();
    fPlaces.resize(fEntries.size());
    for (size_t e = 0; e < fEntries.size(); ++e) PlaceEntry(e);
    fRowIndex.Clear();
    fSubtablesByRegions.clear();
    fByPattern.clear();
    MergeSubtables();
    for (auto& subtable : fStore.ItemVariationDataSubtables().List()) subtable->Optimize();
    ResolveValueRecords();
  }

private:
  void PrepareEntries() {
    const int regionCount = fStore.VariationRegionList().Count();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::unordered_map<std::vector<int32_t>, size_t, TValuesHash> groupOf;
    std::vector<std::vector<TItemVariationOptimizeEntry*>> groups;
    fGroupOf.resize(fEntries.size());
    for (size_t e = 0; e < fEntries.size(); ++e) {
      TItemVariationOptimizeEntry& entry = *fEntries[e];
      TIntegerList& regionList = entry.RegionIndexes();
      const auto& regions = regionList.Items();
      auto& deltas = entry.DeltaSet().Values();
      if (regions.size() != deltas.size())
        throw FontException("Item variation store: a collected value does not have one delta per region");
      // Moving every region to the front, from the highest index down,
      // leaves the regions in ascending order with their deltas (regions
      // collected in ascending order stay as they are).
      if (!std::is_sorted(regions.begin(), regions.end())) {
        pairs.clear();
        for (size_t i = 0; i < regions.size(); ++i) pairs.emplace_back(regions[i], deltas[i]);
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < pairs.size(); ++i) {
          regionList.Put(int(i), pairs[i].first);
          deltas[i] = pairs[i].second;
        }
      }
      auto it = groupOf.find(regions);
      if (it == groupOf.end()) {
        it = groupOf.emplace(regions, groups.size()).first;
        groups.emplace_back();
      }
      fGroupOf[e] = uint32_t(it->second);
      groups[it->second].push_back(&entry);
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
    // The positions that count: a valid region's first listing.
    std::vector<size_t> counted;
    for (size_t p = 0; p < regions.size(); ++p) {
      const int32_t r = regions[p];
      if (r >= 0 && r < aRegionCount &&
          std::find(regions.begin(), regions.begin() + std::ptrdiff_t(p), r) == regions.begin() + std::ptrdiff_t(p))
        counted.push_back(p);
    }
    for (const TItemVariationOptimizeEntry* entry : aGroup) {
      const auto& deltas = entry->DeltaSet().Values();
      for (size_t p : counted)
        if (!FitsInt8(deltas[p])) ++noFit[size_t(regions[p])].RegionCounter;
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
    TIntegerList ordered;
    for (const auto& o : order) ordered.Add(o.first);
    std::vector<int32_t> scratch;
    for (TItemVariationOptimizeEntry* entry : aGroup) {
      entry->RegionIndexes().Assign(ordered);
      Permute(entry->DeltaSet().Values(), permutation, scratch);
    }
  }

  // Subtables made here hold a first row of the entry that opened them, so
  // the ones that take an entry are those with its regions and its pattern
  // of wide columns (fByPattern keeps the last one made: the ones before it
  // are full).
  // Subtables the store held before are searched one by one.
  void PlaceEntry(size_t aIndex) {
    TItemVariationOptimizeEntry& aEntry = *fEntries[aIndex];
    auto& subtables = fStore.ItemVariationDataSubtables();
    std::string& key = fKey;
    const auto& regions = aEntry.RegionIndexes().Items();
    int outer = -1;
    if (!fSubtablesByRegions.empty()) {
      key.assign(reinterpret_cast<const char*>(regions.data()), regions.size() * sizeof(int32_t));
      auto found = fSubtablesByRegions.find(key);
      if (found != fSubtablesByRegions.end())
        for (int index : found->second) {
          const TItemVariationDataSubtable& s = subtables.Items(index);
          if (s.DeltaSets().Count() < kMaxRows &&
              s.DeltaSets().AddDeltaSetMaintainsOptimizedShortDeltaCount(aEntry.DeltaSet())) {
            outer = index;
            break;
          }
        }
    }
    if (outer < 0) {
      // The entry's group stands for its region list.
      const uint32_t group = fGroupOf[aIndex];
      key.assign(reinterpret_cast<const char*>(&group), sizeof(group));
      for (int32_t v : aEntry.DeltaSet().Values()) key.push_back(FitsInt8(v) ? 'b' : 'w');
      int& samePattern = fByPattern.try_emplace(key, -1).first->second;
      if (samePattern >= 0 && subtables.Items(samePattern).DeltaSets().Count() < kMaxRows) {
        outer = samePattern;
      } else {
        fStore.AddSubtable().RegionIndexes().Assign(aEntry.RegionIndexes());
        outer = subtables.Count() - 1;
        samePattern = outer;
      }
    }
    // The first equal row: found by its hash, or (for another row with the
    // same hash) by a search.
    TItemVariationDataSubtable& subtable = subtables.Items(outer);
    const auto& deltas = aEntry.DeltaSet().Values();
    const auto [slot, added] = fRowIndex.Emplace(outer, HashOf(deltas));
    int inner = slot->Inner;
    TDeltaSet* row = added ? nullptr : &subtable.DeltaSets().Items(inner);
    if (!added && row->Values() != deltas) {
      inner = subtable.FindEqualSet(aEntry.DeltaSet());
      row = inner >= 0 ? &subtable.DeltaSets().Items(inner) : nullptr;
    }
    if (!row) {
      row = &subtable.AddDeltaSet();
      row->Assign(aEntry.DeltaSet());
      inner = subtable.DeltaSets().Count() - 1;
      if (added) slot->Inner = inner;
    }
    aEntry.SetConnectedDeltaSet(row);
    fPlaces[aIndex] = {outer, inner};
  }

  // The bytes merging subtable a into b saves (the merged subtable has a's
  // columns; b's regions must appear in order among a's), or 0 when they
  // cannot merge. aWide receives the merged subtable's wide columns.
  int Savings(int a, int b, std::vector<char>& aWide) {
    const TSubtableInfo& ia = fInfo[size_t(a)];
    const TSubtableInfo& ib = fInfo[size_t(b)];
    // b's regions must all be among a's: a cheap test on the region bits
    // (necessary, not sufficient) before anything else.
    if ((ib.RegionBits & ~ia.RegionBits) != 0) return 0;
    const int rows = ia.Rows + ib.Rows;
    if (rows > kMaxRows || ib.Columns > ia.Columns) return 0;
    // The merged subtable is at least as wide as either: most pairs are
    // rejected by that bound before their columns are aligned.
    const int columns = ia.Columns;
    if (columns > 0 &&
        ia.Size + ib.Size + 4 - (6 + 2 * columns + rows * (columns + std::max(ia.WideCount, ib.WideCount))) <= 0)
      return 0;
    const std::vector<char>& wideA = fWideOf[size_t(a)];
    const std::vector<char>& wideB = fWideOf[size_t(b)];
    aWide.resize(wideA.size());
    if (ia.RegionsId == ib.RegionsId) {
      // The same regions: the columns align one to one.
      for (size_t i = 0; i < wideA.size(); ++i) aWide[i] = wideA[i] || wideB[i];
    } else {
      if (!AlignMap(fLive[size_t(a)]->RegionIndexes().Items(), fLive[size_t(b)]->RegionIndexes().Items(), fMap))
        return 0;
      for (size_t i = 0; i < wideA.size(); ++i) aWide[i] = wideA[i] || (fMap[i] >= 0 && wideB[size_t(fMap[i])]);
    }
    return ia.Size + ib.Size - EstimatedSize(rows, aWide) + 4;
  }

  // a is the subtable merged away: never one the store held before, whose
  // rows values placed earlier (MergeVariation) refer to by index.
  void TryPair(int a, int b) {
    if (a < fExistingCount) return;
    const int savings = Savings(a, b, fWide);
    if (savings <= 0) return;
    fCandidates.push_back({(uint64_t(savings) << TCombinedItems::kSequenceBits) |
                               (((uint64_t(1) << TCombinedItems::kSequenceBits) - 1) - fSequence++),
                           uint32_t(a), uint32_t(b)});
    std::push_heap(fCandidates.begin(), fCandidates.end());
    ++fPending[size_t(a)];
    ++fPending[size_t(b)];
  }

  void MergeSubtables() {
    auto& list = fStore.ItemVariationDataSubtables().List();
    fLive.clear();
    fInfo.clear();
    fWideOf.clear();
    std::unordered_map<std::vector<int32_t>, int, TValuesHash> regionsIds;
    for (auto& s : list) {
      fLive.push_back(s.get());
      TSubtableInfo& info = fInfo.emplace_back();
      std::vector<char>& wide = fWideOf.emplace_back();
      info.Rows = s->DeltaSets().Count();
      for (bool w : s->WideColumns()) wide.push_back(w ? 1 : 0);
      info.Columns = int(wide.size());
      info.WideCount = int(std::count(wide.begin(), wide.end(), 1));
      info.Size = EstimatedSize(info.Rows, wide);
      info.RegionBits = RegionBitsOf(s->RegionIndexes().Items());
      info.RegionsId = regionsIds.emplace(s->RegionIndexes().Items(), int(regionsIds.size())).first->second;
    }
    fChanged.assign(fLive.size(), 0);
    fPending.assign(fLive.size(), 0);
    fMergedInto.resize(fLive.size());
    for (size_t s = 0; s < fLive.size(); ++s) fMergedInto[s] = {int(s), 0};
    const int n = int(fLive.size());
    // Every pair in order. The subtables whose regions can lie among a's
    // (by the region bits) are picked first without branching: most pairs
    // fail that test, and at random.
    fPick.resize(size_t(n));
    for (int a = fExistingCount; a < n; ++a) {
      const uint64_t outside = ~fInfo[size_t(a)].RegionBits;
      size_t picked = 0;
      for (int b = 0; b < n; ++b) {
        fPick[picked] = b;
        picked += size_t(((fInfo[size_t(b)].RegionBits & outside) == 0) & (b != a));
      }
      for (size_t i = 0; i < picked; ++i) TryPair(a, fPick[i]);
    }
    size_t stale = 0;
    while (!fCandidates.empty()) {
      // Stale candidates are dropped in bulk once they are the majority.
      if (stale > fCandidates.size() / 2) {
        std::erase_if(fCandidates, [&](const TCombinedItems& c) { return Stale(c); });
        std::make_heap(fCandidates.begin(), fCandidates.end());
        std::fill(fPending.begin(), fPending.end(), 0);
        for (const TCombinedItems& c : fCandidates) {
          ++fPending[c.Item1];
          ++fPending[c.Item2];
        }
        stale = 0;
        continue;
      }
      std::pop_heap(fCandidates.begin(), fCandidates.end());
      const TCombinedItems best = fCandidates.back();
      fCandidates.pop_back();
      if (Stale(best)) {
        if (stale > 0) --stale;
        continue;
      }
      --fPending[best.Item1];
      --fPending[best.Item2];
      stale += fPending[best.Item1] + fPending[best.Item2];
      fPending[best.Item1] = fPending[best.Item2] = 0;
      const int bIndex = int(best.Item2);
      TItemVariationDataSubtable& a = *fLive[best.Item1];
      TItemVariationDataSubtable& b = *fLive[best.Item2];
      Savings(best.Item1, best.Item2, fWide);
      TSubtableInfo& info = fInfo[size_t(best.Item2)];
      info.Rows += fInfo[size_t(best.Item1)].Rows;
      fWideOf[size_t(best.Item2)] = fWide;
      info.Columns = int(fWide.size());
      info.WideCount = int(std::count(fWide.begin(), fWide.end(), 1));
      info.Size = EstimatedSize(info.Rows, fWide);
      info.RegionBits = fInfo[size_t(best.Item1)].RegionBits;
      info.RegionsId = fInfo[size_t(best.Item1)].RegionsId;
      // b takes a's columns (zero deltas where it had none), then a's rows.
      auto& bRegions = b.RegionIndexes();
      for (int i = 0; i < a.RegionIndexes().Count(); ++i) {
        if (i < bRegions.Count() && bRegions.Get(i) == a.RegionIndexes().Get(i)) continue;
        bRegions.Insert(i, a.RegionIndexes().Get(i));
        b.DeltaSets().InsertZero(i);
      }
      fMergedInto[best.Item1] = {bIndex, b.DeltaSets().Count()};
      for (auto& row : a.DeltaSets().TakeAll()) b.DeltaSets().Add(std::move(row));
      b.InvalidateSize();
      fChanged[best.Item2] = fSequence;
      fLive[size_t(best.Item1)] = nullptr;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &a) {
          list.erase(list.begin() + std::ptrdiff_t(i));
          break;
        }
      // The live subtables whose regions can hold b's or lie among them.
      const uint64_t bits = info.RegionBits;
      size_t picked = 0;
      for (int s = 0; s < n; ++s) {
        const uint64_t other = fInfo[size_t(s)].RegionBits;
        fPick[picked] = s;
        picked += size_t((fLive[size_t(s)] != nullptr) & (s != bIndex) &
                         (((bits & ~other) == 0) | ((other & ~bits) == 0)));
      }
      for (size_t i = 0; i < picked; ++i) {
        TryPair(fPick[i], bIndex);
        TryPair(bIndex, fPick[i]);
      }
    }
  }

  bool Stale(const TCombinedItems& c) const {
    return !fLive[c.Item1] || !fLive[c.Item2] || c.Sequence() < fChanged[c.Item1] || c.Sequence() < fChanged[c.Item2];
  }

  // Every entry's row is where placement put it, moved along with its
  // subtable's rows by each merge (a merged subtable's rows follow the
  // rows of the one it merged into; columns move, rows never do).
  void ResolveValueRecords() {
    const size_t n = fMergedInto.size();
    std::vector<int> position(n, -1);
    int live = 0;
    for (size_t s = 0; s < n; ++s)
      if (fLive[s]) position[s] = live++;
    // Per subtable of placement: its live subtable and its first row there.
    std::vector<std::pair<int, int>> final(n);
    for (size_t s = 0; s < n; ++s) {
      int t = int(s), offset = 0;
      while (fMergedInto[size_t(t)].first != t) {
        offset += fMergedInto[size_t(t)].second;
        t = fMergedInto[size_t(t)].first;
      }
      final[s] = {position[size_t(t)], offset};
    }
    for (size_t e = 0; e < fEntries.size(); ++e) {
      const auto [outer0, inner0] = fPlaces[e];
      const int outer = final[size_t(outer0)].first;
      const int inner = final[size_t(outer0)].second + inner0;
      if (outer < 0) throw FontException("Could not find variation value record info!");
      if (outer >= TItemVariationStore::kNoVariation || inner > 0xFFFF)
        throw FontException("Item variation store: more than 65535 data subtables");
      fEntries[e]->ValueRecord().deltaSetOuterIndex = static_cast<uint16_t>(outer);
      fEntries[e]->ValueRecord().deltaSetInnerIndex = static_cast<uint16_t>(inner);
    }
  }

  TItemVariationStore& fStore;
  std::vector<std::unique_ptr<TItemVariationOptimizeEntry>>& fEntries;
  // During placement: the store's earlier subtables by region list, the new
  // ones by group and wide pattern, and per subtable its rows.
  std::unordered_map<std::string, std::vector<int>> fSubtablesByRegions;
  std::unordered_map<std::string, int> fByPattern;
  std::string fKey;
  std::vector<uint32_t> fGroupOf;  // per entry: its group (region list)
  std::vector<std::pair<int, int>> fPlaces;  // per entry: its row's (outer, inner) at placement
  int fExistingCount = 0;
  TRowIndex fRowIndex;
  // During merging: the subtables by their first position (null once merged
  // away), a change counter for each, and the candidates.
  std::vector<TItemVariationDataSubtable*> fLive;
  std::vector<TSubtableInfo> fInfo;
  std::vector<std::vector<char>> fWideOf;  // per subtable: which columns are wide
  std::vector<char> fWide;
  std::vector<uint64_t> fChanged;  // the sequence number at a subtable's last change
  std::vector<size_t> fPending;  // candidates in the heap naming a subtable
  std::vector<TCombinedItems> fCandidates;  // a max-heap
  std::vector<std::pair<int, int>> fMergedInto;  // per subtable: (where its rows went, at which row)
  uint64_t fSequence = 0;
  std::vector<int> fMap;
  std::vector<int> fPick;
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
