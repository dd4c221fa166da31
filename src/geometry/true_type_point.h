#pragma once
// The outline point: a coordinate in font units, an on-curve flag, working
// flags of the editing algorithms and a process-wide node id.

#include <cstddef>
#include <cstdint>

#include "fontdata/font_data_types.h"

namespace vc {

class TStream;

enum class TTrueTypePointFlag : uint8_t {
  ttpfOriginal,
  ttpfPrevIsOff,
  ttpfNextIsOff,
  ttpfMarkForDeletion,
  ttpfProcessed,
  ttpfVirtual,
  ttpfExtendCorners,
  ttpfCornerStart,
  ttpfCornerEnd,
  ttpIsSmooth,
  ttpfSelected,
  ttpfG1,
  ttpfC1,
  ttpfC1BS,
  ttpfG1BS,
  ttpfAlign,
  ttpfCustom,
};

// Set of TTrueTypePointFlag, bit n for the member with ordinal n (17 members,
// held in 32 bits: a point carries one).
using TTrueTypePointFlags = TSet<TTrueTypePointFlag, uint32_t>;
static_assert(Ord(TTrueTypePointFlag::ttpfCustom) < 32, "point flags must fit their 32-bit word");

class TAbstractPoint {
public:
  TCoordinatePoint Coordinate{};  // position in font units, never rounded implicitly
  bool OnCurve = false;           // node (true) or control point (false)
};

// One point of an outline. Copying is explicit: Assign keeps the node id (the
// copy is the same node), AssignAsCopy takes a fresh one.
//
// A font holds millions of points, so the record is kept to 32 bytes (the
// coordinate, then OnCurve, the flags and the node id in the base's tail
// padding) and has no virtual table: the destructor is not virtual, and a
// point of a derived class is deleted through a pointer of its own class.
class TTrueTypePoint : public TAbstractPoint {
public:
  TTrueTypePoint();
  TTrueTypePoint(const TCoordinatePoint& aCoordinate, bool aOnCurve);
  ~TTrueTypePoint() = default;
  TTrueTypePoint(const TTrueTypePoint&) = delete;
  TTrueTypePoint& operator=(const TTrueTypePoint&) = delete;

  // Outlines hold many points made and freed one by one: plain points come
  // from a per-thread pool of equal slots (derived classes, of another
  // size, from the general heap). Builds with AddressSanitizer use the
  // general heap for all, so that it sees every point's lifetime.
  static void* operator new(std::size_t aSize);
  static void operator delete(void* aPointer, std::size_t aSize) noexcept;

  // Takes the next id of the process-wide counter (the first is 1).
  static int64_t NewNodeId();
  // Makes aCount plain points (off-curve at the origin, no flags, fresh node
  // ids in ascending order) into aPoints[0 .. aCount-1], as aCount
  // `new TTrueTypePoint()` would, in one go; each is freed by delete.
  static void NewPoints(TTrueTypePoint** aPoints, size_t aCount);
  // Makes aCount plain points into aPoints[0 .. aCount-1], each what a new
  // point given Assign(*aSources[k]) would be (the source's node id kept),
  // in one go; each is freed by delete.
  static void NewCopies(TTrueTypePoint** aPoints, const TTrueTypePoint* const* aSources, size_t aCount);

  int64_t GetNodeId() const { return fNodeId; }
  int64_t NodeId() const { return fNodeId; }
  void SetNodeId(int64_t aNodeId) { fNodeId = aNodeId; }

  void Assign(const TTrueTypePoint& aPoint);
  void AssignAsCopy(const TTrueTypePoint& aPoint);
  // Same OnCurve and coordinates equal within 1e-7 per axis.
  bool IsEqual(const TTrueTypePoint& aPoint) const;

  void MarkForDeletion() { Flags.Include(TTrueTypePointFlag::ttpfMarkForDeletion); }
  void MarkProcessed() { Flags.Include(TTrueTypePointFlag::ttpfProcessed); }
  void MarkVirtual() { Flags.Include(TTrueTypePointFlag::ttpfVirtual); }
  void MarkReal() { Flags.Exclude(TTrueTypePointFlag::ttpfVirtual); }
  bool IsVirtual() const { return Flags.Contains(TTrueTypePointFlag::ttpfVirtual); }

  // Component transform: X' = xscale*X + scale10*Y + offX, Y' = yscale*Y + scale01*X + offY.
  void Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale,
                 double Compscale01, double Compscale10, bool CompIs2By2);
  void TransMatrix(const TCM& aTransformationMatrix);

  // Font stream form: X, Y (little-endian doubles), then one byte, 1 for on-curve.
  // Reading takes any non-zero byte as on-curve and leaves Flags as they are.
  void LoadFromStream(TStream& StreamData);
  void SaveToStream(TStream& StreamData) const;
  // Project stream form: OnCurve as a big-endian 16-bit word (only 1 reads as
  // on-curve), then X and Y as little-endian doubles.
  void LoadFromProjectStream(TStream& StreamData);
  void SaveToProjectStream(TStream& StreamData) const;

  TTrueTypePointFlags Flags{};

protected:
  int64_t fNodeId;

private:
  struct TCopyOf {
    const TTrueTypePoint& Source;
  };
  explicit TTrueTypePoint(TCopyOf aCopy);
};

static_assert(sizeof(TTrueTypePoint) == 32, "a point record is 32 bytes");

}  // namespace vc
