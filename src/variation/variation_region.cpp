/*
 * Computes how strongly a region's deltas count at a design-space location by multiplying one
 * factor per axis. CalcAxisScalar picks the path: CalcScalar walks the positions of the location
 * and stops with 0 at the first axis outside the region, while the extrapolated form walks the
 * axes list and takes in factors that may exceed 1 or be negative. The remaining methods copy
 * regions or compare their tuples.
 */
#include "variation/variation_region.h"

#include <cmath>

#include "fontdata/font_data_types_geometry.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

// Keeps a zero-width slope from giving infinity or NaN. With s = p = e = -1 and v = -1.5,
// AxisScalarExtrapolated would divide -0.5 by p - e = 0 and gets 0 instead.
double Ratio(double aNumerator, double aDenominator) {
  return aDenominator == 0 ? 0.0 : aNumerator / aDenominator;
}

// SameValueE4, inlined for the scalar loop.
inline bool Within4(double a, double b) { return std::fabs(a - b) <= 1e-4; }

// One axis of CalcScalar: multiplies aScalar by the axis' factor; false
// where the location lies outside the region on the axis.
inline bool ScaleByAxis(double l, double s, double p, double e, double& aScalar) {
  // These three tests must precede the range test: an axis that takes no part leaves the scalar
  // alone even where l lies outside s to e.
  if (s > p || p > e) return true;
  if (s < 0 && e > 0 && p != 0) return true;
  if (Within4(p, 0)) return true;
  if (l < s || l > e) return false;
  if (Within4(l, p)) return true;
  // Linear between an end and the peak: s = 0, p = e = 1 and l = 0.25 multiply by 0.25, and a
  // second axis at 0.5 brings the product to 0.125.
  aScalar *= p > l ? Ratio(l - s, p - s) : Ratio(e - l, e - p);
  return true;
}

}  // namespace

double CalcScalar(const TVarTuple& aLocation, const TVarTuple& aStart, const TVarTuple& aPeak,
                  const TVarTuple& aEnd) {
  const int n = aLocation.Count();
  double scalar = 1.0;
  // Extra positions in the region tuples are ignored. A tuple shorter than the location must take
  // the Get loop below, because raw pointers would run past its end.
  if (aStart.Count() >= n && aPeak.Count() >= n && aEnd.Count() >= n) {
    // Every tuple reaches every axis of the location: read in place.
    const double* location = aLocation.Items().data();
    const double* start = aStart.Items().data();
    const double* peak = aPeak.Items().data();
    const double* end = aEnd.Items().data();
    for (int k = 0; k < n; ++k)
      if (!ScaleByAxis(location[k], start[k], peak[k], end[k], scalar)) return 0.0;
    return scalar;
  }
  for (int k = 0; k < n; ++k)
    if (!ScaleByAxis(aLocation.Get(k), aStart.Get(k), aPeak.Get(k), aEnd.Get(k), scalar)) return 0.0;
  return scalar;
}

double AxisScalarExtrapolated(double aMinValue, double aDefaultValue, double aMaxValue, double v, double s,
                              double p, double e) {
  if (s > p || p > e) return 1.0;
  if (s < 0 && e > 0 && p != 0) return 1.0;
  if (SameValueE4(p, 0)) return 1.0;
  if (LessNotSameE7(v, s)) {
    double edge = -1;
    if (SameValueE4(aDefaultValue, aMinValue)) {
      edge = 0;
      v += 1;
    }
    // With the default above the minimum, s = p = -1, e = 0 and v = -1.5 give 1.5, while a region
    // starting at -0.5 stops at its start and gives 0.
    if (!SameValueE4(s, edge)) return 0.0;
    return SameValueE4(p, s) ? Ratio(v - e, p - e) : Ratio(v - s, p - s);
  }
  if (v > e) {
    double edge = 1;
    if (SameValueE4(aDefaultValue, aMaxValue)) {
      edge = 0;
      v -= 1;
    }
    if (!SameValueE4(e, edge)) return 0.0;
    // The line through the peak and the far end is prolonged. With the default below the maximum,
    // s = 0, p = e = 1 and v = 1.5 give 1.5; an inner peak of 0.5 at v = 1.2 follows the falling
    // side down to -0.4.
    return SameValueE4(p, e) ? Ratio(v - s, p - s) : Ratio(v - e, p - e);
  }
  if (SameValueE4(v, p)) return 1.0;
  return p > v ? Ratio(v - s, p - s) : Ratio(e - v, e - p);
}

TVariationRegion::TVariationRegion(const TVarTuple& aStartTuple, const TVarTuple& aPeakTuple,
                                   const TVarTuple& aEndTuple, const TVariationAxes* aVariationAxes)
    : fVariationAxes(aVariationAxes) {
  fStartTuple.Assign(aStartTuple);
  fPeakTuple.Assign(aPeakTuple);
  fEndTuple.Assign(aEndTuple);
}

void TVariationRegion::Assign(const TVariationRegion& aSource) {
  fVariationAxes = aSource.fVariationAxes;
  fStartTuple.Assign(aSource.fStartTuple);
  fPeakTuple.Assign(aSource.fPeakTuple);
  fEndTuple.Assign(aSource.fEndTuple);
}

double TVariationRegion::CalcAxisScalar(const TVarTuple& aVarTuple, bool aAllowExtrapolation) const {
  // Without axes a request to extrapolate silently falls back to the standard scalar.
  if (aAllowExtrapolation && fVariationAxes) return CalcAxisScalarExtrapolated(aVarTuple);
  return CalcScalar(aVarTuple, fStartTuple, fPeakTuple, fEndTuple);
}

double TVariationRegion::CalcAxisScalarExtrapolated(const TVarTuple& aVarTuple) const {
  double scalar = 1.0;
  for (int a = 0; a < fVariationAxes->Count(); ++a) {
    const TVariationAxis& axis = fVariationAxes->Items(a);
    if (!axis.axisUsed) continue;
    // The tuple position comes from the axis, not from a, so list order and tuple order may
    // differ.
    const int k = axis.LocationIndex();
    scalar *= AxisScalarExtrapolated(axis.minValue, axis.defaultValue, axis.maxValue, aVarTuple.Get(k),
                                     fStartTuple.Get(k), fPeakTuple.Get(k), fEndTuple.Get(k));
  }
  return scalar;
}

// The axes reference is not compared, so regions bound to different axes can be equal.
bool TVariationRegion::EqualsEx(const TVariationRegion& aOther) const {
  return fStartTuple.Equals(&aOther.fStartTuple) && fPeakTuple.Equals(&aOther.fPeakTuple) &&
         fEndTuple.Equals(&aOther.fEndTuple);
}

bool TVariationRegion::GetExtremeTuples(const TVarTuple*& aTupleFar, const TVarTuple*& aTupleClose) const {
  // The results point into this region and last no longer than it does. A start of 0 and an end of
  // 1 make the start close and the end far.
  if (fStartTuple.DistanceToDefault() < fEndTuple.DistanceToDefault()) {
    aTupleClose = &fStartTuple;
    aTupleFar = &fEndTuple;
  } else {
    aTupleClose = &fEndTuple;
    aTupleFar = &fStartTuple;
  }
  return true;
}

bool TVariationRegion::HoldsRegion(const TVariationRegion& aOther, int aIgnoreIndex) const {
  const int n = fPeakTuple.Count();
  // Equal counts throughout keep each Get(k) below in range. Peaks serve only for this count and
  // are not compared.
  if (n != aOther.fPeakTuple.Count() || fStartTuple.Count() != aOther.fStartTuple.Count() ||
      fEndTuple.Count() != aOther.fEndTuple.Count() || fStartTuple.Count() != n || fEndTuple.Count() != n)
    return false;
  for (int k = 0; k < n; ++k) {
    if (k == aIgnoreIndex) continue;
    // A region from 0 to 1 holds one from 0.25 to 0.5, but not the reverse. An aIgnoreIndex of -1
    // matches no axis, so none is skipped.
    if (GreaterNotSameE7(fStartTuple.Get(k), aOther.fStartTuple.Get(k))) return false;
    if (LessNotSameE7(fEndTuple.Get(k), aOther.fEndTuple.Get(k))) return false;
  }
  return true;
}

}  // namespace vc
