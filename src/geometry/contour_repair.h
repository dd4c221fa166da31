#pragma once
// Repair and simplification of contours: the record of one straight-run
// search and the quadratic joins the outline optimiser asks for.

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/contour_editing.h"

namespace vc {

// Result of one straight-run search over the on-curve points of a contour.
struct TRedundantRun {
  bool Found = false;
  bool Closes = false;  // the run ends on a point equal to its start
  bool Stop = false;    // the stop index was reached, or nothing more to do
  int32_t StartIndex = 0;
  int32_t EndIndex = 0;
  void Init() { Found = Closes = Stop = false; }
};

// Can the quadratic pieces (P0, C1, N) and (N, C2, P4) become one piece
// (P0, M, P4)? The result's Control1 is M and Error the distance of the new
// curve's middle from the old pieces. With aUseTangents a join through the
// crossing of the outer tangents is tried when the direct one fails.
TJoinResult QuadraticJoinTest(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                              const TCoordinatePoint& C2, const TCoordinatePoint& P4, bool aUseTangents);
TJoinResult QuadraticTangentJoin(const TCoordinatePoint& P0, const TCoordinatePoint& C1, const TCoordinatePoint& N,
                                 const TCoordinatePoint& C2, const TCoordinatePoint& P4);

// How far from the line through a straight run a point may lie and still
// count as redundant (beyond the 0.01 every point may deviate).
struct TRedundantAllowances {
  bool AllowOnCurveDiagonals = false;
  bool AllowOffCurveDiagonals = false;
  double TheMaximumRedundantOnCurvePointDistance = 0;
  double TheMaximumRedundantOffCurvePointDistance = 0;
};

// ---- operations on the point list of a contour ------------------------------
// Insertions create points with new and deletions go through the list, so the
// list must own its points (a contour does). TContour's members call them.

// First on-curve index at or after aIndex, cyclically; -1 when none.
int32_t NextOnCurveIndex(const TOutlinePointList& aList, int32_t aIndex);
TRedundantRun FindStraightRun(const TOutlinePointList& aList, int32_t aStart, int32_t aStop,
                              const TRedundantAllowances& aAllow, bool aRounded);
// The better of the exact and the rounded run from aStart.
TRedundantRun ChooseStraightRun(const TOutlinePointList& aList, int32_t aStart, int32_t aStop,
                                const TRedundantAllowances& aAllow);
// Appends the indexes of points on straight runs (possibly more than once);
// true when any exists. Needs three points.
bool FindRedundantPoints(const TOutlinePointList& aList, const TRedundantAllowances& aAllow,
                         std::vector<int32_t>& aRedundant);
// Deletes the redundant points (never the last remaining one).
bool DeleteRedundantPoints(TOutlinePointList& aList, const TRedundantAllowances& aAllow);
// Quadratic lists: appends the index of every off-curve point that equals a
// neighbour after rounding while the other neighbour or it is off-curve.
void CheckDuplicateKnots(const TOutlinePointList& aList, std::vector<int32_t>& aDuplicateKnots);
bool FixDuplicateKnots(TOutlinePointList& aList);
void FixOffOff(TOutlinePointList& aList);
void ForceValidCurve(TOutlinePointList& aList);
void AddOffCurvesBetweenOnCurves(TOutlinePointList& aList);
void AddOnCurvesBetweenOffCurves(TOutlinePointList& aList);
void DeleteVirtualsEx(TOutlinePointList& aList);
void DeleteRedundantOnBetweenOffs(TOutlinePointList& aList);
void RemoveCloseOnOffOn(TOutlinePointList& aList);
// Count > 1 and the first and last points are equal on-curve points.
bool EqualFirstLastOn(const TOutlinePointList& aList);
void DeleteLastPointIfEqualToFirst(TOutlinePointList& aList);

}  // namespace vc
