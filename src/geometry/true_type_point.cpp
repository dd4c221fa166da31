#include "geometry/true_type_point.h"

#include <atomic>
#include <cmath>

#include "fontdata/font_stream_helpers.h"

namespace vc {

namespace {
std::atomic<int64_t> gNodeIdCounter{0};
}

int64_t TTrueTypePoint::NewNodeId() { return gNodeIdCounter.fetch_add(1, std::memory_order_relaxed) + 1; }

TTrueTypePoint::TTrueTypePoint() : fNodeId(NewNodeId()) {}

TTrueTypePoint::TTrueTypePoint(const TCoordinatePoint& aCoordinate, bool aOnCurve) : fNodeId(NewNodeId()) {
  Coordinate = aCoordinate;
  OnCurve = aOnCurve;
}

void TTrueTypePoint::Assign(const TTrueTypePoint& aPoint) {
  Coordinate = aPoint.Coordinate;
  OnCurve = aPoint.OnCurve;
  Flags = aPoint.Flags;
  fNodeId = aPoint.fNodeId;
}

void TTrueTypePoint::AssignAsCopy(const TTrueTypePoint& aPoint) {
  Coordinate = aPoint.Coordinate;
  OnCurve = aPoint.OnCurve;
  Flags = aPoint.Flags;
  fNodeId = NewNodeId();
}

bool TTrueTypePoint::IsEqual(const TTrueTypePoint& aPoint) const {
  return OnCurve == aPoint.OnCurve && Coordinate.IsEqual(aPoint.Coordinate);
}

void TTrueTypePoint::Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale,
                               double Compscale01, double Compscale10, bool /*CompIs2By2*/) {
  const double x = Coordinate.X;
  const double y = Coordinate.Y;
  Coordinate.X = Compxscale * x + Compscale10 * y + CompOffsetX;
  Coordinate.Y = Compyscale * y + Compscale01 * x + CompOffsetY;
}

void TTrueTypePoint::TransMatrix(const TCM& aTransformationMatrix) {
  Coordinate = TransformPoint(aTransformationMatrix, Coordinate);
}

namespace {
// Stored coordinates must be finite numbers.
void CheckFinite(const TCoordinatePoint& aPoint) {
  if (!std::isfinite(aPoint.X) || !std::isfinite(aPoint.Y)) throw EReadException("Invalid point coordinate");
}
}  // namespace

void TTrueTypePoint::LoadFromStream(TStream& StreamData) {
  const TCoordinatePoint point = ReadCoordinatePoint(StreamData);
  CheckFinite(point);
  Coordinate = point;
  OnCurve = ReadByte(StreamData) != 0;
}

void TTrueTypePoint::SaveToStream(TStream& StreamData) const {
  WriteCoordinatePoint(StreamData, Coordinate);
  WriteByte(StreamData, OnCurve ? 1 : 0);
}

void TTrueTypePoint::LoadFromProjectStream(TStream& StreamData) {
  const bool onCurve = ReadUInt16BE(StreamData) == 1;
  TCoordinatePoint point;
  point.X = ReadDouble(StreamData);
  point.Y = ReadDouble(StreamData);
  CheckFinite(point);
  OnCurve = onCurve;
  Coordinate = point;
}

void TTrueTypePoint::SaveToProjectStream(TStream& StreamData) const {
  WriteUInt16BE(StreamData, OnCurve ? 1 : 0);
  WriteDouble(StreamData, Coordinate.X);
  WriteDouble(StreamData, Coordinate.Y);
}

}  // namespace vc
