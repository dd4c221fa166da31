#include "geometry/contour_msi.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/contour_analysis.h"
#include "geometry/intersecting.h"
#include "runtime/utils_exceptions.h"

namespace vc {

namespace {

bool Finite(const TCoordinatePoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The comparisons within 1e-7 of the inside test and the point look-ups
// (SameValueE7, LessOrSameE7, LessNotSameE7), written out here so that the
// loops below inline them.
inline bool SameE7(double a, double b) { return std::fabs(a - b) <= 1e-7; }
inline bool LessOrSame(double a, double b) { return a < b || SameE7(a, b); }
inline bool LessNotSame(double a, double b) { return a < b && !SameE7(a, b); }

// An edge of the inside test's polygon that crosses the horizontal line
// through the point: its start's X and where, measured from there, it
// crosses the line. The point is left of the crossing when
// LessNotSame(X - StartX, Crossing).
struct TRayCrossing {
  double StartX;
  double Crossing;
};

// The even-odd inside test of one point, fed with the polygon's points one
// by one. A point closer than 1e-4 in both coordinates to the polygon's last
// or first point is not added; every edge between two added points, and the
// closing edge from the last back to the first, is tested as it appears.
// What the polygon is, and so which edges cross the line, depends on the
// line alone; the edges that cross it are collected for other points on it.
// The crossing rule of the inside test for the edge from s to e: it counts
// when exactly one end lies above the line by more than 1e-7; a horizontal
// edge never counts.
inline void AddRayEdge(const TCoordinatePoint& s, const TCoordinatePoint& e, double Y,
                       std::vector<TRayCrossing>& aCrossings) {
  const bool counts = (LessOrSame(s.Y, Y) && LessNotSame(Y, e.Y)) || (LessOrSame(e.Y, Y) && LessNotSame(Y, s.Y));
  if (!counts) return;
  aCrossings.push_back({s.X, (e.X - s.X) * (Y - s.Y) / (e.Y - s.Y)});
}

// Two points closer than 1e-4 in both coordinates: the inside test's polygon
// takes the second as the first.
inline bool NearRayPoint(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return std::fabs(a.X - b.X) < 1e-4 && std::fabs(a.Y - b.Y) < 1e-4;
}

// Pieces of the inside test's walk whose points all lie this far above or
// below the line add no crossing: every end of their edges is on one side of
// it for the crossing rule, whatever the rounding (coordinates within 1e7).
constexpr double kRayReach = 1e-6;

class TRayPolygon {
public:
  TRayPolygon(double Y, std::vector<TRayCrossing>& aCrossings) : fY(Y), fCrossings(aCrossings) {}

  void AddRayPoint(const TCoordinatePoint& aPoint) {
    if (fCount > 0) {
      if (Near(fLast, aPoint) || Near(fFirst, aPoint)) return;
      Edge(fLast, aPoint);
    } else {
      fFirst = aPoint;
    }
    fLast = aPoint;
    ++fCount;
  }
  // Closes the polygon once every point is added; call once.
  void Close() {
    if (fCount > 0) Edge(fLast, fFirst);
  }

private:
  static bool Near(const TCoordinatePoint& a, const TCoordinatePoint& b) { return NearRayPoint(a, b); }
  void Edge(const TCoordinatePoint& s, const TCoordinatePoint& e) { AddRayEdge(s, e, fY, fCrossings); }

  double fY;
  std::vector<TRayCrossing>& fCrossings;
  TCoordinatePoint fFirst{};
  TCoordinatePoint fLast{};
  int32_t fCount = 0;
};

// The even-odd rule: the point lies left of an odd number of crossings.
bool LeftOfOddCrossings(const std::vector<TRayCrossing>& aCrossings, double X) {
  bool inside = false;
  for (const TRayCrossing& c : aCrossings)
    if (LessNotSame(X - c.StartX, c.Crossing)) inside = !inside;
  return inside;
}

// What the inside test's flattening needs of a curve kind.
template <typename TBezier>
struct TCurveKind;

template <>
struct TCurveKind<TBezierQuadratic> {
  static const TCoordinatePoint& End(const TBezierQuadratic& b) { return b.PointC; }
  static bool AllFinite(const TBezierQuadratic& b) { return Finite(b.PointA) && Finite(b.PointB) && Finite(b.PointC); }
  static double MinY(const TBezierQuadratic& b) { return std::min({b.PointA.Y, b.PointB.Y, b.PointC.Y}); }
  static double MaxY(const TBezierQuadratic& b) { return std::max({b.PointA.Y, b.PointB.Y, b.PointC.Y}); }
  static bool Flat(const TBezierQuadratic& b, double aTDiff) { return TIntersecting::Flat(b, aTDiff); }
  static void Split(const TBezierQuadratic& b, TBezierQuadratic& aLeft, TBezierQuadratic& aRight) {
    TIntersecting::SubDivideBezier(b, aLeft, aRight);
  }
};

template <>
struct TCurveKind<TBezierCubic> {
  static const TCoordinatePoint& End(const TBezierCubic& b) { return b.PointD; }
  static bool AllFinite(const TBezierCubic& b) {
    return Finite(b.PointA) && Finite(b.PointB) && Finite(b.PointC) && Finite(b.PointD);
  }
  static double MinY(const TBezierCubic& b) { return std::min({b.PointA.Y, b.PointB.Y, b.PointC.Y, b.PointD.Y}); }
  static double MaxY(const TBezierCubic& b) { return std::max({b.PointA.Y, b.PointB.Y, b.PointC.Y, b.PointD.Y}); }
  static bool Flat(const TBezierCubic& b, double aTDiff) { return TIntersecting::FlatCubic(b, aTDiff); }
  static void Split(const TBezierCubic& b, TBezierCubic& aLeft, TBezierCubic& aRight) {
    TIntersecting::SubDivideBezierCubic(b, aLeft, aRight);
  }
};

// The flattening of one curve for the inside test through y = aY: a piece
// whose points all lie more than 1e-7 above or below the line, that is flat
// for its parameter span, that has a coordinate that is not finite, or that
// reached the subdivision depth limit, is its chord; any other piece is
// halved. The halves are kept, so that the tests of many lines through one
// curve split it only once; past kMaxKeptPieces pieces they are made afresh.
template <typename TBezier>
class TFlattenTree {
public:
  // aFirst is the first point of the polygon the walk adds to; aCloses: the
  // curve ends at that point, closing the polygon.
  TFlattenTree(const TBezier& aCurve, const TCoordinatePoint& aFirst, bool aCloses) : fFirst(aFirst), fCloses(aCloses) {
    fNodes.Append() = MakeNode(aCurve, 0, true);
  }

  // The walk adds a piece's start only for the whole curve: a left half
  // starts where its parent does and a right half where the left one ends,
  // with the same bits, and adding the point just added again changes nothing.
  void Flatten(TRayPolygon& aPolygon, double aY) {
    aPolygon.AddRayPoint(fNodes[0].Piece.PointA);
    Walk(aPolygon, 0, aY);
  }

  // The crossings that Flatten's walk adds for the line y = aY, when the
  // polygon's last point is the curve's start: the walk's pieces are chords
  // between consecutive piece ends, so its edges are the chords of the pieces
  // it ends at, and those beyond kRayReach of the line add nothing. That
  // holds while the polygon takes every piece end (none within 1e-4 of the
  // piece's start or of the polygon's first point); false, with some
  // crossings added, where a piece the walk ends at is not so, or the kept
  // pieces are used up.
  bool AddCrossings(double aY, std::vector<TRayCrossing>& aCrossings) { return Crossings(0, aY, aCrossings); }

private:
  using K = TCurveKind<TBezier>;
  static constexpr size_t kMaxKeptPieces = 1 << 14;
  // The crossing walk keeps the pieces down to this depth only: below it,
  // lines seldom pass through the same piece again.
  static constexpr int32_t kKeptDepth = 5;
  // 2^-d, the parameter span of a piece at depth d.
  static constexpr std::array<double, kMaxSubdivisionDepth + 1> kSpans = [] {
    std::array<double, kMaxSubdivisionDepth + 1> spans{};
    double span = 1;
    for (double& s : spans) {
      s = span;
      span /= 2;
    }
    return spans;
  }();

  // A piece at depth d spans 2^-d of the curve's parameter (the halvings of
  // [0, 1] are exact in doubles far beyond the depth limit).
  struct TNode {
    TBezier Piece{};
    double MinY = 0;
    double MaxY = 0;
    int32_t Left = -1;   // the left half; the right half follows it
    int16_t Depth = 0;
    bool Chord = false;  // a chord whatever the line (not finite, or deep enough)
    bool Finite = false;
    // As the walk's last piece, the polygon might not take its end (see
    // AddCrossings).
    bool Skippable = true;
    bool Last = false;   // ends where the curve ends
    int8_t Flat = -1;    // flat for its parameter span: 1, 0, or -1 until asked
  };

  // Fills in what follows from n.Piece, n.Depth and n.Last.
  void Complete(TNode& n) const {
    const TBezier& p = n.Piece;
    n.Finite = K::AllFinite(p);
    n.Chord = !n.Finite || n.Depth >= kMaxSubdivisionDepth;
    if (n.Finite) {
      n.MinY = K::MinY(p);
      n.MaxY = K::MaxY(p);
      const TCoordinatePoint& end = K::End(p);
      // The closing curve's last piece ends at the first point itself.
      const bool endsAtFirst = fCloses && n.Last;
      n.Skippable = NearRayPoint(p.PointA, end) || (!endsAtFirst && NearRayPoint(fFirst, end));
    }
  }

  TNode MakeNode(const TBezier& aPiece, int32_t aDepth, bool aLast) const {
    TNode n;
    n.Piece = aPiece;
    n.Depth = static_cast<int16_t>(aDepth);
    n.Last = aLast;
    Complete(n);
    return n;
  }

  // Every point of a finite piece lies more than kRayReach above or below
  // the line: the walk ends at it, and its chord adds no crossing.
  static bool Beyond(const TNode& n, double aY) {
    return n.Finite && (n.MaxY < aY - kRayReach || n.MinY > aY + kRayReach);
  }

  bool Crossings(int32_t aIndex, double aY, std::vector<TRayCrossing>& aCrossings) {
    TNode& n = fNodes[static_cast<size_t>(aIndex)];
    if (ChordFor(n, aY)) {
      if (n.Skippable) return false;
      AddRayEdge(n.Piece.PointA, K::End(n.Piece), aY, aCrossings);
      return true;
    }
    if (n.Left < 0 && (n.Depth >= kKeptDepth || !Split(aIndex))) return HalvesCrossings(n, aY, aCrossings);
    const int32_t left = fNodes[static_cast<size_t>(aIndex)].Left;
    for (const int32_t half : {left, left + 1}) {
      const TNode& h = fNodes[static_cast<size_t>(half)];
      if (Beyond(h, aY)) {
        if (h.Skippable) return false;
        continue;
      }
      if (!Crossings(half, aY, aCrossings)) return false;
    }
    return true;
  }

  // Crossings below n without keeping the pieces.
  bool HalvesCrossings(const TNode& n, double aY, std::vector<TRayCrossing>& aCrossings) const {
    TNode halves[2];
    K::Split(n.Piece, halves[0].Piece, halves[1].Piece);
    halves[0].Depth = halves[1].Depth = static_cast<int16_t>(n.Depth + 1);
    halves[1].Last = n.Last;
    for (TNode& h : halves) {
      Complete(h);
      if (Beyond(h, aY)) {
        if (h.Skippable) return false;
        continue;
      }
      if (ChordFor(h, aY)) {
        if (h.Skippable) return false;
        AddRayEdge(h.Piece.PointA, K::End(h.Piece), aY, aCrossings);
        continue;
      }
      if (!HalvesCrossings(h, aY, aCrossings)) return false;
    }
    return true;
  }

  // Keeps the halves of node aIndex; false when no more pieces are kept.
  bool Split(int32_t aIndex) {
    const size_t at = fNodes.Size();
    if (at + 2 > kMaxKeptPieces) return false;
    TNode& n = fNodes[static_cast<size_t>(aIndex)];
    TNode& left = fNodes.Append();
    TNode& right = fNodes.Append();
    K::Split(n.Piece, left.Piece, right.Piece);
    left.Depth = right.Depth = static_cast<int16_t>(n.Depth + 1);
    right.Last = n.Last;
    Complete(left);
    Complete(right);
    n.Left = static_cast<int32_t>(at);
    return true;
  }

  // Every point is finite here, so the minimum and maximum tell whether all
  // points lie on one side of the line. Flatness is only needed, and so only
  // computed, for a piece the line passes through.
  static bool ChordFor(TNode& n, double aY) {
    if (n.Chord || n.MaxY < aY - 1e-7 || n.MinY > aY + 1e-7) return true;
    if (n.Flat < 0) n.Flat = K::Flat(n.Piece, kSpans[static_cast<size_t>(n.Depth)]) ? 1 : 0;
    return n.Flat != 0;
  }

  void Halves(const TNode& n, TNode& aLeft, TNode& aRight) const {
    TBezier left, right;
    K::Split(n.Piece, left, right);
    aLeft = MakeNode(left, n.Depth + 1, false);
    aRight = MakeNode(right, n.Depth + 1, n.Last);
  }

  void Walk(TRayPolygon& aPolygon, int32_t aIndex, double aY) {
    TNode& n = fNodes[static_cast<size_t>(aIndex)];
    if (ChordFor(n, aY)) {
      aPolygon.AddRayPoint(K::End(n.Piece));
      return;
    }
    if (n.Left < 0 && !Split(aIndex)) {
      WalkHalves(aPolygon, n, aY);
      return;
    }
    const int32_t left = fNodes[static_cast<size_t>(aIndex)].Left;
    Walk(aPolygon, left, aY);
    Walk(aPolygon, left + 1, aY);
  }

  // The same walk below n without keeping the pieces.
  void WalkHalves(TRayPolygon& aPolygon, const TNode& n, double aY) const {
    TNode left, right;
    Halves(n, left, right);
    WalkFresh(aPolygon, left, aY);
    WalkFresh(aPolygon, right, aY);
  }

  void WalkFresh(TRayPolygon& aPolygon, TNode& n, double aY) const {
    if (ChordFor(n, aY)) {
      aPolygon.AddRayPoint(K::End(n.Piece));
      return;
    }
    WalkHalves(aPolygon, n, aY);
  }

  // The kept pieces: blocks of 32, 32, 64, 128, ... nodes that stay where
  // they are as more are added; a node is built when it is added.
  class TNodes {
  public:
    size_t Size() const { return fSize; }
    TNode& operator[](size_t i) {
      if (i < kFirstBlock) return fBlocks[0].get()[i];
      const auto b = static_cast<size_t>(std::bit_width(i / kFirstBlock));
      return fBlocks[b].get()[i - (kFirstBlock << (b - 1))];
    }
    TNode& Append() {
      const size_t capacity = fBlocks.empty() ? 0 : kFirstBlock << (fBlocks.size() - 1);
      if (fSize == capacity) {
        const size_t size = fBlocks.empty() ? kFirstBlock : capacity;
        fBlocks.emplace_back(static_cast<TNode*>(::operator new(size * sizeof(TNode))));
      }
      return *new (&(*this)[fSize++]) TNode();
    }

  private:
    static constexpr size_t kFirstBlock = 32;
    struct TFree {
      void operator()(TNode* p) const { ::operator delete(p); }
    };
    std::vector<std::unique_ptr<TNode, TFree>> fBlocks;
    size_t fSize = 0;
  };
  static_assert(std::is_trivially_destructible_v<TNode>);

  TNodes fNodes;
  TCoordinatePoint fFirst;
  bool fCloses;
};

// TTrueTypePoint::IsEqual: the same on-curve flag, each coordinate within 1e-7.
inline bool PointsEqual(const TTrueTypePoint* a, const TTrueTypePoint* b) {
  return a->OnCurve == b->OnCurve && SameE7(a->Coordinate.X, b->Coordinate.X) &&
         SameE7(a->Coordinate.Y, b->Coordinate.Y);
}

// The contour as a TContour, for the questions that TContour answers.
std::unique_ptr<TContour> AsContour(const TContourMSI& aContour) {
  auto result = std::make_unique<TContour>(aContour.BezierCurve());
  aContour.AssignTo(*result);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shape cache

namespace {

// Coordinates beyond this size, or not finite, turn the box rejections of
// the location tests off (their margins below assume rounding far smaller).
constexpr double kBoundedCoordinate = 1e7;
// How far a point must lie outside a contour's box for the box alone to
// answer; far more than the 1e-7 and 1e-4 tolerances of the tests it skips.
constexpr double kBoxMargin = 1e-3;

// A small open-addressing table from a nonzero 64-bit key and a 32-bit index
// to a value. It forgets everything rather than grow past kMaxSlots.
template <typename TValue>
class TAnswerTable {
public:
  const TValue* Find(uint64_t aKey, int32_t aIndex) const {
    if (fSlots.empty()) return nullptr;
    const size_t mask = fSlots.size() - 1;
    for (size_t i = Hash(aKey, aIndex) & mask;; i = (i + 1) & mask) {
      const TSlot& s = fSlots[i];
      if (s.Key == 0) return nullptr;
      if (s.Key == aKey && s.Index == aIndex) return &s.Value;
    }
  }
  void Keep(uint64_t aKey, int32_t aIndex, const TValue& aValue) {
    if ((fUsed + 1) * 2 > fSlots.size()) Grow();
    const size_t mask = fSlots.size() - 1;
    for (size_t i = Hash(aKey, aIndex) & mask;; i = (i + 1) & mask) {
      TSlot& s = fSlots[i];
      if (s.Key == 0) {
        s = {aKey, aIndex, aValue};
        ++fUsed;
        return;
      }
      if (s.Key == aKey && s.Index == aIndex) {
        s.Value = aValue;
        return;
      }
    }
  }
  void Clear() {
    fSlots.clear();
    fUsed = 0;
  }

private:
  static constexpr size_t kMaxSlots = 1 << 14;
  struct TSlot {
    uint64_t Key = 0;  // 0: empty
    int32_t Index = 0;
    TValue Value{};
  };
  static size_t Hash(uint64_t aKey, int32_t aIndex) {
    const uint64_t h = (aKey ^ (static_cast<uint64_t>(static_cast<uint32_t>(aIndex)) << 32)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  void Grow() {
    const size_t size = fSlots.empty() ? 16 : fSlots.size() * 2;
    std::vector<TSlot> old;
    old.swap(fSlots);
    fUsed = 0;
    if (size > kMaxSlots) {
      fSlots.assign(16, TSlot{});
      return;
    }
    fSlots.assign(size, TSlot{});
    for (const TSlot& s : old)
      if (s.Key != 0) Keep(s.Key, s.Index, s.Value);
  }

  std::vector<TSlot> fSlots;
  size_t fUsed = 0;
};

// Numbers every shape that is built, so that a shape's number names the
// points it was built from; never 0.
std::atomic<uint64_t> gShapeBuilds{0};

// The innermost TContourMSIPointsFixed scope of this thread; 0: none.
std::atomic<uint64_t> gFixedScopes{0};
thread_local uint64_t tFixedScope = 0;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The points of a contour as they were when it was built, and what the
// location tests need of them.
struct TContourMSIShape {
  struct TSnapshot {
    const TTrueTypePointMSI* Point = nullptr;
    TCoordinatePoint Coordinate{};
    bool OnCurve = false;
    bool Virtual = false;
  };
  // One piece of the inside test's walk round the contour: a line between
  // P[0] and P[1], or a curve with its control points; MinY/MaxY span them.
  struct TRayPiece {
    TSegmentType Kind = TSegmentType::stLine;
    TCoordinatePoint P[4]{};
    double MinY = 0;
    double MaxY = 0;
    int32_t Tree = -1;  // a curve's flattening in QuadraticTrees or CubicTrees
  };

  // A segment of Contour and the box of its points.
  struct TOutlineSegment {
    TContourSegment Segment;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  };

  TBezierCurve Curve = TBezierCurve::bcCubicCFF;
  uint64_t Build = 0;  // unique to this build of this shape
  uint64_t CheckedIn = 0;  // the points-fixed scope it was last checked in
  std::vector<TSnapshot> Points;
  // Answers about this contour and another one, by the build number of the
  // other contour's shape (which names its points): RelativeOverlapStatus,
  // OverlapStatus, and PointLocationHalfWayAfterPoint by point index.
  mutable TAnswerTable<TOverlapStatus> Relative;
  mutable TAnswerTable<TOverlapStatus> Overlap;
  mutable TAnswerTable<TPointLocation> Locations;
  // The contour as a TContour (its points that are not virtual), the box
  // that TContour computes for it, and its segments.
  std::unique_ptr<TContour> Contour;
  TDoubleRect ContourBox{};
  std::vector<TOutlineSegment> OutlineSegments;
  std::vector<TRayPiece> Pieces;
  mutable std::vector<TFlattenTree<TBezierQuadratic>> QuadraticTrees;
  mutable std::vector<TFlattenTree<TBezierCubic>> CubicTrees;
  // The crossings of the inside test's polygon with the lines asked about,
  // by the bits of the line's Y; at most kMaxRayLines lines are kept.
  static constexpr size_t kMaxRayLines = 4096;
  mutable std::unordered_map<uint64_t, std::vector<TRayCrossing>> RayCrossings;
  // Every coordinate is finite and within kBoundedCoordinate; only then are
  // the box of all points and the sorted line ends below filled.
  bool Bounded = false;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  std::vector<double> LineEndYs;
  std::vector<const TRayPiece*> CurvePieces;
  // The pieces by bands of height (see BuildBands); empty where the pieces
  // must be walked in order.
  size_t BandCount = 0;
  double BandScale = 0;
  std::vector<uint32_t> BandStarts;
  std::vector<uint32_t> BandPieces;

  bool Matches(const TContourMSI& aContour) const {
    if (Curve != aContour.BezierCurve() || Points.size() != static_cast<size_t>(aContour.Count())) return false;
    size_t i = 0;
    for (const TTrueTypePointMSI* p : aContour) {
      const TSnapshot& s = Points[i++];
      if (s.Point != p || !SameBits(s.Coordinate.X, p->Coordinate.X) || !SameBits(s.Coordinate.Y, p->Coordinate.Y) ||
          s.OnCurve != p->OnCurve || s.Virtual != p->IsVirtual())
        return false;
    }
    return true;
  }

  void Rebuild(const TContourMSI& aContour) {
    Build = ++gShapeBuilds;
    Relative.Clear();
    Overlap.Clear();
    Locations.Clear();
    Curve = aContour.BezierCurve();
    Points.clear();
    ByX.clear();
    for (const TTrueTypePointMSI* p : aContour) Points.push_back({p, p->Coordinate, p->OnCurve, p->IsVirtual()});
    Contour = AsContour(aContour);
    ContourBox = Contour->CalculateFullBoundingBox();
    OutlineSegments.clear();
    Contour->IterateSegments(
        [this](const TContourSegment& aSegment, void*, bool&) {
          TOutlineSegment o{aSegment};
          const TCoordinatePoint pts[4] = {aSegment.fPoint1, aSegment.fPoint2, aSegment.fPoint3, aSegment.fPoint4};
          const int used = aSegment.SegmentType == TSegmentType::stCubic       ? 4
                           : aSegment.SegmentType == TSegmentType::stQuadratic ? 3
                           : aSegment.SegmentType == TSegmentType::stLine      ? 2
                                                                               : 1;
          o.MinX = o.MaxX = pts[0].X;
          o.MinY = o.MaxY = pts[0].Y;
          for (int k = 1; k < used; ++k) {
            o.MinX = std::min(o.MinX, pts[k].X);
            o.MaxX = std::max(o.MaxX, pts[k].X);
            o.MinY = std::min(o.MinY, pts[k].Y);
            o.MaxY = std::max(o.MaxY, pts[k].Y);
          }
          OutlineSegments.push_back(o);
        },
        nullptr);
    BuildPieces(aContour);

    Bounded = true;
    for (const TSnapshot& s : Points) {
      const TCoordinatePoint& c = s.Coordinate;
      if (!(std::fabs(c.X) <= kBoundedCoordinate && std::fabs(c.Y) <= kBoundedCoordinate)) Bounded = false;
    }
    LineEndYs.clear();
    CurvePieces.clear();
    BandStarts.clear();
    BandPieces.clear();
    if (!Bounded || Points.empty()) {
      Bounded = false;
      return;
    }
    MinX = MaxX = Points[0].Coordinate.X;
    MinY = MaxY = Points[0].Coordinate.Y;
    for (const TSnapshot& s : Points) {
      MinX = std::min(MinX, s.Coordinate.X);
      MaxX = std::max(MaxX, s.Coordinate.X);
      MinY = std::min(MinY, s.Coordinate.Y);
      MaxY = std::max(MaxY, s.Coordinate.Y);
    }
    for (const TRayPiece& piece : Pieces) {
      if (piece.Kind == TSegmentType::stLine) {
        LineEndYs.push_back(piece.P[0].Y);
        LineEndYs.push_back(piece.P[1].Y);
      } else {
        CurvePieces.push_back(&piece);
      }
    }
    std::sort(LineEndYs.begin(), LineEndYs.end());
    BuildBands();
  }

  // The walk of the inside test: a line to every on-curve point, a curve over
  // every run of off-curve points.
  void BuildPieces(const TContourMSI& aContour) {
    Pieces.clear();
    RayCrossings.clear();
    QuadraticTrees.clear();
    CubicTrees.clear();
    const int64_t n = aContour.Count();
    const auto at = [&aContour](int64_t i) { return aContour.CyclicPoint(i); };
    const auto add = [this](TSegmentType aKind, std::initializer_list<TCoordinatePoint> aPoints) {
      TRayPiece piece;
      piece.Kind = aKind;
      size_t k = 0;
      for (const TCoordinatePoint& p : aPoints) piece.P[k++] = p;
      piece.MinY = piece.MaxY = piece.P[0].Y;
      for (size_t j = 1; j < k; ++j) {
        piece.MinY = std::min(piece.MinY, piece.P[j].Y);
        piece.MaxY = std::max(piece.MaxY, piece.P[j].Y);
      }
      Pieces.push_back(piece);
    };
    int64_t i = 0;
    if (Curve == TBezierCurve::bcQuadraticTTF) {
      while (i < n) {
        const TCoordinatePoint p = at(i)->Coordinate;
        const TTrueTypePointMSI* r = at(i + 1);
        if (r->OnCurve) {
          add(TSegmentType::stLine, {p, r->Coordinate});
          i += 1;
        } else {
          add(TSegmentType::stQuadratic, {p, r->Coordinate, at(i + 2)->Coordinate});
          i += 2;
        }
      }
    } else {
      while (i < n) {
        const TCoordinatePoint p = at(i)->Coordinate;
        const TTrueTypePointMSI* r = at(i + 1);
        const TTrueTypePointMSI* s = at(i + 2);
        if (r->OnCurve || s->OnCurve) {
          add(TSegmentType::stLine, {p, r->Coordinate});
          i += 1;
        } else {
          add(TSegmentType::stCubic, {p, r->Coordinate, s->Coordinate, at(i + 3)->Coordinate});
          i += 3;
        }
      }
    }
    // The walk's polygon starts at the first piece's start.
    for (size_t k = 0; k < Pieces.size(); ++k) {
      TRayPiece& piece = Pieces[k];
      const TCoordinatePoint& first = Pieces[0].P[0];
      const bool closes = k + 1 == Pieces.size();
      if (piece.Kind == TSegmentType::stQuadratic) {
        piece.Tree = static_cast<int32_t>(QuadraticTrees.size());
        QuadraticTrees.emplace_back(TBezierQuadratic{piece.P[0], piece.P[1], piece.P[2]}, first, closes);
      } else if (piece.Kind == TSegmentType::stCubic) {
        piece.Tree = static_cast<int32_t>(CubicTrees.size());
        CubicTrees.emplace_back(TBezierCubic{piece.P[0], piece.P[1], piece.P[2], piece.P[3]}, first, closes);
      }
    }
  }

  static const TCoordinatePoint& PieceEnd(const TRayPiece& aPiece) {
    switch (aPiece.Kind) {
      case TSegmentType::stCubic: return aPiece.P[3];
      case TSegmentType::stQuadratic: return aPiece.P[2];
      default: return aPiece.P[1];
    }
  }

  // Whether the inside test's polygon takes every piece's end whatever the
  // line (the walks' inner points aside): the pieces join end to start, the
  // last one ends where the first one starts, and no end but the last lies
  // within 1e-4 of the piece's start or of the first start. Then each piece
  // adds the crossings of its own edges alone, and only the pieces near the
  // line need a look; they are listed by bands of the contour's height.
  void BuildBands() {
    BandStarts.clear();
    BandPieces.clear();
    const size_t n = Pieces.size();
    if (!Bounded || n < 2) return;
    const TCoordinatePoint& first = Pieces[0].P[0];
    if (!SameBits(PieceEnd(Pieces[n - 1]).X, first.X) || !SameBits(PieceEnd(Pieces[n - 1]).Y, first.Y)) return;
    for (size_t k = 0; k + 1 < n; ++k) {
      const TCoordinatePoint& end = PieceEnd(Pieces[k]);
      const TCoordinatePoint& next = Pieces[k + 1].P[0];
      if (!SameBits(end.X, next.X) || !SameBits(end.Y, next.Y)) return;
      if (NearRayPoint(Pieces[k].P[0], end) || NearRayPoint(first, end)) return;
    }
    // Bands of equal height from MinY; a piece is listed in every band its
    // span (widened by kRayReach) meets. Fewer bands where long pieces would
    // make the lists large.
    size_t bands = std::clamp<size_t>(n / 2, 1, 512);
    for (;;) {
      BandScale = MaxY > MinY ? static_cast<double>(bands) / (MaxY - MinY) : 0.0;
      BandCount = bands;
      size_t total = 0;
      for (const TRayPiece& piece : Pieces) total += Band(piece.MaxY + kRayReach) - Band(piece.MinY - kRayReach) + 1;
      if (total <= 8 * n || bands == 1) break;
      bands /= 2;
    }
    BandStarts.assign(BandCount + 1, 0);
    for (const TRayPiece& piece : Pieces)
      for (size_t b = Band(piece.MinY - kRayReach); b <= Band(piece.MaxY + kRayReach); ++b) ++BandStarts[b + 1];
    for (size_t b = 0; b < BandCount; ++b) BandStarts[b + 1] += BandStarts[b];
    BandPieces.resize(BandStarts[BandCount]);
    std::vector<uint32_t> fill(BandStarts.begin(), BandStarts.end() - 1);
    for (size_t k = 0; k < n; ++k) {
      const TRayPiece& piece = Pieces[k];
      for (size_t b = Band(piece.MinY - kRayReach); b <= Band(piece.MaxY + kRayReach); ++b)
        BandPieces[fill[b]++] = static_cast<uint32_t>(k);
    }
  }

  // The band of a height; rises with aY, so a piece whose widened span holds
  // aY is listed in its band.
  size_t Band(double aY) const {
    const double b = std::floor((aY - MinY) * BandScale);
    if (!(b > 0)) return 0;
    if (b >= static_cast<double>(BandCount)) return BandCount - 1;
    return static_cast<size_t>(b);
  }

  // The inside test's crossings for the line y = aY from the pieces near it
  // (see BuildBands); false where a walk could not tell them (aCrossings
  // then holds some of them).
  bool BandCrossings(double Y, std::vector<TRayCrossing>& aCrossings) const {
    const size_t band = Band(Y);
    for (uint32_t b = BandStarts[band]; b < BandStarts[band + 1]; ++b) {
      const TRayPiece& piece = Pieces[BandPieces[b]];
      if (piece.MaxY < Y - kRayReach || piece.MinY > Y + kRayReach) continue;
      if (piece.Kind == TSegmentType::stLine) {
        AddRayEdge(piece.P[0], piece.P[1], Y, aCrossings);
        continue;
      }
      const bool quadratic = piece.Kind == TSegmentType::stQuadratic;
      if (piece.MaxY < Y - 1e-7 || piece.MinY > Y + 1e-7) {
        AddRayEdge(piece.P[0], piece.P[quadratic ? 2 : 3], Y, aCrossings);
      } else if (quadratic) {
        if (!QuadraticTrees[static_cast<size_t>(piece.Tree)].AddCrossings(Y, aCrossings)) return false;
      } else {
        if (!CubicTrees[static_cast<size_t>(piece.Tree)].AddCrossings(Y, aCrossings)) return false;
      }
    }
    return true;
  }

  // The points in the order of their X, for the look-ups of equal points;
  // made on first use.
  mutable std::vector<int32_t> ByX;

  static bool SnapshotEqual(const TSnapshot& s, const TTrueTypePoint* p) {
    return s.OnCurve == p->OnCurve && SameE7(s.Coordinate.X, p->Coordinate.X) && SameE7(s.Coordinate.Y, p->Coordinate.Y);
  }
  const TSnapshot& Cyclic(int64_t i) const {
    const int64_t n = static_cast<int64_t>(Points.size());
    return Points[static_cast<size_t>(((i % n) + n) % n)];
  }

  // Calls aVisit with the index of every point equal to aPoint (the same
  // on-curve flag, each coordinate within 1e-7), in no particular order,
  // until it returns true; returns whether it did.
  template <typename TVisit>
  bool AnyEqualPoint(const TTrueTypePoint* aPoint, TVisit&& aVisit) const {
    if (Points.empty()) return false;
    const double x = aPoint->Coordinate.X;
    if (!Bounded || !std::isfinite(x)) {
      // No order to search by: every point.
      for (size_t k = 0; k < Points.size(); ++k)
        if (SnapshotEqual(Points[k], aPoint) && aVisit(static_cast<int64_t>(k))) return true;
      return false;
    }
    if (ByX.size() != Points.size()) {
      ByX.resize(Points.size());
      for (size_t k = 0; k < ByX.size(); ++k) ByX[k] = static_cast<int32_t>(k);
      std::stable_sort(ByX.begin(), ByX.end(), [this](int32_t a, int32_t b) {
        return Points[static_cast<size_t>(a)].Coordinate.X < Points[static_cast<size_t>(b)].Coordinate.X;
      });
    }
    // Equal X within 1e-7 lies well within 1e-6 whatever the rounding.
    const auto from = std::lower_bound(ByX.begin(), ByX.end(), x - 1e-6, [this](int32_t k, double v) {
      return Points[static_cast<size_t>(k)].Coordinate.X < v;
    });
    for (auto it = from; it != ByX.end(); ++it) {
      const TSnapshot& s = Points[static_cast<size_t>(*it)];
      if (s.Coordinate.X > x + 1e-6) break;
      if (SnapshotEqual(s, aPoint) && aVisit(static_cast<int64_t>(*it))) return true;
    }
    return false;
  }

  // Two cyclically consecutive points equal to (a, b) or (b, a).
  bool HasEdge(const TTrueTypePoint* a, const TTrueTypePoint* b) const {
    return AnyEqualPoint(a, [&](int64_t k) { return SnapshotEqual(Cyclic(k + 1), b) || SnapshotEqual(Cyclic(k - 1), b); });
  }
  // Three consecutive points equal to (a, b, c) or (c, b, a).
  bool HasCurve(const TTrueTypePoint* a, const TTrueTypePoint* b, const TTrueTypePoint* c) const {
    return AnyEqualPoint(b, [&](int64_t k) {
      const TSnapshot& before = Cyclic(k - 1);
      const TSnapshot& after = Cyclic(k + 1);
      return (SnapshotEqual(before, a) && SnapshotEqual(after, c)) || (SnapshotEqual(before, c) && SnapshotEqual(after, a));
    });
  }

  // A point with these coordinates may equal (within 1e-7) some point of the
  // contour.
  bool MayHold(const TCoordinatePoint& aPoint) const {
    if (!Bounded) return true;
    return !(aPoint.X < MinX - kBoxMargin || aPoint.X > MaxX + kBoxMargin || aPoint.Y < MinY - kBoxMargin ||
             aPoint.Y > MaxY + kBoxMargin);
  }

  // Some point of the inside test's polygon for the line y = aY may lie just
  // above it, within the 1e-7 that still counts as on it: only such a point
  // makes the crossing of an edge fall outside the edge.
  bool PointJustAbove(double aY) const {
    const double top = aY + 2e-7;
    const auto it = std::upper_bound(LineEndYs.begin(), LineEndYs.end(), aY);
    if (it != LineEndYs.end() && *it <= top) return true;
    for (const TRayPiece* piece : CurvePieces)
      if (piece->MinY <= top && piece->MaxY > aY) return true;
    return false;
  }

  // The inside test can answer "outside" from the box alone. Every point of
  // the polygon lies in the box of the control points. Above or below the
  // box by the margin, every polygon point falls on one side of the line, so
  // no edge crosses it. Left or right of the box, every crossing edge has
  // its crossing between its ends (no point lies just above the line), so
  // either every crossing edge counts or none does: an even number, as the
  // polygon is closed.
  bool OutsideByBox(double X, double Y) const {
    if (!Bounded) return false;
    if (Y > MaxY + kBoxMargin || Y < MinY - kBoxMargin) return true;
    if (X > MaxX + kBoxMargin || X < MinX - kBoxMargin) return !PointJustAbove(Y);
    return false;
  }

  // The even-odd inside test: the walk round the contour, each curve
  // flattened where the horizontal line through the point needs it. A curve
  // all of whose points lie more than 1e-7 above or below the line is its
  // chord, as its flattening would take it.
  bool Inside(double X, double Y) const {
    if (OutsideByBox(X, Y)) return false;
    uint64_t key;
    std::memcpy(&key, &Y, sizeof key);
    const auto known = RayCrossings.find(key);
    if (known != RayCrossings.end()) return LeftOfOddCrossings(known->second, X);
    if (RayCrossings.size() >= kMaxRayLines) RayCrossings.clear();
    std::vector<TRayCrossing>& crossings = RayCrossings[key];
    if (!BandStarts.empty()) {
      if (BandCrossings(Y, crossings)) return LeftOfOddCrossings(crossings, X);
      crossings.clear();
    }
    TRayPolygon polygon(Y, crossings);
    for (const TRayPiece& piece : Pieces) {
      if (piece.Kind == TSegmentType::stLine) {
        polygon.AddRayPoint(piece.P[0]);
        polygon.AddRayPoint(piece.P[1]);
        continue;
      }
      const bool quadratic = piece.Kind == TSegmentType::stQuadratic;
      if (piece.MaxY < Y - 1e-7 || piece.MinY > Y + 1e-7) {
        polygon.AddRayPoint(piece.P[0]);
        polygon.AddRayPoint(piece.P[quadratic ? 2 : 3]);
      } else if (quadratic) {
        QuadraticTrees[static_cast<size_t>(piece.Tree)].Flatten(polygon, Y);
      } else {
        CubicTrees[static_cast<size_t>(piece.Tree)].Flatten(polygon, Y);
      }
    }
    polygon.Close();
    return LeftOfOddCrossings(crossings, X);
  }

  // TContour::PointOnOutline of Contour. A segment is asked only when the
  // point lies within the margin of its box: every point its nearest-point
  // search can find lies on the curve, inside that box.
  bool OnOutline(const TCoordinatePoint& aPoint, double aMargin) const {
    if (Contour->Count() <= 1) return false;
    if (!TIntersecting::PointInRectMargin(ContourBox, aPoint, aMargin)) return false;
    const double reach = aMargin + 1e-6;
    for (const TOutlineSegment& o : OutlineSegments) {
      if (aPoint.X < o.MinX - reach || aPoint.X > o.MaxX + reach || aPoint.Y < o.MinY - reach ||
          aPoint.Y > o.MaxY + reach)
        continue;
      if (PointNearSegment(o.Segment, aPoint, aMargin)) return true;
    }
    return false;
  }
};

TContourMSIPointsFixed::TContourMSIPointsFixed() : fPrevious(tFixedScope) { tFixedScope = ++gFixedScopes; }

TContourMSIPointsFixed::~TContourMSIPointsFixed() { tFixedScope = fPrevious; }

const TContourMSIShape& TContourMSI::Shape() const {
  if (!fShape) {
    fShape = std::make_unique<TContourMSIShape>();
  } else if (tFixedScope != 0 && fShape->CheckedIn == tFixedScope && fShape->Contour != nullptr) {
    return *fShape;
  }
  if (fShape->Contour == nullptr || !fShape->Matches(*this)) fShape->Rebuild(*this);
  fShape->CheckedIn = tFixedScope;
  return *fShape;
}

// ---------------------------------------------------------------------------
// Connections

int32_t TCrossPointList::Add(TCrossContourPointItem* aItem) {
  TheList.emplace_back(aItem);
  return Count() - 1;
}

void TCrossPointList::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw std::out_of_range("list index out of range");
  TheList.erase(TheList.begin() + aIndex);
}

void TTrueTypePointMSI::ConnectToOtherContour(TContourMSI* aContour, TTrueTypePointMSI* aPoint) {
  CrossContourPointList.Add(new TCrossContourPointItem{aContour, aPoint});
}

bool TTrueTypePointMSI::IsConnectedWithPoint(const TTrueTypePointMSI* aPoint) const {
  for (const auto& item : CrossContourPointList.TheList)
    if (item->Point == aPoint) return true;
  return false;
}

void TTrueTypePointMSI::Unconnect(const TTrueTypePointMSI* aPoint) {
  for (int32_t i = CrossContourPointList.Count() - 1; i >= 0; --i)
    if (CrossContourPointList.Get(i)->Point == aPoint) CrossContourPointList.Delete(i);
}

// ---------------------------------------------------------------------------
// Segment record

TCoordinatePoint TContourMSISegment::GetPoint1() const {
  return SegmentType >= TSegmentType::stPoint ? fPoint1 : TCoordinatePoint{};
}
TCoordinatePoint TContourMSISegment::GetPoint2() const {
  return SegmentType >= TSegmentType::stLine ? fPoint2 : TCoordinatePoint{};
}
TCoordinatePoint TContourMSISegment::GetPoint3() const {
  return SegmentType >= TSegmentType::stQuadratic ? fPoint3 : TCoordinatePoint{};
}
TCoordinatePoint TContourMSISegment::GetPoint4() const {
  return SegmentType == TSegmentType::stCubic ? fPoint4 : TCoordinatePoint{};
}

TCoordinatePoint TContourMSISegment::LastPoint() const {
  switch (SegmentType) {
    case TSegmentType::stPoint: return GetPoint1();
    case TSegmentType::stLine: return GetPoint2();
    case TSegmentType::stQuadratic: return GetPoint3();
    case TSegmentType::stCubic: return GetPoint4();
    default: return TCoordinatePoint{};
  }
}

TCoordinatePoint TContourMSISegment::PointBeforeLast() const {
  switch (SegmentType) {
    case TSegmentType::stPoint:
    case TSegmentType::stLine: return GetPoint1();
    case TSegmentType::stQuadratic: return GetPoint2();
    case TSegmentType::stCubic: return GetPoint3();
    default: return TCoordinatePoint{};
  }
}

TCoordinatePoint TContourMSISegment::PointCloseToStart() const {
  switch (SegmentType) {
    case TSegmentType::stQuadratic: return PointNearQuadraticStart(ToBezierRecQuadratic());
    case TSegmentType::stCubic: return PointNearCubicStart(ToBezierRecCubic());
    default: return GetPoint2();
  }
}

TCoordinatePoint TContourMSISegment::PointCloseToEnd() const {
  switch (SegmentType) {
    case TSegmentType::stQuadratic: return PointNearQuadraticEnd(ToBezierRecQuadratic());
    case TSegmentType::stCubic: return PointNearCubicEnd(ToBezierRecCubic());
    default: return GetPoint1();
  }
}

bool TContourMSISegment::PointIsFirst(const TCoordinatePoint& aPoint) const { return aPoint.IsEqual(GetPoint1()); }
bool TContourMSISegment::PointIsLast(const TCoordinatePoint& aPoint) const { return aPoint.IsEqual(LastPoint()); }
bool TContourMSISegment::PointIsFirstOrLast(const TCoordinatePoint& aPoint) const {
  return PointIsFirst(aPoint) || PointIsLast(aPoint);
}

bool TContourMSISegment::SameLocation() const {
  int32_t n = 0;
  switch (SegmentType) {
    case TSegmentType::stLine: n = 2; break;
    case TSegmentType::stQuadratic: n = 3; break;
    case TSegmentType::stCubic: n = 4; break;
    default: return false;
  }
  const TCoordinatePoint pts[4] = {fPoint1, fPoint2, fPoint3, fPoint4};
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (!pts[i].IsEqual(pts[j])) return false;
  return true;
}

double TContourMSISegment::AngleAtStart() const {
  if (SegmentType == TSegmentType::stUndefined) return 0;
  const TCoordinatePoint p1 = GetPoint1();
  const TCoordinatePoint p2 = GetPoint2();
  return PointAngle(p2.IsEqual(p1) ? PointCloseToStart() : p2, p1);
}

double TContourMSISegment::AngleAtEnd() const {
  const TCoordinatePoint last = LastPoint();
  const TCoordinatePoint before = PointBeforeLast();
  return PointAngle(before.IsEqual(last) ? PointCloseToEnd() : before, last);
}

TContourMSISegment TContourMSISegment::GetNextSegment() const {
  const int32_t step = SegmentType == TSegmentType::stCubic ? 3 : 1;
  TContourMSISegment next = Source->GetSegmentAt(FirstIndex + step);
  if (next.SegmentType == TSegmentType::stUndefined) next = Source->GetSegmentAt(FirstIndex + step + 1);
  return next;
}

TContourMSISegment TContourMSISegment::GetPrevSegment() const {
  TContourMSISegment prev;
  for (int32_t back = 1; back <= 3; ++back) {
    prev = Source->GetSegmentAt(FirstIndex - back);
    if (prev.SegmentType != TSegmentType::stUndefined) break;
  }
  return prev;
}

int32_t TContourMSISegment::OffsetFromFirstIndex(int32_t aOffset) const {
  return Source->CyclicIndex(static_cast<int64_t>(FirstIndex) + aOffset);
}

bool TContourMSISegment::IsLastIndex(int32_t /*aIndex*/) const { return LastIndex <= FirstIndex; }

TLineDouble TContourMSISegment::ToLine() const { return TLineDouble{fPoint1, fPoint2}; }

TBezierQuadratic TContourMSISegment::ToBezierRecQuadratic() const {
  if (SegmentType != TSegmentType::stQuadratic) throw Exception("Wrong bezier curver type");
  return TBezierQuadratic{fPoint1, fPoint2, fPoint3};
}

TBezierCubic TContourMSISegment::ToBezierRecCubic() const {
  if (SegmentType != TSegmentType::stCubic) throw Exception("Wrong bezier curver type");
  return TBezierCubic{fPoint1, fPoint2, fPoint3, fPoint4};
}

void TContourMSISegment::Pull() {
  if (SegmentType == TSegmentType::stQuadratic) {
    fPoint2 = MidPoint(fPoint2, MidPoint(fPoint1, fPoint3));
  } else if (SegmentType == TSegmentType::stCubic) {
    const TCoordinatePoint m = MidPoint(fPoint1, fPoint4);
    fPoint2 = MidPoint(fPoint2, m);
    fPoint3 = MidPoint(fPoint3, m);
  }
}

void TContourMSISegment::RoundAll() {
  TCoordinatePoint* pts[4] = {&fPoint1, &fPoint2, &fPoint3, &fPoint4};
  int32_t last = -1;
  switch (SegmentType) {
    case TSegmentType::stLine: last = 1; break;
    case TSegmentType::stQuadratic: last = 2; break;
    case TSegmentType::stCubic: last = 3; break;
    default: break;
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (i == 0 && VirtualPoints.Contains(TVirtualPoint::vpFirst)) continue;
    if (i == last && VirtualPoints.Contains(TVirtualPoint::vpLast)) continue;
    *pts[i] = pts[i]->Round();
  }
}

void TContourMSISegment::RoundAllIncludingVirtual() {
  fPoint1 = fPoint1.Round();
  fPoint2 = fPoint2.Round();
  fPoint3 = fPoint3.Round();
  fPoint4 = fPoint4.Round();
}

// ---------------------------------------------------------------------------
// Contour: life cycle and reference counts

TContourMSI::TContourMSI(TBezierCurve aBezierCurve) : TPointObjectList<TTrueTypePointMSI>(aBezierCurve) {}

TContourMSI::~TContourMSI() { Clear(); }

void TContourMSI::Notify(TTrueTypePointMSI* aItem, TCollectionNotification aAction) {
  TPointObjectList<TTrueTypePointMSI>::Notify(aItem, aAction);
  if (fShape) fShape->CheckedIn = 0;
  if (aAction == TCollectionNotification::cnAdded) {
    ++aItem->RefCount;
  } else if (aAction == TCollectionNotification::cnRemoved) {
    if (--aItem->RefCount <= 0) delete aItem;
  }
}

TTrueTypePointMSI* TContourMSI::AddNewPoint(const TCoordinatePoint& aCoordinate, bool aOnCurve) {
  auto p = std::make_unique<TTrueTypePointMSI>(aCoordinate, aOnCurve);
  Add(p.get());
  return p.release();
}

// ---------------------------------------------------------------------------
// Copies

void TContourMSI::Assign(const TContour& Source) {
  Clear();
  fBezierCurve = Source.BezierCurve();
  for (const TTrueTypePoint* p : Source) AddNewPoint(p->Coordinate, p->OnCurve);
  if (fBezierCurve == TBezierCurve::bcQuadraticTTF) {
    InsertVirtualOnCurvePoints();
    RemoveAdjacentPoints();
  }
  StartWithOnCurvePoint();
}

void TContourMSI::AssignTo(TContour& aContour) const {
  aContour.Clear();
  aContour.SetBezierCurve(fBezierCurve, 0.5);
  for (const TTrueTypePointMSI* p : *this)
    if (!p->IsVirtual()) aContour.AddNewPointDouble(p->Coordinate.X, p->Coordinate.Y, p->OnCurve);
}

void TContourMSI::BasicCopy(const TContourMSI& Source) {
  if (&Source == this) return;
  Clear();
  for (TTrueTypePointMSI* p : Source) Add(p);
}

void TContourMSI::ListCopy(const TContourMSI& Source) {
  if (&Source == this) return;
  Clear();
  fBezierCurve = Source.BezierCurve();
  for (TTrueTypePointMSI* p : Source) Add(p);
}

// ---------------------------------------------------------------------------
// Comparisons and look-ups

bool TContourMSI::MatchesAt(const TContourMSI& aOther, int32_t aOffset, bool aBackward) const {
  const int64_t n = Count();
  for (int64_t k = 0; k < n; ++k) {
    const TTrueTypePointMSI* mine = CyclicPoint(aBackward ? n + aOffset - k : aOffset + k);
    if (!PointsEqual(mine, aOther.fItems[static_cast<size_t>(k)])) return false;
  }
  return true;
}

bool TContourMSI::IsEqual(const TContourMSI& OtherContour) const {
  if (IsEqualSameDirection(OtherContour)) return true;
  if (Count() == 0 || Count() != OtherContour.Count()) return false;
  for (int32_t o = 0; o < Count(); ++o)
    if (MatchesAt(OtherContour, o, true)) return true;
  return false;
}

bool TContourMSI::IsEqualSameDirection(const TContourMSI& OtherContour) const {
  if (Count() == 0 || Count() != OtherContour.Count()) return false;
  for (int32_t o = 0; o < Count(); ++o)
    if (MatchesAt(OtherContour, o, false)) return true;
  return false;
}

int32_t TContourMSI::GetIndexOfEqualPointByPoint(const TTrueTypePoint& aPoint) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (PointsEqual(fItems[static_cast<size_t>(i)], &aPoint)) return i;
  return -1;
}

int32_t TContourMSI::GetIndexOfEqualPoint(const TContourMSI& aContour, int32_t aIndex, bool aOnlyOncurve) const {
  if (!aContour.ValidIndex(aIndex)) return -1;
  const TTrueTypePointMSI* point = aContour[aIndex];
  if (aOnlyOncurve && !point->OnCurve) return -1;
  for (int32_t i = 0; i < Count(); ++i) {
    if (&aContour == this && i == aIndex) continue;
    if (PointsEqual(fItems[static_cast<size_t>(i)], point)) return i;
  }
  return -1;
}

bool TContourMSI::HasEqualPoint(const TContourMSI& aContour, int32_t aIndex, bool aOnlyOncurve) const {
  if (!aContour.ValidIndex(aIndex)) return false;
  const TTrueTypePointMSI* point = aContour[aIndex];
  if ((aOnlyOncurve && !point->OnCurve) || Count() == 0) return false;
  const bool same = &aContour == this;
  return Shape().AnyEqualPoint(point, [&](int64_t i) { return !same || i != aIndex; });
}

int32_t TContourMSI::NumberOfConnectionsWithContour(const TContourMSI* aContour) const {
  int32_t result = 0;
  for (const TTrueTypePointMSI* p : *this)
    for (const auto& item : p->CrossContourPointList.TheList)
      if (item->Contour == aContour) ++result;
  return result;
}

void TContourMSI::ClearConnections() {
  for (TTrueTypePointMSI* p : *this) p->CrossContourPointList.Clear();
}

// ---------------------------------------------------------------------------
// Point-list normalisation

void TContourMSI::InsertVirtualOnCurvePoints() {
  if (fBezierCurve != TBezierCurve::bcQuadraticTTF || Count() < 2) return;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TTrueTypePointMSI* a = CyclicPoint(i);
    const TTrueTypePointMSI* b = CyclicPoint(static_cast<int64_t>(i) + 1);
    if (a->OnCurve || b->OnCurve) continue;
    auto v = std::make_unique<TTrueTypePointMSI>(MidPoint(a->Coordinate, b->Coordinate), true);
    v->MarkVirtual();
    Insert(i + 1, v.get());
    v.release();
  }
}

void TContourMSI::RemoveAdjacentPoints() {
  if (Count() < 2) return;
  for (int32_t i = Count() - 1; i >= 0 && Count() > 1; --i) {
    if (i >= Count()) continue;
    if (CyclicPoint(i)->IsEqual(*CyclicPoint(static_cast<int64_t>(i) + 1))) Delete(i);
  }
}

void TContourMSI::StartWithOnCurvePoint() {
  if (Count() >= 2 && !Items(0)->OnCurve && Items(1)->OnCurve) SetFirstPoint(1);
}

void TContourMSI::ReverseDirection() {
  Reverse();
  if (FContourDirection == TContourDirection::cdClockwise)
    FContourDirection = TContourDirection::cdCounterClockwise;
  else if (FContourDirection == TContourDirection::cdCounterClockwise)
    FContourDirection = TContourDirection::cdClockwise;
}

// ---------------------------------------------------------------------------
// Measures through a TContour copy

TContourDirection TContourMSI::ContourDirection() const {
  if (FContourDirection == TContourDirection::cdNotCalculated)
    FContourDirection = DirectionWithExtremesInserted(*AsContour(*this));
  return FContourDirection;
}

double TContourMSI::CalcContourAngle() const { return AsContour(*this)->CalcContourAngleInternal(); }

double TContourMSI::CalcContourLength() const { return AsContour(*this)->CalcContourLength(); }

bool TContourMSI::PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const {
  return Shape().OnOutline(aPoint, aMargin);
}

// ---------------------------------------------------------------------------
// Segments

TContourMSISegment TContourMSI::GetSegment(int32_t& aIndex) {
  TContourMSISegment s;
  s.Source = this;
  const int32_t n = Count();
  if (n == 0) {
    ++aIndex;
    return s;
  }
  if (n == 1) {
    s.SegmentType = TSegmentType::stPoint;
    s.fPoint1 = Items(0)->Coordinate;
    s.PointMSIFirst = Items(0);
    ++aIndex;
    return s;
  }
  const int64_t i = aIndex;
  TTrueTypePointMSI* p0 = CyclicPoint(i);
  TTrueTypePointMSI* p1 = CyclicPoint(i + 1);
  TTrueTypePointMSI* p2 = CyclicPoint(i + 2);
  TTrueTypePointMSI* p3 = CyclicPoint(i + 3);
  s.FirstIndex = CyclicIndex(i);
  s.LastIndex = CyclicIndex(i + 1);
  const bool quadratic = fBezierCurve == TBezierCurve::bcQuadraticTTF;
  int32_t advance = 1;
  if (p0->OnCurve) {
    s.PointMSIFirst = p0;
    s.fPoint1 = p0->Coordinate;
    if (p1->OnCurve) {
      s.SegmentType = TSegmentType::stLine;
      s.fPoint2 = p1->Coordinate;
      s.PointMSILast = p1;
    } else if (p2->OnCurve) {
      if (quadratic) {
        s.SegmentType = TSegmentType::stQuadratic;
        s.fPoint2 = p1->Coordinate;
        s.fPoint3 = p2->Coordinate;
        s.LastIndex = CyclicIndex(i + 2);
        s.PointMSILast = p2;
        advance = 2;
      }
    } else if (quadratic) {
      s.SegmentType = TSegmentType::stQuadratic;
      s.fPoint2 = p1->Coordinate;
      s.fPoint3 = MidPoint(p1->Coordinate, p2->Coordinate);
      s.VirtualPoints = {TVirtualPoint::vpLast};
    } else if (p3->OnCurve) {
      s.SegmentType = TSegmentType::stCubic;
      s.fPoint2 = p1->Coordinate;
      s.fPoint3 = p2->Coordinate;
      s.fPoint4 = p3->Coordinate;
      s.LastIndex = CyclicIndex(i + 3);
      s.PointMSILast = p3;
      advance = 3;
    }
  } else if (quadratic && !p1->OnCurve) {
    s.SegmentType = TSegmentType::stQuadratic;
    s.fPoint1 = MidPoint(p0->Coordinate, p1->Coordinate);
    s.fPoint2 = p1->Coordinate;
    if (p2->OnCurve) {
      s.fPoint3 = p2->Coordinate;
      s.VirtualPoints = {TVirtualPoint::vpFirst};
      s.LastIndex = CyclicIndex(i + 2);
      s.PointMSILast = p2;
      advance = 2;
    } else {
      s.fPoint3 = MidPoint(p1->Coordinate, p2->Coordinate);
      s.VirtualPoints = {TVirtualPoint::vpFirst, TVirtualPoint::vpLast};
    }
  }
  if (s.SegmentType == TSegmentType::stUndefined) advance = 1;
  aIndex += advance;
  return s;
}

TContourMSISegment TContourMSI::GetSegmentAt(int32_t aIndex) {
  int32_t index = aIndex < 0 ? Count() + aIndex : aIndex;
  return GetSegment(index);
}

void TContourMSI::IterateSegments(const TContourMSIGetSegmentProc& aCallback, void* Data) {
  IterateSegmentRange(0, Count() - 1, aCallback, Data);
}

void TContourMSI::IterateSegmentRange(int32_t aFirst, int32_t aLast, const TContourMSIGetSegmentProc& aCallback,
                                      void* Data) {
  if (aFirst >= Count() || aLast < aFirst) return;
  int32_t i = aFirst;
  bool abort = false;
  while (i <= aLast && !abort) {
    const TContourMSISegment s = GetSegment(i);
    if (s.SegmentType != TSegmentType::stUndefined) aCallback(s, Data, abort);
  }
}

// ---------------------------------------------------------------------------
// Location tests

bool TContourMSI::PointInContour(double X, double Y) const {
  if (Count() == 0) return false;
  return Shape().Inside(X, Y);
}

namespace {

// In a cubic contour, the point at t = 0.5 of the cubic segment that holds
// the piece after index i (i its start or one of its control points); false
// when the piece is a line or the points around i form no cubic segment.
bool CubicSegmentMiddle(const TContourMSI& aContour, int64_t i, TCoordinatePoint& aMiddle) {
  if (aContour.BezierCurve() != TBezierCurve::bcCubicCFF || aContour.Count() < 4) return false;
  int64_t s = i;
  for (int k = 0; k < 2 && !aContour.CyclicPoint(s)->OnCurve; ++k) --s;
  const TTrueTypePointMSI* p0 = aContour.CyclicPoint(s);
  const TTrueTypePointMSI* p1 = aContour.CyclicPoint(s + 1);
  const TTrueTypePointMSI* p2 = aContour.CyclicPoint(s + 2);
  const TTrueTypePointMSI* p3 = aContour.CyclicPoint(s + 3);
  if (!p0->OnCurve || p1->OnCurve || p2->OnCurve || !p3->OnCurve) return false;
  aMiddle = CubicBezierPoint(p0->Coordinate, p1->Coordinate, p2->Coordinate, p3->Coordinate, 0.5);
  return true;
}

}  // namespace

TCoordinatePoint TContourMSI::HalfWayAfterPoint(int32_t Index) const {
  const int64_t i = Index;
  // A cubic piece is tested on its curve: its control points may lie far
  // from it, on the other side of another contour.
  TCoordinatePoint middle;
  if (CubicSegmentMiddle(*this, i, middle)) return middle;
  const TTrueTypePointMSI* a = CyclicPoint(i - 1);
  const TTrueTypePointMSI* b = CyclicPoint(i);
  const TTrueTypePointMSI* c = CyclicPoint(i + 1);
  const TTrueTypePointMSI* d = CyclicPoint(i + 2);
  const TCoordinatePoint start =
      b->OnCurve ? b->Coordinate : QuadraticBezierPoint(a->Coordinate, b->Coordinate, c->Coordinate, 0.5);
  const TCoordinatePoint end =
      c->OnCurve ? c->Coordinate : QuadraticBezierPoint(b->Coordinate, c->Coordinate, d->Coordinate, 0.5);
  return MidPoint(start, end);
}

TPointLocation TContourMSI::PointLocationHalfWayAfterPoint(const TContourMSI& aOtherContour,
                                                           int32_t aPointIndex) const {
  const TContourMSIShape& shape = Shape();
  return LocationAfter(shape, aOtherContour.Shape().Build, aOtherContour, aPointIndex);
}

void TContourMSI::PointLocationsAroundPoint(const TContourMSI& aOtherContour, int32_t aPointIndex,
                                            TPointLocation& aBefore, TPointLocation& aAt) const {
  const TContourMSIShape& shape = Shape();
  const uint64_t otherBuild = aOtherContour.Shape().Build;
  aBefore = LocationAfter(shape, otherBuild, aOtherContour, aOtherContour.PreviousIndex(aPointIndex));
  aAt = LocationAfter(shape, otherBuild, aOtherContour, aPointIndex);
}

TPointLocation TContourMSI::LocationAfter(const TContourMSIShape& aShape, uint64_t aOtherBuild,
                                          const TContourMSI& aOtherContour, int32_t aPointIndex) const {
  // The answer depends on the points of both contours and the index only.
  if (const TPointLocation* known = aShape.Locations.Find(aOtherBuild, aPointIndex)) return *known;
  const TCoordinatePoint p = aOtherContour.HalfWayAfterPoint(aPointIndex);
  TPointLocation result = TPointLocation::plOutside;
  if (aShape.OnOutline(p, 1e-4))
    result = TPointLocation::plOnContour;
  else if (Count() > 0 && aShape.Inside(p.X, p.Y))
    result = TPointLocation::plInside;
  aShape.Locations.Keep(aOtherBuild, aPointIndex, result);
  return result;
}

TOverlapStatus TContourMSI::RelativeOverlapStatus(const TContourMSI& aOtherContour) const {
  const TContourMSIShape& mine = Shape();
  return RelativeOverlapStatusOfShapes(mine, aOtherContour.Shape(), aOtherContour);
}

TOverlapStatus TContourMSI::RelativeOverlapStatusOfShapes(const TContourMSIShape& mine, const TContourMSIShape& other,
                                                          const TContourMSI& /*aOtherContour*/) const {
  // The answer depends on the points of both contours only.
  if (const TOverlapStatus* known = mine.Relative.Find(other.Build, 0)) return *known;
  TOverlapStatus result = TOverlapStatus::osNotOverlapping;
  const int64_t n = Count();
  int64_t i = 0;
  // Once overlapping, no further test point changes the answer.
  while (i < n && result != TOverlapStatus::osOverlapping) {
    const TTrueTypePointMSI* p0 = CyclicPoint(i);
    const TTrueTypePointMSI* p1 = CyclicPoint(i + 1);
    const TTrueTypePointMSI* p2 = CyclicPoint(i + 2);
    // A shared edge or curve needs a point of the other contour equal to p0.
    const bool shared = other.MayHold(p0->Coordinate) && (p1->OnCurve ? other.HasEdge(p0, p1) : other.HasCurve(p0, p1, p2));
    if (shared) {
      i += 1;
      continue;
    }
    TCoordinatePoint test;
    if (p1->OnCurve) {
      test = MidPoint(p0->Coordinate, p1->Coordinate);
      i += 1;
    } else if (CubicSegmentMiddle(*this, i, test)) {
      i += 3;
    } else {
      test = QuadraticBezierPoint(p0->Coordinate, p1->Coordinate, p2->Coordinate, 0.5);
      i += 2;
    }
    if (other.OnOutline(test, 1e-4)) continue;
    if (other.Inside(test.X, test.Y)) {
      if (result == TOverlapStatus::osNotOverlapping)
        result = TOverlapStatus::osInside;
      else if (result == TOverlapStatus::osOutside)
        result = TOverlapStatus::osOverlapping;
    } else {
      if (result == TOverlapStatus::osNotOverlapping)
        result = TOverlapStatus::osOutside;
      else if (result == TOverlapStatus::osInside)
        result = TOverlapStatus::osOverlapping;
    }
  }
  mine.Relative.Keep(other.Build, 0, result);
  return result;
}

TOverlapStatus TContourMSI::OverlapStatus(const TContourMSI& TheOtherContour) const {
  if (Count() == 0 || TheOtherContour.Count() == 0) return TOverlapStatus::osNotOverlapping;
  // The answer depends on the points of both contours only.
  const TContourMSIShape& mine = Shape();
  const TContourMSIShape& theirs = TheOtherContour.Shape();
  if (const TOverlapStatus* known = mine.Overlap.Find(theirs.Build, 0)) return *known;
  const TOverlapStatus result = [&] {
    if (IsEqual(TheOtherContour)) return TOverlapStatus::osEqual;
    const TOverlapStatus a = RelativeOverlapStatusOfShapes(mine, theirs, TheOtherContour);
    if (a == TOverlapStatus::osOverlapping || a == TOverlapStatus::osInside) return a;
    const TOverlapStatus b = TheOtherContour.RelativeOverlapStatusOfShapes(theirs, mine, *this);
    if (b == TOverlapStatus::osInside) return TOverlapStatus::osOutside;
    if (b == TOverlapStatus::osOutside) return TOverlapStatus::osNotOverlapping;
    return a;
  }();
  mine.Overlap.Keep(theirs.Build, 0, result);
  return result;
}

bool TContourMSI::UnsharedEdgesInside(const TContourMSI& aOtherContour) const {
  if (aOtherContour.Count() == 0) return Count() == 0;
  const TContourMSIShape& other = aOtherContour.Shape();
  for (int64_t i = 0; i < Count(); ++i) {
    const TTrueTypePointMSI* p0 = CyclicPoint(i);
    const TTrueTypePointMSI* p1 = CyclicPoint(i + 1);
    if (other.MayHold(p0->Coordinate) && other.HasEdge(p0, p1)) continue;
    const TCoordinatePoint test =
        p1->OnCurve ? MidPoint(p0->Coordinate, p1->Coordinate)
                    : QuadraticBezierPoint(p0->Coordinate, p1->Coordinate, CyclicPoint(i + 2)->Coordinate, 0.5);
    if (!other.Inside(test.X, test.Y)) return false;
  }
  return true;
}

double TContourMSI::CalcFlattenedTurningAngle() const {
  // The points read as quadratic, with on-curve midpoints between off-curve pairs.
  std::vector<const TTrueTypePoint*> source(begin(), end());
  std::vector<TCoordinatePoint> coords;
  std::vector<bool> on;
  const size_t n = source.size();
  for (size_t i = 0; i < n; ++i) {
    coords.push_back(source[i]->Coordinate);
    on.push_back(source[i]->OnCurve);
    const TTrueTypePoint* next = source[(i + 1) % n];
    if (n >= 2 && !source[i]->OnCurve && !next->OnCurve) {
      coords.push_back(MidPoint(source[i]->Coordinate, next->Coordinate));
      on.push_back(true);
    }
  }
  // Every off-curve point becomes 39 curve points at t = 0.025 .. 0.975.
  std::vector<TCoordinatePoint> polygon;
  const size_t m = coords.size();
  for (size_t i = 0; i < m; ++i) {
    if (on[i]) {
      polygon.push_back(coords[i]);
      continue;
    }
    const TCoordinatePoint& prev = coords[(i + m - 1) % m];
    const TCoordinatePoint& next = coords[(i + 1) % m];
    for (int32_t k = 1; k <= 39; ++k) polygon.push_back(QuadraticBezierPoint(prev, coords[i], next, k * 0.025));
  }
  const size_t count = polygon.size();
  if (count <= 2) return 0;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const TCoordinatePoint& v = polygon[i];
    const TCoordinatePoint& next = polygon[(i + 1) % count];
    if (next.IsEqual(v)) continue;
    // The previous vertex that differs from this one.
    size_t back = (i + count - 1) % count;
    while (back != i && polygon[back].IsEqual(v)) back = (back + count - 1) % count;
    if (back == i) continue;
    sum += TurnAngle(polygon[back], v, next);
  }
  return sum;
}

}  // namespace vc
