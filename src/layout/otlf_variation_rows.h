#pragma once
// The delta-set rows of a font's item variation store as the layout readers
// use them. A value record names a row by its outer and inner index; a
// kerning table names the same few rows again and again. TVariationRows
// works out, per row, what the readers need of it once: the masters at the
// start, peak and end locations of the regions of the row's subtable
// (forced in the font, each once, in the order the store lists the
// locations, after the default master) and the row's delta at each of these
// masters.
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
  explicit TVariationRows(const TFontContainer& aFont) : fFont(&aFont) {}

  // The rows of aFont's scope on this thread, or null.
  static TVariationRows* Current(const TFontContainer& aFont);

  const TMasterRow& MasterRow(TFontMasters& aMasters, const TItemVariationStore& aStore, TFontMaster* aDefault,
                              uint16_t aOuter, uint16_t aInner);

private:
  friend class TVariationRowScope;

  static uint32_t Key(uint16_t aOuter, uint16_t aInner) { return uint32_t{aOuter} << 16 | aInner; }

  const TFontContainer* fFont;
  const TFontMaster* fDefault = nullptr;
  std::unordered_map<uint16_t, std::vector<TFontMaster*>> fSubtableMasters;
  std::unordered_map<uint32_t, TMasterRow> fMasterRows;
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
