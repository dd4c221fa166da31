#pragma once
// A piece cut from a contour for a segment walk: a point, a line, a quadratic
// or a cubic Bezier segment, with the indexes and flags it was cut from.

#include <cstdint>

#include "fontdata/font_data_types.h"
#include "geometry/bezier_records.h"
#include "geometry/true_type_point.h"

namespace vc {

class TContour;

enum class TSegmentType : uint8_t { stUndefined, stPoint, stLine, stQuadratic, stCubic };

struct TContourSegment {
  bool fIsFirst = false;  // first segment delivered by the walk
  bool fIsLast = false;   // reaches the end of the point list
  TCoordinatePoint fPoint1{};
  TCoordinatePoint fPoint2{};
  TCoordinatePoint fPoint3{};
  TCoordinatePoint fPoint4{};
  const TContour* Source = nullptr;
  TSegmentType SegmentType = TSegmentType::stUndefined;
  TTrueTypePointFlags FlagsFirst{};  // exactly [ttpfVirtual] for an implied start
  TTrueTypePointFlags FlagsLast{};   // exactly [ttpfVirtual] for an implied end
  int32_t FirstIndex = 0;
  int32_t LastIndex = 0;  // for an implied end, the off-curve point before it

  // The points the segment type uses; (0, 0) for the others.
  TCoordinatePoint GetPoint1() const;
  TCoordinatePoint GetPoint2() const;
  TCoordinatePoint GetPoint3() const;
  TCoordinatePoint GetPoint4() const;
  TCoordinatePoint LastPoint() const;
  TCoordinatePoint PointBeforeLast() const;
  // A point just before the end / just after the start, to take directions from.
  TCoordinatePoint PointCloseToEnd() const;
  TCoordinatePoint PointCloseToStart() const;
  // Directions (degrees from straight up, clockwise) into the end and back out of the start.
  double AngleAtEnd() const;
  double AngleAtStart() const;
  bool FirstPointVirtual() const { return FlagsFirst.Contains(TTrueTypePointFlag::ttpfVirtual); }
  bool LastPointVirtual() const { return FlagsLast.Contains(TTrueTypePointFlag::ttpfVirtual); }
  // The point equals the start / end (each coordinate within 0.001, strict).
  bool PointIsFirst(const TCoordinatePoint& aPoint) const;
  bool PointIsLast(const TCoordinatePoint& aPoint) const;
  bool PointIsFirstOrLast(const TCoordinatePoint& aPoint) const;
  // All the segment's points coincide within 1e-7 (false for a point or undefined segment).
  bool SameLocation() const;
  TLineDouble ToLine() const;
  // Raise an exception "Wrong bezier curver type" for another segment type.
  TBezierQuadratic ToBezierRecQuadratic() const;
  TBezierCubic ToBezierRecCubic() const;
  // (FirstIndex + aOffset) mod the number of points of Source.
  int32_t OffsetFromFirstIndex(int32_t aOffset) const;
  // The segment wraps past the end of the point list (aIndex is not used).
  bool IsLastIndex(int32_t aIndex = 0) const;
  TContourSegment GetNextSegment() const;
  TContourSegment GetPrevSegment() const;
  // Moves the control points halfway towards the chord's midpoint.
  void Pull();
  // Rounds the points to integers; a quadratic keeps its virtual ends unrounded.
  void RoundAll();
  void RoundAllIncludingVirtual();
};

}  // namespace vc
