#pragma once
// The outline point: a coordinate in font units, an on-curve flag, working
// flags of the editing algorithms and a process-wide node id.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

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

// Set of TTrueTypePointFlag, bit n for the member with ordinal n.
using TTrueTypePointFlags = TSet<TTrueTypePointFlag, uint32_t>;

// The flags of one point, kept with the point's node id in seven bytes (the
// point record is then 24 bytes): the low kFlagBits bits are the flags, the
// rest is the node id. It reads and writes as a TTrueTypePointFlags; giving
// it the flags of another point (p->Flags = q->Flags) takes the flags only,
// never the node id, which belongs to the point.
class TTrueTypePointFlagWord {
public:
  static constexpr unsigned kFlagBits = 17;
  static constexpr unsigned kNodeIdBits = 56 - kFlagBits;
  static constexpr uint64_t kFlagMask = (uint64_t{1} << kFlagBits) - 1;

  constexpr TTrueTypePointFlagWord() = default;
  TTrueTypePointFlagWord(const TTrueTypePointFlagWord& aOther) = default;
  TTrueTypePointFlagWord& operator=(const TTrueTypePointFlagWord& aOther) {
    return *this = aOther.Get();
  }
  TTrueTypePointFlagWord& operator=(TTrueTypePointFlags aFlags) {
    Store((Load() & ~kFlagMask) | aFlags.Bits());
    return *this;
  }

  TTrueTypePointFlags Get() const { return TTrueTypePointFlags::FromBits(Load() & kFlagMask); }
  operator TTrueTypePointFlags() const { return Get(); }  // NOLINT(google-explicit-constructor)
  uint64_t Bits() const { return Load() & kFlagMask; }
  bool Contains(TTrueTypePointFlag aMember) const { return Get().Contains(aMember); }
  bool Empty() const { return Bits() == 0; }
  bool SubsetOf(TTrueTypePointFlags aOther) const { return Get().SubsetOf(aOther); }
  TTrueTypePointFlagWord& Include(TTrueTypePointFlag aMember) { return *this = Get().Include(aMember); }
  TTrueTypePointFlagWord& Exclude(TTrueTypePointFlag aMember) { return *this = Get().Exclude(aMember); }
  void Clear() { *this = TTrueTypePointFlags{}; }
  TTrueTypePointFlags operator+(TTrueTypePointFlags aOther) const { return Get() + aOther; }
  TTrueTypePointFlags operator-(TTrueTypePointFlags aOther) const { return Get() - aOther; }
  TTrueTypePointFlags operator*(TTrueTypePointFlags aOther) const { return Get() * aOther; }
  TTrueTypePointFlagWord& operator+=(TTrueTypePointFlags aOther) { return *this = Get() + aOther; }
  TTrueTypePointFlagWord& operator-=(TTrueTypePointFlags aOther) { return *this = Get() - aOther; }
  TTrueTypePointFlagWord& operator*=(TTrueTypePointFlags aOther) { return *this = Get() * aOther; }
  bool operator==(const TTrueTypePointFlagWord& aOther) const { return Bits() == aOther.Bits(); }
  bool operator==(TTrueTypePointFlags aOther) const { return Bits() == aOther.Bits(); }

private:
  friend class TTrueTypePoint;

  uint64_t NodeIdBits() const { return Load() >> kFlagBits; }
  void SetNodeIdBits(uint64_t aNodeId) { Store((Load() & kFlagMask) | (aNodeId << kFlagBits)); }
  // The whole word (flags and node id), as a copy of a point takes it.
  void SetWord(const TTrueTypePointFlagWord& aOther) { Store(aOther.Load()); }

  uint64_t Load() const {
    uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, fBytes, sizeof fBytes);
    } else {
      for (unsigned k = 0; k < sizeof fBytes; ++k) word |= uint64_t{fBytes[k]} << (8 * k);
    }
    return word;
  }
  void Store(uint64_t aWord) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(fBytes, &aWord, sizeof fBytes);
    } else {
      for (unsigned k = 0; k < sizeof fBytes; ++k) fBytes[k] = static_cast<unsigned char>(aWord >> (8 * k));
    }
  }

  unsigned char fBytes[7] = {};
};
static_assert(Ord(TTrueTypePointFlag::ttpfCustom) < int(TTrueTypePointFlagWord::kFlagBits),
              "point flags must fit their bits of the flag word");

class TAbstractPoint {
public:
  TCoordinatePoint Coordinate{};  // position in font units, never rounded implicitly
  bool OnCurve = false;           // node (true) or control point (false)
};

// One point of an outline. Copying is explicit: Assign keeps the node id (the
// copy is the same node), AssignAsCopy takes a fresh one.
//
// A font holds millions of points, so the record is kept to 24 bytes (the
// coordinate, then OnCurve, then the flag word with the node id in the
// base's tail padding) and has no virtual table: the destructor is not
// virtual, and a point of a derived class is deleted through a pointer of its
// own class.
//
// Node ids are 1 .. kMaxNodeId (39 bits); the counter starts again at 1 past
// the last, after more than 5 * 10^11 points made in one run.
class TTrueTypePoint : public TAbstractPoint {
public:
  TTrueTypePoint();
  TTrueTypePoint(const TCoordinatePoint& aCoordinate, bool aOnCurve);
  ~TTrueTypePoint() = default;
  TTrueTypePoint(const TTrueTypePoint&) = delete;
  TTrueTypePoint& operator=(const TTrueTypePoint&) = delete;

  // Outlines hold many points made and freed one by one: plain points come
  // from slabs of 24-byte slots that go back to the system with their last
  // point, on any thread (runtime/slot_slabs.h); derived classes, of another
  // size, from the general heap.
  static void* operator new(std::size_t aSize);
  static void operator delete(void* aPointer, std::size_t aSize) noexcept;

  // Takes the next id of the process-wide counter (the first is 1).
  static int64_t NewNodeId();
  // Makes aCount plain points (off-curve at the origin, no flags, fresh node
  // ids in ascending order) into aPoints[0 .. aCount-1], as aCount
  // `new TTrueTypePoint()` would, in one go; each is freed by delete.
  static void NewPoints(TTrueTypePoint** aPoints, size_t aCount);
  // aCount plain points in consecutive slots (a block), as NewPoints makes
  // them, each freed by delete on its own; nullptr when points are not made
  // in blocks (another source of points chosen, or too many for one).
  static TTrueTypePoint* NewBlock(size_t aCount);
  // A block of aCount points, the k-th what a new point given
  // Assign(aSource(k)) would be (aSource(k) a const TTrueTypePoint&; the
  // source's node id kept); nullptr as for NewBlock.
  template <class F>
  static TTrueTypePoint* NewCopyBlock(size_t aCount, F&& aSource) {
    auto* block = static_cast<TTrueTypePoint*>(BlockSlots(aCount));
    if (block)
      for (size_t k = 0; k < aCount; ++k) ::new (block + k) TTrueTypePoint(TCopyOf{aSource(k)});
    return block;
  }

  static constexpr int64_t kMaxNodeId = (int64_t{1} << TTrueTypePointFlagWord::kNodeIdBits) - 1;

  int64_t GetNodeId() const { return static_cast<int64_t>(Flags.NodeIdBits()); }
  int64_t NodeId() const { return GetNodeId(); }
  // aNodeId in 0 .. kMaxNodeId (NewNodeId gives such ids).
  void SetNodeId(int64_t aNodeId) { Flags.SetNodeIdBits(static_cast<uint64_t>(aNodeId) & uint64_t(kMaxNodeId)); }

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

  // The flags; the node id is kept in the same word (NodeId).
  TTrueTypePointFlagWord Flags;

private:
  struct TCopyOf {
    const TTrueTypePoint& Source;
  };
  explicit TTrueTypePoint(TCopyOf aCopy);
  // aCount consecutive free slots, or nullptr (see NewBlock).
  static void* BlockSlots(size_t aCount);
};

static_assert(sizeof(TTrueTypePoint) == 24, "a point record is 24 bytes");

}  // namespace vc
