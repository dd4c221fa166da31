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
  // Appends the masters that take part in an interpolator over aLayers.
  static void CollectMasters(const TVarAnchorLayers& aLayers, TFontMasterReferenceList& aMasters);

protected:
  TFontMaster* GetDefaultMaster() override;
  void CollectMasters() override;
  void AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart, const TVarTuple& aTupleEnd) override;
  void CombineHeaders() override { fAnchorVariationHeaders.DoCombineEx(); }

private:
  const TVarAnchorLayers& fLayers;
  TAnchorVariationHeadersEx fAnchorVariationHeaders;
};

// The variation of an anchor set's slots as the headers of its prepared
// interpolator give it: per header (in their order) its region and one
// delta per slot of the default layer.
struct TAnchorVariation {
  // The regions, owned by the plan that made the variation.
  std::vector<const TVariationRegion*> Regions;
  // Per header the index of its region in the store the variation goes
  // to, when known (-1 else); the plan keeps these for its regions.
  std::vector<int*> RegionIndexes;
  std::vector<TCoordinatePoint> Deltas;
  int Slots = 0;

  int HeaderCount() const { return static_cast<int>(Regions.size()); }
  // As TAnchorVariationHeaderEx::GetSingleDelta of header aHeader.
  TCoordinatePoint Delta(int aHeader, int aSlot) const {
    if (aSlot < 0 || aSlot >= Slots) return {0, 0};
    return Deltas[size_t(aHeader) * size_t(Slots) + size_t(aSlot)];
  }
};

// What the interpolators of the anchor sets of one font have in common:
// per list of taking part masters and origin, the masters' order and
// regions, the scalars of each region at the later masters' peaks and
// which regions a combination of headers could join. Interpolate then
// gives an anchor set's variation without preparing an interpolator. The
// font's masters, their tuples and the axes must not change while the
// plans are kept, nor the item variation store lose regions (the plans
// keep the regions' indexes there).
class TAnchorVariationPlans {
public:
  TAnchorVariationPlans();
  ~TAnchorVariationPlans();
  TAnchorVariationPlans(const TAnchorVariationPlans&) = delete;
  TAnchorVariationPlans& operator=(const TAnchorVariationPlans&) = delete;

  // aLayers' variation as a TAnchorLayerInterpolator over them, prepared,
  // holds it in its headers. False, aVariation undefined, when two of the
  // headers might combine: the caller prepares an interpolator then.
  bool Interpolate(const TVariationAxes* aVariationAxes, const TVarAnchorLayers& aLayers,
                   TAnchorVariation& aVariation);

private:
  struct TPlan;
  TPlan& Find(const TVariationAxes* aVariationAxes, TFontMaster* aOrigin);
  std::vector<std::unique_ptr<TPlan>> fPlans;
  // The masters of the set being interpolated.
  TFontMasterReferenceList fMasters;
  std::vector<TCoordinatePoint> fSums;
  std::vector<TCoordinatePoint> fDeltas;
  std::vector<int> fKept;
};

}  // namespace vc
