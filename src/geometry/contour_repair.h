#pragma once
// Repair and simplification of contours: the record of one straight-run
// search and the quadratic joins the outline optimiser asks for.

#include <cstdint>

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

}  // namespace vc
