#pragma once
// The GPOS value kind of variation headers and its interpolator: one
// adjustment's value records (X and Y placement and advance) of the masters
// that have a layer in its value set, turned into headers whose four
// integer deltas apply over a region, and the value computed at any
// location. The value set makes a temporary interpolator whenever it needs
// a value no layer holds; the layout writer reads the headers to build the
// adjustment's variation data.

#include <array>

#include "layout/lookups/otlf_gpos_base.h"
#include "layout/otlf_gposvalues.h"
#include "variation/interpolators.h"

namespace vc {

// Deltas of XPlacement, YPlacement, XAdvance and YAdvance.
class TGPOSValueHeader : public TVarIntegerHeader {
public:
  using TVarIntegerHeader::TVarIntegerHeader;
  // Adds scalar × each delta to aSums unless the scalar at aTuple is 0
  // within 1e-4. Raises EListError for fewer than four deltas.
  void Apply(std::array<double, 4>& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const;
  // Appends peak − default of the four fields.
  void BuildDeltas(const TGPOSValueLayerMaster& aMasterDefault, const TGPOSValueLayerMaster& aMasterPeak);
  // The delta of the field a device format names (vfXPlaDevice 0,
  // vfYPlaDevice 1, vfXAdvDevice 2, vfYAdvDevice 3); 0 for any other.
  int32_t GetSingleValue(TValueFormat aValueFormat) const;
};

class TGPOSValueHeaders : public TObjectVarIntegerHeaderList<TGPOSValueHeader> {
public:
  using TObjectVarIntegerHeaderList::TObjectVarIntegerHeaderList;
  // aLayer's value := the default's (a TGPOSValueLayerMaster, else
  // Exception "Invalid class typecast"), each field grown by its sum of
  // scalar × delta (in doubles, rounded once, halves to even) at the
  // location of aLayer's base layer; a field
  // beyond -32768 ... 32767 stops at the nearer bound.
  void InterpolateFromDeltas(TGPOSValueLayerMaster& aLayer, bool aAllowExtrapolation) const;
};

// Masters are the value set's layers that are not ignored and whose master
// is enabled, in set order; the origin is the master of the set's default
// layer. Once prepared it hands the headers to the ValueRecord writer
// (IGPOSValueVariation).
class TGPOSValueInterpolator : public TGlyphLayerInterpolatorBase, public IGPOSValueVariation {
public:
  // aLayers: the value set (not owned); its default layer is the default of
  // the headers.
  TGPOSValueInterpolator(const TVariationAxes* aVariationAxes, TGPOSValueLayers& aLayers);
  // aInstance's value at its own location, extrapolating beyond the
  // masters; the default layer's value when the set has no default.
  void Generate(TGPOSValueLayerMaster& aInstance);
  TGPOSValueHeaders& GPOSValueHeaders() { return fGPOSValueHeaders; }

  // ---- IGPOSValueVariation (indexes raise EListError outside the headers)
  int HeaderCount() const override { return fGPOSValueHeaders.Count(); }
  const TVariationRegion& HeaderRegion(int aIndex) const override { return *fGPOSValueHeaders[aIndex]; }
  // 0 for a field number other than 4 ... 7.
  int32_t HeaderDelta(int aIndex, int aFieldNumber) const override;

protected:
  TFontMaster* GetDefaultMaster() override;
  void CollectMasters() override;
  void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) override;
  void CombineHeaders() override { fGPOSValueHeaders.DoCombineEx(); }

private:
  TGPOSValueLayers& fLayers;
  TGPOSValueHeaders fGPOSValueHeaders;
};

}  // namespace vc
