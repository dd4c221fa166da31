/*
 * Implements a list that frees its contours as they leave it, and answers questions about the
 * whole outline by asking each contour and combining the answers. Ownership hangs on Notify:
 * additions, removals and clearing in the base list report there, and a removal is what deletes.
 * Box queries pass through TBoxUnion, with a minimum point count deciding which contours take
 * part. The two compatibility checks pair contours by index, so equal contour counts come first.
 * CompatibleExtended also writes its recommendations into this list's contours, while the other
 * outline is only read.
 */
#include "geometry/outline_contours.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "geometry/intersecting.h"

namespace vc {

namespace {

// Unites boxes while remembering whether any was added (the zero rectangle otherwise).
class TBoxUnion {
public:
  void Add(const TDoubleRect& aBox) {
    // The first box is taken as it is. Merging it with the initial zero rectangle would stretch
    // the union to the origin: a box from 100 to 200 would come out as 0 to 200.
    fBox = fAny ? TIntersecting::MergeBoundingBoxes(fBox, aBox) : aBox;
    fAny = true;
  }
  bool Any() const { return fAny; }
  const TDoubleRect& Box() const { return fBox; }

private:
  TDoubleRect fBox{};
  bool fAny = false;
};

}  // namespace

// Clear has to run while this class's Notify and fOwnsObjects still exist; in the base destructor
// the call would no longer arrive here.
TOutlineContours::~TOutlineContours() { Clear(); }

void TOutlineContours::Notify(TContour* aItem, TCollectionNotification aAction) {
  TNotifyingList<TContour>::Notify(aItem, aAction);
  // Only cnRemoved frees. A contour taken out with Extract arrives as cnExtracted and stays alive
  // for the caller.
  if (aAction == TCollectionNotification::cnRemoved && fOwnsObjects) delete aItem;
}

// ---- copying

void TOutlineContours::Assign(const TOutlineContours& aSource) {
  // Without this test, Clear would free the very contours about to be copied.
  if (&aSource == this) return;
  Clear();
  AddContours(aSource);
}

void TOutlineContours::AddContours(const TOutlineContours& aSource) {
  // Counted first, so appending a list to itself doubles it once.
  const int32_t n = aSource.Count();
  // The source is read by index in each round because appending to the same list may move its
  // address array; the contours themselves stay where they are.
  for (int32_t i = 0; i < n; ++i) AddDuplicateFrom(*aSource.Items(i));
}

TContour* TOutlineContours::AddDuplicateFrom(const TContour& aContour) {
  // Held by the smart pointer until Assign has finished, so an exception there does not leak the
  // copy.
  auto copy = std::make_unique<TContour>(aContour.BezierCurve());
  copy->Assign(aContour);
  TContour* raw = copy.release();
  Add(raw);
  return raw;
}

// ---- curve kind and transformation

void TOutlineContours::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance) {
  for (TContour* c : *this)
    if (c->BezierCurve() != aBezierCurve) c->SetBezierCurve(aBezierCurve, aTolerance);
}

bool TOutlineContours::AllBezierCurves(TBezierCurve aBezierCurve) const {
  for (const TContour* c : *this)
    if (c->BezierCurve() != aBezierCurve) return false;
  // An empty outline counts as being of either kind.
  return true;
}

void TOutlineContours::TransMatrix(TCM aTransformationMatrix) {
  for (TContour* c : *this) c->TransMatrix(aTransformationMatrix);
}

bool TOutlineContours::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                             double TheMaximumRedundantOnCurvePointDistance,
                                             double TheMaximumRedundantOffCurvePointDistance) {
  bool removed = false;
  for (TContour* c : *this) {
    // The clean-up is judged by the point count alone, so a contour that keeps its count does not
    // set the result.
    const int32_t before = c->Count();
    c->RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals, TheMaximumRedundantOnCurvePointDistance,
                             TheMaximumRedundantOffCurvePointDistance);
    if (c->Count() < before) removed = true;
  }
  return removed;
}

// ---- text

std::string TOutlineContours::ToPath(bool aSingleLine, const std::string& aFill) const {
  std::string data;
  for (const TContour* c : *this) {
    const std::string part = c->ToPath(aSingleLine);
    if (part.empty()) continue;
    // The separator goes in only between non-empty parts, so contours without path text leave no
    // stray spaces.
    if (!data.empty()) data += ' ';
    data += part;
  }
  std::string result = "<path d=\"" + data + "\" ";
  // Inserted verbatim, so aFill must already be complete attribute text, not a bare colour. With
  // no data and no fill the result is <path d="" />.
  if (!aFill.empty()) result += aFill;
  result += "/>";
  return result;
}

// ---- interpolation compatibility

TInterpolationIssues TOutlineContours::Compatible(const TOutlineContours& aOther) const {
  using I = TLayerCompatibilityIssue;
  const int32_t n = Count();
  if (n != aOther.Count()) return {I::lciOutlines};
  // Each check runs over all contours before the next begins, so a point count mismatch in the
  // last contour is reported ahead of a node mismatch in the first. CompatibleNodes thus sees only
  // pairs of equal length.
  for (int32_t i = 0; i < n; ++i)
    if (Items(i)->Count() != aOther.Items(i)->Count()) return {I::lciOutlines, I::lciOutlineContourMismatch};
  for (int32_t i = 0; i < n; ++i)
    if (!Items(i)->CompatibleNodes(*aOther.Items(i))) return {I::lciOutlineNodeType};
  for (int32_t i = 0; i < n; ++i)
    if (!Items(i)->CompatibleFlavour(*aOther.Items(i))) return {I::lciOutlines, I::lciOutlineContourFlavour};
  for (int32_t i = 0; i < n; ++i)
    if (Items(i)->Closed() != aOther.Items(i)->Closed()) return {I::lciOutlines};
  return {};
}

TInterpolationIssuesExtended TOutlineContours::CompatibleExtended(const TOutlineContours& aOther) {
  using E = TLayerCompatibilityIssueExtended;
  const int32_t n = Count();
  if (aOther.Count() != n)
    throw std::invalid_argument("extended compatibility needs outlines with the same number of contours");
  bool swapIssue = false, directionIssue = false, startIssue = false;
  for (int32_t i = 0; i < n; ++i) {
    TContour& ci = *Items(i);
    const TContour& oi = *aOther.Items(i);
    // Marks from an earlier comparison are cleared first, since the code below only ever sets
    // them.
    ci.RecommendedStartPoint = 0;
    ci.RecommendedChangeDirection = false;
    ci.RecommendedSwap = false;
    const TComparedContours rii = ci.CompareEx(oi);
    if (rii.Valid) {
      if (!rii.SameDirection) {
        ci.RecommendedChangeDirection = true;
        directionIssue = true;
      }
      if (rii.StartIndex != 0) {
        ci.RecommendedStartPoint = rii.StartIndex;
        startIssue = true;
      }
    }
    for (int32_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const TContour& cj = *Items(j);
      const TContour& oj = *aOther.Items(j);
      const TComparedContours rij = ci.CompareEx(oj);
      if (!rij.Valid || !rii.Valid) continue;
      const TComparedContours rji = cj.CompareEx(oi);
      const TComparedContours rjj = cj.CompareEx(oj);
      if (!rji.Valid || !rjj.Valid) {
        ci.RecommendedSwap = true;
        swapIssue = true;
        continue;
      }
      if (!(2 * (rii.Score + rjj.Score) > rij.Score + rji.Score)) continue;
      // One reference point per outline, midway between the centres of the two contours under
      // test; all four distances are measured with the same two points.
      const TCoordinatePoint m1 = MidPoint(ci.CalcCenter(), cj.CalcCenter());
      const TCoordinatePoint m2 = MidPoint(oi.CalcCenter(), oj.CalcCenter());
      const double dii = TContour::ComparedContoursDistance(rii, ci, oi, m1, m2);
      const double djj = TContour::ComparedContoursDistance(rjj, cj, oj, m1, m2);
      const double dij = TContour::ComparedContoursDistance(rij, ci, oj, m1, m2);
      const double dji = TContour::ComparedContoursDistance(rji, cj, oi, m1, m2);
      const double mean = (dij + dji) / 2;
      // Both present pairings must be worse than the average crossed one. With crossed distances
      // 10 and 20 the mean is 15: 16 and 18 recommend a swap, 16 and 14 do not. Only contour i is
      // marked; j is judged on its own turn, where its marks are reset anyway.
      if (dii > mean && djj > mean) {
        ci.RecommendedSwap = true;
        swapIssue = true;
      }
    }
  }
  // Only the gravest kind is returned, but the marks for the other kinds remain on the contours.
  if (swapIssue) return {E::lciOutlineContourSwapped};
  if (directionIssue) return {E::lciOutlineContourDirection};
  if (startIssue) return {E::lciOutlineContourStart};
  return {};
}

// ---- distances

double TOutlineContours::CalculateMinDistanceBetweenContours(int32_t aIndex) const {
  const TContour& contour = *Items(aIndex);
  double best = -1;
  for (int32_t i = 0; i < Count(); ++i) {
    if (i == aIndex) continue;
    const double d = contour.DistanceBetweenContours(*Items(i));
    // Skipping negatives keeps -1 free to mean that nothing was found yet. Distances -1, 7 and 3
    // give 3.
    if (d < 0) continue;
    if (best < 0 || d < best) best = d;
  }
  return best;
}

// ---- bounding boxes

TDoubleRect TOutlineContours::CalculateGlyfBoundingBox(int32_t aIndex) const {
  return Items(aIndex)->CalculateFullBoundingBox();
}

TDoubleRect TOutlineContours::CalculateVisualBoundingBox(int32_t aIndex) const {
  return Items(aIndex)->CalculateVisualBoundingBox();
}

TDoubleRect TOutlineContours::VisualBoundingBoxSkewed(int32_t aIndex, const TSkewRecord& aSkewRecord) const {
  return Items(aIndex)->VisualBoundingBoxSkewed(aSkewRecord);
}

TDoubleRect TOutlineContours::CalculateContourGlyfBoundings() const {
  TBoxUnion u;
  // One point is enough here, while the ink box needs two and the skewed box three.
  for (const TContour* c : *this)
    if (c->Count() > 0) u.Add(c->CalculateFullBoundingBox());
  return u.Box();
}

TDoubleRect TOutlineContours::CalculateContourOnBoundings() const {
  TBoxUnion u;
  for (const TContour* c : *this)
    if (c->Count() > 0) u.Add(c->CalculateBoundingBoxOn());
  return u.Box();
}

namespace {

// The ink box of every contour of aContours and, in aLeadingInk, of the
// first aLeading of them; each contour is measured once.
TDoubleRect ContourVisualBoundings(const TOutlineContours& aContours, int32_t aLeading, TDoubleRect* aLeadingInk) {
  TBoxUnion u, leading;
  int32_t index = 0;
  for (const TContour* c : aContours) {
    if (c->Count() > 1) {
      const TDoubleRect box = c->CalculateVisualBoundingBox();
      u.Add(box);
      if (index < aLeading) leading.Add(box);
    }
    // Counts skipped contours too, so aLeading is a position in the list. With aLeading 2 and a
    // one-point second contour, only the first contributes; the third does not move up.
    ++index;
  }
  if (aLeadingInk) *aLeadingInk = leading.Box();
  return u.Box();
}

}  // namespace

TDoubleRect TOutlineContours::CalculateContourVisualBoundings() const {
  return ContourVisualBoundings(*this, 0, nullptr);
}

TDoubleRect TOutlineContours::CalculateContourRevSlantedBoundings(double aAngle) const {
  TSkewRecord skew;
  // The skew pivots on the origin, unlike VisualBoundingBoxRangeSkewed, which pivots on the centre
  // of the range.
  skew.PerformPoint = {0, 0};
  skew.AngleX = aAngle;
  skew.AngleY = 0;
  TBoxUnion u;
  for (const TContour* c : *this)
    if (c->Count() > 2) u.Add(c->VisualBoundingBoxSkewed(skew));
  return u.Box();
}

TBoundingRects TOutlineContours::CalcBoundings(double aAngle, int32_t aLeading, TDoubleRect* aLeadingInk) const {
  TBoundingRects r;
  r.BoundingBoxPoint = CalculateContourGlyfBoundings();
  r.BoundingBoxInk = ContourVisualBoundings(*this, aLeading, aLeadingInk);
  r.BoundingBoxOn = CalculateContourOnBoundings();
  // A practically upright angle reuses the ink box, which must therefore be filled in before this
  // step. Otherwise degrees become radians: 12 gives about 0.209.
  r.BoundingBoxRevSlanted = std::abs(aAngle) <= 1e-4 ? r.BoundingBoxInk
                                                      : CalculateContourRevSlantedBoundings(aAngle * std::numbers::pi / 180);
  return r;
}

bool TOutlineContours::ResolveRange(int32_t& aFirst, int32_t& aCount) const {
  // Only the exact pair 0, 0 is expanded. In a list of five it becomes 0, 5, while 2, 0 is
  // refused, and so is 0, 0 on an empty list.
  if (aFirst == 0 && aCount == 0) aCount = Count();
  if (aFirst < 0 || aCount <= 0) return false;
  // Added in 64 bits so that a huge first index cannot overflow; passing also means the callers'
  // 32-bit loop bounds fit.
  return static_cast<int64_t>(aFirst) + aCount <= Count();
}

bool TOutlineContours::VisualBoundingBoxRange(TDoubleRect& aRect, int32_t aFirst, int32_t aCount) const {
  if (!ResolveRange(aFirst, aCount)) return false;
  TBoxUnion u;
  for (int32_t i = aFirst; i < aFirst + aCount; ++i)
    if (Items(i)->Count() > 2) u.Add(Items(i)->CalculateVisualBoundingBox());
  // On failure aRect keeps whatever the caller had in it.
  if (!u.Any()) return false;
  aRect = u.Box();
  return true;
}

bool TOutlineContours::VisualBoundingBoxRangeSkewed(TDoubleRect& aRect, int32_t aFirst, int32_t aCount,
                                                    double aAngle) const {
  TDoubleRect plain;
  if (!VisualBoundingBoxRange(plain, aFirst, aCount)) return false;
  if (aAngle == 0) {
    aRect = plain;
    return true;
  }
  // The call above expanded its own copies of the range. Without resolving again, 0, 0 would loop
  // over nothing and give false.
  if (!ResolveRange(aFirst, aCount)) return false;
  TSkewRecord skew;
  // All contours share this one pivot, so they keep their places relative to each other. The angle
  // is passed on unconverted, hence in radians.
  skew.PerformPoint = plain.CenterPoint();
  skew.AngleX = aAngle;
  skew.AngleY = 0;
  TBoxUnion u;
  for (int32_t i = aFirst; i < aFirst + aCount; ++i)
    if (Items(i)->Count() > 2) u.Add(Items(i)->VisualBoundingBoxSkewed(skew));
  if (!u.Any()) return false;
  aRect = u.Box();
  return true;
}

}  // namespace vc
