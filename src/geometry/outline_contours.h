#pragma once
// The ordered, owning list of the contours of one outline: copying,
// transforming, curve-kind conversion, bounding boxes, SVG path text and the
// interpolation-compatibility verdicts against another master.

#include <cstdint>
#include <string>

#include "fontdata/font_data_types.h"
#include "geometry/contour.h"
#include "geometry/intersecting.h"
#include "geometry/point_object_list.h"

namespace vc {

// Removing, replacing or clearing a contour frees it (unless the list was
// made non-owning); an index outside the list raises std::out_of_range.
class TOutlineContours : public TNotifyingList<TContour> {
public:
  TOutlineContours() = default;
  // A list that only refers to contours owned elsewhere.
  explicit TOutlineContours(bool aOwnsObjects) : fOwnsObjects(aOwnsObjects) {}
  ~TOutlineContours() override;

  // ---- copying
  void Assign(const TOutlineContours& aSource);
  void AddContours(const TOutlineContours& aSource);
  // Appends a new contour that Assigns aContour; returns it.
  TContour* AddDuplicateFrom(const TContour& aContour);

  // ---- curve kind and transformation
  void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance);
  bool AllBezierCurves(TBezierCurve aBezierCurve) const;
  void TransMatrix(TCM aTransformationMatrix);
  // The contour clean-up on every contour; true when any contour lost a point.
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance);

  // ---- text
  std::string ToPath(bool aSingleLine, const std::string& aFill) const;

  // ---- interpolation compatibility
  // Against the same outline in another master: the first failing check of
  // contour count, point counts, on-curve pattern, curve kinds and closed flags.
  TInterpolationIssues Compatible(const TOutlineContours& aOther) const;
  // For outlines that passed Compatible (same contour and point counts):
  // marks the contours that need a new start point, the other direction or a
  // swap with another contour (RecommendedStartPoint, RecommendedChangeDirection,
  // RecommendedSwap) and reports the most serious kind. Raises
  // std::invalid_argument for different contour counts.
  TInterpolationIssuesExtended CompatibleExtended(const TOutlineContours& aOther);

  // ---- distances
  // The smallest DistanceBetweenContours from the contour at aIndex to every
  // other contour, negative distances ignored; -1 when there is none.
  double CalculateMinDistanceBetweenContours(int32_t aIndex) const;

  // ---- bounding boxes (the zero rectangle when no contour contributes)
  TDoubleRect CalculateGlyfBoundingBox(int32_t aIndex) const;
  TDoubleRect CalculateVisualBoundingBox(int32_t aIndex) const;
  TDoubleRect VisualBoundingBoxSkewed(int32_t aIndex, const TSkewRecord& aSkewRecord) const;
  TDoubleRect CalculateContourGlyfBoundings() const;
  TDoubleRect CalculateContourOnBoundings() const;
  TDoubleRect CalculateContourVisualBoundings() const;
  // aAngle in radians.
  TDoubleRect CalculateContourRevSlantedBoundings(double aAngle) const;
  // aAngle in degrees (the font's italic angle). With aLeadingInk, also the
  // ink box of the first aLeading contours alone (what
  // CalculateContourVisualBoundings answers for a list of those), from the
  // same measuring of each contour.
  TBoundingRects CalcBoundings(double aAngle, int32_t aLeading = 0, TDoubleRect* aLeadingInk = nullptr) const;
  // First 0 and count 0 take the whole list; a bad range or a range without a
  // contour of more than two points gives false.
  bool VisualBoundingBoxRange(TDoubleRect& aRect, int32_t aFirst, int32_t aCount) const;
  bool VisualBoundingBoxRangeSkewed(TDoubleRect& aRect, int32_t aFirst, int32_t aCount, double aAngle) const;

protected:
  void Notify(TContour* aItem, TCollectionNotification aAction) override;

private:
  // The range rules of VisualBoundingBoxRange: false for a bad range.
  bool ResolveRange(int32_t& aFirst, int32_t& aCount) const;

  bool fOwnsObjects = true;
};

}  // namespace vc
