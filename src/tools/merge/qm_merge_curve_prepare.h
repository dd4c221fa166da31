#pragma once
// Cutting curves at their crossings before the boolean operation. The
// operation sees flattened polygons only; a result that turns at a crossing
// in the middle of a curve can keep that curve only if the curve was cut
// there. SplitCurves finds the crossings on the flattened chords (a sort and
// sweep on X) and cuts every segment at the parameters of its crossings;
// each piece records its input segment and the parameter range it covers.

#include <cstdint>
#include <vector>

#include "tools/merge/qm_merge_model.h"

namespace vc::merge {

struct TCurvePrepareOptions {
  double FlattenTolerance = 0.25;      // flattening that makes the chords
  double ParamTolerance = 1e-6;        // parameters this close are one; this close to 0/1 is an end
  double IntersectionTolerance = 1e-5; // parallel test and overshoot of chord parameters
  bool CurvePairsOnly = true;          // test only chord pairs with a curve on one side
  static TCurvePrepareOptions Default() { return {}; }
};

// One flattened chord of one segment.
struct TPieceRef {
  int32_t ContourIndex = 0;
  int32_t SegmentIndex = 0;
  int32_t PieceIndex = 0;
  TSegmentKind SegmentKind = TSegmentKind::skLine;
  TMergePoint A, B;
  double T0 = 0, T1 = 0;
  TMergeRect Bounds() const { return TMergeRect::FromPoints(A, B); }
  bool CurveInvolved() const { return SegmentKind != TSegmentKind::skLine; }
};

// Split parameters: [contour][segment] -> parameters (each list starts with 0 and 1).
using TSplitParameters = std::vector<std::vector<std::vector<double>>>;

class TCurvePrepare {
public:
  TCurvePrepare() = delete;
  // One new contour per input contour, same order, Id and Closed, each
  // segment cut at its crossings. The input is not changed.
  static TContourList SplitCurves(const TContourRefs& aContours, const TCurvePrepareOptions& aOptions);
  // Adds the crossing parameters to aSplits (laid out as the contours).
  static void CollectCurveSplitParameters(const TContourRefs& aContours, const TCurvePrepareOptions& aOptions,
                                          TSplitParameters& aSplits);
  // The contour with segment j cut at aParameterLists[j] (sorted here); every
  // piece gets OriginalSegmentIndex j and its parameter range.
  static std::unique_ptr<TContour> BuildContourWithSplits(const TContour& aContour,
                                                          std::vector<std::vector<double>>& aParameterLists);
};

// Intersection of chords P-Q and R-S: false for parallel chords (cross
// product within aTolerance of 0) or parameters beyond [-tol, 1 + tol];
// otherwise the clamped parameters and the point on P-Q.
bool MergeSegmentIntersect(const TMergePoint& aP, const TMergePoint& aQ, const TMergePoint& aR,
                           const TMergePoint& aS, double aTolerance, double& aSParam, double& aTParam,
                           TMergePoint& aPoint);
bool IsNearSegmentEnd(double aT, double aTolerance);
// Appends aT unless an element equals it within aTolerance.
void AddUniqueParameter(std::vector<double>& aList, double aT, double aTolerance);
inline double MergeCross(const TMergePoint& aU, const TMergePoint& aV) { return aU.X * aV.Y - aU.Y * aV.X; }

}  // namespace vc::merge
