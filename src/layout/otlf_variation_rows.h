#pragma once
// The delta-set rows of a font's item variation store as the layout readers
// use them. A value record or an anchor names a row by its outer and inner
// index; a kerning or mark table names the same few rows again and again.
// TVariationRows works out, per row, what the readers need of it once:
//  - for value records, the masters at the start, peak and end locations of
//    the regions of the row's subtable (forced in the font, each once, in
//    the order the store lists the locations, after the default master)
//    and the row's delta at each of these masters;
//  - for an anchor, the locations of the regions of its x and y rows'
//    subtables (the store's tuples, each once, as ApplicableTuples lists
//    them, x's first) and each row's delta at every one of them.
// A TVariationRowScope keeps one such set of rows for a font on the thread
// that opened it, for as long as it lives; outside a scope each reader works
// with rows of its own. Forcing a master a second time finds the one the
// first time made, so a row's masters and deltas stay what they were as
// long as no master goes, no master's location changes and the store stays
// as it is: nothing may do either while a scope lives.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vc {

class TFontContainer;
class TFontMaster;
class TFontMasters;
class TItemVariationStore;
class TVarTuple;

class TVariationRows {
public:
  struct TMasterRow {
    std::vector<TFontMaster*> Masters;  // the default master first
    std::vector<int32_t> Deltas;        // per master

    // The delta at aMaster, the master of a record's layer aLayer (a
    // record's layers mostly are the row's masters, in order); a master
    // that is not the row's has it computed.
    int32_t DeltaAt(std::size_t aLayer, const TFontMaster* aMaster, const TItemVariationStore& aStore, int aOuter,
                    int aInner) const;
  };
  struct TAnchorRows {
    std::vector<const TVarTuple*> Locations;
    std::vector<int32_t> X, Y;  // per location; 0 for an axis without a row
  };

  explicit TVariationRows(const TFontContainer& aFont) : fFont(&aFont) {}

  // The rows of aFont's scope on this thread, or null.
  static TVariationRows* Current(const TFontContainer& aFont);

  const TMasterRow& MasterRow(TFontMasters& aMasters, const TItemVariationStore& aStore, TFontMaster* aDefault,
                              uint16_t aOuter, uint16_t aInner);
  // The rows of an anchor's axes: aVaries[axis] tells whether the axis has
  // one, aOuter[axis] and aInner[axis] name it.
  const TAnchorRows& AnchorRows(const TItemVariationStore& aStore, const bool aVaries[2], const uint16_t aOuter[2],
                                const uint16_t aInner[2]);

private:
  friend class TVariationRowScope;

  static uint32_t Key(uint16_t aOuter, uint16_t aInner) { return uint32_t{aOuter} << 16 | aInner; }

  const TFontContainer* fFont;
  const TFontMaster* fDefault = nullptr;
  std::unordered_map<uint16_t, std::vector<TFontMaster*>> fSubtableMasters;
  std::unordered_map<uint32_t, TMasterRow> fMasterRows;
  std::unordered_map<uint64_t, TAnchorRows> fAnchorRows[3];  // x only, y only, both
  // The locations of the rows' subtables, by their outer indices (as the
  // rows' keys, inner indices left out).
  std::unordered_map<uint64_t, std::vector<const TVarTuple*>> fAnchorLocations[3];
};

// Keeps the rows the layout readers meet on this thread for aFont while it
// lives (see above). A scope opened while another lives on the thread adds
// nothing.
class TVariationRowScope {
public:
  explicit TVariationRowScope(const TFontContainer& aFont);
  ~TVariationRowScope();
  TVariationRowScope(const TVariationRowScope&) = delete;
  TVariationRowScope& operator=(const TVariationRowScope&) = delete;

private:
  bool fOwner = false;
};

}  // namespace vc
