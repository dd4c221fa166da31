#pragma once
// Records of the contour questions answered in contour_analysis.cpp (the
// members themselves are declared with TContour).

#include "fontdata/font_data_types.h"
#include "geometry/contour_segment.h"
#include "geometry/intersecting.h"  // TComparedContours

namespace vc {

class TContour;
enum class TContourDirection : uint8_t;

// TContour::GetContourDirection of aContour, found in aContour itself rather
// than in a copy: on-curve points are inserted at its curve extremes.
TContourDirection DirectionWithExtremesInserted(TContour& aContour);

// aPoint lies within aMargin of the segment, by the nearest-point search of
// its kind; false for a segment whose points all coincide, a point or an
// undefined segment. TContour::PointOnOutline asks this of every segment.
bool PointNearSegment(const TContourSegment& aSegment, const TCoordinatePoint& aPoint, double aMargin);

// One point of a contour as the editor shows it.
struct TPointInfo {
  TCoordinatePoint Coordinate{};
  bool OnCurve = false;
  bool IsSmooth = false;
};

}  // namespace vc
