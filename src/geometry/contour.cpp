/*
 * Keeps a glyph contour as a cyclic list of on-curve and off-curve points, and reads and writes
 * it, edits it, converts it between quadratic and cubic form and measures it. The points alone are
 * stored; GetSegment derives lines and curves from the on/off pattern whenever they are needed.
 * IterateSegmentRange drives GetSegment along the contour, and the conversions, the visual boxes,
 * the length and the path text are callbacks on that walk. fBezierCurve decides how off-curve
 * points are read, and fClosed decides whether the piece from the last point back to the first is
 * delivered. Points are freed through Notify while fOwnsObjects is set, so code that hands points
 * to another contour has to extract them or switch ownership off first.
 */
#include "geometry/contour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "geometry/intersecting.h"
#include "runtime/lists_integerlist.h"

namespace vc {

namespace {

struct TEllipsePoint {
  double X, Y;
  bool On;
};

// An ellipse inscribed in a 100 by 100 box centred on (50, 50), as eight quadratic arcs. On-curve
// points lie at multiples of 45 degrees, for example 50 - 50 cos 45° = 14.6447. Off-curve points
// lie where neighbouring tangents meet, 50 - 50 tan 22.5° = 29.2893.
constexpr TEllipsePoint kQuadraticEllipse[16] = {
    {50, 0, true},
    {29.28932188134525, 0, false},
    {14.644660940672624, 14.644660940672624, true},
    {0, 29.28932188134525, false},
    {0, 50, true},
    {0, 70.71067811865476, false},
    {14.644660940672624, 85.35533905932738, true},
    {29.28932188134525, 100, false},
    {50, 100, true},
    {70.71067811865476, 100, false},
    {85.35533905932738, 85.35533905932738, true},
    {100, 70.71067811865476, false},
    {100, 50, true},
    {100, 29.28932188134525, false},
    {85.35533905932738, 14.644660940672624, true},
    {70.71067811865476, 0, false},
};

// The same ellipse as four cubic quarter arcs. The handles are about 0.5523 of the radius long,
// the usual circle approximation: 50 - 50 * 0.5523 = 22.386. The last two handles lead back to the
// first point, so the table has to be read cyclically.
constexpr TEllipsePoint kCubicEllipse[12] = {
    {50, 0, true},
    {22.38576250846033, 0, false},
    {0, 22.38576250846033, false},
    {0, 50, true},
    {0, 77.61423749153967, false},
    {22.38576250846033, 100, false},
    {50, 100, true},
    {77.61423749153967, 100, false},
    {100, 77.61423749153967, false},
    {100, 50, true},
    {100, 22.38576250846033, false},
    {77.61423749153967, 0, false},
};

// Rejects words other than 0 and 1 before the cast, so a damaged stream cannot put an undefined
// value into fBezierCurve, on which every later segment walk branches.
TBezierCurve CurveKindFromWord(uint16_t aWord) {
  if (aWord > 1) throw EReadException(Format("Invalid contour curve kind %d", {static_cast<int>(aWord)}));
  return aWord == 0 ? TBezierCurve::bcQuadraticTTF : TBezierCurve::bcCubicCFF;
}

// The box of the drawn curve and not of its control points. An undefined segment yields a default
// rectangle, which the callers in this file never merge because IterateSegmentRange skips such
// segments.
TDoubleRect SegmentBox(const TContourSegment& s) {
  switch (s.SegmentType) {
    case TSegmentType::stPoint: return PointRect(s.fPoint1);
    case TSegmentType::stLine: return TIntersecting::MakeBoundingBox(s.fPoint1, s.fPoint2);
    case TSegmentType::stQuadratic: return TIntersecting::MakeBoundingBoxFromQuadratic(s.ToBezierRecQuadratic());
    case TSegmentType::stCubic: return TIntersecting::MakeBoundingBoxFromCubic(s.ToBezierRecCubic());
    default: return TDoubleRect{};
  }
}

std::string IntText(int64_t v) { return std::to_string(v); }

// A number written with separator: a blank first unless it begins with a minus sign.
std::string WithSeparator(int64_t v) { return v < 0 ? IntText(v) : " " + IntText(v); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and ownership

// A font holds a contour per path: the item list (16 bytes) and the small
// fields fill six words.
static_assert(sizeof(TContour) <= 48, "a contour is at most 48 bytes");

TContour::TContour(TBezierCurve aBezierCurve) : TPointObjectList<TTrueTypePoint>(aBezierCurve) {}

// Clearing has to happen here, while the object is still a TContour: once the base destructor
// runs, the Notify of this class, which deletes the points, is no longer reached.
TContour::~TContour() { Clear(); }

// The one place where a point is deleted. Only cnRemoved frees it, and only while the contour owns
// its points; other actions leave the point alive for whoever takes it.
void TContour::Notify(TTrueTypePoint* aItem, TCollectionNotification aAction) {
  TPointObjectList<TTrueTypePoint>::Notify(aItem, aAction);
  if (aAction == TCollectionNotification::cnRemoved && fOwnsObjects) delete aItem;
}

// Replaces the points, curve kind and closed state with those of Source; fOwnsObjects is not
// touched. Self-assignment has to return first, because Clear would destroy the points about to be
// copied.
void TContour::Assign(const TContour& Source) {
  if (&Source == this) return;
  Clear();
  fBezierCurve = Source.fBezierCurve;
  fClosed = Source.fClosed;
  // The copies are made in one block, each keeping its source's node id as
  // AddCopy's would.
  const size_t count = Source.fItems.size();
  if (count == 0) return;
  TTrueTypePoint* block = TTrueTypePoint::NewCopyBlock(
      count, [&Source](size_t k) -> const TTrueTypePoint& { return *Source.fItems[k]; });
  // AdoptBlock puts the pointers straight into the item list without going through Add, so the
  // cnAdded notifications are sent by hand. Without a block the copies are made one by one below.
  if (block) {
    fItems.AdoptBlock(block, count);
    for (size_t k = 0; k < count; ++k) Notify(fItems[k], TCollectionNotification::cnAdded);
    return;
  }
  try {
    Reserve(static_cast<int32_t>(count));
    for (size_t k = 0; k < count; ++k) AddCopy(*Source.fItems[k]);
  } catch (...) {
    // A failed copy leaves an empty contour, not a partial one; the curve kind and closed state
    // already come from Source.
    Clear();
    throw;
  }
}

// Moves all points over without copying them; pointers to them stay valid.
void TContour::AddFromContour(TContour& aContour) {
  if (&aContour == this) return;
  for (TTrueTypePoint* p : aContour) Add(p);
  // Ownership has to be off before Clear, otherwise Clear would delete the points this contour has
  // just taken. The source ends up empty and no longer owning.
  aContour.SetOwnsObjects(false);
  aContour.Clear();
}

// Moves the half-open range aStart up to but not including aEnd, wrapping when aEnd is smaller.
// With 5 points, 3 to 1 moves points 3, 4 and 0 in that order; equal bounds move nothing. The
// pointers are collected first because every Extract shifts the indices behind it.
void TContour::MoveRangeTo(TContour& aContour, int32_t aStart, int32_t aEnd) {
  std::vector<TTrueTypePoint*> moving;
  if (aEnd >= aStart) {
    for (int32_t i = aStart; i < aEnd; ++i) moving.push_back(Items(i));
  } else {
    // Wrapping: from aStart to the last point, then the first aEnd points.
    for (int32_t i = aStart; i < Count(); ++i) moving.push_back(Items(i));
    for (int32_t i = 0; i < aEnd; ++i) moving.push_back(Items(i));
  }
  for (TTrueTypePoint* p : moving) aContour.Add(Extract(p));
}

// ---------------------------------------------------------------------------
// Cyclic access

TTrueTypePoint* TContour::PointNear(int32_t aIndex, int32_t aOffset) const {
  // The sum is formed in 64 bits so that a large offset cannot overflow before RealPoint wraps it
  // into the contour.
  return RealPoint(static_cast<int64_t>(aIndex) + aOffset);
}

// Wraps by a single step only, so aIndex is expected to be a valid index; PointNear is the one for
// arbitrary offsets.
TTrueTypePoint* TContour::PointAfter(int32_t aIndex) const {
  return Items(aIndex + 1 >= Count() ? 0 : aIndex + 1);
}

TTrueTypePoint* TContour::PointBefore(int32_t aIndex) const {
  return Items(aIndex - 1 < 0 ? Count() - 1 : aIndex - 1);
}

// Counts both ends and wraps past the last point. With 5 points, 1 to 3 gives 3 and 3 to 1 gives 5
// - 3 + 1 + 1 = 4 (points 3, 4, 0, 1). Equal indices give 1.
int32_t TContour::NumberOfPointsInRange(int32_t aIndex1, int32_t aIndex2) const {
  const int32_t a = RealIndex(aIndex1);
  const int32_t b = RealIndex(aIndex2);
  return b >= a ? b - a + 1 : Count() - a + b + 1;
}

// Looks at the other Count() - 1 points, never at the starting one. aIndex is returned unwrapped:
// starting from 3 of 5 points, a hit on point 0 is reported as 5, so use it through RealPoint or
// RealIndex. On false it holds the last index tried.
bool TContour::NextNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const {
  aIndex = aIndexCur;
  for (int32_t k = 1; k < Count(); ++k) {
    aIndex = aIndexCur + k;
    if (!RealPoint(aIndex)->Flags.Contains(TTrueTypePointFlag::ttpfMarkForDeletion)) return true;
  }
  return false;
}

// Mirror of NextNotMarkedForDeletion; here the unwrapped aIndex can be negative, for example -1
// for the last point.
bool TContour::PreviousNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const {
  aIndex = aIndexCur;
  for (int32_t k = 1; k < Count(); ++k) {
    aIndex = aIndexCur - k;
    if (!RealPoint(aIndex)->Flags.Contains(TTrueTypePointFlag::ttpfMarkForDeletion)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Adding and inserting

void TContour::AddNewPoint(int32_t X, int32_t Y, bool OnCurve) { AddNewPointDouble(X, Y, OnCurve); }

void TContour::AddNewPointDouble(double X, double Y, bool OnCurve) {
  AddNewCoordinatePoint(CoordinatePoint(X, Y), OnCurve);
}

// The smart pointer holds the point until Add has succeeded, so a failing Add does not leak it.
// The returned pointer is for further editing only; the point belongs to the contour.
TTrueTypePoint* TContour::AddNewCoordinatePoint(const TCoordinatePoint& aPoint, bool OnCurve,
                                                TTrueTypePointFlags aFlags) {
  auto p = std::make_unique<TTrueTypePoint>(aPoint, OnCurve);
  p->Flags = aFlags;
  Add(p.get());
  return p.release();
}

void TContour::AddCopy(const TTrueTypePoint& Value) {
  auto p = std::make_unique<TTrueTypePoint>();
  p->Assign(Value);
  Add(p.release());
}

// Leaves out PointA, which has to be the contour's last point already.
void TContour::AddCubic(const TBezierCubic& aCubic) {
  AddNewCoordinatePoint(aCubic.PointB, false);
  AddNewCoordinatePoint(aCubic.PointC, false);
  AddNewCoordinatePoint(aCubic.PointD, true);
}

// Leaves out PointD, which the following segment adds as its own start. In a closed chain of
// cubics each joint is therefore stored once.
void TContour::AddCubicABC(const TBezierCubic& aCubic) {
  AddNewCoordinatePoint(aCubic.PointA, true);
  AddNewCoordinatePoint(aCubic.PointB, false);
  AddNewCoordinatePoint(aCubic.PointC, false);
}

TTrueTypePoint* TContour::InsertNewCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint, bool OnCurve) {
  auto p = std::make_unique<TTrueTypePoint>(aPoint, OnCurve);
  Insert(Index, p.get());  // raises for an index outside 0 .. Count; nothing changes then
  return p.release();
}

TTrueTypePoint* TContour::InsertNewCoordinatePointBefore(const TTrueTypePoint* aCurrentPoint,
                                                         const TCoordinatePoint& aPoint, bool OnCurve) {
  // For a point that is not in the list the index is negative, and Insert raises without changing
  // anything.
  return InsertNewCoordinatePoint(IndexOf(aCurrentPoint), aPoint, OnCurve);
}

TTrueTypePoint* TContour::InsertNewCoordinatePointAfter(const TTrueTypePoint* aCurrentPoint,
                                                        const TCoordinatePoint& aPoint, bool OnCurve) {
  const int32_t index = IndexOf(aCurrentPoint);
  // Needs its own check: an index of -1 plus one would be 0, and the point would quietly go to the
  // front of the contour.
  if (index < 0) throw std::out_of_range("list index out of range");
  return InsertNewCoordinatePoint(index + 1, aPoint, OnCurve);
}

void TContour::InsertNewOnCurveCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint) {
  InsertNewCoordinatePoint(Index, aPoint, true);
}

void TContour::InsertNewPointDouble(int32_t Index, double X, double Y, bool OnCurve) {
  InsertNewCoordinatePoint(Index, CoordinatePoint(X, Y), OnCurve);
}

void TContour::AddCubicAsQuadratics(const TBezierCubic& aCubic, double aTolerance) {
  std::vector<TQuadraticOutlinePoint> points;
  CubicAsQuadraticPoints(aCubic, aTolerance, points);
  for (const TQuadraticOutlinePoint& p : points) AddNewCoordinatePoint(p.Point, p.OnCurve);
}

void TContour::AddCubicAsQuadraticPieces(const TBezierCubic& aCubic, double aTolerance, int32_t aCount) {
  std::vector<TQuadraticOutlinePoint> points;
  CubicAsQuadraticPiecesPoints(aCubic, aTolerance, aCount, points);
  for (const TQuadraticOutlinePoint& p : points) AddNewCoordinatePoint(p.Point, p.OnCurve);
}

// ---------------------------------------------------------------------------
// Streams

void TContour::LoadFromStream(TStream& StreamData) {
  Clear();
  fBezierCurve = CurveKindFromWord(ReadUInt16BE(StreamData));
  fClosed = ReadBoolean(StreamData);
  const uint16_t count = ReadUInt16BE(StreamData);
  // The point count is tested against the remaining bytes, 17 per point, before points are
  // allocated: a count of 1000 needs 17000 bytes.
  StreamData.CheckRemaining(static_cast<int64_t>(count) * 17);
  for (uint16_t i = 0; i < count; ++i) {
    auto p = std::make_unique<TTrueTypePoint>();
    p->LoadFromStream(StreamData);
    Add(p.release());
  }
}

void TContour::SaveToStream(TStream& StreamData) const {
  // The stream holds the count in 16 bits. The test comes before the first write, so a contour
  // that is too long leaves the stream untouched.
  if (Count() > 0xFFFF)
    throw EWriteException(Format("A contour of %d points does not fit the font stream (at most 65535)", {Count()}));
  WriteUInt16BE(StreamData, static_cast<int64_t>(fBezierCurve));
  WriteBoolean(StreamData, fClosed);
  WriteUInt16BE(StreamData, Count());
  for (const TTrueTypePoint* p : *this) p->SaveToStream(StreamData);
}

void TContour::LoadFromProjectStream(TStream& StreamData, uint32_t aVersion) {
  Clear();
  fBezierCurve = CurveKindFromWord(ReadUInt16BE(StreamData));
  // Records of version 2 and below have no closed flag; reading one would shift everything after
  // it by a byte.
  if (aVersion > 2) fClosed = ReadBoolean(StreamData);
  const auto count = static_cast<int32_t>(ReadUInt32BE(StreamData));
  // A count with its top bit set becomes negative in the cast and ends the load just as zero does.
  if (count <= 0) return;
  // All points in one read, 18 bytes each (TTrueTypePoint's project form),
  // checked before any point is made.
  constexpr size_t kPointBytes = 18;
  const int64_t size = static_cast<int64_t>(count) * int64_t(kPointBytes);
  StreamData.CheckRemaining(size);
  // A stream over memory is read in place, others through a buffer.
  const uint8_t* data;
  if (const uint8_t* view = StreamData.ViewMemory()) {
    data = view + StreamData.Position();
    // The position is moved past the points at once, since the view bypasses the stream's own
    // reading; data keeps pointing at the first point.
    StreamData.SetPosition(StreamData.Position() + size);
  } else {
    // Kept per thread so that loading many contours reuses one allocation. Its content is valid
    // only until the next load on the same thread.
    thread_local std::vector<uint8_t> buffer;
    buffer.resize(static_cast<size_t>(size));
    StreamData.ReadBuffer(buffer.data(), size);
    data = buffer.data();
  }
  // Field 0 is X at byte 2 of the point and field 1 is Y at byte 10, both in the machine's own
  // byte order, unlike the big-endian header. memcpy is required because 18-byte records leave the
  // doubles unaligned.
  const auto coordinate = [&](size_t aPoint, size_t aField) {
    double v;
    std::memcpy(&v, data + aPoint * kPointBytes + 2 + 8 * aField, sizeof v);
    return v;
  };
  // All coordinates are tested before the first point is added, so a non-finite value leaves the
  // contour empty and not half filled.
  for (size_t k = 0; k < size_t(count); ++k)
    if (!std::isfinite(coordinate(k, 0)) || !std::isfinite(coordinate(k, 1)))
      throw EReadException("Invalid point coordinate");
  AddNewPoints(count, [&](size_t k, TTrueTypePoint& p) {
    const uint8_t* b = data + k * kPointBytes;
    // Only the byte pair 0, 1 means on-curve; other values read as off-curve.
    p.OnCurve = b[0] == 0 && b[1] == 1;
    p.Coordinate = {coordinate(k, 0), coordinate(k, 1)};
  });
}

void TContour::SaveToProjectStream(TStream& StreamData) const {
  // The header (the curve kind, a 16-bit big-endian value; the closed flag;
  // the 32-bit big-endian point count) and all points in one write, each
  // point in TTrueTypePoint's project form.
  constexpr size_t kHeaderBytes = 7;
  constexpr size_t kPointBytes = 18;
  const auto kind = static_cast<int64_t>(fBezierCurve);
  const int64_t count = Count();
  thread_local std::vector<uint8_t> bytes;
  // Exactly the bytes written: 3 points take 7 + 3 * 18 = 61. The buffer is reused per thread and
  // may hold old content, so every byte has to be set below.
  bytes.resize(kHeaderBytes + size_t(count) * kPointBytes);
  uint8_t* b = bytes.data();
  b[0] = uint8_t(kind >> 8);
  b[1] = uint8_t(kind);
  b[2] = fClosed ? 1 : 0;
  // Highest byte first: a count of 300 becomes 0, 0, 1, 44.
  for (int k = 0; k < 4; ++k) b[3 + k] = uint8_t(uint32_t(count) >> (24 - 8 * k));
  b += kHeaderBytes;
  for (const TTrueTypePoint* p : *this) {
    b[0] = 0;
    b[1] = p->OnCurve ? 1 : 0;
    std::memcpy(b + 2, &p->Coordinate.X, sizeof(double));
    std::memcpy(b + 10, &p->Coordinate.Y, sizeof(double));
    b += kPointBytes;
  }
  StreamData.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// ---------------------------------------------------------------------------
// Whole-contour operations

void TContour::TransMatrix(const TCM& aTransformationMatrix) {
  for (TTrueTypePoint* p : *this) p->TransMatrix(aTransformationMatrix);
}

void TContour::MovePoints(double DiffX, double DiffY) {
  for (TTrueTypePoint* p : *this) {
    p->Coordinate.X += DiffX;
    p->Coordinate.Y += DiffY;
  }
}

void TContour::RoundCoordinates() {
  for (TTrueTypePoint* p : *this) p->Coordinate = p->Coordinate.Round();
}

// Scales, rounds and scales back: with 2 decimals, 12.346 becomes 1234.6, then 1235, then 12.35.
// Zero or negative aDecimals round to whole numbers.
void TContour::RoundCoordinatesEx(int32_t aDecimals) {
  const double f = aDecimals <= 0 ? 1 : std::pow(10.0, aDecimals);
  for (TTrueTypePoint* p : *this) {
    p->Coordinate.X = static_cast<double>(RoundToInt(f * p->Coordinate.X)) / f;
    p->Coordinate.Y = static_cast<double>(RoundToInt(f * p->Coordinate.Y)) / f;
  }
}

// A closed contour keeps its start point: A B C D reverses to D C B A, and moving the last point
// to the front gives A D C B. An open contour has real ends, so it begins at its former last
// point.
void TContour::ChangeDirection() {
  if (Count() < 2) return;
  Reverse();
  if (fClosed) Move(Count() - 1, 0);
}

// Looks at most two points ahead, which covers the two handles of a cubic. A contour whose first
// three points are all off-curve stays as it is.
void TContour::StartWithON() {
  if (Count() <= 1 || Items(0)->OnCurve) return;
  if (RealPoint(1)->OnCurve)
    SetFirstPoint(1);
  else if (RealPoint(2)->OnCurve)
    SetFirstPoint(2);
}

// Chooses the on-curve point with the lowest rounded y and, among equals, the larger x: of (0, 0)
// and (100, 0) the second becomes the start. Point 0 is the first candidate even when off-curve,
// and the first on-curve point found replaces it. Without on-curve points the start does not move.
void TContour::StartWithOnAtBottomLeft() {
  if (Count() < 2) return;
  int32_t best = 0;
  for (int32_t i = 1; i < Count(); ++i) {
    const TTrueTypePoint* p = Items(i);
    if (!p->OnCurve) continue;
    const TTrueTypePoint* b = Items(best);
    const int64_t px = RoundToInt(p->Coordinate.X), py = RoundToInt(p->Coordinate.Y);
    const int64_t bx = RoundToInt(b->Coordinate.X), by = RoundToInt(b->Coordinate.Y);
    if (!b->OnCurve || py < by || (py == by && px > bx)) best = i;
  }
  SetFirstPoint(best);
}

// Rebuilds the flags from the on/off pattern; everything set before, deletion marks included, is
// lost. Neighbours are taken cyclically even in an open contour, and off-curve points end up
// without flags.
void TContour::InitFlags() {
  const int32_t n = Count();
  std::vector<bool> on(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) on[static_cast<size_t>(i)] = Items(i)->OnCurve;
  for (int32_t i = 0; i < n; ++i) {
    TTrueTypePoint* p = Items(i);
    p->Flags.Clear();
    if (!p->OnCurve) continue;
    if (!on[static_cast<size_t>(RealIndex(i - 1))]) p->Flags.Include(TTrueTypePointFlag::ttpfPrevIsOff);
    if (!on[static_cast<size_t>(RealIndex(i + 1))]) p->Flags.Include(TTrueTypePointFlag::ttpfNextIsOff);
  }
}

// Overwrites the whole flag set; flags set earlier do not survive.
void TContour::MarkAllOrg() {
  for (TTrueTypePoint* p : *this) p->Flags = TTrueTypePointFlags{TTrueTypePointFlag::ttpfOriginal};
}

void TContour::DeleteByFlag(TTrueTypePointFlag aFlag) {
  // Runs backwards because Delete shifts the later points down, and a forward loop would skip the
  // point after each deleted one.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Flags.Contains(aFlag)) Delete(i);
}

TContourDeletionState TContour::ContourDeletionState() const {
  int32_t marked = 0;
  for (const TTrueTypePoint* p : *this)
    if (p->Flags.Contains(TTrueTypePointFlag::ttpfMarkForDeletion)) ++marked;
  // Tested first, so an empty contour (0 of 0 marked) reports cdsAll.
  if (marked == Count()) return TContourDeletionState::cdsAll;
  return marked > 0 ? TContourDeletionState::cdsSome : TContourDeletionState::cdsNone;
}

void TContour::AsEllipse(double aCX, double aCY, double aRX, double aRY) {
  Clear();
  SetBezierCurve(fBezierCurve, 0.5);
  // Maps the 100-unit table onto the ellipse's box. With aCX 100 and aRX 25 the factor is 0.5, so
  // table x 0 lands at 75, 50 at 100 and 100 at 125.
  const double sx = 2 * aRX / 100;
  const double sy = 2 * aRY / 100;
  auto add = [&](const TEllipsePoint& e) {
    AddNewCoordinatePoint(CoordinatePoint(e.X * sx + (aCX - aRX), e.Y * sy + (aCY - aRY)), e.On);
  };
  if (fBezierCurve == TBezierCurve::bcQuadraticTTF)
    for (const TEllipsePoint& e : kQuadraticEllipse) add(e);
  else
    for (const TEllipsePoint& e : kCubicEllipse) add(e);
}

// ---------------------------------------------------------------------------
// Segments and walks

TContourSegment TContour::GetSegment(int32_t& aIndex) const {
  TContourSegment s;
  s.Source = this;
  const int32_t n = Count();
  if (n == 0) {
    // The index moves even without points, so a caller looping on it still ends.
    ++aIndex;
    return s;
  }
  if (n == 1) {
    s.SegmentType = TSegmentType::stPoint;
    s.fPoint1 = Items(0)->Coordinate;
    s.FlagsFirst = Items(0)->Flags;
    ++aIndex;
    return s;
  }
  const TTrueTypePoint* p0 = RealPoint(aIndex);
  const TTrueTypePoint* p1 = RealPoint(static_cast<int64_t>(aIndex) + 1);
  const TTrueTypePoint* p2 = RealPoint(static_cast<int64_t>(aIndex) + 2);
  const TTrueTypePoint* p3 = RealPoint(static_cast<int64_t>(aIndex) + 3);
  const int32_t i0 = RealIndex(aIndex);
  const int32_t i1 = RealIndex(static_cast<int64_t>(aIndex) + 1);
  const int32_t i2 = RealIndex(static_cast<int64_t>(aIndex) + 2);
  const int32_t i3 = RealIndex(static_cast<int64_t>(aIndex) + 3);
  s.FirstIndex = i0;
  s.LastIndex = i1;
  s.FlagsFirst = p0->Flags;
  const TTrueTypePointFlags virtualFlag{TTrueTypePointFlag::ttpfVirtual};
  int32_t advance = 1;
  if (p0->OnCurve && p1->OnCurve) {
    s.SegmentType = TSegmentType::stLine;
    s.fPoint1 = p0->Coordinate;
    s.fPoint2 = p1->Coordinate;
    s.FlagsLast = p1->Flags;
  } else if (fBezierCurve == TBezierCurve::bcQuadraticTTF && !p1->OnCurve) {
    s.SegmentType = TSegmentType::stQuadratic;
    s.fPoint2 = p1->Coordinate;
    if (p0->OnCurve) {
      s.fPoint1 = p0->Coordinate;
    } else {
      s.fPoint1 = TIntersecting::PointBetween(p0->Coordinate, p1->Coordinate);
      // The start is a computed point, so it gets the virtual flag in place of the off-curve
      // point's flags. FirstIndex still names that off-curve point.
      s.FlagsFirst = virtualFlag;
    }
    if (p2->OnCurve) {
      s.fPoint3 = p2->Coordinate;
      s.LastIndex = i2;
      s.FlagsLast = p2->Flags;
      advance = 2;
    } else {
      s.fPoint3 = TIntersecting::PointBetween(p1->Coordinate, p2->Coordinate);
      s.LastIndex = i1;
      s.FlagsLast = virtualFlag;
    }
  } else if (fBezierCurve == TBezierCurve::bcCubicCFF && p0->OnCurve && !p1->OnCurve && !p2->OnCurve &&
             p3->OnCurve) {
    s.SegmentType = TSegmentType::stCubic;
    s.fPoint1 = p0->Coordinate;
    s.fPoint2 = p1->Coordinate;
    s.fPoint3 = p2->Coordinate;
    s.fPoint4 = p3->Coordinate;
    s.LastIndex = i3;
    s.FlagsLast = p3->Flags;
    advance = 3;
  } else {
    // Starts over with an empty segment, so the flags filled in above do not leak into an
    // undefined result.
    s = TContourSegment{};
    s.Source = this;
    s.FirstIndex = i0;
    s.LastIndex = i1;
  }
  aIndex += advance;
  return s;
}

// Negative indices count from the end: -1 of 5 points is 4. The advanced index is dropped.
TContourSegment TContour::SegmentAt(int32_t aIndex) const {
  int32_t index = aIndex < 0 ? Count() + aIndex : aIndex;
  return GetSegment(index);
}

// Delivers the segments that start at aFrom up to and including aTo; aCallback ends the walk by
// setting its last argument.
void TContour::IterateSegmentRange(int32_t aFrom, int32_t aTo, const TContourGetSegmentProc& aCallback,
                                   void* aData) const {
  const int32_t n = Count();
  if (aFrom >= n || aTo < aFrom) return;
  int32_t pos = aFrom;
  bool first = aFrom == 0;
  bool abort = false;
  while (pos <= aTo && !abort) {
    TContourSegment s = GetSegment(pos);
    // GetSegment has already advanced pos, so this cannot loop forever. first stays set, which
    // makes the first segment actually delivered carry fIsFirst.
    if (s.SegmentType == TSegmentType::stUndefined) continue;
    s.fIsFirst = first;
    // pos has reached the end exactly when the segment uses the last point as its start or handle
    // and runs back to the beginning. That is the closing piece, withheld from open contours,
    // where longer walks therefore never report fIsLast. A single point is delivered either way.
    s.fIsLast = pos >= n;
    first = false;
    if (n == 1 || pos < n || fClosed) aCallback(s, aData, abort);
  }
}

void TContour::IterateSegments(const TContourGetSegmentProc& aCallback, void* Data) const {
  IterateSegmentRange(0, Count() - 1, aCallback, Data);
}

// Closes the contour only for the duration of the walk, so the closing piece is delivered too. The
// old state is put back on exceptions as well; the callback sees fClosed as true.
void TContour::IterateAllClosed(const TContourGetSegmentProc& aCallback, void* aData) {
  const bool closed = fClosed;
  fClosed = true;
  try {
    IterateSegments(aCallback, aData);
  } catch (...) {
    fClosed = closed;
    throw;
  }
  fClosed = closed;
}

// ---------------------------------------------------------------------------
// Curve kind

void TContour::SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) {
  if (aBezierCurve != fBezierCurve) ConvertBezierCurve(aBezierCurve, aTolerance);
}

// Builds the new points in a separate contour, because Assign clears this one while the walk's
// source must stay intact. Each segment contributes its start but not its end, which the next
// segment supplies. Quadratics convert to cubics exactly; aTolerance matters only for cubics
// becoming quadratics.
void TContour::ConvertBezierCurve(TBezierCurve aBezierCurve, double aTolerance) {
  const bool closed = fClosed;
  TContour converted(aBezierCurve);
  IterateAllClosed(
      [&](const TContourSegment& s, void*, bool&) {
        switch (s.SegmentType) {
          case TSegmentType::stPoint:
          case TSegmentType::stLine:
            converted.AddNewCoordinatePoint(s.fPoint1, true);
            break;
          case TSegmentType::stQuadratic:
            converted.AddCubicABC(TBezierCubic::FromQuadratic(s.fPoint1, s.fPoint2, s.fPoint3));
            break;
          case TSegmentType::stCubic:
            converted.AddCubicAsQuadratics(s.ToBezierRecCubic(), aTolerance);
            break;
          default:
            break;
        }
      },
      nullptr);
  Assign(converted);
  // Assign has taken the closed state of the temporary contour. It has to be restored before
  // ChangeDirection, which treats open and closed contours differently. The reversal fits the
  // opposite direction conventions of TrueType and PostScript outlines.
  fClosed = closed;
  ChangeDirection();
}

// First of two passes over matching contours: collects, per segment, the number of quadratic
// pieces, with the count known so far as the lower bound. The first contour fills the list and
// later ones raise it. Segments that are not cubic count as 1 so that positions stay aligned. The
// contour itself is unchanged.
void TContour::CompatConvertToQuadraticInit(TIntegerList& aMaxSegments, double aTolerance) {
  int32_t index = 0;
  IterateAllClosed(
      [&](const TContourSegment& s, void*, bool&) {
        const bool cubic = s.SegmentType == TSegmentType::stCubic;
        if (index < aMaxSegments.Count()) {
          const int32_t known = aMaxSegments.Get(index);
          aMaxSegments.Put(index, cubic ? s.ToBezierRecCubic().QuadraticPieceCountAtLeast(aTolerance, known)
                                        : std::max(known, 1));
        } else {
          aMaxSegments.Add(cubic ? s.ToBezierRecCubic().QuadraticPieceCount(aTolerance) : 1);
        }
        ++index;
      },
      nullptr);
}

// Second pass: splits each cubic into the number of pieces collected by
// CompatConvertToQuadraticInit, so matching contours end with matching point structures. Expects a
// cubic contour and a list with an entry for each of its segments.
void TContour::CompatConvertToQuadraticApply(const TIntegerList& aMaxSegments, double aTolerance) {
  const bool closed = fClosed;
  TContour converted(TBezierCurve::bcQuadraticTTF);
  int32_t index = 0;
  IterateAllClosed(
      [&](const TContourSegment& s, void*, bool&) {
        if (s.SegmentType == TSegmentType::stPoint || s.SegmentType == TSegmentType::stLine)
          converted.AddNewCoordinatePoint(s.fPoint1, true);
        else if (s.SegmentType == TSegmentType::stCubic)
          converted.AddCubicAsQuadraticPieces(s.ToBezierRecCubic(), aTolerance, aMaxSegments.Get(index));
        // Advances for lines and points too, in step with the counting in the first pass.
        ++index;
      },
      nullptr);
  converted.SetClosed(true);
  Assign(converted);
  fClosed = closed;
  ChangeDirection();
}

// ---------------------------------------------------------------------------
// Measures

TDoubleRect TContour::CalculateFullBoundingBox() const {
  if (Count() == 0) return TDoubleRect{};
  TDoubleRect box = PointRect(Items(0)->Coordinate);
  for (const TTrueTypePoint* p : *this) box = UnionRectPoint(box, p->Coordinate);
  return box;
}

TDoubleRect TContour::CalculateBoundingBoxOn() const {
  bool any = false;
  TDoubleRect box{};
  auto grow = [&](const TCoordinatePoint& p) {
    box = any ? UnionRectPoint(box, p) : PointRect(p);
    any = true;
  };
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePoint* p = Items(i);
    if (p->OnCurve) {
      // Adds the implied on-curve point between two off-curve neighbours: (0, 10) and (10, 20)
      // contribute (5, 15). The n > 1 test keeps a lone off-curve point from being paired with
      // itself.
      grow(p->Coordinate);
    } else if (fBezierCurve == TBezierCurve::bcQuadraticTTF && n > 1) {
      const TTrueTypePoint* next = RealPoint(static_cast<int64_t>(i) + 1);
      if (!next->OnCurve) grow(TIntersecting::PointBetween(p->Coordinate, next->Coordinate));
    }
  }
  return box;
}

TDoubleRect TContour::CalculateVisualBoundingBox() const {
  TDoubleRect box{};
  int32_t segments = 0;
  IterateSegments(
      [&](const TContourSegment& s, void*, bool&) {
        const TDoubleRect b = SegmentBox(s);
        // The first box replaces the default rectangle instead of being merged with it, otherwise
        // the origin would be drawn into the result.
        box = segments == 0 ? b : TIntersecting::MergeBoundingBoxes(box, b);
        ++segments;
      },
      nullptr);
  return box;
}

TDoubleRect TContour::VisualBoundingBoxSkewed(const TSkewRecord& aSkewRecord) const {
  const TCM m = aSkewRecord.Matrix();
  TDoubleRect box{};
  int32_t segments = 0;
  IterateSegments(
      [&](const TContourSegment& s, void*, bool&) {
        // Works on a copy with its control points transformed, which for an affine matrix equals
        // transforming the curve. The box is taken afterwards, since the extremes of a skewed
        // curve can lie elsewhere.
        TContourSegment t = s;
        t.fPoint1 = TransformPoint(m, s.fPoint1);
        t.fPoint2 = TransformPoint(m, s.fPoint2);
        t.fPoint3 = TransformPoint(m, s.fPoint3);
        t.fPoint4 = TransformPoint(m, s.fPoint4);
        const TDoubleRect b = SegmentBox(t);
        box = segments == 0 ? b : TIntersecting::MergeBoundingBoxes(box, b);
        ++segments;
      },
      nullptr);
  return box;
}

// The plain average of all points, handles included, and not the centre of the area: crowded
// points pull it towards them.
TCoordinatePoint TContour::CalcCenter() const {
  if (Count() == 0) return TCoordinatePoint{};
  double x = 0, y = 0;
  for (const TTrueTypePoint* p : *this) {
    x += p->Coordinate.X;
    y += p->Coordinate.Y;
  }
  return CoordinatePoint(x / Count(), y / Count());
}

double TContour::CalcContourLength() const {
  // Every delivered segment once.
  double length = 0;
  IterateSegments(
      [&](const TContourSegment& s, void*, bool&) {
        switch (s.SegmentType) {
          case TSegmentType::stLine: length += TIntersecting::LineLength(s.ToLine()); break;
          case TSegmentType::stQuadratic: length += s.ToBezierRecQuadratic().ArcLength(); break;
          case TSegmentType::stCubic: length += s.ToBezierRecCubic().ArcLength(); break;
          default: break;
        }
      },
      nullptr);
  return length;
}

// The direction of the previous segment's end minus that of this segment's start, brought into the
// range from 0 up: 30 - 90 = -60 becomes 300. Undefined and point segments give 0.
double TContour::AngleAtIndex(int32_t aIndex) const {
  const TContourSegment s = SegmentAt(aIndex);
  if (s.SegmentType == TSegmentType::stUndefined || s.SegmentType == TSegmentType::stPoint) return 0;
  const double a = PointAngle(s.GetPoint2(), s.GetPoint1());
  const TContourSegment p = s.GetPrevSegment();
  const double c = PointAngle(p.PointBeforeLast(), p.LastPoint());
  double r = c - a;
  if (r > 360)
    r -= 360;
  else if (r < 0)
    r += 360;
  return r;
}

bool TContour::AlmostHorizontalOrVerticalAtIndex(int32_t aIndex) const {
  const TContourSegment s = SegmentAt(aIndex);
  if (s.SegmentType == TSegmentType::stUndefined || s.SegmentType == TSegmentType::stPoint) return false;
  // Moves the cut of the angle range away from the tested directions: 355 becomes -5 and so lies
  // within 10 of 0, while 180 and 270 keep their values.
  auto wrap = [](double v) {
    if (v < -45) v += 360;
    if (v > 315) v -= 360;
    return v;
  };
  const double a = wrap(PointAngle(s.GetPoint2(), s.GetPoint1()));
  const TContourSegment p = s.GetPrevSegment();
  const double c = wrap(PointAngle(p.PointBeforeLast(), p.LastPoint()));
  auto near = [](double v, double target) { return std::fabs(v - target) <= 10; };
  // Both sides of the point must follow the same axis, each within 10 degrees, but may run in
  // opposite senses along it. A right-angled corner therefore gives false.
  const bool horizontal = (near(a, 90) || near(a, 270)) && (near(c, 90) || near(c, 270));
  const bool vertical = (near(a, 0) || near(a, 180)) && (near(c, 0) || near(c, 180));
  return horizontal || vertical;
}

// Writes SVG path data with relative commands. A closed square (0, 0), (0, 10), (10, 10), (10, 0)
// gives "M0 0l0 10 10 0 0-10-10 0 z".
std::string TContour::ToPath(bool /*aSingleLine*/) const {
  std::string path;
  TSegmentType previous = TSegmentType::stUndefined;
  IterateSegments(
      [&](const TContourSegment& s, void*, bool&) {
        const int64_t x0 = RoundToInt(s.fPoint1.X);
        const int64_t y0 = RoundToInt(s.fPoint1.Y);
        // Both ends are rounded before subtracting, so rounding errors do not add up along the
        // path: each segment ends exactly where the next one begins.
        auto dx = [&](const TCoordinatePoint& p) { return RoundToInt(p.X) - x0; };
        auto dy = [&](const TCoordinatePoint& p) { return RoundToInt(p.Y) - y0; };
        if (s.fIsFirst) path = "M" + IntText(x0) + WithSeparator(y0);
        auto command = [&](const char* aCommand, const TCoordinatePoint& p) {
          // The letter is left out when the previous segment had the same type, as SVG allows; the
          // number then needs a separator from the one before it.
          path += s.SegmentType == previous ? WithSeparator(dx(p)) : aCommand + IntText(dx(p));
          path += WithSeparator(dy(p));
        };
        switch (s.SegmentType) {
          case TSegmentType::stLine:
            command("l", s.fPoint2);
            break;
          case TSegmentType::stQuadratic:
            command("q", s.fPoint2);
            path += WithSeparator(dx(s.fPoint3)) + WithSeparator(dy(s.fPoint3));
            break;
          case TSegmentType::stCubic:
            command("c", s.fPoint2);
            path += WithSeparator(dx(s.fPoint3)) + WithSeparator(dy(s.fPoint3));
            path += WithSeparator(dx(s.fPoint4)) + WithSeparator(dy(s.fPoint4));
            break;
          default:
            break;
        }
        if (s.fIsLast && fClosed) path += " z";
        previous = s.SegmentType;
      },
      nullptr);
  return path;
}

// Both sides have to be under 0.1, so a long, perfectly flat contour is not tiny. Handles count as
// well.
bool TContour::IsTiny() const {
  const TDoubleRect box = CalculateFullBoundingBox();
  return box.Right - box.Left < 0.1 && box.Bottom - box.Top < 0.1;
}

bool TContour::OutOfBounds() const {
  for (const TTrueTypePoint* p : *this)
    if (!RoundsIntoInt16(p->Coordinate.X) || !RoundsIntoInt16(p->Coordinate.Y)) return true;
  return false;
}

// Counts points that differ from their cyclic predecessor, so runs of equal points count once: A A
// B B gives 2, while A B A B gives 4. When all points coincide the result is raised from 0 to 1.
int32_t TContour::DiverseCount() const {
  const int32_t n = Count();
  if (n == 0) return 0;
  int32_t diverse = 0;
  for (int32_t i = 0; i < n; ++i)
    if (!Items(i)->Coordinate.IsEqual(RealPoint(static_cast<int64_t>(i) - 1)->Coordinate)) ++diverse;
  return std::max(diverse, 1);
}

// Compares rounded coordinates, so 9.8 and 10.4 count as the same position.
bool TContour::CoordinateExists(const TCoordinatePoint& TheCoordinate, bool OnCurveOnly) const {
  const int64_t x = RoundToInt(TheCoordinate.X);
  const int64_t y = RoundToInt(TheCoordinate.Y);
  for (const TTrueTypePoint* p : *this)
    if (RoundToInt(p->Coordinate.X) == x && RoundToInt(p->Coordinate.Y) == y && (!OnCurveOnly || p->OnCurve))
      return true;
  return false;
}

bool TContour::PointsInRectangle(const TDoubleRect& aRect, TIntegerList& aSelection) const {
  TDoubleRect r = aRect;
  // Lets the caller pass the corners in either order, as a selection dragged up or to the left
  // would.
  r.NormalizeRect();
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i)
    if (r.Contains(Items(i)->Coordinate)) {
      // Appends to aSelection without clearing it; the return value tells only whether this call
      // found a point.
      aSelection.Add(i);
      any = true;
    }
  return any;
}

}  // namespace vc
