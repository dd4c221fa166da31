#pragma once
// Conversion between glyph outline contours and merge contours. Quadratic
// contours are mirrored in Y on the way in and back on the way out (so the
// merge's counter-clockwise outer results come back clockwise); the implied
// on-curve points inserted between two off-curve points are remembered by
// position, so that those which survive the merge become implied again.
// Cubic contours are taken as they are.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "fontdata/font_data_types.h"
#include "geometry/outline_contours.h"
#include "tools/merge/qm_merge_model.h"

namespace vc {
class TOutlineElements;
}

namespace vc::merge {

// One entry of a quadratic contour's point sequence after implied on-curve
// points were inserted (Virtual marks those).
struct TExpandedPoint {
  TMergePoint Coord;
  bool OnCurve = false;
  bool Virtual = false;
};

// The implied on-curve points of one run, as "round(2x):round(2y)" in glyph
// coordinates (halves to even).
using TImpliedPointSet = std::unordered_set<std::string>;
std::string ImpliedPointKey(double aX, double aY);

// Null for fewer than two points or no segment.
std::unique_ptr<TContour> QuadraticContourToMerge(const vc::TContour& aContour, int32_t aId,
                                                  TImpliedPointSet* aImpliedPoints);
// True when aContour has an on-curve point and every run of off-curve points
// between on-curve points (taken cyclically) has length 0 or 2.
bool CubicRunsArePairs(const vc::TContour& aContour);
// A contour whose off-curve runs are not pairs is read from a copy repaired
// by ForceValidCurve.
std::unique_ptr<TContour> CubicContourToMerge(const vc::TContour& aContour, int32_t aId);
// Contour k becomes Id aIdBase + k; contours that give nothing are left out.
TContourList OutlineContoursToMerge(const TOutlineContours& aContours, int32_t aIdBase,
                                    TImpliedPointSet* aImpliedPoints, TBezierCurve aCurveKind);
// A closed outline contour of aCurveKind; implied points of the set come back implied.
std::unique_ptr<vc::TContour> MergeContourToOutline(const TContour& aMergeContour, TBezierCurve aCurveKind,
                                                    const TImpliedPointSet* aImpliedPoints);
// Owning; contours without points are left out.
std::unique_ptr<TOutlineContours> MergeContoursToOutline(const TContourList& aMergeContours, TBezierCurve aCurveKind,
                                                         const TImpliedPointSet* aImpliedPoints);

// The closed path contours of the elements whose membership in aSelected
// equals aWantSelected, in element order (the elements' own contours).
void CollectClosedPathContours(const vc::TOutlineElements& aElements, const std::vector<bool>& aSelected,
                               bool aWantSelected, TOutlineContours& aTarget);
void FilterContoursByCurveKind(const TOutlineContours& aContours, TBezierCurve aCurveKind, TOutlineContours& aTarget);

}  // namespace vc::merge
