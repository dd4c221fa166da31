/*
 * Writes GPOS ValueRecords: the default layer's values, then one offset word per device bit.
 * WriteValueRecord first checks whether the layers differ, then passes an interpolator, or a
 * snapshot of one, to WriteVariationIndex, which merges each field's deltas into the font's item
 * variation store. Snapshots live in a per-thread cache that exists only while a
 * TGPOSValueVariationCacheScope is open. Each snapshot also remembers the store's answer per
 * field, valid only while the store keeps its size.
 */
#include "layout/lookups/otlf_gpos_base.h"

#include <array>
#include <bit>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "variation/interpolators_gpos.h"
#include "variation/item_variation_store.h"

namespace vc {

namespace {

// What a prepared interpolator hands to WriteVariationIndex, kept.
class TValueVariationSnapshot : public IGPOSValueVariation {
public:
  // Regions and deltas are copied because the interpolator is a local of WriteValueRecord and ends
  // before the snapshot is reused.
  explicit TValueVariationSnapshot(const IGPOSValueVariation& aSource) {
    for (int h = 0; h < aSource.HeaderCount(); ++h) {
      auto region = std::make_unique<TVariationRegion>();
      region->Assign(aSource.HeaderRegion(h));
      fRegions.push_back(std::move(region));
      std::array<int32_t, 4> deltas{};
      // Device fields 4 to 7 map to array places 0 to 3, so XAdvance, field 6, sits at place 2.
      for (int field = 4; field <= 7; ++field) deltas[size_t(field - 4)] = aSource.HeaderDelta(h, field);
      fDeltas.push_back(deltas);
    }
  }
  int HeaderCount() const override { return static_cast<int>(fRegions.size()); }
  const TVariationRegion& HeaderRegion(int aIndex) const override { return *fRegions.at(size_t(aIndex)); }
  int32_t HeaderDelta(int aIndex, int aFieldNumber) const override {
    if (aFieldNumber < 4 || aFieldNumber > 7) return 0;
    return fDeltas.at(size_t(aIndex))[size_t(aFieldNumber - 4)];
  }

  // The size of an item variation store. While tables are written a store
  // only grows, so two equal sizes of one store mean equal contents.
  struct TStoreSize {
    // The address takes part in the comparison, so an answer from one font's store is not used for
    // another's.
    const TItemVariationStore* Store = nullptr;
    int Regions = 0;
    int Subtables = 0;
    int64_t Rows = 0;
    bool operator==(const TStoreSize&) const = default;
  };
  static TStoreSize SizeOf(const TItemVariationStore& aStore) {
    TStoreSize size;
    size.Store = &aStore;
    size.Regions = aStore.VariationRegionList().Count();
    const auto& subtables = aStore.ItemVariationDataSubtables().List();
    size.Subtables = static_cast<int>(subtables.size());
    // A new region, subtable or row each changes one of the three counts.
    for (const auto& subtable : subtables) size.Rows += subtable->DeltaSets().Count();
    return size;
  }
  // The store's answer for field aFieldNumber kept by Keep, when the store
  // has the size it had then.
  bool FindKept(int aFieldNumber, const TStoreSize& aSize, bool& aHas, TVarValueRecord& aRecord) const {
    // The field number must be 4 to 7; WriteVariationIndex returns early for others.
    const TKept& kept = fKept[size_t(aFieldNumber - 4)];
    if (!kept.Known || !(kept.Size == aSize)) return false;
    aHas = kept.Has;
    aRecord = kept.Record;
    return true;
  }
  // Keeps the answer of a merge that left the store as it was (of size
  // aSize): merging again at that size answers the same.
  void Keep(int aFieldNumber, const TStoreSize& aSize, bool aHas, const TVarValueRecord& aRecord) const {
    fKept[size_t(aFieldNumber - 4)] = {true, aSize, aHas, aRecord};
  }

private:
  struct TKept {
    bool Known = false;
    TStoreSize Size;
    bool Has = false;
    TVarValueRecord Record;
  };
  std::vector<std::unique_ptr<TVariationRegion>> fRegions;
  std::vector<std::array<int32_t, 4>> fDeltas;
  // Mutable because WriteVariationIndex sees the snapshot through a const reference. No lock is
  // needed, since a snapshot is reached only through its own thread's cache.
  mutable std::array<TKept, 4> fKept;
};

// Folds the words in sequence, then mixes high bits into the low ones. A collision costs only
// time, as the map still compares whole keys.
struct TKeyHash {
  size_t operator()(const std::vector<uint64_t>& aKey) const {
    uint64_t hash = 1469598103934665603ull;
    for (uint64_t word : aKey) {
      hash ^= word;
      hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash ^ (hash >> 29));
  }
};

using TValueVariationCache =
    std::unordered_map<std::vector<uint64_t>, std::unique_ptr<TValueVariationSnapshot>, TKeyHash>;

// Null while no scope is open on this thread; each varying record then prepares its own
// interpolator.
thread_local TValueVariationCache* gValueVariationCache = nullptr;

// Everything the preparation of the interpolator over aLayers reads: the
// default layer's position, then each layer's master, values, flags and
// location.
void ValueVariationKey(const TGPOSValueLayers& aLayers, std::vector<uint64_t>& aKey) {
  aKey.clear();
  const TGPOSValueLayerMasterPrimary* def = aLayers.DefaultMaster();
  // Stays -1 when the default master is not among the layers, which as an unsigned word equals no
  // real index.
  int64_t defIndex = -1;
  for (int i = 0; i < aLayers.Count(); ++i)
    if (&aLayers[i] == def) defIndex = i;
  aKey.push_back(static_cast<uint64_t>(defIndex));
  for (int i = 0; i < aLayers.Count(); ++i) {
    const TGPOSValueLayerMasterPrimary& layer = aLayers[i];
    const TFontMaster* master = layer.Master();
    const TOTGPOSValue& v = layer.Value();
    aKey.push_back(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(master)));
    // The cast to 16 bits stops a negative value from spreading its sign over its neighbours:
    // XPlacement -1 with YPlacement 2 gives 0x2FFFF.
    aKey.push_back(uint64_t{uint16_t(v.XPlacement())} | uint64_t{uint16_t(v.YPlacement())} << 16 |
                   uint64_t{uint16_t(v.XAdvance())} << 32 | uint64_t{uint16_t(v.YAdvance())} << 48);
    aKey.push_back((layer.Ignore() ? 1u : 0u) | (master && master->Enabled() ? 2u : 0u));
    // A layer without a master adds just three words, the first of them 0, so its key cannot be
    // read as that of a layer with a location.
    if (!master) continue;
    const TVarTuple& tuple = master->Tuple();
    aKey.push_back(static_cast<uint64_t>(tuple.Count()));
    // Coordinates are compared by their bits: 0.0 and -0.0 make different keys, which costs an
    // extra snapshot but never mixes up two locations.
    for (double x : tuple.Items()) aKey.push_back(std::bit_cast<uint64_t>(x));
  }
}

}  // namespace

// Only the scope that finds no cache creates and owns one; a nested scope uses the outer one's and
// leaves it in place when it closes.
TGPOSValueVariationCacheScope::TGPOSValueVariationCacheScope() : fOwner(gValueVariationCache == nullptr) {
  if (fOwner) gValueVariationCache = new TValueVariationCache();
}

TGPOSValueVariationCacheScope::~TGPOSValueVariationCacheScope() {
  if (!fOwner) return;
  delete gValueVariationCache;
  // The next scope tests this pointer for null to decide whether it owns the cache, and
  // WriteValueRecord would otherwise use the deleted map.
  gValueVariationCache = nullptr;
}

void TAbstractGPOSLookupSub::WriteValueFields(TStream& aStream, uint16_t aValueFormat, const TOTGPOSValue& aValue) {
  // Fields without a bit take no space: format 0x0005 writes XPlacement and XAdvance, four bytes
  // in all.
  if (aValueFormat & 0x0001) WriteInt16BE(aStream, aValue.XPlacement());
  if (aValueFormat & 0x0002) WriteInt16BE(aStream, aValue.YPlacement());
  if (aValueFormat & 0x0004) WriteInt16BE(aStream, aValue.XAdvance());
  if (aValueFormat & 0x0008) WriteInt16BE(aStream, aValue.YAdvance());
}

void TAbstractGPOSLookupSub::WriteEmptyValueRecord(TStream& aStream, uint16_t aValueFormat) {
  // Device bits count as well as value bits, so the record has the length WriteValueRecord gives
  // the same format: 0x0044 takes two words.
  for (int bit = 0; bit < 8; ++bit)
    if (aValueFormat & (1u << bit)) WriteUInt16BE(aStream, 0);
}

void TAbstractGPOSLookupSub::WriteValueRecord(TStream& aStream, uint16_t aValueFormat, TGPOSValueLayers& aLayers,
                                              TTableOptimizer& aOptimizer) const {
  const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
  WriteValueFields(aStream, aValueFormat, layer ? layer->Value() : TOTGPOSValue());
  // Without device bits the record ends here, even when the layers differ.
  if ((aValueFormat & 0x00F0) == 0) return;
  // A value the same in every layer varies nowhere: NULL device offsets,
  // without preparing an interpolator (most records of a variable font's
  // subtable whose format holds device fields for a few).
  bool varies = false;
  // Without a default layer nothing counts as varying, so zero values are followed by zero
  // offsets. Ignored layers are compared too; if the deltas then come out as 0,
  // WriteVariationIndex still answers 0.
  for (int i = 0; i < aLayers.Count() && !varies && layer; ++i) varies = !aLayers[i].Value().Matches(&layer->Value());
  if (!varies) {
    for (int field = 4; field <= 7; ++field)
      if (aValueFormat & (1u << field)) WriteUInt16BE(aStream, 0);
    return;
  }
  const auto writeOffsets = [&](const IGPOSValueVariation& aVariation) {
    for (int field = 4; field <= 7; ++field)
      if (aValueFormat & (1u << field)) {
        // The offset must be obtained before its word is written, because WriteVariationIndex
        // takes the stream's current position as the place of that word.
        const uint16_t offset = WriteVariationIndex(aStream, field, aVariation, aOptimizer);
        WriteUInt16BE(aStream, offset);
      }
  };
  if (!gValueVariationCache) {
    TGPOSValueInterpolator interpolator(&aLayers.Font().VariationAxes(), aLayers);
    interpolator.Prepare();
    writeOffsets(interpolator);
    return;
  }
  // Kept between calls so that its storage is reused; the map stores its own copy of the key.
  thread_local std::vector<uint64_t> key;
  ValueVariationKey(aLayers, key);
  auto found = gValueVariationCache->find(key);
  if (found == gValueVariationCache->end()) {
    TGPOSValueInterpolator interpolator(&aLayers.Font().VariationAxes(), aLayers);
    interpolator.Prepare();
    found = gValueVariationCache->emplace(key, std::make_unique<TValueVariationSnapshot>(interpolator)).first;
  }
  writeOffsets(*found->second);
}

uint16_t TAbstractGPOSLookupSub::WriteVariationIndex(TStream& aStream, int aFieldNumber,
                                                     const IGPOSValueVariation& aVariation,
                                                     TTableOptimizer& aOptimizer) const {
  if (aFieldNumber < 4 || aFieldNumber > 7) return 0;
  TItemVariationStore& store = fFeatureSet->FontContainer()->ItemVariationStore();
  // A value set met before (its variation kept for the table being
  // written) whose merge left the store unchanged gets the same row again.
  const auto* snapshot = dynamic_cast<const TValueVariationSnapshot*>(&aVariation);
  TValueVariationSnapshot::TStoreSize size;
  bool has = false;
  TVarValueRecord record;
  // Taken before any merge, so that the comparison after it can tell whether the store grew.
  if (snapshot) size = TValueVariationSnapshot::SizeOf(store);
  if (!snapshot || !snapshot->FindKept(aFieldNumber, size, has, record)) {
    TItemVariationDataSubtable& subtable = TItemVariationStore::ScratchRow();
    TDeltaSet& row = subtable.DeltaSets().Items(0);
    for (int header = 0; header < aVariation.HeaderCount(); ++header) {
      const int32_t delta = aVariation.HeaderDelta(header, aFieldNumber);
      // Skipping zeros keeps columns and deltas in step: deltas 0, 12 and -5 give two regions and
      // the row 12, -5. A region with no effect on this field is not added to the store either.
      if (delta == 0) continue;
      subtable.RegionIndexes().Add(store.ForceRegion(aVariation.HeaderRegion(header)));
      row.Add(delta);
    }
    has = subtable.RegionIndexes().Count() > 0;
    if (has) store.MergeVariation(subtable, record);
    // The first merge of a new row grows the store, so nothing is kept. The next merge of the same
    // set finds the row, leaves the size alone and is kept, and the one after that skips the
    // merge. Any growth in between makes the kept answer unusable until a merge again leaves the
    // size unchanged. An answer of no variation is kept the same way.
    if (snapshot && TValueVariationSnapshot::SizeOf(store) == size) snapshot->Keep(aFieldNumber, size, has, record);
  }
  if (!has) return 0;
  // The offset word is not written yet, so this is where the caller will put it.
  const int32_t position = static_cast<int32_t>(aStream.Position());
  return static_cast<uint16_t>(aOptimizer.OptStoreVariationIndex(aStream, position, TOffsetFormat::ofuint16, record));
}

}  // namespace vc
