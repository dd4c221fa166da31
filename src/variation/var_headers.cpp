/*
 * Evaluates font metrics and advance widths at a design-space location by adding scaled deltas to
 * default values. Each InterpolateFromDeltas walks its headers, and each header's Apply works out
 * its own scalar from its region and drops out when that is 0 within 1e-4. The two metric lists
 * gather the shares in float sums and add these to a copy of the default at the end; the
 * advance-width list resets the layer first and lets the headers change it directly.
 */
#include "variation/var_headers.h"

#include "fontdata/font_data_types_geometry.h"
#include "variation/tuple_variations.h"

namespace vc {

namespace {

// A null default also ends in the exception, because dynamic_cast of null gives null. The result
// refers to the caller's object and is no copy.
template <class D>
const D& DefaultAs(TObjectEx* aDefault) {
  const D* d = dynamic_cast<const D*>(aDefault);
  if (!d) throw Exception("Invalid class typecast");
  return *d;
}

// Adds scalar × delta k to sum k for the aCount values.
template <class L>
void AddScaled(TSingleList& aSums, const L& aDeltas, int aCount, double aScalar) {
  for (int k = 0; k < aCount; ++k) aSums.Put(k, static_cast<float>(aSums.Get(k) + aScalar * aDeltas.Get(k)));
}

TSingleList Zeros(int aCount) {
  TSingleList sums;
  for (int k = 0; k < aCount; ++k) sums.Add(0);
  return sums;
}

}  // namespace

bool TVarSingleHeader::Useless() const {
  // The negated comparison makes a NaN delta count as significant, and so does a delta of exactly
  // 0.5. An empty list is useless.
  for (float d : fDeltas.Items())
    if (!(std::fabs(d) < 0.5f)) return false;
  return true;
}

void TFontMetricsHeader::Apply(TSingleList& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const {
  const double s = CalcAxisScalar(aTuple, aAllowExtrapolation);
  if (SameValueE4(s, 0)) return;
  AddScaled(aSums, fDeltas, TVariationMetrics::kValueCount, s);
}

void TFontMetricsExHeader::Apply(TSingleList& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const {
  const double s = CalcAxisScalar(aTuple, aAllowExtrapolation);
  if (SameValueE4(s, 0)) return;
  AddScaled(aSums, fDeltas, 4, s);
}

void TFontMetricsExHeader::BuildDeltas(const TMetricsExtended& aMasterDefault, const TMetricsExtended& aMasterPeak) {
  // The deltas are appended, so the list must be empty beforehand: Apply reads indices 0 to 3
  // only.
  fDeltas.Add(static_cast<float>(aMasterPeak.Ascender() - aMasterDefault.Ascender()));
  fDeltas.Add(static_cast<float>(aMasterPeak.Descender() - aMasterDefault.Descender()));
  fDeltas.Add(static_cast<float>(aMasterPeak.LineGap() - aMasterDefault.LineGap()));
  fDeltas.Add(static_cast<float>(aMasterPeak.ItalicAngle() - aMasterDefault.ItalicAngle()));
}

void TTupleVariationHeaderAdvanceWidth::Apply(TVarOutline& aLayer, const TVarTuple& aLocation,
                                              bool aAllowExtrapolation) const {
  const double s = CalcAxisScalar(aLocation, aAllowExtrapolation);
  if (SameValueE4(s, 0)) return;
  // The share is passed on without rounding here: a delta of 41 at scalar 0.5 gives 20.5.
  aLayer.VFInc(0, s * fDeltaAdvanceWidth, 0, 0);
}

void TTupleVariationHeadersAdvanceWidth::InterpolateFromDeltas(TVarOutline& aLayer, const TVarTuple& aLocation,
                                                               bool aAllowExtrapolation) const {
  aLayer.ClearToDefaultMetrics();
  for (const auto& h : fItems) h->Apply(aLayer, aLocation, aAllowExtrapolation);
}

void TFontMetricsHeaders::InterpolateFromDeltas(TVariationMetrics& aMetrics, bool aAllowExtrapolation) const {
  const TVariationMetrics& def = DefaultAs<TVariationMetrics>(fDefault);
  TSingleList sums = Zeros(TVariationMetrics::kValueCount);
  for (const auto& h : fItems) h->Apply(sums, aMetrics.Tuple(), aAllowExtrapolation);
  // The copy waits until the headers have read the location from aMetrics itself. Rounding follows
  // the summing, so two shares of 0.4 make 0.8 and add 1, where rounding each would add 0.
  aMetrics.Assign(def);
  const auto& values = TVariationMetrics::Values();
  for (int k = 0; k < TVariationMetrics::kValueCount; ++k)
    aMetrics.ProcessDelta(TTag(values[size_t(k)].Tag), static_cast<int32_t>(RoundToInt(sums.Get(k))));
}

void TFontMetricsExHeaders::InterpolateFromDeltas(TMetricsExtended& aMetrics, bool aAllowExtrapolation) const {
  const TMetricsExtended& def = DefaultAs<TMetricsExtended>(fDefault);
  TSingleList sums = Zeros(4);
  for (const auto& h : fItems) h->Apply(sums, aMetrics.Tuple(), aAllowExtrapolation);
  aMetrics.Assign(def);
  // Sums 0 to 3 follow the order in which BuildDeltas appends.
  aMetrics.SetAscender(aMetrics.Ascender() + static_cast<int32_t>(RoundToInt(sums.Get(0))));
  aMetrics.SetDescender(aMetrics.Descender() + static_cast<int32_t>(RoundToInt(sums.Get(1))));
  aMetrics.SetLineGap(aMetrics.LineGap() + static_cast<int32_t>(RoundToInt(sums.Get(2))));
  aMetrics.SetItalicAngle(aMetrics.ItalicAngle() + sums.Get(3));
}

}  // namespace vc
