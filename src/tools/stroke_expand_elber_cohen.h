#pragma once
// Curve offsetting for stroke expansion. The curve parallel to a quadratic
// or cubic segment at the pen's distance is not itself a polynomial curve,
// so it is approximated by pieces of the segment's own degree: the exact
// offset is sampled, a cubic (least squares on the handle lengths) or a
// quadratic (through the end tangents) is fitted, and the piece is split
// where the worst sample lies until every sample is within OffsetTolerance
// or OffsetMaxDepth is reached. Lines are offset by the envelope itself.
//
// While the thread has a current split schedule (stroke_expand_schedule.h)
// the offsetting reports every split to it (collect mode), as a parameter
// of the whole segment, or splits exactly at its forced parameters (forced
// mode) so that every master of a variable font gets the same pieces.
//
// The pen: aSide is +1 for the left of the path direction and -1 for the
// right (y up); aWidth scales the offset's x component and aHeight its y
// component; aPos 0 centres the pen, 1 puts all of it on the left, any other
// value all of it on the right. aSegmentIndex only keys the schedule.

#include <cstdint>
#include <vector>

#include "tools/merge/qm_merge_model.h"

namespace vc {

inline constexpr double OffsetTolerance = 5.0;  // font units
inline constexpr int32_t OffsetMaxDepth = 6;    // at most 64 pieces per segment side
inline constexpr int32_t OffsetSampleCount = 17;

// A point of the exact offset curve at parameter T of the piece being fitted.
struct TOffsetSample {
  double T = 0;
  merge::TMergePoint Point;
};

// The pen arguments every offsetting operation takes.
struct TStrokePen {
  int32_t Side = 1;
  double Width = 0;
  double Height = 0;
  int32_t Pos = 0;
};

class TStrokeElberCohen {
public:
  // Cubic pieces from the segment's start to its end, each joined to the next.
  static std::vector<merge::TCurveSegment> OffsetCubic(const merge::TCurveSegment& aSegment, int32_t aSide,
                                                       double aWidth, double aHeight, int32_t aPos,
                                                       int32_t aSegmentIndex);
  // The same with quadratic pieces.
  static std::vector<merge::TCurveSegment> OffsetQuadratic(const merge::TCurveSegment& aSegment, int32_t aSide,
                                                           double aWidth, double aHeight, int32_t aPos,
                                                           int32_t aSegmentIndex);
};

// ---- the steps, for the envelope and for tests

// The derivative at aT; (1, 0) for no known kind.
merge::TMergePoint SegmentDerivative(const merge::TCurveSegment& aSegment, double aT);
// The unit tangent at aT: the derivative, or the chord when the derivative is
// not longer than 1e-9, or (1, 0) when the chord is not either.
merge::TMergePoint SegmentUnitTangent(const merge::TCurveSegment& aSegment, double aT);
// aV divided by its length; the zero vector when the length is not above 1e-12.
merge::TMergePoint StrokeNormalize(const merge::TMergePoint& aV);
// The offset of a point whose unit tangent is aTangent, for the pen's side and position.
merge::TMergePoint StrokeOffsetVector(const merge::TMergePoint& aTangent, const TStrokePen& aPen);
// The exact offset curve's point at aT.
merge::TMergePoint StrokeOffsetPoint(const merge::TCurveSegment& aSegment, double aT, const TStrokePen& aPen);
// aCount samples (at least 2, an even count one more) at i / (n - 1).
std::vector<TOffsetSample> SampleOffsetCurve(const merge::TCurveSegment& aSegment, int32_t aCount,
                                             const TStrokePen& aPen);
// The direction of travel at the first (aAtEnd false) or last sample,
// estimated from three samples, else the chord, else (1, 0).
merge::TMergePoint SampleEndTangent(const std::vector<TOffsetSample>& aSamples, bool aAtEnd);
// The least-squares cubic through the end samples along the unit tangents
// aT0 (forward at the start) and aT3 (forward at the end).
merge::TCurveSegment FitCubicToSamples(const std::vector<TOffsetSample>& aSamples, const merge::TMergePoint& aT0,
                                       const merge::TMergePoint& aT3);
// The quadratic through the end samples whose control point is where the end
// tangents meet; parallel tangents take the piece's P1 moved by the mean offset.
merge::TCurveSegment QuadraticFromEndTangents(const merge::TCurveSegment& aPiece,
                                              const std::vector<TOffsetSample>& aSamples, const TStrokePen& aPen);
// The largest distance of a sample from aFit and the first sample reaching it.
double MaxSampleDeviation(const merge::TCurveSegment& aFit, const std::vector<TOffsetSample>& aSamples,
                          int32_t& aWorstIndex);
// Where a rejected piece is split: the worst sample's parameter, the middle
// when the mirrored sample deviates by more than 0.9 of the worst, and the
// middle again for a parameter below 0.1 or above 0.9.
double AdaptiveSplitParameter(const merge::TCurveSegment& aFit, const std::vector<TOffsetSample>& aSamples,
                              int32_t aWorstIndex, double aWorstDeviation);

}  // namespace vc
