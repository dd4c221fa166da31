#include "geometry/true_type_point.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_block_pool.h"
#include "runtime/sanitizers.h"

namespace vc {

namespace {
std::atomic<int64_t> gNodeIdCounter{0};
}

#if VC_ASAN
#define VC_POINT_POOL 0
#else
#define VC_POINT_POOL 1
#endif

#if VC_POINT_POOL
namespace {

constexpr size_t kSlotSize = sizeof(TTrueTypePoint);
constexpr size_t kBlockSlots = 1024;
// Free slots move between a thread and the shared store in batches of this
// many.
constexpr uint32_t kBatchSlots = 256;

// Free slots are kept as arrays of their addresses, not as a list threaded
// through the slots: taking one reads the next address from the array
// instead of from the slot handed out last, so that a run of points made
// from slots that are no longer in this core's cache waits for them all at
// once rather than one after the other.
struct TSlotBatch {
  TSlotBatch* Next = nullptr;  // on the shared store's lists
  uint32_t Count = 0;
  void* Slots[kBatchSlots];
};

// Blocks of slots stay for the whole run (a slot freed on one thread may be
// reused by another while points of a third live in the same block); the
// list keeps them reachable. Whole batches of free slots wait here for any
// thread: points made on worker threads and freed on the main one go back
// to the workers' next loops instead of each worker taking fresh blocks.
// Emptied batches wait for a thread filling one. Made on first use: points
// may be made while other static objects are initialised.
struct TSharedSlots {
  std::mutex Lock;
  std::vector<void*> Blocks;
  TSlotBatch* Full = nullptr;
  TSlotBatch* Empty = nullptr;
};

TSharedSlots& Shared() {
  static TSharedSlots* shared = new TSharedSlots();
  return *shared;
}

// A thread's free slots: the batch it takes from and gives to, a full batch
// kept aside, then the untouched rest of its last block.
struct TPointPool {
  TSlotBatch* Free = nullptr;
  TSlotBatch* Full = nullptr;
  unsigned char* Next = nullptr;
  unsigned char* End = nullptr;

  void* Allocate() {
    if (Free && Free->Count != 0) return Free->Slots[--Free->Count];
    if (!Full && Next != End) {
      void* slot = Next;
      Next += kSlotSize;
      return slot;
    }
    return AllocateSlow();
  }
  // An empty batch takes the batch aside, else the untouched rest of the
  // last block, else a batch from the shared store, else a new block.
  [[gnu::noinline]] void* AllocateSlow() {
    if (!Full && Next == End) TakeSharedBatch();
    if (Full) {
      if (Free) GiveEmptyBatch(Free);
      Free = Full;
      Full = nullptr;
      return Free->Slots[--Free->Count];
    }
    if (Next == End) {
      void* block = ::operator new(kSlotSize * kBlockSlots);
      TSharedSlots& shared = Shared();
      const std::lock_guard<std::mutex> lock(shared.Lock);
      shared.Blocks.push_back(block);
      Next = static_cast<unsigned char*>(block);
      End = Next + kSlotSize * kBlockSlots;
    }
    void* slot = Next;
    Next += kSlotSize;
    return slot;
  }
  void Release(void* aSlot) {
    if ((!Free || Free->Count == kBatchSlots) && !ReleaseSlow()) return;
    Free->Slots[Free->Count++] = aSlot;
  }
  // No batch yet, or a full one: that goes aside, the one aside (if any)
  // to the shared store, and an empty batch takes its place. False when no
  // memory is left for a batch: a point's delete cannot raise, and the slot
  // is given up.
  [[gnu::noinline]] bool ReleaseSlow() {
    TSharedSlots& shared = Shared();
    {
      const std::lock_guard<std::mutex> lock(shared.Lock);
      if (Free) {
        if (Full) {
          Full->Next = shared.Full;
          shared.Full = Full;
        }
        Full = Free;
        Free = nullptr;
      }
      if (TSlotBatch* empty = shared.Empty) {
        shared.Empty = empty->Next;
        Free = empty;
      }
    }
    if (!Free) Free = new (std::nothrow) TSlotBatch;
    return Free != nullptr;
  }
  void TakeSharedBatch() {
    TSharedSlots& shared = Shared();
    const std::lock_guard<std::mutex> lock(shared.Lock);
    if (TSlotBatch* batch = shared.Full) {
      shared.Full = batch->Next;
      Full = batch;
    }
  }
  static void GiveEmptyBatch(TSlotBatch* aBatch) {
    TSharedSlots& shared = Shared();
    const std::lock_guard<std::mutex> lock(shared.Lock);
    aBatch->Next = shared.Empty;
    shared.Empty = aBatch;
  }
};

thread_local TPointPool tPointPool;

}  // namespace
#endif

#if VC_POINT_POOL
namespace {
// Where plain points come from: the small-object allocator, which gives a
// closed document's memory back (ReturnFreeMemory) and spends no header on
// a point. VC_POINT_SLOTS=pool picks the pool of slots above (its blocks
// stay for the whole run), VC_POINT_SLOTS=heap the general heap (16 bytes
// more a point); the memory benchmark compares the three.
enum class TPointSource : uint8_t { psHeap, psPool, psScalable };
TPointSource PointSource() {
  static const TPointSource source = [] {
    const char* choice = std::getenv("VC_POINT_SLOTS");
    if (choice && std::strcmp(choice, "pool") == 0) return TPointSource::psPool;
    if (choice && std::strcmp(choice, "heap") == 0) return TPointSource::psHeap;
    return TPointSource::psScalable;
  }();
  return source;
}
void* PointSlot() {
  switch (PointSource()) {
    case TPointSource::psPool: return tPointPool.Allocate();
    case TPointSource::psScalable: return SmallBlockAllocate(kSlotSize);
    case TPointSource::psHeap: break;
  }
  return ::operator new(kSlotSize);
}
void ReleasePointSlot(void* aSlot) noexcept {
  switch (PointSource()) {
    case TPointSource::psPool: tPointPool.Release(aSlot); return;
    case TPointSource::psScalable: SmallBlockRelease(aSlot, kSlotSize); return;
    case TPointSource::psHeap: break;
  }
  ::operator delete(aSlot);
}
}  // namespace
#endif

void* TTrueTypePoint::operator new(std::size_t aSize) {
#if VC_POINT_POOL
  if (aSize == kSlotSize) return PointSlot();
#endif
  return ::operator new(aSize);
}

void TTrueTypePoint::operator delete(void* aPointer, [[maybe_unused]] std::size_t aSize) noexcept {
  if (!aPointer) return;
#if VC_POINT_POOL
  if (aSize == kSlotSize) {
    ReleasePointSlot(aPointer);
    return;
  }
#endif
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
#if VC_POINT_POOL
      aPoints[made] = ::new (PointSlot()) TTrueTypePoint();
#else
      aPoints[made] = new TTrueTypePoint();
#endif
    }
  } catch (...) {
    for (size_t k = 0; k < made; ++k) delete aPoints[k];
    throw;
  }
}

TTrueTypePoint::TTrueTypePoint(TCopyOf aCopy) {
  Coordinate = aCopy.Source.Coordinate;
  OnCurve = aCopy.Source.OnCurve;
  Flags.SetWord(aCopy.Source.Flags);
}

void TTrueTypePoint::NewCopies(TTrueTypePoint** aPoints, const TTrueTypePoint* const* aSources, size_t aCount) {
  size_t made = 0;
  try {
    for (; made < aCount; ++made) {
#if VC_POINT_POOL
      aPoints[made] = ::new (PointSlot()) TTrueTypePoint(TCopyOf{*aSources[made]});
#else
      aPoints[made] = new TTrueTypePoint(TCopyOf{*aSources[made]});
#endif
    }
  } catch (...) {
    for (size_t k = 0; k < made; ++k) delete aPoints[k];
    throw;
  }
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
