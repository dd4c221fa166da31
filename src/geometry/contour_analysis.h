#pragma once
// Records of the contour questions answered in contour_analysis.cpp (the
// members themselves are declared with TContour).

#include "fontdata/font_data_types.h"
#include "geometry/intersecting.h"  // TComparedContours

namespace vc {

// One point of a contour as the editor shows it.
struct TPointInfo {
  TCoordinatePoint Coordinate{};
  bool OnCurve = false;
  bool IsSmooth = false;
};

}  // namespace vc
