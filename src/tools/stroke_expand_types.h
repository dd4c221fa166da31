#pragma once
// Small helpers shared by the stroke expansion units: the line intersection
// the joins and quadratic fits use, the curve kind of a contour (it chooses
// the arc form of round caps) and the cap kind of a stored ordinal. The
// stroke record itself (TStrokeAttrs, TCapKind) belongs to the outline
// elements that carry it.

#include <cstdint>

#include "outline/outline_element.h"
#include "tools/merge/qm_merge_model.h"

namespace vc {

// The intersection of the infinite line through aA along aD1 with the line
// through aB along aD2. False, leaving aX untouched, when the directions'
// cross product is below 1e-12 in magnitude (parallel lines).
bool StrokeLineIntersection(const merge::TMergePoint& aA, const merge::TMergePoint& aD1, const merge::TMergePoint& aB,
                            const merge::TMergePoint& aD2, merge::TMergePoint& aX);

// 2 when any segment of aContour is cubic, else 1 when any is quadratic,
// else 0 (also for a null contour).
int32_t StrokeContourCurveKind(const merge::TContour* aContour);

// The cap kind of ordinal 1 to 4; every other value gives ckButt.
TCapKind IntToCapKind(int32_t aValue);

}  // namespace vc
