#pragma once
// A region of the normalised design space (a start, peak and end location)
// and its scalar: how strongly deltas defined at the peak apply at a given
// location. Every kind of variable data (glyph outlines, advance widths,
// font-wide metrics) holds its deltas in headers derived from this region.
//
// The standard scalar is the OpenType one: per axis a tent from start over
// the peak to the end, axes whose peak is 0 or whose region is not a tent
// around 0 not taking part. The extrapolating form keeps a region that
// reaches the edge of the design space growing linearly beyond it.

#include "fontdata/var_tuple.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TVariationAxes;

// Standard scalar of the region (aStart, aPeak, aEnd) at aLocation: the
// product of the per-axis factors over the positions of aLocation. Raises
// EListError when a region tuple has fewer positions than the location.
// A degenerate axis whose factor would divide by zero gives 0.
double CalcScalar(const TVarTuple& aLocation, const TVarTuple& aStart, const TVarTuple& aPeak,
                  const TVarTuple& aEnd);

// The extrapolating factor of one axis with the range aMinValue, aDefaultValue,
// aMaxValue (user units; only whether the default sits at an end matters) at
// the normalised value v of the region (s, p, e). A degenerate region whose
// factor would divide by zero gives 0.
double AxisScalarExtrapolated(double aMinValue, double aDefaultValue, double aMaxValue, double v, double s,
                              double p, double e);

class TVariationRegion : public TObjectEx {
public:
  TVariationRegion() = default;
  // Copies the three tuples and keeps the axes (not owned; may be null).
  TVariationRegion(const TVarTuple& aStartTuple, const TVarTuple& aPeakTuple, const TVarTuple& aEndTuple,
                   const TVariationAxes* aVariationAxes = nullptr);
  TVariationRegion(const TVariationRegion&) = delete;
  TVariationRegion& operator=(const TVariationRegion&) = delete;

  // The axes reference and copies of the three tuples.
  void Assign(const TVariationRegion& aSource);

  // The region's scalar at aVarTuple: with aAllowExtrapolation and axes the
  // extrapolating scalar, else the standard one (CalcScalar). Regions read
  // from fonts carry no axes and never extrapolate.
  double CalcAxisScalar(const TVarTuple& aVarTuple, bool aAllowExtrapolation) const;
  // The product of AxisScalarExtrapolated over the axes in use, each at its
  // location index. Raises EListError when a tuple is too short for one.
  double CalcAxisScalarExtrapolated(const TVarTuple& aVarTuple) const;
  // Start, peak and end each equal (TVarTuple::Equals).
  bool EqualsEx(const TVariationRegion& aOther) const;
  // Of start and end, the one nearer the default location is aTupleClose
  // and the other aTupleFar; at equal distance the end is close. Always true.
  bool GetExtremeTuples(const TVarTuple*& aTupleFar, const TVarTuple*& aTupleClose) const;
  // Same number of axes, and on every axis but aIgnoreIndex this region's
  // start is not above aOther's start and its end not below aOther's end
  // (each by more than 1e-7).
  bool HoldsRegion(const TVariationRegion& aOther, int aIgnoreIndex) const;

  TVarTuple& StartTuple() { return fStartTuple; }
  TVarTuple& PeakTuple() { return fPeakTuple; }
  TVarTuple& EndTuple() { return fEndTuple; }
  const TVarTuple& StartTuple() const { return fStartTuple; }
  const TVarTuple& PeakTuple() const { return fPeakTuple; }
  const TVarTuple& EndTuple() const { return fEndTuple; }
  const TVariationAxes* VariationAxes() const { return fVariationAxes; }
  void SetVariationAxes(const TVariationAxes* aValue) { fVariationAxes = aValue; }

protected:
  const TVariationAxes* fVariationAxes = nullptr;
  TVarTuple fStartTuple;
  TVarTuple fPeakTuple;
  TVarTuple fEndTuple;
};

}  // namespace vc
