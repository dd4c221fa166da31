/*
 * Converts cubic Bezier curves to quadratic ones and supplies the curve arithmetic for it: points,
 * splits, sub-curves, extensions, lengths and inflections. A conversion splits the cubic at its
 * inflections, then cuts each part into equal pieces, trying more and more of them until every
 * piece has a quadratic close enough to it. Counting the pieces and emitting them are separate
 * calls, joined by a memo per thread that keeps the pieces a count has found. Output lists hold
 * on-curve starts and off-curve controls, without the end point of the cubic.
 */
#include "geometry/bezier_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "geometry/intersecting.h"

namespace vc {

namespace {


TCoordinatePoint Lerp(const TCoordinatePoint& a, const TCoordinatePoint& b, double t) {
  // t is not clamped: values outside 0 ... 1 extrapolate, which CubicSubCurve needs when a curve
  // is extended beyond its end.
  return CoordinatePoint(a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y));
}

bool Finite(const TBezierCubic& c) {
  for (const TCoordinatePoint* p : {&c.PointA, &c.PointB, &c.PointC, &c.PointD})
    if (!std::isfinite(p->X) || !std::isfinite(p->Y)) return false;
  return true;
}

// Cuts the cubic into aCount pieces of equal parameter length: each piece is
// 1/k of what is left, k counting down from aCount.
template <typename Visit>
bool ForEqualPieces(const TBezierCubic& aCubic, int32_t aCount, Visit aVisit) {
  TBezierCubic rest = aCubic;
  for (int32_t k = aCount; k >= 1; --k) {
    TBezierCubic piece = rest;
    if (k > 1) {
      // For four pieces the cuts take 1/4 of the whole, 1/3 of the remaining 3/4 and 1/2 of the
      // remaining half, so each piece spans 1/4 of the original parameter. The last piece is the
      // rest itself, uncut, so it ends exactly at PointD, and neighbours share the very same split
      // point.
      const auto s = SplitCubicAt(rest, 1.0 / k);
      piece = TBezierCubic{s[0], s[1], s[2], s[3]};
      rest = TBezierCubic{s[3], s[4], s[5], s[6]};
    }
    if (!aVisit(piece)) return false;
  }
  return true;
}

// The t ranges of the deviation samples, the middle of the curve first.
constexpr double kDeviationRanges[7][2] = {{0.2, 0.3}, {0.7, 0.8}, {0.45, 0.55}, {0, 0.2},
                                           {0.3, 0.45}, {0.55, 0.7}, {0.8, 1}};

// CubicQuadraticDeviation(aQuadratic, aCubic, aTolerance) < 10, the test of
// the one-piece approximation. With a tolerance between 0 and 10 a found
// sample lies within the tolerance, so the deviation stays below 10 unless a
// sample has no nearest point before one lies exactly at the tolerance
// (which ends the sampling): the same samples in the same order, each only
// searched until a candidate lies inside the tolerance.
// The Bernstein weights of the deviation samples in their order, as
// CubicBezierPoint takes them for each t, one array per weight.
struct TDeviationWeights {
  // Exact arithmetic would give 56 samples; the rounding of the running sum leaves two range ends
  // out. The loop below must therefore step exactly like the one in CubicQuadraticDeviation, and a
  // changed range or step needs a new count here.
  static constexpr size_t kCount = 54;
  alignas(16) double W0[kCount], W1[kCount], W2[kCount], W3[kCount];
  TDeviationWeights() {
    size_t i = 0;
    for (const auto& range : kDeviationRanges)
      for (double t = range[0]; t <= range[1]; t += 0.02) {
        const double u = 1 - t;
        // The guard keeps the writes inside the arrays while i counts on, so that too many samples
        // are noticed after the loops just as too few are.
        if (i < kCount) {
          W0[i] = u * u * u;
          W1[i] = 3 * t * u * u;
          W2[i] = 3 * t * t * u;
          W3[i] = t * t * t;
        }
        ++i;
      }
    if (i != kCount) std::abort();  // the ranges and the count disagree
  }
};

bool DeviationBelowLimit(const TBezierQuadratic& aQuadratic, const TBezierCubic& aCubic, double aTolerance) {
  // The negated form also sends a NaN tolerance to the full computation, as it does tolerances of
  // 0 or less and of 10 or more, for which the shortcut does not hold.
  if (!(aTolerance > 0 && aTolerance < 10.0))
    return CubicQuadraticDeviation(aQuadratic, aCubic, aTolerance) < 10.0;
  static const TDeviationWeights samples;
  constexpr size_t count = TDeviationWeights::kCount;
  const TCoordinatePoint& P0 = aCubic.PointA;
  const TCoordinatePoint& P1 = aCubic.PointB;
  const TCoordinatePoint& P2 = aCubic.PointC;
  const TCoordinatePoint& P3 = aCubic.PointD;
  // Every sample point first (the loop vectorises), then the samples tested
  // in order until one is outside or on the margin. The last sample
  // repeated twice fills the last group of four: its answer then counts
  // only where the last sample's own already does, the same.
  constexpr size_t padded = count + 2;
  // The 54 samples and 2 copies make 56 values, or 14 full groups of four.
  alignas(32) double xs[padded], ys[padded];
  for (size_t i = 0; i < count; ++i) {
    xs[i] = samples.W0[i] * P0.X + samples.W1[i] * P1.X + samples.W2[i] * P2.X + samples.W3[i] * P3.X;
    ys[i] = samples.W0[i] * P0.Y + samples.W1[i] * P1.Y + samples.W2[i] * P2.Y + samples.W3[i] * P3.Y;
  }
  xs[count] = xs[count + 1] = xs[count - 1];
  ys[count] = ys[count + 1] = ys[count - 1];
  const TQuadraticNearestPoints nearest(aQuadratic);
  // Only an outside sample fails the piece. A sample on the margin passes it even if later ones
  // lie outside, because CubicQuadraticDeviation also stops sampling there.
  return nearest.FirstNotInside(xs, ys, padded, aTolerance) != TQuadraticNearestPoints::mtOutside;
}

// ApproximateCubicByQuadratic's Found and ControlPoint; without aFound the
// last deviation, which decides only Found, is skipped.
TCoordinatePoint OnePiece(const TBezierCubic& aCubic, double aTolerance, bool* aFound) {
  const TCoordinatePoint& A = aCubic.PointA;
  const TCoordinatePoint& B = aCubic.PointB;
  const TCoordinatePoint& C = aCubic.PointC;
  const TCoordinatePoint& D = aCubic.PointD;
  // Set in advance because both early returns below count as found; only the deviation test at the
  // end can turn it into false.
  if (aFound) *aFound = true;
  TCoordinatePoint x;
  // The crossing of the end tangents is tried first, as it keeps the direction of the curve at
  // both ends. The steps of this function have to stay the same as those of
  // ApproximateCubicByQuadratic, or the two would give different control points.
  if (TangentIntersection(aCubic, x) && DeviationBelowLimit(TBezierQuadratic{A, x, D}, aCubic, aTolerance)) return x;
  const TCoordinatePoint S = QuadraticControlFromStart(aCubic);
  const TCoordinatePoint E = QuadraticControlFromEnd(aCubic);
  TCoordinatePoint P = TIntersecting::PointBetween(S, E);
  const double L = TIntersecting::DistanceBetweenPoints(A, B) + TIntersecting::DistanceBetweenPoints(B, C) +
                   TIntersecting::DistanceBetweenPoints(C, D);
  // With a control polygon this short the shape no longer matters, so the midpoint is taken
  // without sampling.
  if (L < 0.1) return P;
  // S lies on the line through A and B, and E on the line through D and C. Taking one of them
  // instead of the midpoint keeps a vertical or horizontal tangent exactly so. The order decides
  // conflicts: when both ends qualify, the later assignments win and the end tangent is kept.
  if (TIntersecting::SameValueEx(A.X, B.X)) P = S;
  if (TIntersecting::SameValueEx(A.Y, B.Y)) P = S;
  if (TIntersecting::SameValueEx(C.X, D.X)) P = E;
  if (TIntersecting::SameValueEx(C.Y, D.Y)) P = E;
  if (aFound) *aFound = DeviationBelowLimit(TBezierQuadratic{A, P, D}, aCubic, aTolerance);
  return P;
}

// Whether all aCount equal pieces are found; aPieces gets the start and
// control point of each piece up to the first that is not.
bool FindPieces(const TBezierCubic& aCubic, int32_t aCount, double aTolerance,
                std::vector<TQuadraticOutlinePoint>& aPieces) {
  // After a false result the list holds only the pieces before the failing one and must not be
  // used as a conversion.
  aPieces.clear();
  return ForEqualPieces(aCubic, aCount, [&](const TBezierCubic& piece) {
    bool found = false;
    const TCoordinatePoint control = OnePiece(piece, aTolerance, &found);
    if (!found) return false;
    aPieces.push_back(TQuadraticOutlinePoint{piece.PointA, true});
    aPieces.push_back(TQuadraticOutlinePoint{control, false});
    return true;
  });
}

void AppendPieces(const TBezierCubic& aCubic, double aTolerance, int32_t aCount,
                  std::vector<TQuadraticOutlinePoint>& aPoints) {
  ForEqualPieces(aCubic, aCount, [&](const TBezierCubic& piece) {
    aPoints.push_back(TQuadraticOutlinePoint{piece.PointA, true});
    // Without a found flag, pieces outside the tolerance are appended as well, so the call adds
    // exactly two points per piece whatever the fit.
    aPoints.push_back(TQuadraticOutlinePoint{OnePiece(piece, aTolerance, nullptr), false});
    return true;
  });
}

// The pieces of the piece counts found last on this thread. The compatible
// conversion counts the pieces of every master's segment first and converts
// each with the largest count afterwards, most often its own: the pieces
// depend on the cubic, the tolerance and the count alone, so what a hit
// gives is what computing them again would give.
class TPieceMemo {
public:
  // The returned pointer leads into fPoints and is good only until the next Store, which may move
  // or clear that vector; copy the 2 * aCount points at once.
  const TQuadraticOutlinePoint* Find(const TBezierCubic& aCubic, double aTolerance, int32_t aCount) const {
    const auto it = fIndex.find(Key(aCubic, aTolerance, aCount));
    if (it == fIndex.end()) return nullptr;
    const TEntry& e = fEntries[it->second];
    // The key is only a hash, so two different requests can share it. Comparing the full request
    // turns such a collision into a miss instead of returning the points of another curve.
    if (e.Count != aCount || !SameBits(e.Cubic, aCubic) ||
        std::memcmp(&e.Tolerance, &aTolerance, sizeof aTolerance) != 0)
      return nullptr;
    return fPoints.data() + e.First;
  }
  void Store(const TBezierCubic& aCubic, double aTolerance, int32_t aCount,
             const std::vector<TQuadraticOutlinePoint>& aPieces) {
    // A full memo is emptied as a whole. The three containers refer to each other by position, so
    // removing single entries would shift the positions the others rely on.
    if (fEntries.size() >= kCapacity) {
      fEntries.clear();
      fPoints.clear();
      fIndex.clear();
    }
    // Both positions are taken before the vectors grow: the entry index here and the first point
    // index in the next line. If the key is already present, the newer entry replaces it in the
    // index and the older one can no longer be reached.
    fIndex[Key(aCubic, aTolerance, aCount)] = fEntries.size();
    fEntries.push_back(TEntry{aCubic, aTolerance, aCount, fPoints.size()});
    fPoints.insert(fPoints.end(), aPieces.begin(), aPieces.end());
  }

private:
  static constexpr size_t kCapacity = 4096;
  struct TEntry {
    TBezierCubic Cubic;
    double Tolerance;
    int32_t Count;
    size_t First;  // 2 * Count points from here in fPoints
  };
  static bool SameBits(const TBezierCubic& a, const TBezierCubic& b) {
    const TCoordinatePoint* pa[] = {&a.PointA, &a.PointB, &a.PointC, &a.PointD};
    const TCoordinatePoint* pb[] = {&b.PointA, &b.PointB, &b.PointC, &b.PointD};
    // Bits are compared rather than values, so 0.0 and -0.0 count as different, which costs at
    // most a miss.
    for (int i = 0; i < 4; ++i)
      if (std::memcmp(&pa[i]->X, &pb[i]->X, sizeof(double)) != 0 ||
          std::memcmp(&pa[i]->Y, &pb[i]->Y, sizeof(double)) != 0)
        return false;
    return true;
  }
  static uint64_t Key(const TBezierCubic& aCubic, double aTolerance, int32_t aCount) {
    uint64_t h = 0xcbf29ce484222325ULL ^ static_cast<uint64_t>(aCount);
    auto add = [&h](double v) {
      uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 0x100000001b3ULL;
      // Multiplication carries differences only towards the higher bits, and round coordinates
      // differ only there: 1.0 and 2.0 both have 52 zero bits at the low end. The shift brings
      // those differences down into the low bits.
      h ^= h >> 29;
    };
    for (const TCoordinatePoint* p : {&aCubic.PointA, &aCubic.PointB, &aCubic.PointC, &aCubic.PointD}) {
      add(p->X);
      add(p->Y);
    }
    add(aTolerance);
    return h;
  }
  std::vector<TEntry> fEntries;
  std::vector<TQuadraticOutlinePoint> fPoints;
  std::unordered_map<uint64_t, size_t> fIndex;
};

TPieceMemo& PieceMemo() {
  // One memo per thread needs no locking, but pieces counted on one thread are not found again
  // from another.
  thread_local TPieceMemo memo;
  return memo;
}

// The first count from aFrom to 20 (skipping aSkip) whose pieces are all
// found, recorded in the memo; 21 when there is none.
int32_t FirstFoundCount(const TBezierCubic& aCubic, double aTolerance, int32_t aFrom, int32_t aSkip) {
  std::vector<TQuadraticOutlinePoint> pieces;
  // Every count is tried in turn, since a larger count moves all the cuts and is tested afresh.
  // The 21 after the loop is a plain marker for "none" and no count that was tested.
  for (int32_t n = aFrom; n <= 20; ++n) {
    if (n == aSkip) continue;
    if (FindPieces(aCubic, n, aTolerance, pieces)) {
      PieceMemo().Store(aCubic, aTolerance, n, pieces);
      return n;
    }
  }
  return 21;
}

// The range tStart ... tEnd tells only which share of the first cubic this part covers, which the
// flatness test needs; the coordinates come from aCubic alone. A part that is flat, or reached
// after 20 nested splits, adds just its start point and so becomes a straight line to whatever
// point follows.
void ConvertRange(const TBezierCubic& aCubic, double aTolerance, double tStart, double tEnd, int depth,
                  std::vector<TQuadraticOutlinePoint>& aPoints) {
  const int next = depth + 1;
  if (!TIntersecting::FlatCubic(aCubic, tEnd - tStart) && next <= 20) {
    TExtremes inflections;
    if (FindCubicInflections(aCubic, inflections)) {
      // One inflection is enough here, as both halves are searched again for others. The split
      // point itself then lies at the end of each half, outside the 0.01 ... 0.99 that
      // FindCubicInflections accepts, so it is not split again.
      const double t1 = inflections.front();
      const auto s = SplitCubicAt(aCubic, t1);
      // Maps the local parameter back to the first cubic: 0.4 within 0.5 ... 1 becomes 0.7.
      const double tSplit = tStart + (tEnd - tStart) * t1;
      ConvertRange(TBezierCubic{s[0], s[1], s[2], s[3]}, aTolerance, tStart, tSplit, next, aPoints);
      ConvertRange(TBezierCubic{s[3], s[4], s[5], s[6]}, aTolerance, tSplit, tEnd, next, aPoints);
      return;
    }
    // The pieces of the first count that works are those appended.
    std::vector<TQuadraticOutlinePoint> pieces;
    for (int32_t n = 1; n < kMaxQuadraticPieces; ++n)
      if (FindPieces(aCubic, n, aTolerance, pieces)) {
        aPoints.insert(aPoints.end(), pieces.begin(), pieces.end());
        return;
      }
    // The largest count is used without a test, so a curve that never meets the tolerance still
    // gets a result.
    AppendPieces(aCubic, aTolerance, kMaxQuadraticPieces, aPoints);
    return;
  }
  aPoints.push_back(TQuadraticOutlinePoint{aCubic.PointA, true});
}

// Halves t from 0.5 until the point lies within 0.02 of the start. The lower limit ends the loop
// for very long curves, and for NaN distances, which never compare as smaller: the last point is
// then taken at t = 1/16384.
template <typename PointAt>
TCoordinatePoint PointNearStart(const TCoordinatePoint& aStart, PointAt aPointAt) {
  double t = 0.5;
  while (true) {
    const TCoordinatePoint p = aPointAt(t);
    if (TIntersecting::DistanceBetweenPoints(p, aStart) < 0.02) return p;
    t /= 2;
    if (t < 1e-4) return aPointAt(t);
  }
}

// The parameter of the last circle match, 0.75 when there is none or it is not past the middle.
double ExtensionParameter(const TIntersectingData& aData) {
  if (aData.NumberOfMatches <= 0) return 0.75;
  const double t = aData.Match[static_cast<size_t>(aData.NumberOfMatches - 1)].T;
  // In the doubled curves passed here the original ends at 0.5, so a smaller match would shorten
  // the curve. The substitute 0.75 corresponds to 1.5 on the original curve.
  return t <= 0.5 ? 0.75 : t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

double TBezierQuadratic::Length() const {
  // The length of the control polygon, an upper bound for the curve itself; ArcLength measures the
  // curve.
  return TIntersecting::DistanceBetweenPoints(PointA, PointB) + TIntersecting::DistanceBetweenPoints(PointB, PointC);
}

void TBezierQuadratic::Swap() { std::swap(PointA, PointC); }

double TBezierQuadratic::ArcLength() const {
  // The curve is passed as polynomial coefficients in t, highest power first, x before y. A
  // quadratic has no cubic term, hence the zeros.
  return PolynomialCurveLength(0, PointC.X - 2 * PointB.X + PointA.X, 2 * PointB.X - 2 * PointA.X, PointA.X, 0,
                               PointC.Y - 2 * PointB.Y + PointA.Y, 2 * PointB.Y - 2 * PointA.Y, PointA.Y);
}

void TBezierCubic::Swap() {
  std::swap(PointA, PointD);
  std::swap(PointB, PointC);
}

double TBezierCubic::ArcLength() const {
  return PolynomialCurveLength(PointD.X - 3 * PointC.X + 3 * PointB.X - PointA.X,
                               3 * PointC.X - 6 * PointB.X + 3 * PointA.X, 3 * PointB.X - 3 * PointA.X, PointA.X,
                               PointD.Y - 3 * PointC.Y + 3 * PointB.Y - PointA.Y,
                               3 * PointC.Y - 6 * PointB.Y + 3 * PointA.Y, 3 * PointB.Y - 3 * PointA.Y, PointA.Y);
}

TBezierCubic TBezierCubic::FromQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                         const TCoordinatePoint& P2) {
  // Raises the degree without changing the shape. In one dimension 0, 3, 6 becomes 0, 2, 4, 6, and
  // QuadraticControlFromStart and QuadraticControlFromEnd both lead back to 3.
  return TBezierCubic{P0, CoordinatePoint((P0.X + 2 * P1.X) / 3, (P0.Y + 2 * P1.Y) / 3),
                      CoordinatePoint((2 * P1.X + P2.X) / 3, (2 * P1.Y + P2.Y) / 3), P2};
}

int32_t TBezierCubic::QuadraticPieceCount(double aTolerance) const {
  return FirstFoundCount(*this, aTolerance, 1, 0);
}

int32_t TBezierCubic::QuadraticPieceCountAtLeast(double aTolerance, int32_t aFloor) const {
  // Whether the count exceeds aFloor is known once aFloor pieces work; the
  // count itself then does not matter.
  if (aFloor >= 21) return aFloor;
  // With a floor of 1 or less there is nothing to save, so the plain count is taken.
  if (aFloor < 2) return std::max(aFloor, QuadraticPieceCount(aTolerance));
  std::vector<TQuadraticOutlinePoint> pieces;
  if (FindPieces(*this, aFloor, aTolerance, pieces)) {
    PieceMemo().Store(*this, aTolerance, aFloor, pieces);
    return aFloor;
  }
  // aFloor has just failed and is skipped. With a floor of 5, a success at 3 still returns 5,
  // while no success below 5 continues with 6. What the memo keeps is the count that worked, not
  // necessarily the one returned.
  return std::max(aFloor, FirstFoundCount(*this, aTolerance, 1, aFloor));
}

// ---------------------------------------------------------------------------
// Equations, alignment, inflections, length

bool SolveQuadraticEquation(double a, double b, double c, TSolutions& aSolutions) {
  auto isZero = [](double x) { return std::fabs(x) <= 1e-12; };
  if (isZero(a)) {
    if (isZero(b)) return false;
    aSolutions.push_back(-c / b);
    return true;
  }
  const double h = b / 2;
  const double D = h * h - a * c;
  if (D < 0) return false;
  const double root = std::sqrt(D);
  // Root and h are added with equal signs, so no digits cancel; the second solution follows from
  // the product of the roots, c / a. For 1, -6, 8: h is -3, D is 1, q is 4, and the solutions are
  // 4 and 8 / 4 = 2. They come in no fixed order, and a double root is appended twice.
  const double q = h < 0 ? -(h - root) : -(h + root);
  aSolutions.push_back(q / a);
  if (!isZero(q)) aSolutions.push_back(c / q);
  return true;
}

TBezierCubic AlignCubicToAxis(const TBezierCubic& aCubic) {
  const double angle = std::atan2(aCubic.PointD.Y - aCubic.PointA.Y, aCubic.PointD.X - aCubic.PointA.X);
  TCM m;
  IdentityMatrix(m);
  MatrixRotate(m, -angle);
  MatrixTranslate(m, -aCubic.PointA.X, -aCubic.PointA.Y);
  return TBezierCubic{TransformPoint(m, aCubic.PointA), TransformPoint(m, aCubic.PointB),
                      TransformPoint(m, aCubic.PointC), TransformPoint(m, aCubic.PointD)};
}

bool FindCubicInflections(const TBezierCubic& aCubic, TExtremes& aExtremes) {
  // The formulas below leave out A.X, A.Y and D.Y because the alignment makes them zero.
  const TBezierCubic aligned = AlignCubicToAxis(aCubic);
  const double x1 = aligned.PointB.X, y1 = aligned.PointB.Y;
  const double x2 = aligned.PointC.X, y2 = aligned.PointC.Y;
  const double x3 = aligned.PointD.X;
  const double a = x2 * y1;
  const double b = x3 * y1;
  const double c = x1 * y2;
  const double d = x3 * y2;
  // An inflection is where the cross product of the first and second derivatives vanishes, a
  // quadratic in t. For (0,0), (1,1), (2,-1), (3,0) the products are 2, 3, -1 and -3, so A is 0, B
  // is 108 and C is -54, and the linear case gives t = 0.5.
  const double A = 18 * (-3 * a + 2 * b + 3 * c - d);
  const double B = 18 * (3 * a - b - 3 * c);
  const double C = 18 * (c - a);
  TSolutions roots;
  SolveQuadraticEquation(A, B, C, roots);
  bool added = false;
  for (double t : roots)
    if (t >= 0.01 && t <= 0.99) {
      aExtremes.push_back(t);
      added = true;
    }
  return added;
}

double PolynomialCurveLength(double ax, double bx, double cx, double dx, double ay, double by, double cy,
                             double dy) {
  auto at = [&](double t) {
    return CoordinatePoint(((ax * t + bx) * t + cx) * t + dx, ((ay * t + by) * t + cy) * t + dy);
  };
  double length = 0;
  TCoordinatePoint previous = at(0);
  double t = 0;
  while (true) {
    // Adds up chords between points 0.001 apart in t. The sum never exceeds the true length beyond
    // rounding, and a call costs about a thousand evaluations whatever the size of the curve.
    t += 0.001;
    if (!(t <= 1)) break;
    const TCoordinatePoint p = at(t);
    length += TIntersecting::DistanceBetweenPoints(previous, p);
    previous = p;
  }
  return length;
}

// ---------------------------------------------------------------------------
// Cubic to quadratic

TCoordinatePoint QuadraticControlFromStart(const TBezierCubic& aCubic) {
  // Solves the degree raising of FromQuadratic for its middle point. If the cubic came from a
  // quadratic, this and QuadraticControlFromEnd agree; otherwise their distance shows how far it
  // is from being one.
  return CoordinatePoint(1.5 * aCubic.PointB.X - 0.5 * aCubic.PointA.X, 1.5 * aCubic.PointB.Y - 0.5 * aCubic.PointA.Y);
}

TCoordinatePoint QuadraticControlFromEnd(const TBezierCubic& aCubic) {
  return CoordinatePoint(1.5 * aCubic.PointC.X - 0.5 * aCubic.PointD.X, 1.5 * aCubic.PointC.Y - 0.5 * aCubic.PointD.Y);
}

bool TangentIntersection(const TBezierCubic& aCubic, TCoordinatePoint& aPoint) {
  // A handle of zero length has no direction to intersect. aPoint is left untouched in that case,
  // so it may be read only after a true result.
  if (TIntersecting::SamePointEx(aCubic.PointA, aCubic.PointB) ||
      TIntersecting::SamePointEx(aCubic.PointD, aCubic.PointC))
    return false;
  bool sameLine = false;
  return TIntersecting::IntersectingFullLines(TLineDouble{aCubic.PointA, aCubic.PointB},
                                              TLineDouble{aCubic.PointD, aCubic.PointC}, aPoint, sameLine);
}

double CubicQuadraticDeviation(const TBezierQuadratic& aQuadratic, const TBezierCubic& aCubic, double aTolerance) {
  const TQuadraticNearestPoints nearest(aQuadratic);
  double m = 0;
  for (const auto& range : kDeviationRanges) {
    for (double t = range[0]; t <= range[1]; t += 0.02) {
      // The break leaves only the inner loop, but m stays at the tolerance or above, so every
      // later range ends at its first step. The result is then the first deviation that reached
      // the tolerance, not the largest. A tolerance of 0 or less stops before any sample and
      // returns 0.
      if (m >= aTolerance) break;
      const TCoordinatePoint p = CubicBezierPoint(aCubic, t);
      const TNearestPointOnBezierQuadraticResult r =
          nearest.Find(p, aTolerance, TNearestPointOnBezierQuadraticResult{});
      // A sample without a nearest point yields a value far above the limit of 10 that callers
      // test, so it reads as "not found".
      m = r.Found ? std::max(m, r.Distance) : 9999;
    }
  }
  return m;
}

TQuadraticApproximation ApproximateCubicByQuadratic(const TBezierCubic& aCubic, double aTolerance) {
  const TCoordinatePoint& A = aCubic.PointA;
  const TCoordinatePoint& B = aCubic.PointB;
  const TCoordinatePoint& C = aCubic.PointC;
  const TCoordinatePoint& D = aCubic.PointD;
  TQuadraticApproximation result;
  const double L = TIntersecting::DistanceBetweenPoints(A, B) + TIntersecting::DistanceBetweenPoints(B, C) +
                   TIntersecting::DistanceBetweenPoints(C, D);
  TCoordinatePoint x;
  if (TangentIntersection(aCubic, x)) {
    const double dev = CubicQuadraticDeviation(TBezierQuadratic{A, x, D}, aCubic, aTolerance);
    if (dev < 10.0) {
      result.Found = true;
      result.ControlPoint = x;
      result.Deviation = dev;
      return result;
    }
  }
  result.Found = false;
  const TCoordinatePoint S = QuadraticControlFromStart(aCubic);
  const TCoordinatePoint E = QuadraticControlFromEnd(aCubic);
  TCoordinatePoint P = TIntersecting::PointBetween(S, E);
  if (L < 0.1) {
    result.Found = true;
    result.ControlPoint = P;
    result.Deviation = 0;
    return result;
  }
  // Later lines override earlier ones, as in OnePiece: an axis-parallel end tangent wins over an
  // axis-parallel start tangent.
  if (TIntersecting::SameValueEx(A.X, B.X)) P = S;
  if (TIntersecting::SameValueEx(A.Y, B.Y)) P = S;
  if (TIntersecting::SameValueEx(C.X, D.X)) P = E;
  if (TIntersecting::SameValueEx(C.Y, D.Y)) P = E;
  const double dev = CubicQuadraticDeviation(TBezierQuadratic{A, P, D}, aCubic, aTolerance);
  if (dev < 10.0) {
    result.Found = true;
    result.Deviation = dev;
  }
  // Set even when nothing was found, so that a caller can still use the best guess; Found tells
  // whether it fits.
  result.ControlPoint = P;
  return result;
}

// Appends to aPoints without clearing it and leaves out aCubic.PointD, so the segments of a
// contour can be converted one after another without doubled points.
void CubicAsQuadraticPoints(const TBezierCubic& aCubic, double aTolerance,
                            std::vector<TQuadraticOutlinePoint>& aPoints) {
  // A cubic with non-finite coordinates becomes a straight line.
  if (!Finite(aCubic)) {
    aPoints.push_back(TQuadraticOutlinePoint{aCubic.PointA, true});
    return;
  }
  ConvertRange(aCubic, aTolerance, 0, 1, 0, aPoints);
}

void CubicAsQuadraticPiecesPoints(const TBezierCubic& aCubic, double aTolerance, int32_t aCount,
                                  std::vector<TQuadraticOutlinePoint>& aPoints) {
  if (aCount <= 0) return;
  // A hit needs the same thread and the same cubic, tolerance and count bit for bit; any
  // difference only means computing the pieces again.
  if (const TQuadraticOutlinePoint* known = PieceMemo().Find(aCubic, aTolerance, aCount)) {
    aPoints.insert(aPoints.end(), known, known + 2 * aCount);
    return;
  }
  AppendPieces(aCubic, aTolerance, aCount, aPoints);
}

// ---------------------------------------------------------------------------
// Points and splits

TCoordinatePoint QuadraticBezierPoint(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                      const TCoordinatePoint& P2, double t) {
  const double u = 1 - t;
  return CoordinatePoint(u * u * P0.X + 2 * t * u * P1.X + t * t * P2.X, u * u * P0.Y + 2 * t * u * P1.Y + t * t * P2.Y);
}

TCoordinatePoint QuadraticBezierPoint(const TBezierQuadratic& aCurve, double t) {
  return QuadraticBezierPoint(aCurve.PointA, aCurve.PointB, aCurve.PointC, t);
}

TCoordinatePoint CubicBezierPoint(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                  const TCoordinatePoint& P3, double t) {
  const double u = 1 - t;
  // These weights and those of TDeviationWeights must be computed by the same expressions, or
  // rounding could make the fast test and CubicQuadraticDeviation disagree at the margin.
  const double b0 = u * u * u;
  const double b1 = 3 * t * u * u;
  const double b2 = 3 * t * t * u;
  const double b3 = t * t * t;
  return CoordinatePoint(b0 * P0.X + b1 * P1.X + b2 * P2.X + b3 * P3.X, b0 * P0.Y + b1 * P1.Y + b2 * P2.Y + b3 * P3.Y);
}

TCoordinatePoint CubicBezierPoint(const TBezierCubic& aCurve, double t) {
  return CubicBezierPoint(aCurve.PointA, aCurve.PointB, aCurve.PointC, aCurve.PointD, t);
}

std::array<TCoordinatePoint, 5> SplitQuadraticAt(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                                 const TCoordinatePoint& P2, double t) {
  // Points 0 to 2 are the first part and 2 to 4 the second, sharing the middle one.
  return {P0, Lerp(P0, P1, t), QuadraticBezierPoint(P0, P1, P2, t), Lerp(P1, P2, t), P2};
}

std::array<TCoordinatePoint, 5> SplitQuadraticAt(const TBezierQuadratic& aCurve, double t) {
  return SplitQuadraticAt(aCurve.PointA, aCurve.PointB, aCurve.PointC, t);
}

std::array<TCoordinatePoint, 7> SplitCubicAt(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                             const TCoordinatePoint& P2, const TCoordinatePoint& P3, double t) {
  // Repeated interpolation yields both halves at once: points 0 to 3 and 3 to 6. In one dimension
  // 0, 0, 8, 8 at t = 0.5 gives 0, 4, 8, then 2, 6, then 4, so the result is 0, 0, 2, 4, 6, 8, 8.
  const TCoordinatePoint q0 = Lerp(P0, P1, t);
  const TCoordinatePoint q1 = Lerp(P1, P2, t);
  const TCoordinatePoint q2 = Lerp(P2, P3, t);
  const TCoordinatePoint r0 = Lerp(q0, q1, t);
  const TCoordinatePoint r1 = Lerp(q1, q2, t);
  const TCoordinatePoint s = Lerp(r0, r1, t);
  return {P0, q0, r0, s, r1, q2, P3};
}

std::array<TCoordinatePoint, 7> SplitCubicAt(const TBezierCubic& aCurve, double t) {
  return SplitCubicAt(aCurve.PointA, aCurve.PointB, aCurve.PointC, aCurve.PointD, t);
}

TBezierQuadratic QuadraticSubCurve(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                   double a, double b) {
  const TCoordinatePoint start = QuadraticBezierPoint(P0, P1, P2, a);
  // These ranges collapse to the single point at a; the test for 1 also keeps the division below
  // from dividing by zero.
  if (a > b || a < 0 || a == 1) return TBezierQuadratic{start, start, start};
  // The position of b within what is left after a: 0.25 and 0.75 give 0.5 / 0.75 = 2/3. The inner
  // point is the control point of that remaining part, and moving from the start towards it by m
  // gives the control point of the piece.
  const double m = (b - a) / (1 - a);
  const TCoordinatePoint inner = CoordinatePoint(a * P2.X + (1 - a) * P1.X, a * P2.Y + (1 - a) * P1.Y);
  const TCoordinatePoint control =
      CoordinatePoint(m * inner.X + (1 - m) * start.X, m * inner.Y + (1 - m) * start.Y);
  return TBezierQuadratic{start, control, QuadraticBezierPoint(P0, P1, P2, b)};
}

TBezierQuadratic QuadraticSubCurve(const TBezierQuadratic& aCurve, double a, double b) {
  return QuadraticSubCurve(aCurve.PointA, aCurve.PointB, aCurve.PointC, a, b);
}

TBezierCubic CubicSubCurve(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                           const TCoordinatePoint& P3, double a, double b) {
  // Polar form (blossom) f(u1, u2, u3) of the cubic.
  auto blossom = [&](double u1, double u2, double u3) {
    const TCoordinatePoint a0 = Lerp(P0, P1, u1);
    const TCoordinatePoint a1 = Lerp(P1, P2, u1);
    const TCoordinatePoint a2 = Lerp(P2, P3, u1);
    const TCoordinatePoint b0 = Lerp(a0, a1, u2);
    const TCoordinatePoint b1 = Lerp(a1, a2, u2);
    return Lerp(b0, b1, u3);
  };
  // The control points are the polar form with a replaced by b one argument at a time; 0 and 1
  // return P0 to P3 unchanged. Unlike QuadraticSubCurve there is no range check: b may exceed 1 to
  // extend the curve, and a greater than b gives it reversed.
  return TBezierCubic{blossom(a, a, a), blossom(a, a, b), blossom(a, b, b), blossom(b, b, b)};
}

TBezierCubic CubicSubCurve(const TBezierCubic& aCurve, double a, double b) {
  return CubicSubCurve(aCurve.PointA, aCurve.PointB, aCurve.PointC, aCurve.PointD, a, b);
}

TCoordinatePoint PointNearQuadraticStart(const TBezierQuadratic& aCurve) {
  return PointNearStart(aCurve.PointA, [&](double t) { return QuadraticBezierPoint(aCurve, t); });
}

TCoordinatePoint PointNearQuadraticEnd(const TBezierQuadratic& aCurve) {
  // Runs the parameter backwards, so the search closes in on the end point instead.
  return PointNearStart(aCurve.PointC, [&](double t) { return QuadraticBezierPoint(aCurve, 1 - t); });
}

TCoordinatePoint PointNearCubicStart(const TBezierCubic& aCurve) {
  return PointNearStart(aCurve.PointA, [&](double t) { return CubicBezierPoint(aCurve, t); });
}

TCoordinatePoint PointNearCubicEnd(const TBezierCubic& aCurve) {
  return PointNearStart(aCurve.PointD, [&](double t) { return CubicBezierPoint(aCurve, 1 - t); });
}

TBezierQuadratic ExtendedQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                   const TCoordinatePoint& P2) {
  // The same curve with its parameter range doubled, so the original covers 0 ... 0.5. In one
  // dimension 0, 1, 2 becomes 0, 2, 4.
  return TBezierQuadratic{P0, CoordinatePoint(2 * P1.X - P0.X, 2 * P1.Y - P0.Y),
                          CoordinatePoint(4 * P2.X - 4 * P1.X + P0.X, 4 * P2.Y - 4 * P1.Y + P0.Y)};
}

TBezierQuadratic ExtendedQuadratic(const TBezierQuadratic& aCurve) {
  return ExtendedQuadratic(aCurve.PointA, aCurve.PointB, aCurve.PointC);
}

TBezierQuadratic ExtendQuadraticToCircle(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                         const TCoordinatePoint& P2) {
  const TBezierQuadratic extended = ExtendedQuadratic(P0, P1, P2);
  // The extended curve is cut at its last match with the circle of radius 50 around P2, or at 0.75
  // when that gives no use; the piece from P0 onwards is kept.
  const double t = ExtensionParameter(TIntersecting::IntersectingBezierWithCircle(extended, P2, 50));
  const auto s = SplitQuadraticAt(extended, t);
  return TBezierQuadratic{s[0], s[1], s[2]};
}

TBezierQuadratic ExtendQuadraticToCircle(const TBezierQuadratic& aCurve) {
  return ExtendQuadraticToCircle(aCurve.PointA, aCurve.PointB, aCurve.PointC);
}

TBezierCubic ExtendCubicToCircle(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                 const TCoordinatePoint& P3) {
  // The range 0 ... 2 doubles the cubic as ExtendedQuadratic does for a quadratic, putting P3 at
  // 0.5 as ExtensionParameter expects.
  const TBezierCubic extended = CubicSubCurve(P0, P1, P2, P3, 0, 2);
  const double t = ExtensionParameter(TIntersecting::IntersectingBezierCubicWithCircle(extended, P3, 50));
  const auto s = SplitCubicAt(extended, t);
  return TBezierCubic{s[0], s[1], s[2], s[3]};
}

TBezierCubic ExtendCubicToCircle(const TBezierCubic& aCurve) {
  return ExtendCubicToCircle(aCurve.PointA, aCurve.PointB, aCurve.PointC, aCurve.PointD);
}

TCoordinatePoint PointBeyond(const TCoordinatePoint& A, const TCoordinatePoint& B, double x) {
  // When A and B coincide the angle is 0, so the point moves along the positive X axis; a negative
  // x moves back towards A.
  const double theta = std::atan2(B.Y - A.Y, B.X - A.X);
  return CoordinatePoint(B.X + x * std::cos(theta), B.Y + x * std::sin(theta));
}

bool PointsCollinear(const TCoordinatePoint& P1, const TCoordinatePoint& P2, const TCoordinatePoint& P3) {
  // The cross product grows with the lengths involved while the tolerance is fixed, so long
  // segments are judged more strictly than short ones. Coinciding points count as collinear.
  return SameValueE7((P2.X - P1.X) * (P3.Y - P1.Y) - (P2.Y - P1.Y) * (P3.X - P1.X), 0);
}

bool QuadraticIsStraight(const TBezierQuadratic& aCurve) {
  return PointsCollinear(aCurve.PointA, aCurve.PointB, aCurve.PointC);
}

bool CubicIsStraight(const TBezierCubic& aCurve) {
  return PointsCollinear(aCurve.PointA, aCurve.PointB, aCurve.PointC) &&
         PointsCollinear(aCurve.PointB, aCurve.PointC, aCurve.PointD);
}

double AngleDifference(double a, double b) {
  // The result is offset by half a turn: equal angles give 180 and opposite ones 0. From 10 to 200
  // it is 370, then 10. A single correction reaches the range above -180 up to 180 as long as the
  // inputs differ by at most 360.
  double d = b - a + 180;
  if (d > 180)
    d -= 360;
  else if (d <= -180)
    d += 360;
  return d;
}

double IntPointDistance(const TPoint& p, const TPoint& q) { return TIntersecting::DistanceBetweenPoints(p, q); }

}  // namespace vc
