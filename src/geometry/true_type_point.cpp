#include "geometry/true_type_point.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_block_pool.h"
#include "runtime/slot_slabs.h"

namespace vc {

namespace {
std::atomic<int64_t> gNodeIdCounter{0};
}

namespace {

constexpr size_t kSlotSize = sizeof(TTrueTypePoint);
using TPointSlabs = TSlotSlabs<kSlotSize>;

// Where plain points come from: 24-byte slots of slabs that go back to the
// system when their last point goes (runtime/slot_slabs.h), also under the
// sanitizers, which see a freed point's slot poisoned; the points of a
// contour made in one go take consecutive slots (NewBlock). VC_POINT_SLOTS
// chooses another set-up for the memory benchmark: "single" the slabs
// without blocks, "scalable" the small-object allocator (which rounds a
// point to 32 bytes), "heap" the general heap (16 bytes more a point).
enum class TPointSource : uint8_t { psSlabs, psSlabsSingle, psHeap, psScalable };
TPointSource PointSource() {
  static const TPointSource source = [] {
    const char* choice = std::getenv("VC_POINT_SLOTS");
    if (choice && std::strcmp(choice, "single") == 0) return TPointSource::psSlabsSingle;
    if (choice && std::strcmp(choice, "scalable") == 0) return TPointSource::psScalable;
    if (choice && std::strcmp(choice, "heap") == 0) return TPointSource::psHeap;
    return TPointSource::psSlabs;
  }();
  return source;
}
void* PointSlot() {
  switch (PointSource()) {
    case TPointSource::psSlabs:
    case TPointSource::psSlabsSingle: return TPointSlabs::Allocate();
    case TPointSource::psScalable: return SmallBlockAllocate(kSlotSize);
    case TPointSource::psHeap: break;
  }
  return ::operator new(kSlotSize);
}
void ReleasePointSlot(void* aSlot) noexcept {
  switch (PointSource()) {
    case TPointSource::psSlabs:
    case TPointSource::psSlabsSingle: TPointSlabs::Release(aSlot); return;
    case TPointSource::psScalable: SmallBlockRelease(aSlot, kSlotSize); return;
    case TPointSource::psHeap: break;
  }
  ::operator delete(aSlot);
}

}  // namespace

void* TTrueTypePoint::operator new(std::size_t aSize) {
  if (aSize == kSlotSize) return PointSlot();
  return ::operator new(aSize);
}

void TTrueTypePoint::operator delete(void* aPointer, [[maybe_unused]] std::size_t aSize) noexcept {
  if (!aPointer) return;
  if (aSize == kSlotSize) {
    ReleasePointSlot(aPointer);
    return;
  }
  // The unsized form: clang enables sized deallocation only on request.
  ::operator delete(aPointer);
}

// Each thread takes ids from the counter in batches: an atomic step per
// point cost as much as reading it from a glyph record. One thread gets 1,
// 2, 3 ... as from the counter itself; ids of several threads stay unique.
// The counter counts batches; batch b holds the ids b * kNodeIdBatch + 1 ..
// (b + 1) * kNodeIdBatch, and the batches start again at 0 before an id would
// pass kMaxNodeId.
constexpr int64_t kNodeIdBatch = 1024;
constexpr int64_t kNodeIdBatches = TTrueTypePoint::kMaxNodeId / kNodeIdBatch;
thread_local int64_t tNextNodeId = 0;
thread_local int64_t tEndNodeId = 0;

int64_t TTrueTypePoint::NewNodeId() {
  if (tNextNodeId == tEndNodeId) {
    const int64_t batch = gNodeIdCounter.fetch_add(1, std::memory_order_relaxed) % kNodeIdBatches;
    tNextNodeId = batch * kNodeIdBatch + 1;
    tEndNodeId = tNextNodeId + kNodeIdBatch;
  }
  return tNextNodeId++;
}

TTrueTypePoint::TTrueTypePoint() { SetNodeId(NewNodeId()); }

void TTrueTypePoint::NewPoints(TTrueTypePoint** aPoints, size_t aCount) {
  size_t made = 0;
  try {
    for (; made < aCount; ++made) {
      aPoints[made] = ::new (PointSlot()) TTrueTypePoint();
    }
  } catch (...) {
    for (size_t k = 0; k < made; ++k) delete aPoints[k];
    throw;
  }
}

void* TTrueTypePoint::BlockSlots(size_t aCount) {
  if (aCount == 0 || aCount > TPointSlabs::kSlotsPerSlab || PointSource() != TPointSource::psSlabs) return nullptr;
  return TPointSlabs::AllocateRun(aCount);
}

TTrueTypePoint* TTrueTypePoint::NewBlock(size_t aCount) {
  auto* block = static_cast<TTrueTypePoint*>(BlockSlots(aCount));
  if (block)
    for (size_t k = 0; k < aCount; ++k) ::new (block + k) TTrueTypePoint();
  return block;
}

TTrueTypePoint::TTrueTypePoint(TCopyOf aCopy) {
  Coordinate = aCopy.Source.Coordinate;
  OnCurve = aCopy.Source.OnCurve;
  Flags.SetWord(aCopy.Source.Flags);
}

TTrueTypePoint::TTrueTypePoint(const TCoordinatePoint& aCoordinate, bool aOnCurve) {
  SetNodeId(NewNodeId());
  Coordinate = aCoordinate;
  OnCurve = aOnCurve;
}

void TTrueTypePoint::Assign(const TTrueTypePoint& aPoint) {
  Coordinate = aPoint.Coordinate;
  OnCurve = aPoint.OnCurve;
  Flags.SetWord(aPoint.Flags);
}

void TTrueTypePoint::AssignAsCopy(const TTrueTypePoint& aPoint) {
  Coordinate = aPoint.Coordinate;
  OnCurve = aPoint.OnCurve;
  Flags = aPoint.Flags;
  SetNodeId(NewNodeId());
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
