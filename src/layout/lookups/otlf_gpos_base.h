#pragma once
// The GPOS lookup and subtable bases, and the writing of GPOS ValueRecords.
//
// Every lookup derived from TAbstractGPOSLookup belongs to the GPOS table
// (IsGPOS), whatever its kind; its subtables answer as it does. The single
// and pair adjustment subtables write every ValueRecord through the
// routines of TAbstractGPOSLookupSub: the default master's values as the
// value fields, and the variation of each field that varies across the
// masters as a VariationIndex table (placed by the table optimizer) whose
// delta set is merged into the font's item variation store. Hinting Device
// tables are never written.

#include <cstdint>

#include "layout/otlf_featureset_lookups.h"

namespace vc {

class TGPOSValueLayers;
class TOTGPOSValue;
class TStream;
class TTableOptimizer;
class TVariationRegion;

// The variation of one value set as the item variation store needs it: an
// ordered list of regions of the design space, each with the delta it
// adds to each of the four values. The GPOS value interpolator, prepared
// over the font's axes and a value set, is one.
class IGPOSValueVariation {
public:
  virtual ~IGPOSValueVariation() = default;
  virtual int HeaderCount() const = 0;
  virtual const TVariationRegion& HeaderRegion(int aIndex) const = 0;
  // The delta of header aIndex for the field of device bit aFieldNumber: 4
  // XPlacement, 5 YPlacement, 6 XAdvance, 7 YAdvance.
  virtual int32_t HeaderDelta(int aIndex, int aFieldNumber) const = 0;
};

// While a scope is open on its thread, WriteValueRecord prepares the value
// interpolator once per distinct value set (the default layer, and each
// layer's master, location, flags and values) and reuses what it found for
// every later set equal to it: a variable font's kerning repeats few
// values over many records. Scopes nest; the cache lives until the
// outermost one closes. The table writer opens one for each table.
class TGPOSValueVariationCacheScope {
public:
  TGPOSValueVariationCacheScope();
  ~TGPOSValueVariationCacheScope();
  TGPOSValueVariationCacheScope(const TGPOSValueVariationCacheScope&) = delete;
  TGPOSValueVariationCacheScope& operator=(const TGPOSValueVariationCacheScope&) = delete;

private:
  bool fOwner;
};

class TAbstractGPOSLookupSub : public TAbstractFeatureSetLookupSub {
public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

  // Writes one ValueRecord of aValueFormat (bits above 0x0080 ignored):
  // the default layer's fields of bits 0x0001 to 0x0008 (zeros for an
  // empty set), then, when a device bit is set, for each of bits 0x0010 to
  // 0x0080 the offset WriteVariationIndex answers for its field from a
  // value interpolator prepared over the font's axes and aLayers.
  void WriteValueRecord(TStream& aStream, uint16_t aValueFormat, TGPOSValueLayers& aLayers,
                        TTableOptimizer& aOptimizer) const;
  // A ValueRecord of zeros: one zero word per set bit among 0x0001 to
  // 0x0080.
  static void WriteEmptyValueRecord(TStream& aStream, uint16_t aValueFormat);
  // The value fields of bits 0x0001 to 0x0008 of aValue, in bit order.
  static void WriteValueFields(TStream& aStream, uint16_t aValueFormat, const TOTGPOSValue& aValue);
  // The offset for the device field of bit aFieldNumber (4 XPlacement, 5
  // YPlacement, 6 XAdvance, 7 YAdvance), whose position is the stream's:
  // 0 (NULL) when every header of aVariation has a delta of 0 for the
  // field; otherwise the non-zero deltas, one column per
  // header region (the store's equal region, added when missing), become
  // one delta set merged into the font's item variation store (an equal
  // row already there is reused), and the optimizer's placeholder for a
  // VariationIndex table of it is answered.
  uint16_t WriteVariationIndex(TStream& aStream, int aFieldNumber, const IGPOSValueVariation& aVariation,
                               TTableOptimizer& aOptimizer) const;
};

class TAbstractGPOSLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  // GPOS, for every lookup of the family.
  bool TableIdentity(TLookupType& aType) const override {
    aType = TLookupType::ltGPOS;
    return true;
  }
};

}  // namespace vc
