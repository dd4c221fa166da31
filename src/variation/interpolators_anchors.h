#pragma once
// The anchor kind of variation headers and its interpolator: one anchor
// set's anchors (one slot per ligature component) of the masters that have
// a layer in the set, turned into headers whose point deltas (one per slot)
// apply over a region, and the anchors computed at any location. The anchor
// layers make a temporary interpolator whenever they need anchors no layer
// holds.

#include <vector>

#include "layout/otlf_anchorlayers.h"
#include "variation/interpolators.h"

namespace vc {

// One point delta per anchor slot of the default layer.
class TAnchorVariationHeaderEx : public TVarBaseHeader {
public:
  using TVarBaseHeader::TVarBaseHeader;
  std::vector<TCoordinatePoint>& Deltas() { return fDeltas; }
  const std::vector<TCoordinatePoint>& Deltas() const { return fDeltas; }
  // Every delta below 0.5 in X and in Y.
  bool Useless() const override;
  // Adds scalar × delta k to aSums[k] (for the slots both hold) unless the
  // scalar at aTuple is 0 within 1e-4.
  void Apply(std::vector<TCoordinatePoint>& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const;
  // Appends, per slot of aMasterDefault's anchors, peak − default when the
  // default anchor is set and aMasterPeak has a set anchor there, else (0, 0).
  void BuildDeltas(const TVarAnchorLayerMaster& aMasterDefault, const TVarAnchorLayerMaster& aMasterPeak);
  // The delta of slot aComponentIndex; (0, 0) outside the slots.
  TCoordinatePoint GetSingleDelta(int aComponentIndex) const;

private:
  std::vector<TCoordinatePoint> fDeltas;
};

class TAnchorVariationHeadersEx : public TObjectVarHeaderList<TAnchorVariationHeaderEx> {
public:
  using TObjectVarHeaderList::TObjectVarHeaderList;
  // The largest difference, over the slots of header i, between s times
  // header j's delta and header i's on either coordinate.
  double Deviation(int i, int j, double s) const override;
  // Only with a default layer (a TVarAnchorLayerMaster, else Exception
  // "Invalid class typecast"): aLayer's anchors := the default's, each slot
  // moved by its sum of scalar × delta at the location of aLayer's base
  // layer (rounded; locked anchors stay). Without a default nothing changes.
  void InterpolateFromDeltas(TVarAnchorLayerMaster& aLayer, bool aAllowExtrapolation) const;
};

// Masters are the set's layers that are not ignored, whose master is
// enabled and that hold a set anchor, in set order; the origin is the
// master of the set's default layer.
class TAnchorLayerInterpolator : public TGlyphLayerInterpolatorBase {
public:
  // aLayers: the anchor set's layers (not owned); its default layer is the
  // default of the headers.
  TAnchorLayerInterpolator(const TVariationAxes* aVariationAxes, const TVarAnchorLayers& aLayers);
  // aInstance's anchors at its own location, extrapolating beyond the
  // masters.
  void Generate(TVarAnchorLayerMaster& aInstance);
  TAnchorVariationHeadersEx& AnchorVariationHeaders() { return fAnchorVariationHeaders; }

protected:
  TFontMaster* GetDefaultMaster() override;
  void CollectMasters() override;
  void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) override;
  void CombineHeaders() override { fAnchorVariationHeaders.DoCombineEx(); }

private:
  const TVarAnchorLayers& fLayers;
  TAnchorVariationHeadersEx fAnchorVariationHeaders;
};

}  // namespace vc
