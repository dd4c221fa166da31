#pragma once
// Flattening of contours into integer polygons (TPolyPolyGon) and the
// outline optimiser that merges curve pairs of a contour within a tolerance
// (TOutlineOptimizer with its runs, TOutlineSegment).

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/point_object_list.h"
#include "geometry/true_type_point.h"

namespace vc {

// A contour seen as its cyclic point list; every contour is one.
using TOutlinePointList = TPointObjectList<TTrueTypePoint>;

// Integer polygons in the layout of a multi-polygon drawing call: all
// vertices in PolysArray, polygon after polygon, and the vertex count of each
// polygon in PolyCountsArray. Quadratic curves are subdivided adaptively.
class TPolyPolyGon {
public:
  TPolyPolyGon();
  virtual ~TPolyPolyGon();
  TPolyPolyGon(const TPolyPolyGon&) = delete;
  TPolyPolyGon& operator=(const TPolyPolyGon&) = delete;

  void Clear();
  // Appends the contour as one polygon; off-curve points are read as
  // quadratic control points. A polygon of fewer than two points is dropped.
  void AddOutlines(const TOutlinePointList& aContour, double aDensity);
  // Repeats the very first stored point at the end of the last polygon.
  void CloseOutline();
  // Device-space bounds of the flattened contour with y negated back.
  TDoubleRect CalculateBoundingRect(const TOutlinePointList& aContour);

  int32_t NumberOfPolygons() const { return NumberOfContours; }

  bool CalculateExactBounding = false;
  bool StartCalculateBoundingRect = false;
  int32_t FBufferSize = 0;
  int32_t NumberOfPoints = 0;
  int32_t NumberOfContours = 0;
  int32_t tmpNumberOfPoints = 0;
  TCoordinatePoint PreviousPoint{};
  double MinX = 0;
  double MinY = 0;
  double MaxX = 0;
  double MaxY = 0;
  double MinScale = 1.0;
  std::vector<TPoint> PolysArray;
  std::vector<int32_t> PolyCountsArray;
  TPoint Origin{};
  double Scale = 1;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  double xscale = 1;
  double yscale = 1;
  double scale01 = 0;
  double scale10 = 0;
  TRect DestRect{};

private:
  // What a walk does with the device points it produces.
  enum class TWalkMode { wmStore, wmBounds };

  void Walk(const TOutlinePointList& aContour, double aFactor, TWalkMode aMode);
  TCoordinatePoint DevicePoint(const TCoordinatePoint& aPoint) const;
  void Emit(const TCoordinatePoint& aDevicePoint, TWalkMode aMode);
  void StoreVertex(const TPoint& aPoint);
  void LineStep(const TCoordinatePoint& aTo, TWalkMode aMode);
  void CurveStep(const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd, double aFactor, TWalkMode aMode);
  void Subdivide(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2, double t,
                 double aStep, const TCoordinatePoint& A, const TCoordinatePoint& B, double aFactor,
                 TWalkMode aMode, int32_t aDepth);
};

}  // namespace vc
