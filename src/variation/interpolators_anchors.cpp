#include "variation/interpolators_anchors.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/otlf_anchors.h"
#include "variation/font_master.h"

namespace vc {

bool TAnchorVariationHeaderEx::Useless() const {
  return std::all_of(fDeltas.begin(), fDeltas.end(),
                     [](const TCoordinatePoint& d) { return std::fabs(d.X) < 0.5 && std::fabs(d.Y) < 0.5; });
}

void TAnchorVariationHeaderEx::Apply(std::vector<TCoordinatePoint>& aSums, const TVarTuple& aTuple,
                                     bool aAllowExtrapolation) const {
  const double s = CalcAxisScalar(aTuple, aAllowExtrapolation);
  if (SameValueE4(s, 0)) return;
  const size_t n = std::min(aSums.size(), fDeltas.size());
  for (size_t k = 0; k < n; ++k) {
    aSums[k].X += s * fDeltas[k].X;
    aSums[k].Y += s * fDeltas[k].Y;
  }
}

void TAnchorVariationHeaderEx::BuildDeltas(const TVarAnchorLayerMaster& aMasterDefault,
                                           const TVarAnchorLayerMaster& aMasterPeak) {
  const TOTGPOSAnchorList& base = aMasterDefault.Anchors();
  for (int k = 0; k < base.Count(); ++k) {
    TOTGPOSAnchor* peak = nullptr;
    if (base[k].IsSet() && aMasterPeak.Anchors().ValidAnchor(k, peak)) {
      const TPoint d = peak->Diff(base[k]);
      fDeltas.push_back({double(d.X), double(d.Y)});
    } else {
      fDeltas.push_back({0, 0});
    }
  }
}

TCoordinatePoint TAnchorVariationHeaderEx::GetSingleDelta(int aComponentIndex) const {
  if (aComponentIndex < 0 || aComponentIndex >= int(fDeltas.size())) return {0, 0};
  return fDeltas[size_t(aComponentIndex)];
}

double TAnchorVariationHeadersEx::Deviation(int i, int j, double s) const {
  const std::vector<TCoordinatePoint>& di = Items(i)->Deltas();
  const std::vector<TCoordinatePoint>& dj = Items(j)->Deltas();
  double result = 0;
  for (size_t k = 0; k < di.size(); ++k) {
    const TCoordinatePoint b = k < dj.size() ? dj[k] : TCoordinatePoint{0, 0};
    result = std::max({result, std::fabs(s * b.X - di[k].X), std::fabs(s * b.Y - di[k].Y)});
  }
  return result;
}

void TAnchorVariationHeadersEx::InterpolateFromDeltas(TVarAnchorLayerMaster& aLayer, bool aAllowExtrapolation) const {
  if (!fDefault) return;
  const auto* def = dynamic_cast<const TVarAnchorLayerMaster*>(fDefault);
  if (!def) throw Exception("Invalid class typecast");
  std::vector<TCoordinatePoint> sums(size_t(def->Anchors().Count()), TCoordinatePoint{0, 0});
  const TVarTuple& location = aLayer.BaseLayer()->Tuple();
  for (const auto& h : fItems) h->Apply(sums, location, aAllowExtrapolation);
  TOTGPOSAnchorList& anchors = aLayer.Anchors();
  anchors.Assign(def->Anchors());
  for (int k = 0; k < anchors.Count() && k < int(sums.size()); ++k)
    if (anchors[k].IsSet()) anchors[k].Move(sums[size_t(k)].X, sums[size_t(k)].Y);
}

TAnchorLayerInterpolator::TAnchorLayerInterpolator(const TVariationAxes* aVariationAxes,
                                                   const TVarAnchorLayers& aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers), fAnchorVariationHeaders(aLayers.DefaultMaster()) {}

TFontMaster* TAnchorLayerInterpolator::GetDefaultMaster() {
  TVarAnchorLayerPrimary* def = fLayers.DefaultMaster();
  return def ? def->Master() : nullptr;
}

void TAnchorLayerInterpolator::CollectMasters() {
  for (int i = 0; i < fLayers.Count(); ++i) {
    const TVarAnchorLayerPrimary& layer = fLayers.Items(i);
    if (!layer.Ignore() && layer.Master() && layer.Master()->Enabled() && layer.Anchors().ContainsExistingAnchors())
      fMasters.Add(layer.Master());
  }
}

void TAnchorLayerInterpolator::AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart,
                                               const TVarTuple& aTupleEnd) {
  const TVarAnchorLayerPrimary* layer = fLayers.FindByLayer(aMaster);
  if (!layer) return;
  const TVarTuple& peak = aMaster->Tuple();
  auto header = std::make_unique<TAnchorVariationHeaderEx>(aTupleStart, peak, aTupleEnd, fVariationAxes);
  // The deltas against what the headers so far predict at the peak: the
  // default's anchors moved by the headers' sums there (copies carry no
  // lock), computed slot by slot as InterpolateFromDeltas and BuildDeltas
  // would on a layer made there, without making one (one per master of
  // every anchor set a variable font's GPOS writes).
  if (TObjectEx* defaultLayer = fAnchorVariationHeaders.Default()) {
    const auto* def = dynamic_cast<const TVarAnchorLayerMaster*>(defaultLayer);
    if (!def) throw Exception("Invalid class typecast");
    const TOTGPOSAnchorList& base = def->Anchors();
    thread_local std::vector<TCoordinatePoint> sums;
    sums.assign(size_t(base.Count()), TCoordinatePoint{0, 0});
    for (int h = 0; h < fAnchorVariationHeaders.Count(); ++h)
      fAnchorVariationHeaders.Items(h)->Apply(sums, peak, false);
    std::vector<TCoordinatePoint>& deltas = header->Deltas();
    deltas.reserve(size_t(base.Count()));
    TOTGPOSAnchor predicted;
    for (int k = 0; k < base.Count(); ++k) {
      TOTGPOSAnchor* target = nullptr;
      if (base[k].IsSet() && layer->Anchors().ValidAnchor(k, target)) {
        predicted.Assign(base[k]);
        predicted.Move(sums[size_t(k)].X, sums[size_t(k)].Y);
        const TPoint d = target->Diff(predicted);
        deltas.push_back({double(d.X), double(d.Y)});
      } else {
        deltas.push_back({0, 0});
      }
    }
  }
  if (!header->Useless()) fAnchorVariationHeaders.Add(std::move(header));
}

void TAnchorLayerInterpolator::Generate(TVarAnchorLayerMaster& aInstance) {
  fAnchorVariationHeaders.InterpolateFromDeltas(aInstance, true);
}

}  // namespace vc
