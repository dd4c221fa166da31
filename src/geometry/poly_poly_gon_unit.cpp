#include "geometry/poly_poly_gon_unit.h"

#include <algorithm>
#include <cmath>

#include "geometry/bezier_records.h"

namespace vc {

namespace {

// Growth step of the vertex buffer.
constexpr int32_t kPolyBufferStep = 5000;
// Two chords whose directions differ by less than this are one straight piece.
constexpr double kFlatAngle = 0.003;
// The bounds walk subdivides down to this parameter step.
constexpr double kBoundsMinStep = 1e-4;
// Safety net for the recursive halving (non-finite or absurd input).
constexpr int32_t kMaxFlattenDepth = 48;

int32_t RoundDevice(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

TPolyPolyGon::TPolyPolyGon() = default;

TPolyPolyGon::~TPolyPolyGon() { Clear(); }

void TPolyPolyGon::Clear() {
  NumberOfPoints = 0;
  NumberOfContours = 0;
  tmpNumberOfPoints = 0;
  PolysArray.clear();
  PolyCountsArray.clear();
  FBufferSize = 0;
}

TCoordinatePoint TPolyPolyGon::DevicePoint(const TCoordinatePoint& aPoint) const {
  double x = aPoint.X;
  double y = aPoint.Y;
  if (!CalculateExactBounding) {
    x = static_cast<double>(RoundToInt(x));
    y = static_cast<double>(RoundToInt(y));
  }
  if (scale01 != 0 && scale10 != 0) {
    const double sx = scale10 * y;
    const double sy = scale01 * x;
    x = sx;
    y = sy;
  }
  x = x * xscale + OffsetX;
  y = y * yscale + OffsetY;
  return {Origin.X + Scale * x, Origin.Y - Scale * y};
}

void TPolyPolyGon::StoreVertex(const TPoint& aPoint) {
  if (NumberOfPoints >= FBufferSize) {
    FBufferSize += kPolyBufferStep;
    PolysArray.resize(static_cast<size_t>(FBufferSize));
  }
  PolysArray[static_cast<size_t>(NumberOfPoints)] = aPoint;
  ++NumberOfPoints;
  ++tmpNumberOfPoints;
}

void TPolyPolyGon::Emit(const TCoordinatePoint& aDevicePoint, TWalkMode aMode) {
  if (aMode == TWalkMode::wmStore) {
    StoreVertex({RoundDevice(aDevicePoint.X), RoundDevice(aDevicePoint.Y)});
    return;
  }
  if (StartCalculateBoundingRect) {
    MinX = MaxX = aDevicePoint.X;
    MinY = MaxY = aDevicePoint.Y;
    StartCalculateBoundingRect = false;
    return;
  }
  MinX = std::min(MinX, aDevicePoint.X);
  MaxX = std::max(MaxX, aDevicePoint.X);
  MinY = std::min(MinY, aDevicePoint.Y);
  MaxY = std::max(MaxY, aDevicePoint.Y);
}

void TPolyPolyGon::LineStep(const TCoordinatePoint& aTo, TWalkMode aMode) {
  Emit(DevicePoint(PreviousPoint), aMode);
  PreviousPoint = aTo;
}

void TPolyPolyGon::CurveStep(const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd, double aFactor,
                             TWalkMode aMode) {
  const TCoordinatePoint P0 = DevicePoint(PreviousPoint);
  const TCoordinatePoint P1 = DevicePoint(aControl);
  const TCoordinatePoint P2 = DevicePoint(aEnd);
  Emit(P0, aMode);
  if (aFactor * PointDistance(P0, P2) > 1) Subdivide(P0, P1, P2, 0.5, 0.25, P0, P2, aFactor, aMode, 0);
  PreviousPoint = aEnd;
}

void TPolyPolyGon::Subdivide(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                             double t, double aStep, const TCoordinatePoint& A, const TCoordinatePoint& B,
                             double aFactor, TWalkMode aMode, int32_t aDepth) {
  if (aDepth >= kMaxFlattenDepth) return;
  const TCoordinatePoint C = QuadraticBezierPoint(P0, P1, P2, t);
  bool goLeft = aFactor * PointDistance(A, C) > 1;
  bool goRight = aFactor * PointDistance(C, B) > 1;
  if (aMode == TWalkMode::wmStore) {
    const double a1 = std::atan2(A.Y - C.Y, A.X - C.X);
    const double a2 = std::atan2(C.Y - B.Y, C.X - B.X);
    if (std::fabs(a1 - a2) < kFlatAngle) return;
  } else if (aStep <= kBoundsMinStep) {
    goLeft = goRight = false;
  }
  if (goLeft) Subdivide(P0, P1, P2, t - aStep, aStep / 2, A, C, aFactor, aMode, aDepth + 1);
  Emit(C, aMode);
  if (goRight) Subdivide(P0, P1, P2, t + aStep, aStep / 2, C, B, aFactor, aMode, aDepth + 1);
}

void TPolyPolyGon::Walk(const TOutlinePointList& aContour, double aFactor, TWalkMode aMode) {
  const int32_t count = aContour.Count();
  if (count < 2) return;
  tmpNumberOfPoints = 0;
  const TTrueTypePoint* first = aContour[0];
  const TTrueTypePoint* last = aContour[count - 1];
  int32_t i = 0;
  if (first->OnCurve) {
    PreviousPoint = first->Coordinate;
    i = 1;
  } else if (last->OnCurve) {
    PreviousPoint = last->Coordinate;
  } else {
    PreviousPoint = MidPoint(first->Coordinate, last->Coordinate);
  }
  while (i < count) {
    const TTrueTypePoint* p = aContour[i];
    if (p->OnCurve) {
      LineStep(p->Coordinate, aMode);
      if (i == count - 1) LineStep(first->Coordinate, aMode);
      ++i;
      continue;
    }
    const int32_t nextIndex = (i + 1 < count) ? i + 1 : 0;
    const TTrueTypePoint* next = aContour[nextIndex];
    if (next->OnCurve) {
      CurveStep(p->Coordinate, next->Coordinate, aFactor, aMode);
      if (nextIndex == count - 1) LineStep(first->Coordinate, aMode);
      i += 2;
    } else {
      CurveStep(p->Coordinate, MidPoint(p->Coordinate, next->Coordinate), aFactor, aMode);
      ++i;
    }
  }
}

void TPolyPolyGon::AddOutlines(const TOutlinePointList& aContour, double aDensity) {
  if (aContour.Count() < 2) return;
  tmpNumberOfPoints = 0;
  Walk(aContour, std::max(aDensity, MinScale), TWalkMode::wmStore);
  if (tmpNumberOfPoints < 2) {
    NumberOfPoints -= tmpNumberOfPoints;
    tmpNumberOfPoints = 0;
    return;
  }
  ++NumberOfContours;
  PolyCountsArray.push_back(tmpNumberOfPoints);
}

void TPolyPolyGon::CloseOutline() {
  if (NumberOfPoints <= 0 || PolyCountsArray.empty()) return;
  const TPoint firstPoint = PolysArray[0];
  StoreVertex(firstPoint);
  ++PolyCountsArray.back();
}

TDoubleRect TPolyPolyGon::CalculateBoundingRect(const TOutlinePointList& aContour) {
  CalculateExactBounding = true;
  StartCalculateBoundingRect = true;
  Walk(aContour, 1.0, TWalkMode::wmBounds);
  return {MinX, -MaxY, MaxX, -MinY};
}

}  // namespace vc
