#pragma once
// Flattening of contours into integer polygons (TPolyPolyGon) and the
// outline optimiser that merges curve pairs of a contour within a tolerance
// (TOutlineOptimizer with its runs, TOutlineSegment).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/contour_editing.h"
#include "geometry/point_object_list.h"
#include "geometry/true_type_point.h"

namespace vc {

class TContour;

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

// One run of a contour between break points, as copies of its points.
// Points are addressed cyclically: offset k from index i is the point at
// (i + k) modulo the count.
class TOutlineSegment {
public:
  explicit TOutlineSegment(TBezierCurve aBezierCurve);
  virtual ~TOutlineSegment() = default;
  TOutlineSegment(const TOutlineSegment&) = delete;
  TOutlineSegment& operator=(const TOutlineSegment&) = delete;

  bool IsEmpty() const { return Points.empty(); }
  int32_t Count() const { return static_cast<int32_t>(Points.size()); }
  TBezierCurve BezierCurve() const { return fBezierCurve; }
  TTrueTypePoint& PointAt(int32_t aIndex) const { return *Points[static_cast<size_t>(aIndex)]; }
  // The point at offset aOffset from aIndex, taken cyclically.
  TTrueTypePoint& PointNear(int32_t aIndex, int32_t aOffset) const;

  void AddPoint(const TTrueTypePoint& aPoint);
  // Appends a copy of the run's own first point.
  void AddFirst();
  void AddSegment(const TOutlineSegment& aSegment);
  // Appends copies of all points but the last one (the list must own its
  // points, as a contour does).
  void AddToContour(TOutlinePointList& aContour) const;
  void Assign(const TOutlineSegment& aSegment);
  void Reverse();
  // Merges curve pairs of the run within aTolerance (clamped to 0.25 .. 500).
  void OptimizeSegment(double aTolerance);
  // One merging pass over the curve pairs; true when something was merged.
  bool MergeCurvePairs(double aTolerance);
  // Quadratic runs: drops near-straight controls and redundant on-curve points.
  void CleanUp();

  bool fFast = true;
  TBezierCurve fBezierCurve;
  std::vector<std::unique_ptr<TTrueTypePoint>> Points;

private:
  bool MergeQuadraticPairs(double aTolerance);
  bool MergeCubicPairs(double aTolerance);
  // Removes the given points (found by identity).
  void RemovePoints(std::initializer_list<const TTrueTypePoint*> aPoints);
};

// Simplifies one contour within Tolerance: removes short straight pieces
// between curves (quadratic contours), cuts the contour into runs between
// break points, merges curve pairs of each run and rebuilds the contour.
// Open contours are left as they are (the runs are cut cyclically).
class TOutlineOptimizer {
public:
  TOutlineOptimizer() = default;
  virtual ~TOutlineOptimizer() = default;
  TOutlineOptimizer(const TOutlineOptimizer&) = delete;
  TOutlineOptimizer& operator=(const TOutlineOptimizer&) = delete;

  void OptimizeOutline(TContour& aContour);

  std::vector<std::unique_ptr<TOutlineSegment>> Segments;
  double Tolerance = 0;
  // Cubic contours only: insert on-curve points at curve extremes first.
  bool ForceOnCurveExtremePoints = false;

private:
  void OptimizeQuadratic(TContour& aContour);
  void OptimizeCubic(TContour& aContour);
  // Collapses short straight pieces between two quadratic curves.
  void CollapseStraightPieces(TContour& aContour) const;
  void CutQuadraticRuns(const TContour& aContour);
  void CutCubicRuns(const TContour& aContour);
  TOutlineSegment& CurrentRun(const TContour& aContour);
  void EndRun(const TContour& aContour);
  // Closes the ring of runs, optimises every run and rebuilds the contour.
  void RebuildFromRuns(TContour& aContour);
};

// The break-point rule of the optimiser for the on-curve point C between
// the on-curve points A and E of a quadratic run: an extreme, a point close
// to a neighbour, a point level with exactly one neighbour, or a sharp change
// of segment length.
bool IsOutlineBreakPoint(const TCoordinatePoint& A, const TCoordinatePoint& C, const TCoordinatePoint& E);
// C is greater or smaller than both A and E in x or in y.
bool IsOutlineExtreme(const TCoordinatePoint& A, const TCoordinatePoint& C, const TCoordinatePoint& E);

}  // namespace vc
