// Crossings of lines, Bezier segments and circles by recursive subdivision.

#include <algorithm>
#include <cmath>

#include "geometry/intersecting.h"

namespace vc {

namespace {

using TI = TIntersecting;

// The curve functions call these overloads first and return without matches on an infinite or NaN
// coordinate, so the recursions start from finite numbers. The line functions further down do not
// check.
bool Finite(const TCoordinatePoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
bool Finite(const TBezierQuadratic& c) { return Finite(c.PointA) && Finite(c.PointB) && Finite(c.PointC); }
bool Finite(const TBezierCubic& c) {
  return Finite(c.PointA) && Finite(c.PointB) && Finite(c.PointC) && Finite(c.PointD);
}
bool Finite(const TLineDouble& l) { return Finite(l[0]) && Finite(l[1]); }

// A point lies on a segment when its distance is at most 1e-7 (within 1e-7).
bool OnSegment(const TCoordinatePoint& p, const TLineDouble& line) {
  return LessOrSameE7(TI::DistancePointToLineEx(p, line), 1e-7);
}

// Curve kinds for the shared recursions.
struct QuadraticOps {
  using Curve = TBezierQuadratic;
  // The recursions reach a curve only through these static functions and the Curve alias, so
  // another curve kind needs the same set.
  static const TCoordinatePoint& First(const Curve& c) { return c.PointA; }
  static const TCoordinatePoint& Last(const Curve& c) { return c.PointC; }
  static TDoubleRect Box(const Curve& c) { return TI::BezierGlyfBoundingBox(c); }
  // The width w is the parameter range the piece covers, for example 0.25 after two halvings.
  static bool IsFlat(const Curve& c, double w) { return TI::Flat(c, w); }
  // The searches give l the lower half of the parameter range and r the upper half, so the two
  // must not be swapped.
  static void Halve(const Curve& c, Curve& l, Curve& r) { TI::SubDivideBezier(c, l, r); }
  static bool MeetsLine(const Curve& c, const TLineDouble& line) { return TI::OverlappingBoundingBoxAndLine(c, line); }
};

// Offers the same names as QuadraticOps, but the curve ends at PointD, since PointC is a control
// point here.
struct CubicOps {
  using Curve = TBezierCubic;
  static const TCoordinatePoint& First(const Curve& c) { return c.PointA; }
  static const TCoordinatePoint& Last(const Curve& c) { return c.PointD; }
  static TDoubleRect Box(const Curve& c) { return TI::BezierCubicGlyfBoundingBox(c); }
  static bool IsFlat(const Curve& c, double w) { return TI::FlatCubic(c, w); }
  static void Halve(const Curve& c, Curve& l, Curve& r) { TI::SubDivideBezierCubic(c, l, r); }
  static bool MeetsLine(const Curve& c, const TLineDouble& line) {
    return TI::OverlappingBoundingBoxBezierCubicAndLine(c, line);
  }
};

// ---------------------------------------------------------------------------
// Curve with a line segment

template <typename Ops>
struct CurveLineSearch {
  // Both members are references to the caller's objects, so a search must not outlive the call
  // that made it.
  const TCoordinateList& excludes;
  TIntersectingLineBezier& collector;

  // The piece covers t0 to t1 of the whole curve, and line is the whole segment or a part of it.
  // Branches that cannot meet end early, and the others are halved until the piece can be treated
  // as its chord.
  void Run(const typename Ops::Curve& piece, const TLineDouble& line, double t0, double t1, int curveDepth,
           int lineDepth) {
    if (!Ops::MeetsLine(piece, line)) return;
    // A crossing inside a flat piece is reported at this middle value, so it is off by at most
    // half the piece's range. A piece from 0.25 to 0.5 reports 0.375.
    const double mid = (t0 + t1) / 2;
    // A piece that reached the depth limit counts as flat.
    if (Ops::IsFlat(piece, t1 - t0) || curveDepth >= kMaxSubdivisionDepth) {
      // Real curve ends get exactly 0 or 1 instead of mid, which the head or tail filter in
      // Consolidate relies on. These matches are not tested against the excludes here.
      if (SameValueE7(t0, 0) && OnSegment(Ops::First(piece), line)) collector.AddMatch(0, Ops::First(piece));
      if (SameValueE7(t1, 1) && OnSegment(Ops::Last(piece), line)) collector.AddMatch(1, Ops::Last(piece));
      TCoordinatePoint cross;
      // This may find an end point again at mid. Consolidate then merges the two and keeps the one
      // nearer the curve end: of 0.99 and 1 it keeps 1.
      if (TI::IntersectingLines(line, TLineDouble{Ops::First(piece), Ops::Last(piece)}, excludes, cross))
        collector.AddMatch(mid, cross);
      return;
    }
    typename Ops::Curve left, right;
    Ops::Halve(piece, left, right);
    // Once the line is short or at its own depth limit, only the curve is halved further, which
    // takes two calls instead of four.
    if (TI::IsShortLine(line) || lineDepth >= kMaxSubdivisionDepth) {
      Run(left, line, t0, mid, curveDepth + 1, lineDepth);
      Run(right, line, mid, t1, curveDepth + 1, lineDepth);
      return;
    }
    const TCoordinatePoint lineMid = TI::PointBetween(line[0], line[1]);
    const TLineDouble h1{line[0], lineMid};
    const TLineDouble h2{lineMid, line[1]};
    // Every half of the curve is tried with every half of the line. A crossing at lineMid can turn
    // up in both line halves and is merged later. The call order sets the order in which matches
    // arrive, and that matters because a full collector drops later ones in between.
    Run(left, h1, t0, mid, curveDepth + 1, lineDepth + 1);
    Run(right, h2, mid, t1, curveDepth + 1, lineDepth + 1);
    Run(right, h1, mid, t1, curveDepth + 1, lineDepth + 1);
    Run(left, h2, t0, mid, curveDepth + 1, lineDepth + 1);
  }
};

// Results are added to aCollector, which is not emptied first, so matches the caller already had
// there take part in merging and exclusion.
template <typename Ops>
void CurveWithLine(const typename Ops::Curve& aCurve, bool aStraight, const TLineDouble& aLine,
                   const TCoordinateList& aExcludes, TIntersectingLineBezier& aCollector) {
  if (!Finite(aCurve) || !Finite(aLine)) return;
  bool onlyHeadOrTail = false;
  if (aStraight) {
    const TCoordinatePoint& a = Ops::First(aCurve);
    const TCoordinatePoint& z = Ops::Last(aCurve);
    // The same segment, in either direction, overlaps along its whole length and yields no match.
    if ((a.IsEqual(aLine[0]) && z.IsEqual(aLine[1])) || (a.IsEqual(aLine[1]) && z.IsEqual(aLine[0]))) return;
    // For a straight curve the ends are tried first. Excluded points must go before FoundIt is
    // asked, or an excluded end would stop the search.
    if (OnSegment(a, aLine)) aCollector.AddMatch(0, a);
    if (OnSegment(z, aLine)) aCollector.AddMatch(1, z);
    aCollector.Exclude(aExcludes);
    if (aCollector.FoundIt()) return;
    // No usable end was found, so the subdivision still runs. If it leaves two or more matches,
    // Consolidate drops those away from t 0 and 1.
    onlyHeadOrTail = true;
  }
  CurveLineSearch<Ops>{aExcludes, aCollector}.Run(aCurve, aLine, 0, 1, 0, 0);
  aCollector.Consolidate(onlyHeadOrTail);
  // The end matches added during the search have not been tested against the excludes, so this
  // step has to come last.
  aCollector.Exclude(aExcludes);
}

// ---------------------------------------------------------------------------
// Two curves

template <typename OpsP, typename OpsQ>
struct CurveCurveSearch {
  // Only the chord crossing consults this list during the search. The end matches bypass it, so
  // callers run Exclude on the collector afterwards.
  const TCoordinateList& excludes;
  TIntersectingBeziers& collector;

  // Piece p covers s0 to s1 of the first curve, and q covers t0 to t1 of the second. Each has its
  // own depth, because one may be flat long before the other.
  void Run(const typename OpsP::Curve& p, const typename OpsQ::Curve& q, double s0, double s1, double t0, double t1,
           int depthP, int depthQ) {
    // The margin keeps pieces in play that only touch, or whose box has no width or height, as
    // with a horizontal straight piece.
    if (!TI::OverlappingBoundingBoxesReal(TI::BoundingBoxAddMargin(OpsP::Box(p), 1e-5),
                                          TI::BoundingBoxAddMargin(OpsQ::Box(q), 1e-5)))
      return;
    const double m1 = (s0 + s1) / 2;
    const double m2 = (t0 + t1) / 2;
    // Pieces that reached the depth limit count as flat.
    const bool pFlat = OpsP::IsFlat(p, s1 - s0) || depthP >= kMaxSubdivisionDepth;
    const bool qFlat = OpsQ::IsFlat(q, t1 - t0) || depthQ >= kMaxSubdivisionDepth;
    if (!pFlat) {
      typename OpsP::Curve pl, pr;
      OpsP::Halve(p, pl, pr);
      // A flat q is passed on whole, giving two calls. Otherwise both are halved and all four
      // pairs are tried.
      if (qFlat) {
        Run(pl, q, s0, m1, t0, t1, depthP + 1, depthQ);
        Run(pr, q, m1, s1, t0, t1, depthP + 1, depthQ);
      } else {
        typename OpsQ::Curve ql, qr;
        OpsQ::Halve(q, ql, qr);
        Run(pl, ql, s0, m1, t0, m2, depthP + 1, depthQ + 1);
        Run(pr, ql, m1, s1, t0, m2, depthP + 1, depthQ + 1);
        Run(pl, qr, s0, m1, m2, t1, depthP + 1, depthQ + 1);
        Run(pr, qr, m1, s1, m2, t1, depthP + 1, depthQ + 1);
      }
      return;
    }
    // Here p is already flat, so it keeps its range and depth while q is halved until it is flat
    // too.
    if (!qFlat) {
      typename OpsQ::Curve ql, qr;
      OpsQ::Halve(q, ql, qr);
      Run(p, ql, s0, s1, t0, m2, depthP, depthQ + 1);
      Run(p, qr, s0, s1, m2, t1, depthP, depthQ + 1);
      return;
    }
    const TLineDouble chord1{OpsP::First(p), OpsP::Last(p)};
    const TLineDouble chord2{OpsQ::First(q), OpsQ::Last(q)};
    // These flags mark pieces that hold a real end of the whole curve. Only such an end may be
    // reported with parameter 0 or 1.
    const bool pStart = SameValueE7(s0, 0);
    const bool pEnd = SameValueE7(s1, 1);
    const bool qStart = SameValueE7(t0, 0);
    const bool qEnd = SameValueE7(t1, 1);
    // Records an end x of the first curve, with tp as its parameter there. If q holds an end of
    // its own, only a meeting of both ends counts here, and a touch elsewhere on q is left to the
    // chord crossing below. With q from 0.5 to 0.75, the start of p touching it gives 0 and 0.625.
    auto endOfP = [&](double tp, const TCoordinatePoint& x) {
      if (qStart && x.IsEqual(chord2[0])) collector.AddMatch(tp, 0, x);
      if (qEnd && x.IsEqual(chord2[1])) collector.AddMatch(tp, 1, x);
      if (!qStart && !qEnd && OnSegment(x, chord2)) collector.AddMatch(tp, m2, x);
    };
    if (pStart) endOfP(0, chord1[0]);
    if (pEnd) endOfP(1, chord1[1]);
    // The reverse case, an end of q inside p, is tried only for an inner piece of p, because
    // endOfP has dealt with the outer ones.
    if (!pStart && !pEnd) {
      if (qStart && OnSegment(chord2[0], chord1)) collector.AddMatch(m1, 0, chord2[0]);
      if (qEnd && OnSegment(chord2[1], chord1)) collector.AddMatch(m1, 1, chord2[1]);
    }
    TCoordinatePoint cross;
    // This runs even after an end match was added, so one crossing can be recorded twice with
    // different parameters. Consolidate merges points less than 0.5 apart that are neighbours by
    // Score.
    if (TI::IntersectingLines(chord1, chord2, excludes, cross)) collector.AddMatch(m1, m2, cross);
  }
};

// ---------------------------------------------------------------------------
// Curve with a circle

void OfferCircleMatch(TIntersectingData& aData, double aT, double aDelta, const TCoordinatePoint& aPoint) {
  // Points less than 5 apart count as one crossing, and the one with the smaller Delta wins. A
  // stored Delta of 2 gives way to 0.5, while an equal Delta keeps the older match.
  bool known = false;
  for (int i = 0; i < aData.NumberOfMatches; ++i) {
    TIntersectingDataMatch& m = aData.Match[static_cast<size_t>(i)];
    if (TI::DistanceBetweenPoints(m.Point, aPoint) < 5) {
      known = true;
      if (m.Delta > aDelta) m = TIntersectingDataMatch{aT, aDelta, aPoint};
    }
  }
  // At most four crossings are stored, and a fifth distinct one is dropped.
  if (!known && aData.NumberOfMatches < 4)
    aData.Match[static_cast<size_t>(aData.NumberOfMatches++)] = TIntersectingDataMatch{aT, aDelta, aPoint};
  // Only the first two entries are put in order of T. Entries three and four stay as they arrived.
  if (aData.NumberOfMatches >= 2 && aData.Match[0].T > aData.Match[1].T) std::swap(aData.Match[0], aData.Match[1]);
}

// Samples the curve at the ends of ever smaller pieces and offers points near the circle line. No
// branch is cut short, so the cost is the same for a curve far from the circle.
template <typename Ops>
void CircleSearch(const typename Ops::Curve& piece, double t0, double t1, const TCoordinatePoint& c, double r,
                  TIntersectingData& data) {
  // The distance is taken to the circle line, not to its middle, so points inside and outside
  // count alike. With radius 50, a point 48.5 from the middle gives 1.5.
  const double d0 = std::fabs(TI::DistanceBetweenPoints(c, Ops::First(piece)) - r);
  const double d1 = std::fabs(TI::DistanceBetweenPoints(c, Ops::Last(piece)) - r);
  // Only the nearer end is offered, and only when it is less than 3 off. On a tie neither is, and
  // the smaller pieces decide.
  if (d0 < d1 && d0 < 3)
    OfferCircleMatch(data, t0, d0, Ops::First(piece));
  else if (d1 < d0 && d1 < 3)
    OfferCircleMatch(data, t1, d1, Ops::Last(piece));
  const double half = (t1 - t0) / 2;
  // This bounds the recursion. From the range 0 to 1 it halves 13 times, down to pieces of 1/8192,
  // whose half is below 1e-4.
  if (half >= 1e-4) {
    typename Ops::Curve left, right;
    Ops::Halve(piece, left, right);
    CircleSearch<Ops>(left, t0, t1 - half, c, r, data);
    CircleSearch<Ops>(right, t0 + half, t1, c, r, data);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lines

namespace {
// Treats both lines as endless. Returns true for a single crossing or a shared line, and aSameLine
// tells the two apart, so callers that care must look at it.
bool SolveFullLines(const TCoordinatePoint& p1, const TCoordinatePoint& p2, const TCoordinatePoint& p3,
                    const TCoordinatePoint& p4, TCoordinatePoint& aCross, bool& aSameLine) {
  const double dx1 = p2.X - p1.X;
  const double dy1 = p2.Y - p1.Y;
  const double dx2 = p4.X - p3.X;
  const double dy2 = p4.Y - p3.Y;
  // This cross product of the two directions is zero when the lines are parallel or when one of
  // them has no length.
  const double den = dx1 * dy2 - dy1 * dx2;
  aSameLine = PointsCollinear(p1, p2, p3) && PointsCollinear(p1, p2, p4);
  if (!SameValueE7(den, 0)) {
    // u is the position along the first line, 0 at p1 and 1 at p2, and may lie outside that range.
    // For (0,0) to (10,0) and (5,-5) to (5,5), den is 100 and u is 0.5, which gives (5,0).
    const double u = ((p1.Y - p3.Y) * dx2 - (p1.X - p3.X) * dy2) / den;
    aCross = CoordinatePoint(p1.X + u * dx1, p1.Y + u * dy1);
    return true;
  }
  if (aSameLine) {
    // A shared line has no single crossing, so p3 stands in for one.
    aCross = p3;
    return true;
  }
  // aCross is written even for parallel lines that never meet, so it means nothing unless the
  // result is true.
  aCross = p4;
  return false;
}
}  // namespace

bool TIntersecting::IntersectingFullLines(const TLineDouble& aLine1, const TLineDouble& aLine2,
                                          TCoordinatePoint& TheCrossPoint) {
  bool sameLine = false;
  return SolveFullLines(aLine1[0], aLine1[1], aLine2[0], aLine2[1], TheCrossPoint, sameLine);
}

bool TIntersecting::IntersectingFullLines(const TLineDouble& aLine1, const TLineDouble& aLine2,
                                          TCoordinatePoint& TheCrossPoint, bool& SameLine) {
  return SolveFullLines(aLine1[0], aLine1[1], aLine2[0], aLine2[1], TheCrossPoint, SameLine);
}

bool TIntersecting::IntersectingFullLines(const TDoubleRect& aLine1, const TDoubleRect& aLine2,
                                          TCoordinatePoint& TheCrossPoint) {
  bool sameLine = false;
  return IntersectingFullLines(aLine1, aLine2, TheCrossPoint, sameLine);
}

bool TIntersecting::IntersectingFullLines(const TDoubleRect& aLine1, const TDoubleRect& aLine2,
                                          TCoordinatePoint& TheCrossPoint, bool& SameLine) {
  // The rectangle is read as a line from its left top to its right bottom corner.
  return SolveFullLines(CoordinatePoint(aLine1.Left, aLine1.Top), CoordinatePoint(aLine1.Right, aLine1.Bottom),
                        CoordinatePoint(aLine2.Left, aLine2.Top), CoordinatePoint(aLine2.Right, aLine2.Bottom),
                        TheCrossPoint, SameLine);
}

// Reports at most one crossing of two segments and leaves aCrossPoint untouched when it returns
// false. Shared end points come first, then a true crossing, then the overlap of collinear
// segments.
bool TIntersecting::IntersectingLines(const TLineDouble& aLine1, const TLineDouble& aLine2,
                                      const TCoordinateList& aExcludes, TCoordinatePoint& aCrossPoint) {
  const TCoordinatePoint& p1 = aLine1[0];
  const TCoordinatePoint& p2 = aLine1[1];
  const TCoordinatePoint& p3 = aLine2[0];
  const TCoordinatePoint& p4 = aLine2[1];
  auto excluded = [&](const TCoordinatePoint& p) { return aExcludes.HasEqual(p); };
  // A shared end is returned as the given point, without the rounding of a computed crossing. An
  // excluded one is passed over, and the search for another point goes on.
  for (const TCoordinatePoint* x : {&p1, &p2}) {
    if (excluded(*x)) continue;
    if ((x->IsEqual(p3) && !excluded(p3)) || (x->IsEqual(p4) && !excluded(p4))) {
      aCrossPoint = *x;
      return true;
    }
  }
  const TDoubleRect box1 = MakeBoundingBox(p1, p2);
  const TDoubleRect box2 = MakeBoundingBox(p3, p4);
  if (!RectsOverlap(box1, box2)) return false;
  // A local result is needed because SolveFullLines writes a point even when it fails.
  TCoordinatePoint cross;
  bool sameLine = false;
  if (!SolveFullLines(p1, p2, p3, p4, cross, sameLine)) return false;
  if (!sameLine) {
    // The solver works on endless lines, so the crossing must also lie in both boxes. The margin
    // absorbs rounding, since the box of a horizontal segment has no height.
    if (PointInRectMargin(box1, cross, 1e-4) && PointInRectMargin(box2, cross, 1e-4) && !excluded(cross)) {
      aCrossPoint = cross;
      return true;
    }
    return false;
  }
  // Collinear segments: the overlapping part, along y for a vertical first segment.
  const bool vertical = std::fabs(p1.X - p2.X) < 0.001;
  auto key = [&](const TCoordinatePoint& p) { return vertical ? p.Y : p.X; };
  // Using the same comparison for min and max makes equal keys pick both points, not one of them
  // twice.
  const TCoordinatePoint& min1 = key(p1) <= key(p2) ? p1 : p2;
  const TCoordinatePoint& max1 = key(p1) <= key(p2) ? p2 : p1;
  const TCoordinatePoint& min2 = key(p3) <= key(p4) ? p3 : p4;
  const TCoordinatePoint& max2 = key(p3) <= key(p4) ? p4 : p3;
  // The overlap runs from the larger minimum to the smaller maximum. Segments from 0 to 10 and 4
  // to 15 share 4 to 10.
  const TCoordinatePoint& start = key(min1) >= key(min2) ? min1 : min2;
  const TCoordinatePoint& end = key(max1) <= key(max2) ? max1 : max2;
  // Segments that merely touch end to end stop here. A shared end that is not excluded was already
  // returned above.
  if (key(end) <= key(start)) return false;
  // Only the two ends of the overlap are candidates, the start before the end. If both are
  // excluded, no inner point is tried.
  if (!excluded(start)) {
    aCrossPoint = start;
    return true;
  }
  if (!excluded(end)) {
    aCrossPoint = end;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Curves

void TIntersecting::IntersectingBezierWithDoubleLine(const TBezierQuadratic& aBezier, const TLineDouble& aLine,
                                                     const TCoordinateList& aExcludes,
                                                     TCoordinateList& /*aIntersectingPoints*/,
                                                     TIntersectingLineBezier& aIntersectingLineBezier) {
  // Results go only to the collector, and the point list parameter is left unchanged.
  CurveWithLine<QuadraticOps>(aBezier, QuadraticIsStraight(aBezier), aLine, aExcludes, aIntersectingLineBezier);
}

void TIntersecting::IntersectingBezierCubicWithDoubleLine(const TBezierCubic& aBezier, const TLineDouble& aLine,
                                                          const TCoordinateList& aExcludes,
                                                          TCoordinateList& /*aIntersectingPoints*/,
                                                          TIntersectingLineBezier& aIntersectingLineBezier) {
  CurveWithLine<CubicOps>(aBezier, CubicIsStraight(aBezier), aLine, aExcludes, aIntersectingLineBezier);
}

void TIntersecting::IntersectingBeziers(const TBezierQuadratic& aBezier1, const TBezierQuadratic& aBezier2,
                                        const TCoordinateList& aExcludes, TCoordinateList& /*aIntersectingPoints*/,
                                        TIntersectingBeziers& aIntersectingBeziers) {
  if (!Finite(aBezier1) || !Finite(aBezier2)) return;
  const TBezierQuadratic& c1 = aBezier1;
  const TBezierQuadratic& c2 = aBezier2;
  bool onlyHeadOrTail = false;
  if (QuadraticIsStraight(c1) && QuadraticIsStraight(c2)) {
    if ((c1.PointA.IsEqual(c2.PointA) && c1.PointC.IsEqual(c2.PointC)) ||
        (c1.PointA.IsEqual(c2.PointC) && c1.PointC.IsEqual(c2.PointA)))
      return;
    // Two straight curves keep only those crossings that lie at an end of at least one of them.
    onlyHeadOrTail = true;
  }
  // The same curve reversed.
  if (SamePointEx(c1.PointC, c2.PointA) && SamePointEx(c1.PointB, c2.PointB) && SamePointEx(c1.PointA, c2.PointC))
    return;
  // Equal curves overlap everywhere, so the search would follow overlapping pieces along the whole
  // length. One match at the end, with both parameters 1, stands for them, as it does for two very
  // short curves with the same end point.
  if ((SamePointEx(c1.PointC, c2.PointC) && c1.Length() < 0.1 && c2.Length() < 0.1) ||
      (SamePointEx(c1.PointA, c2.PointA) && SamePointEx(c1.PointB, c2.PointB) && SamePointEx(c1.PointC, c2.PointC)))
    aIntersectingBeziers.AddMatch(1, 1, c1.PointC);
  else
    CurveCurveSearch<QuadraticOps, QuadraticOps>{aExcludes, aIntersectingBeziers}.Run(c1, c2, 0, 1, 0, 1, 0, 0);
  aIntersectingBeziers.Consolidate(onlyHeadOrTail);
  aIntersectingBeziers.Exclude(aExcludes);
}

void TIntersecting::IntersectingBeziersCubic(const TBezierCubic& aBezier1, const TBezierCubic& aBezier2,
                                             const TCoordinateList& aExcludes,
                                             TCoordinateList& /*aIntersectingPoints*/,
                                             TIntersectingBeziers& aIntersectingBeziers) {
  if (!Finite(aBezier1) || !Finite(aBezier2)) return;
  const TBezierCubic& c1 = aBezier1;
  const TBezierCubic& c2 = aBezier2;
  bool onlyHeadOrTail = false;
  if (CubicIsStraight(c1) && CubicIsStraight(c2)) {
    if ((c1.PointA.IsEqual(c2.PointA) && c1.PointD.IsEqual(c2.PointD)) ||
        (c1.PointA.IsEqual(c2.PointD) && c1.PointD.IsEqual(c2.PointA)))
      return;
    onlyHeadOrTail = true;
  }
  // The same curve run backwards gives no match, while the equal curve below gives one at its end.
  if (SamePointEx(c1.PointD, c2.PointA) && SamePointEx(c1.PointC, c2.PointB) && SamePointEx(c1.PointB, c2.PointC) &&
      SamePointEx(c1.PointA, c2.PointD))
    return;
  if (SamePointEx(c1.PointA, c2.PointA) && SamePointEx(c1.PointB, c2.PointB) && SamePointEx(c1.PointC, c2.PointC) &&
      SamePointEx(c1.PointD, c2.PointD))
    aIntersectingBeziers.AddMatch(1, 1, c1.PointD);
  else
    CurveCurveSearch<CubicOps, CubicOps>{aExcludes, aIntersectingBeziers}.Run(c1, c2, 0, 1, 0, 1, 0, 0);
  aIntersectingBeziers.Consolidate(onlyHeadOrTail);
  aIntersectingBeziers.Exclude(aExcludes);
}

void TIntersecting::IntersectingBezierQuadraticCubic(const TBezierQuadratic& aBezier1, const TBezierCubic& aBezier2,
                                                     const TCoordinateList& aExcludes,
                                                     TCoordinateList& /*aIntersectingPoints*/,
                                                     TIntersectingBeziers& aIntersectingBeziers) {
  if (!Finite(aBezier1) || !Finite(aBezier2)) return;
  bool onlyHeadOrTail = false;
  if (QuadraticIsStraight(aBezier1) && CubicIsStraight(aBezier2)) {
    if ((aBezier1.PointA.IsEqual(aBezier2.PointA) && aBezier1.PointC.IsEqual(aBezier2.PointD)) ||
        (aBezier1.PointA.IsEqual(aBezier2.PointD) && aBezier1.PointC.IsEqual(aBezier2.PointA)))
      return;
    onlyHeadOrTail = true;
  }
  // There is no shortcut for equal curves here, because three control points cannot be matched one
  // to one with four. Such a pair goes through the full search.
  CurveCurveSearch<QuadraticOps, CubicOps>{aExcludes, aIntersectingBeziers}.Run(aBezier1, aBezier2, 0, 1, 0, 1, 0,
                                                                                 0);
  aIntersectingBeziers.Consolidate(onlyHeadOrTail);
  aIntersectingBeziers.Exclude(aExcludes);
}

TIntersectingData TIntersecting::IntersectingBezierWithCircle(const TBezierQuadratic& TheBezier,
                                                              const TCoordinatePoint& aCircleMid,
                                                              double aCircleRadius) {
  // Input that is not finite returns this data with no match offered to it.
  TIntersectingData data;
  if (!Finite(TheBezier) || !Finite(aCircleMid) || !std::isfinite(aCircleRadius)) return data;
  // Matches are sampled curve points less than 3 from the circle line, so a curve that only passes
  // close by is reported too. Delta tells how far off each one is.
  CircleSearch<QuadraticOps>(TheBezier, 0, 1, aCircleMid, aCircleRadius, data);
  return data;
}

TIntersectingData TIntersecting::IntersectingBezierCubicWithCircle(const TBezierCubic& TheBezier,
                                                                   const TCoordinatePoint& aCircleMid,
                                                                   double aCircleRadius) {
  TIntersectingData data;
  if (!Finite(TheBezier) || !Finite(aCircleMid) || !std::isfinite(aCircleRadius)) return data;
  // The same sampling and limits apply as for the quadratic curve, with at most four matches and
  // only the first two ordered by T.
  CircleSearch<CubicOps>(TheBezier, 0, 1, aCircleMid, aCircleRadius, data);
  return data;
}

}  // namespace vc
