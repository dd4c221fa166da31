#include "variation/interpolators_anchors.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/otlf_anchors.h"
#include "variation/var_headers.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Every delta below 0.5 in X and in Y.
bool BelowHalf(const TCoordinatePoint* aFirst, const TCoordinatePoint* aLast) {
  return std::all_of(aFirst, aLast, [](const TCoordinatePoint& d) { return std::fabs(d.X) < 0.5 && std::fabs(d.Y) < 0.5; });
}

// Adds aScalar times each of aCount deltas to aSums (up to its size),
// unless the scalar is 0 within 1e-4.
void AddScaled(std::vector<TCoordinatePoint>& aSums, double aScalar, const TCoordinatePoint* aDeltas, size_t aCount) {
  if (SameValueE4(aScalar, 0)) return;
  const size_t n = std::min(aSums.size(), aCount);
  for (size_t k = 0; k < n; ++k) {
    aSums[k].X += aScalar * aDeltas[k].X;
    aSums[k].Y += aScalar * aDeltas[k].Y;
  }
}

// Appends the deltas of master layer aLayer against the prediction at its
// peak, slot by slot of the default's anchors aBase: the default's anchor
// moved by aSums (copies carry no lock), for a slot set in both; (0, 0)
// else.
void AppendPredictionDeltas(const TOTGPOSAnchorList& aBase, const TVarAnchorLayerPrimary& aLayer,
                            const std::vector<TCoordinatePoint>& aSums, std::vector<TCoordinatePoint>& aDeltas) {
  TOTGPOSAnchor predicted;
  for (int k = 0; k < aBase.Count(); ++k) {
    TOTGPOSAnchor* target = nullptr;
    if (aBase[k].IsSet() && aLayer.Anchors().ValidAnchor(k, target)) {
      predicted.Assign(aBase[k]);
      predicted.Move(aSums[size_t(k)].X, aSums[size_t(k)].Y);
      const TPoint d = target->Diff(predicted);
      aDeltas.push_back({double(d.X), double(d.Y)});
    } else {
      aDeltas.push_back({0, 0});
    }
  }
}

}  // namespace

bool TAnchorVariationHeaderEx::Useless() const { return BelowHalf(fDeltas.data(), fDeltas.data() + fDeltas.size()); }

void TAnchorVariationHeaderEx::Apply(std::vector<TCoordinatePoint>& aSums, const TVarTuple& aTuple,
                                     bool aAllowExtrapolation) const {
  AddScaled(aSums, CalcAxisScalar(aTuple, aAllowExtrapolation), fDeltas.data(), fDeltas.size());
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

void TAnchorLayerInterpolator::CollectMasters(const TVarAnchorLayers& aLayers, TFontMasterReferenceList& aMasters) {
  for (int i = 0; i < aLayers.Count(); ++i) {
    const TVarAnchorLayerPrimary& layer = aLayers.Items(i);
    if (!layer.Ignore() && layer.Master() && layer.Master()->Enabled() && layer.Anchors().ContainsExistingAnchors())
      aMasters.Add(layer.Master());
  }
}

void TAnchorLayerInterpolator::CollectMasters() { CollectMasters(fLayers, fMasters); }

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
    AppendPredictionDeltas(base, *layer, sums, deltas);
  }
  if (!header->Useless()) fAnchorVariationHeaders.Add(std::move(header));
}

void TAnchorLayerInterpolator::Generate(TVarAnchorLayerMaster& aInstance) {
  fAnchorVariationHeaders.InterpolateFromDeltas(aInstance, true);
}

// ---- TAnchorVariationPlans ----------------------------------------------------------

struct TAnchorVariationPlans::TPlan {
  struct THeader {
    TFontMaster* Master = nullptr;
    // As the interpolator's header of the master: its region's start, the
    // master's tuple, its end, the axes.
    std::unique_ptr<TVariationRegion> Region;
    int RegionIndex = -1;
  };

  const TVariationAxes* Axes = nullptr;
  std::vector<TFontMaster*> Masters;
  TFontMaster* Origin = nullptr;
  // The masters that get a region, in the order of the interpolator's
  // headers before they are combined.
  std::vector<THeader> Headers;
  // [h * n + m]: header h's scalar at the peak of header m's master, NaN
  // until asked for (as the interpolator asks for it, so that what it
  // raises is raised only where the interpolator would).
  std::vector<double> Scalars;
  // [j * n + i]: RegionsMayCombine(header j's region, header i's).
  std::vector<uint8_t> MayCombine;
  // The header indexes ordered as the combining step sorts its headers:
  // farthest peak from the default first, equal distances in order.
  std::vector<int> ByDistance;

  double Scalar(size_t aHeader, size_t aAt) {
    double& s = Scalars[aHeader * Headers.size() + aAt];
    if (std::isnan(s)) s = Headers[aHeader].Region->CalcAxisScalar(Headers[aAt].Master->Tuple(), false);
    return s;
  }
};

TAnchorVariationPlans::TAnchorVariationPlans() = default;
TAnchorVariationPlans::~TAnchorVariationPlans() = default;

TAnchorVariationPlans::TPlan& TAnchorVariationPlans::Find(const TVariationAxes* aVariationAxes,
                                                          TFontMaster* aOrigin) {
  for (const auto& plan : fPlans)
    if (plan->Axes == aVariationAxes && plan->Origin == aOrigin &&
        std::equal(plan->Masters.begin(), plan->Masters.end(), fMasters.begin(), fMasters.end()))
      return *plan;
  auto plan = std::make_unique<TPlan>();
  plan->Axes = aVariationAxes;
  plan->Origin = aOrigin;
  plan->Masters.assign(fMasters.begin(), fMasters.end());
  TGlyphLayerInterpolatorBase::ForEachMasterRegion(
      fMasters, *aOrigin, [&](TFontMaster* aMaster, const TVarTuple* aStart, const TVarTuple* aEnd) {
        if (!aStart) return;
        TPlan::THeader header;
        header.Master = aMaster;
        header.Region = std::make_unique<TVariationRegion>(*aStart, aMaster->Tuple(), *aEnd, aVariationAxes);
        plan->Headers.push_back(std::move(header));
      });
  const size_t n = plan->Headers.size();
  plan->Scalars.assign(n * n, std::nan(""));
  plan->MayCombine.assign(n * n, 0);
  for (size_t j = 0; j < n; ++j)
    for (size_t i = 0; i < n; ++i)
      if (i != j) plan->MayCombine[j * n + i] = RegionsMayCombine(*plan->Headers[j].Region, *plan->Headers[i].Region);
  std::vector<std::pair<double, int>> distances;
  for (size_t h = 0; h < n; ++h)
    distances.emplace_back(plan->Headers[h].Region->PeakTuple().DistanceToDefault(), static_cast<int>(h));
  std::stable_sort(distances.begin(), distances.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& entry : distances) plan->ByDistance.push_back(entry.second);
  fPlans.push_back(std::move(plan));
  return *fPlans.back();
}

bool TAnchorVariationPlans::Interpolate(const TVariationAxes* aVariationAxes, const TVarAnchorLayers& aLayers,
                                        TAnchorVariation& aVariation) {
  aVariation.Regions.clear();
  aVariation.RegionIndexes.clear();
  aVariation.Deltas.clear();
  aVariation.Slots = 0;
  // The interpolator's masters and origin.
  fMasters.Clear();
  TAnchorLayerInterpolator::CollectMasters(aLayers, fMasters);
  const TVarAnchorLayerPrimary* def = fMasters.Count() > 0 ? aLayers.DefaultMaster() : nullptr;
  TFontMaster* origin = def ? def->Master() : nullptr;
  if (!origin) return true;
  TPlan& plan = Find(aVariationAxes, origin);

  // The headers the interpolator would add, each with its deltas against
  // what the ones before predict at its peak.
  const TOTGPOSAnchorList& base = def->Anchors();
  const size_t slots = size_t(base.Count());
  fKept.clear();
  fDeltas.clear();
  for (size_t h = 0; h < plan.Headers.size(); ++h) {
    const TVarAnchorLayerPrimary* layer = aLayers.FindByLayer(plan.Headers[h].Master);
    if (!layer) continue;
    fSums.assign(slots, TCoordinatePoint{0, 0});
    for (size_t g = 0; g < fKept.size(); ++g)
      AddScaled(fSums, plan.Scalar(size_t(fKept[g]), h), fDeltas.data() + g * slots, slots);
    const size_t at = fDeltas.size();
    AppendPredictionDeltas(base, *layer, fSums, fDeltas);
    if (BelowHalf(fDeltas.data() + at, fDeltas.data() + fDeltas.size()))
      fDeltas.resize(at);
    else
      fKept.push_back(static_cast<int>(h));
  }

  // The combining step: headers whose regions might join go the
  // interpolator's way; the others only take its order.
  const size_t n = plan.Headers.size();
  for (const int j : fKept)
    for (const int i : fKept)
      if (plan.MayCombine[size_t(j) * n + size_t(i)]) return false;
  aVariation.Slots = static_cast<int>(slots);
  const auto add = [&](size_t aKept) {
    TPlan::THeader& header = plan.Headers[size_t(fKept[aKept])];
    aVariation.Regions.push_back(header.Region.get());
    aVariation.RegionIndexes.push_back(&header.RegionIndex);
    aVariation.Deltas.insert(aVariation.Deltas.end(), fDeltas.begin() + ptrdiff_t(aKept * slots),
                             fDeltas.begin() + ptrdiff_t((aKept + 1) * slots));
  };
  if (fKept.size() < 2) {
    for (size_t k = 0; k < fKept.size(); ++k) add(k);
    return true;
  }
  for (const int h : plan.ByDistance) {
    const auto found = std::find(fKept.begin(), fKept.end(), h);
    if (found != fKept.end()) add(size_t(found - fKept.begin()));
  }
  return true;
}

}  // namespace vc
