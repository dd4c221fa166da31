/*
 * Turns the value records of one adjustment's masters into delta headers, and adds those headers
 * up again to get a value at any location. For a master passed to AddMasterHeader, the headers
 * gathered so far first predict the value at its peak, and a new header keeps just what that
 * prediction misses. The result therefore depends on the order in which masters arrive. Generate
 * and HeaderDelta read the finished list.
 */
#include "variation/interpolators_gpos.h"

#include <algorithm>

#include "fontdata/font_data_types_geometry.h"
#include "variation/font_master.h"

namespace vc {

void TGPOSValueHeader::Apply(std::array<double, 4>& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const {
  const double s = CalcAxisScalar(aTuple, aAllowExtrapolation);
  if (SameValueE4(s, 0)) return;
  for (int k = 0; k < 4; ++k) aSums[size_t(k)] += s * fDeltas.Get(k);
}

void TGPOSValueHeader::BuildDeltas(const TGPOSValueLayerMaster& aMasterDefault,
                                   const TGPOSValueLayerMaster& aMasterPeak) {
  const TOTGPOSValue& d = aMasterDefault.Value();
  const TOTGPOSValue& p = aMasterPeak.Value();
  // The order of these four calls fixes the indexes 0 to 3 that Apply and GetSingleValue use. A
  // default XAdvance of 500 and a peak of 540 put 40 at index 2.
  fDeltas.Add(p.XPlacement() - d.XPlacement());
  fDeltas.Add(p.YPlacement() - d.YPlacement());
  fDeltas.Add(p.XAdvance() - d.XAdvance());
  fDeltas.Add(p.YAdvance() - d.YAdvance());
}

int32_t TGPOSValueHeader::GetSingleValue(TValueFormat aValueFormat) const {
  switch (aValueFormat) {
    case TValueFormat::vfXPlaDevice: return fDeltas.Get(0);
    case TValueFormat::vfYPlaDevice: return fDeltas.Get(1);
    case TValueFormat::vfXAdvDevice: return fDeltas.Get(2);
    case TValueFormat::vfYAdvDevice: return fDeltas.Get(3);
    default: return 0;
  }
}

void TGPOSValueHeaders::InterpolateFromDeltas(TGPOSValueLayerMaster& aLayer, bool aAllowExtrapolation) const {
  const auto* def = dynamic_cast<const TGPOSValueLayerMaster*>(fDefault);
  if (!def) throw Exception("Invalid class typecast");
  std::array<double, 4> sums{};
  const TVarTuple& location = aLayer.BaseLayer()->Tuple();
  for (const auto& h : fItems) h->Apply(sums, location, aAllowExtrapolation);
  const TOTGPOSValue& from = def->Value();
  auto field = [&sums](int16_t aDefault, int aIndex) {
    // Added in 64 bits so that the clamp sees the true sum: 32760 + 20 is 32780 and becomes 32767
    // instead of wrapping to a negative value.
    const int64_t v = int64_t(aDefault) + RoundToInt(sums[size_t(aIndex)]);
    return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
  };
  TOTGPOSValue value(field(from.XPlacement(), 0), field(from.YPlacement(), 1), field(from.XAdvance(), 2),
                     field(from.YAdvance(), 3));
  aLayer.Value().Assign(value);
}

TGPOSValueInterpolator::TGPOSValueInterpolator(const TVariationAxes* aVariationAxes, TGPOSValueLayers& aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers), fGPOSValueHeaders(aLayers.DefaultMaster()) {}

TFontMaster* TGPOSValueInterpolator::GetDefaultMaster() {
  TGPOSValueLayerMasterPrimary* def = fLayers.DefaultMaster();
  return def ? def->Master() : nullptr;
}

void TGPOSValueInterpolator::CollectMasters() {
  for (int i = 0; i < fLayers.Count(); ++i) {
    TGPOSValueLayerMasterPrimary& layer = fLayers[i];
    if (!layer.Ignore() && layer.Master() && layer.Master()->Enabled()) fMasters.Add(layer.Master());
  }
}

void TGPOSValueInterpolator::AddMasterHeader(TFontMaster* aMaster, const TVarTuple& aTupleStart,
                                             const TVarTuple& aTupleEnd) {
  TGPOSValueLayerMasterPrimary* layer = fLayers.FindByLayer(aMaster);
  if (!layer) return;
  const TVarTuple& peak = aMaster->Tuple();
  // Example: if the earlier headers predict an XAdvance of 540 here and the master has 560, the
  // new header holds 20. A master that is predicted well enough gets no header.
  TGPOSValueLayerInterpolated prediction(peak);
  fGPOSValueHeaders.InterpolateFromDeltas(prediction, false);
  auto header = std::make_unique<TGPOSValueHeader>(aTupleStart, peak, aTupleEnd, fVariationAxes);
  header->BuildDeltas(prediction, *layer);
  if (!header->Useless()) fGPOSValueHeaders.Add(std::move(header));
}

int32_t TGPOSValueInterpolator::HeaderDelta(int aIndex, int aFieldNumber) const {
  // Looked up before the field check, so a bad index raises even when the field number would give
  // 0.
  const TGPOSValueHeader& h = *fGPOSValueHeaders[aIndex];
  if (aFieldNumber < 4 || aFieldNumber > 7) return 0;
  return h.GetSingleValue(static_cast<TValueFormat>(aFieldNumber));
}

void TGPOSValueInterpolator::Generate(TGPOSValueLayerMaster& aInstance) {
  // Without a default layer aInstance keeps the value it came with; InterpolateFromDeltas would
  // throw on the null default.
  if (fGPOSValueHeaders.Default()) fGPOSValueHeaders.InterpolateFromDeltas(aInstance, true);
}

}  // namespace vc
