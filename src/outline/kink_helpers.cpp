/*
 * Measures how far a node bends when two master contours are interpolated, and orders two layers
 * by their distance to the default. One structural test comes first in both the angle measure and
 * the kink test, so the later steps can dereference neighbouring points without checks. Both then
 * sample the same three factors, keep the largest turn and compare in degrees. No contour is
 * changed and no state is kept between calls.
 */
#include "outline/kink_helpers.h"

#include <algorithm>
#include <limits>

#include "geometry/contour.h"
#include "outline/glyph_layer_new.h"
#include "variation/base_layer.h"

namespace vc {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// The ends 0 and 1 are left out because interpolation there gives back the two masters' own
// shapes.
constexpr double kFactors[] = {0.25, 0.5, 0.75};

TCoordinatePoint Lerp(const TCoordinatePoint& a, const TCoordinatePoint& b, double t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

const TVarTuple* TupleOf(const TGlyphLayerNew* aLayer) {
  TBaseLayer* base = aLayer ? aLayer->GetBaseLayer() : nullptr;
  return base ? base->GetTuple() : nullptr;
}

// The structural conditions shared by the angle and the kink test.
bool KinkComparable(const TContour* a, const TContour* b, int32_t k) {
  if (!a || !b || a->Count() != b->Count() || a->Count() <= 2) return false;
  // The equal counts checked above make this single range test enough for both contours.
  if (k < 0 || k >= a->Count()) return false;
  if (a->KinkIsEndpoint(k) || b->KinkIsEndpoint(k)) return false;
  if (!a->CompatibleNodes(*b) || !a->CompatibleFlavour(*b)) return false;
  if (a->KinkHasCollapsedImmediateArm(k) || b->KinkHasCollapsedImmediateArm(k)) return false;
  return a->PointBefore(k) && a->PointAfter(k) && b->PointBefore(k) && b->PointAfter(k);
}

double OwnTurnAngle(const TContour& c, int32_t k) {
  return KinkTurnAngle(c.PointBefore(k)->Coordinate, c.Items(k)->Coordinate, c.PointAfter(k)->Coordinate) *
         kDegreesPerRadian;
}

}  // namespace

void SelectKinkLayerPair(TGlyphLayerMaster* aLayer1, TGlyphLayerMaster* aLayer2, TGlyphLayerNew* aDefault,
                         TGlyphLayerMaster*& aNear, TGlyphLayerMaster*& aFar) {
  aNear = aLayer1;
  aFar = aLayer2;
  if (!aDefault || aDefault == aLayer1) return;
  if (aDefault == aLayer2) {
    aNear = aLayer2;
    aFar = aLayer1;
    return;
  }
  const TVarTuple* t1 = TupleOf(aLayer1);
  const TVarTuple* t2 = TupleOf(aLayer2);
  const TVarTuple* d = TupleOf(aDefault);
  if (!t1 || !t2 || !d || t1->Count() > d->Count() || t2->Count() > d->Count()) return;
  // With distances 0.5 and 0.2 the second layer becomes the near one. The comparison is strict, so
  // equal distances keep the order set at the top.
  if (t1->Distance(*d) > t2->Distance(*d)) {
    aNear = aLayer2;
    aFar = aLayer1;
  }
}

// Nothing is checked here: both neighbours must exist at aIndex in both contours, which
// KinkComparable establishes for the callers in this namespace.
double InterpolatedKinkTurnAngle(const TContour& aFirst, const TContour& aSecond, int32_t aIndex, double aFactor) {
  const TCoordinatePoint p = Lerp(aFirst.PointBefore(aIndex)->Coordinate, aSecond.PointBefore(aIndex)->Coordinate, aFactor);
  const TCoordinatePoint n = Lerp(aFirst.Items(aIndex)->Coordinate, aSecond.Items(aIndex)->Coordinate, aFactor);
  const TCoordinatePoint q = Lerp(aFirst.PointAfter(aIndex)->Coordinate, aSecond.PointAfter(aIndex)->Coordinate, aFactor);
  return KinkTurnAngle(p, n, q) * kDegreesPerRadian;
}

double MaxInterpolatedKinkAngle(const TContour* aFirst, const TContour* aSecond, int32_t aIndex) {
  if (!KinkComparable(aFirst, aSecond, aIndex)) return 0;
  double worst = 0;
  for (double t : kFactors) worst = std::max(worst, InterpolatedKinkTurnAngle(*aFirst, *aSecond, aIndex, t));
  return worst;
}

bool ContoursHaveInterpolationKink(const TContour* aFirst, const TContour* aSecond, int32_t aIndex) {
  if (!KinkComparable(aFirst, aSecond, aIndex)) return false;
  const TPointInfo n1 = aFirst->GetPointInfo(aIndex);
  const TPointInfo n2 = aSecond->GetPointInfo(aIndex);
  if (!n1.OnCurve || !n1.IsSmooth || !n2.OnCurve || !n2.IsSmooth) return false;
  if (aFirst->PointBefore(aIndex)->OnCurve != aSecond->PointBefore(aIndex)->OnCurve) return false;
  if (aFirst->PointAfter(aIndex)->OnCurve != aSecond->PointAfter(aIndex)->OnCurve) return false;
  const double own = std::max(OwnTurnAngle(*aFirst, aIndex), OwnTurnAngle(*aSecond, aIndex));
  double worst = 0;
  for (double t : kFactors) worst = std::max(worst, InterpolatedKinkTurnAngle(*aFirst, *aSecond, aIndex, t));
  // The larger own turn sets the bar. Own turns of 1 and 4 degrees require 7, so an interpolated
  // 6.5 is no kink although it passes the first limit.
  return worst >= 6 && worst >= own + 3;
}

double KinkSeverityRatio(double aRatio1, double aRatio2) {
  const double lo = std::min(aRatio1, aRatio2);
  // Keeps the division away from zero. Ratios 0.5 and 2 give 4.
  if (lo <= 1e-6) return std::numeric_limits<double>::max();
  return std::max(aRatio1, aRatio2) / lo;
}

}  // namespace vc
