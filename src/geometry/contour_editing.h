#pragma once
// Point editing of contours: the options of a selected-point transform, the
// handle geometry that keeps nodes smooth, and the curve joins that let a
// deleted node's neighbours follow the old shape.

#include <cstdint>

#include "fontdata/font_data_types.h"
#include "geometry/intersecting.h"
#include "geometry/point_object_list.h"
#include "geometry/true_type_point.h"

namespace vc {

// A contour seen as its cyclic point list; every contour is one.
using TOutlinePointList = TPointObjectList<TTrueTypePoint>;

// Options of a selected-point transform (a set of them is TPointActions).
enum class TPointAction : uint8_t {
  paKeepG1,
  paKeepC1,
  paKeepOnInLine,
  paMoveForceG1,
  paMoveForceC1,
  paSetForceG1,
  paForceAlign,
  paSetForceHarmonize,
  paSetForceRound,
  paSet,
  paSetPosX,
  paSetPosY,
  paSetOnCurve,
  paSetOffCurve,
  paJoin,
};
using TPointActions = TSet<TPointAction>;

// Result of a curve join: the control points of the piece that replaces two.
struct TJoinResult {
  bool Found = false;
  double Error = 0;
  TCoordinatePoint Control1{};
  TCoordinatePoint Control2{};
};

// The mirror of B through N: 2N - B.
TCoordinatePoint ReflectPoint(const TCoordinatePoint& N, const TCoordinatePoint& B);
// The point on the far side of N from B, on the line B-N, at A's distance
// from N; A itself when |AN| or |NB| is at most 0.5.
TCoordinatePoint G1Position(const TCoordinatePoint& A, const TCoordinatePoint& N, const TCoordinatePoint& B);
// 2 when A mirrors B through N (C1), 1 when A lies on the line B-N beyond N
// (G1), else 0; the tolerance is |AN| / 40 per axis.
int32_t SmoothnessClass(const TCoordinatePoint& A, const TCoordinatePoint& N, const TCoordinatePoint& B);
// Foot of the perpendicular from P onto the line through A and B; P itself
// when A and B coincide.
TCoordinatePoint ProjectOntoLine(const TCoordinatePoint& P, const TCoordinatePoint& A, const TCoordinatePoint& B);

// The one control point that replaces the node P2 and the controls P1, P3 of
// the quadratic pieces (P0, P1, P2) and (P2, P3, P4). False when P2 coincides
// with P1 or P3.
bool QuadraticJoinControl(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                          const TCoordinatePoint& P3, const TCoordinatePoint& P4, TCoordinatePoint& aControl);

// Searches one cubic (P0, C1, C2, P6) for the cubics (P0, P1, P2, P3) and
// (P3, P4, P5, P6); found when its largest deviation is below aTolerance.
TJoinResult GetJoinBezierCubic(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                               const TCoordinatePoint& P3, const TCoordinatePoint& P4, const TCoordinatePoint& P5,
                               const TCoordinatePoint& P6, bool aAllowExtremes, double aTolerance);

// ---- operations on the point list of a contour ------------------------------
// A contour is its cyclic point list; these routines insert points created
// with new and delete points through the list, so the list must own its
// points (a contour does). TContour's editing members call them.

// Second phase of a point move: moves the selected points by (aOffsetX,
// aOffsetY) (or places them with paSetPosX / paSetPosY) and enforces the
// constraint flags the first phase set.
void TransformSelectedPointsPerform(TOutlinePointList& aList, double aOffsetX, double aOffsetY,
                                    TPointActions aActions);
// Cubic contours: marks the handles that must go with a marked node.
void DeleteSelectedPointsPrepare(TOutlinePointList& aList);
// Joins curves across deleted nodes when aSmart, deletes every marked point
// and gives lone cubic handles a twin.
void DeleteSelectedPointsPerform(TOutlinePointList& aList, bool aSmart, double aMargin);
// Splits the quadratic on, off, on at the start of a three-point contour at
// TheT (0.001 .. 0.999). Raises std::out_of_range with fewer than three points.
void AddPoint(TOutlinePointList& aList, double TheT);
// Splits the cubic starting at the item's index at its parameter.
void SplitCubicCurve(TOutlinePointList& aList, const TInflectionItem& aInflectionItem);

}  // namespace vc
