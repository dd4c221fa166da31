#pragma once
// Building an item variation store from many collected values (the advance
// widths of HVAR): each value is an entry with its own regions and deltas.
// TItemVariationStore::ProcessCollectedEntries sorts every entry's regions,
// groups entries by region list, orders each group's regions so that the
// regions with wide deltas lead, places every entry in a subtable whose
// byte/word pattern it keeps (sharing equal rows), merges subtables greedily
// while that saves bytes, moves the byte columns of every subtable last,
// and finally tells every entry the outer and inner index of its row.
//
// Caller contract: per glyph, create an entry, add its regions (indexes from
// TItemVariationStore::ForceRegion) and deltas, CollectVariation it and keep
// a pointer to its ValueRecord (in a TDeltaSetIndexMap); a glyph without
// variations gives an entry without regions. After the last glyph call
// ProcessCollectedEntries, then write the store and the map.

#include <memory>

#include "variation/item_variation_store.h"

namespace vc {

class TItemVariationOptimizeEntry : public TObjectEx {
public:
  TItemVariationOptimizeEntry() = default;
  TItemVariationOptimizeEntry(const TItemVariationOptimizeEntry&) = delete;
  TItemVariationOptimizeEntry& operator=(const TItemVariationOptimizeEntry&) = delete;

  // Appends one region index with its delta.
  void Add(int32_t aRegionIndex, int32_t aDelta) {
    if (fDeltaSet.Values().capacity() == 0) {
      // Room for a typical glyph's regions at once (not one growth step
      // per region for each of the two lists).
      fRegionIndexes.Reserve(kInitialCapacity);
      fDeltaSet.Values().reserve(kInitialCapacity);
    }
    fRegionIndexes.Add(aRegionIndex);
    fDeltaSet.Add(aDelta);
  }

  TIntegerList& RegionIndexes() { return fRegionIndexes; }
  const TIntegerList& RegionIndexes() const { return fRegionIndexes; }
  TDeltaSet& DeltaSet() { return fDeltaSet; }
  const TDeltaSet& DeltaSet() const { return fDeltaSet; }
  // Filled by ProcessCollectedEntries.
  TVarValueRecord& ValueRecord() { return fValueRecord; }
  const TVarValueRecord& ValueRecord() const { return fValueRecord; }
  // The store row that holds the value after placement (not owned).
  TDeltaSet* ConnectedDeltaSet() const { return fConnectedDeltaSet; }
  void SetConnectedDeltaSet(TDeltaSet* aRow) { fConnectedDeltaSet = aRow; }

  // When aRegionIndex is listed at a position p > 0, moves it (and its
  // delta) to position 0; the elements before p move up one.
  void MoveRegionToFront(int32_t aRegionIndex);
  // aRegionIndex is listed and its delta lies outside -128 ... 127.
  bool RegionNeedsWord(int32_t aRegionIndex) const;

private:
  static constexpr size_t kInitialCapacity = 8;
  class TRegionIndexes : public TIntegerList {
  public:
    void Reserve(size_t aCapacity) { fItems.reserve(aCapacity); }
  };
  TRegionIndexes fRegionIndexes;
  TDeltaSet fDeltaSet;
  TVarValueRecord fValueRecord;
  TDeltaSet* fConnectedDeltaSet = nullptr;
};

}  // namespace vc
