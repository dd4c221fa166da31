#pragma once
// The stroke envelope: the outline of the area a pen covers along one
// contour of the merge's curve model. Every segment is offset to both sides
// (stroke_expand_elber_cohen.h for curves), consecutive pieces are joined at
// corners, an open contour is closed with its caps and a closed one gives a
// ring of two contours (or, with Fill, the outer side alone). The result may
// overlap itself; the stroke pipeline removes the overlaps with the merge
// unless the thread keeps them.
//
// Corners. On the side a corner turns away from, the pieces meet in a miter
// (the offset lines' intersection) while it lies within MiterLimit pen
// half-widths of the piece end, else in a bevel. On the side the corner
// turns towards, the join runs through the corner point of the path itself:
// the offset pieces there overlap, and joining them through the corner keeps
// the overlap inside the stroke whichever way a curved piece winds, so the
// raw envelope has no hole there and the merge no sliver.
//
// While a split schedule is current (compatible expansion of masters) every
// join is two lines, also where its ends coincide, and a cubic round cap is
// two arcs: the point structure then does not depend on angles that differ
// between masters.

#include <cstdint>
#include <memory>
#include <vector>

#include "outline/outline_element.h"
#include "tools/merge/qm_merge_model.h"

namespace vc {

// One cap: the segments from EntryUpper (on the upper side) to ExitLower (on
// the lower side). Where a cap moves these points off the sides' ends, the
// sides are trimmed to them.
struct TCapResult {
  merge::TMergePoint EntryUpper;
  merge::TMergePoint ExitLower;
  std::vector<merge::TCurveSegment> Segments;
};

// A place at an arc length along a run of segments; Tangent has unit length,
// (1, 0) where it is undefined.
struct TArcPosition {
  int32_t SegmentIndex = 0;
  double T = 0;
  merge::TMergePoint Point;
  merge::TMergePoint Tangent{1, 0};
};

// The attributes must be resolved: Height and MiterLimit positive (the
// expander replaces unset values by Width and 4).
// A list of closed contours (open input: one contour or none).
merge::TContourList BuildStrokeEnvelope(const merge::TContour& aContour, const TStrokeAttrs& aAttrs);
// One closed contour with Id 0, or null when the sides give no pieces.
std::unique_ptr<merge::TContour> BuildOpenStrokeEnvelope(const merge::TContour& aContour, const TStrokeAttrs& aAttrs);
// Without Fill the left side (Id 0) and the right side reversed (Id 1); with
// Fill the side of larger control-point box alone (Id 0, ties the left).
merge::TContourList BuildClosedStrokeEnvelope(const merge::TContour& aContour, const TStrokeAttrs& aAttrs);
// The offset pieces of one side (+1 left, -1 right) with the joins between
// them, and for a closed contour the closing join at the end.
std::vector<merge::TCurveSegment> OffsetContourSide(const merge::TContour& aContour, int32_t aSide,
                                                    const TStrokeAttrs& aAttrs);

// ---- the steps, for tests

// Normalised first (last) direction of a segment, falling back to farther
// control points where nearer ones coincide.
merge::TMergePoint SegmentStartDirection(const merge::TCurveSegment& aSegment);
merge::TMergePoint SegmentEndDirection(const merge::TCurveSegment& aSegment);
// Half the pen's extent along the normal aNormal; PenHalfWidthAlong counts
// the whole pen when it sits on one side (Pos not 0).
double PenHalfWidthAlong(const merge::TMergePoint& aNormal, const TStrokeAttrs& aAttrs);
double PenHalfExtent(const merge::TMergePoint& aNormal, const TStrokeAttrs& aAttrs);
// The cap of aKind from aUpper to aLower; aInward points back into the
// stroke; the sides are the ones aUpper and aLower end (or start, aFromEnd
// false) on.
TCapResult BuildStrokeCap(TCapKind aKind, const merge::TMergePoint& aUpper, const merge::TMergePoint& aLower,
                          const merge::TMergePoint& aInward, const merge::TMergePoint& aNormal,
                          const std::vector<merge::TCurveSegment>& aUpperSide,
                          const std::vector<merge::TCurveSegment>& aLowerSide, bool aFromEnd,
                          const TStrokeAttrs& aAttrs, bool aQuadraticArcs);
// The half circle (or any arc) from aFrom to aTo around their midpoint,
// bulging away from aInward: four quadratic pieces, or cubic pieces cut at
// multiples of 90 degrees (only at the middle while a schedule is current).
std::vector<merge::TCurveSegment> StrokeRoundArcs(const merge::TMergePoint& aFrom, const merge::TMergePoint& aTo,
                                                  const merge::TMergePoint& aInward, bool aQuadratic);
// Four-point Gauss-Legendre length of the segment between two parameters.
double SegmentArcLength(const merge::TCurveSegment& aSegment, double aA, double aB);
double TotalArcLength(const std::vector<merge::TCurveSegment>& aSegments);
// The parameter at arc length aLength from the start (or from the end).
double ParamAtArcLength(const merge::TCurveSegment& aSegment, double aLength, bool aFromEnd);
TArcPosition PositionAtArcLength(const std::vector<merge::TCurveSegment>& aSegments, double aLength, bool aFromEnd);
// The segment cut back (or lengthened, keeping its shape) to end (start) at aPoint.
merge::TCurveSegment TrimSegmentEndTo(const merge::TCurveSegment& aSegment, const merge::TMergePoint& aPoint);
merge::TCurveSegment TrimSegmentStartTo(const merge::TCurveSegment& aSegment, const merge::TMergePoint& aPoint);

}  // namespace vc
