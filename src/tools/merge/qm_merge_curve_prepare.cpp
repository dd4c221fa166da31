/*
 * Splits contours wherever their segments cross, so that afterwards crossings fall on segment
 * ends. Each segment is flattened into chords, the chords are swept from left to right to find
 * crossing pairs, and a hit is turned from chord positions into curve parameters, refined by
 * Newton steps when a curve takes part. The parameters gather in one list per segment, seeded with
 * 0 and 1, and the contours are then rebuilt from the fragments between neighbouring parameters.
 */
#include "tools/merge/qm_merge_curve_prepare.h"

#include <algorithm>
#include <cmath>

namespace vc::merge {

// Solves P + s*d1 = R + t*d2 with cross products. For P(0,0), Q(4,0), R(1,-1), S(1,1) the
// denominator is 8, s = 2/8 = 0.25 and t = 4/8 = 0.5, which gives the point (1,0). The output
// arguments are written only when the result is true.
bool MergeSegmentIntersect(const TMergePoint& aP, const TMergePoint& aQ, const TMergePoint& aR,
                           const TMergePoint& aS, double aTolerance, double& aSParam, double& aTParam,
                           TMergePoint& aPoint) {
  const TMergePoint d1 = aQ - aP, d2 = aS - aR, d3 = aR - aP;
  const double den = MergeCross(d1, d2);
  // Parallel chords have a zero cross product, so collinear overlaps and zero-length chords report
  // no crossing here.
  if (std::fabs(den) <= aTolerance) return false;
  double s = MergeCross(d3, d2) / den;
  double t = MergeCross(d3, d1) / den;
  // Written as a negated range test so that a NaN parameter is rejected too. The tolerance admits
  // hits just past an end, which the clamps below pull back onto the chord.
  if (!(s >= -aTolerance && s <= 1 + aTolerance && t >= -aTolerance && t <= 1 + aTolerance)) return false;
  s = std::clamp(s, 0.0, 1.0);
  t = std::clamp(t, 0.0, 1.0);
  aSParam = s;
  aTParam = t;
  aPoint = aP + d1 * s;
  return true;
}

namespace {

// The first derivative with respect to the parameter, which Newton's method needs as the local
// direction and speed; for a straight segment it is constant.
TMergePoint Derivative(const TCurveSegment& aSeg, double aT) {
  const double s = 1 - aT;
  switch (aSeg.Kind) {
    case TSegmentKind::skQuadratic:
      return (aSeg.P1 - aSeg.P0) * (2 * s) + (aSeg.P2 - aSeg.P1) * (2 * aT);
    case TSegmentKind::skCubic:
      return (aSeg.P1 - aSeg.P0) * (3 * s * s) + (aSeg.P2 - aSeg.P1) * (6 * s * aT) + (aSeg.P3 - aSeg.P2) * (3 * aT * aT);
    default:
      return aSeg.P1 - aSeg.P0;
  }
}

// The chord crossing gives parameters by linear interpolation along the
// chords, which can be a few units off along a curve whose speed varies.
// A few Newton steps on A(ta) = B(tb) move them onto the curves' crossing;
// the refined pair is kept only when it converges and stays within the two
// chords' parameter spans (else the chord estimate stands).
void RefineCrossing(const TCurveSegment& aA, const TPieceRef& aL, const TCurveSegment& aB, const TPieceRef& aM,
                    double& aTA, double& aTB) {
  double ta = aTA, tb = aTB;
  for (int step = 0; step < 6; ++step) {
    const TMergePoint f = aA.Eval(ta) - aB.Eval(tb);
    if (std::fabs(f.X) + std::fabs(f.Y) <= 1e-10) break;
    const TMergePoint da = Derivative(aA, ta), db = Derivative(aB, tb);
    // Solve da * x - db * y = -f.
    const double det = -da.X * db.Y + db.X * da.Y;
    // Nearly parallel tangents make the system unsolvable; returning here leaves the caller's
    // chord estimate untouched.
    if (!(std::fabs(det) > 1e-12)) return;
    // Cramer's rule for the two unknown parameter steps.
    const double x = (-f.X * -db.Y - -db.X * -f.Y) / det;
    const double y = (da.X * -f.Y - -f.X * da.Y) / det;
    ta += x;
    tb += y;
    if (!std::isfinite(ta) || !std::isfinite(tb)) return;
  }
  const TMergePoint f = aA.Eval(ta) - aB.Eval(tb);
  // The loop may also end after its sixth step without converging, so the remaining distance is
  // tested again, with a looser limit.
  if (!(std::fabs(f.X) + std::fabs(f.Y) <= 1e-6)) return;
  // Accepts one extra chord span on either side: a chord from 0.25 to 0.5 admits parameters from 0
  // to 0.75. A root farther off probably belongs to another crossing.
  auto within = [](const TPieceRef& c, double t) {
    const double span = c.T1 - c.T0;
    return t >= c.T0 - span && t <= c.T1 + span;
  };
  if (!within(aL, ta) || !within(aM, tb)) return;
  // A curve meeting itself: the trivial solution ta = tb is no crossing.
  if (aL.ContourIndex == aM.ContourIndex && aL.SegmentIndex == aM.SegmentIndex && std::fabs(ta - tb) < 1e-6) return;
  // The widened span can reach beyond the segment, so the result is brought back to 0..1.
  aTA = std::clamp(ta, 0.0, 1.0);
  aTB = std::clamp(tb, 0.0, 1.0);
}

}  // namespace

bool IsNearSegmentEnd(double aT, double aTolerance) {
  return std::fabs(aT) <= aTolerance || std::fabs(aT - 1) <= aTolerance;
}

// The first value of a close group wins, so the order of calls decides which one is kept. The list
// is not sorted here.
void AddUniqueParameter(std::vector<double>& aList, double aT, double aTolerance) {
  for (double v : aList)
    if (std::fabs(v - aT) <= aTolerance) return;
  aList.push_back(aT);
}

// Expects aSplits to be sized already, one list per segment of each contour; chords without a list
// are skipped.
void TCurvePrepare::CollectCurveSplitParameters(const TContourRefs& aContours, const TCurvePrepareOptions& aOptions,
                                                TSplitParameters& aSplits) {
  std::vector<TPieceRef> chords;
  for (size_t i = 0; i < aContours.size(); ++i) {
    const std::vector<TCurveSegment>& segs = aContours[i]->Segments();
    for (size_t j = 0; j < segs.size(); ++j) {
      const std::vector<TCurveSamplePoint> samples = segs[j].FlattenSamples(aOptions.FlattenTolerance);
      for (size_t k = 0; k + 1 < samples.size(); ++k) {
        // A chord with a non-finite end crosses nothing measurable; leaving it
        // out also keeps the sort's ordering strict.
        const TMergePoint& a = samples[k].Point;
        const TMergePoint& b = samples[k + 1].Point;
        if (!(std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(b.X) && std::isfinite(b.Y))) continue;
        chords.push_back({static_cast<int32_t>(i), static_cast<int32_t>(j), static_cast<int32_t>(k), segs[j].Kind,
                          samples[k].Point, samples[k + 1].Point, samples[k].T, samples[k + 1].T});
      }
    }
  }
  // Sorted once by left edge; equal edges keep their input order, so the
  // parameters (and the result) repeat from run to run.
  std::vector<TMergeRect> boxes(chords.size());
  std::vector<uint32_t> order(chords.size());
  for (size_t c = 0; c < chords.size(); ++c) {
    boxes[c] = chords[c].Bounds();
    order[c] = static_cast<uint32_t>(c);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&boxes](uint32_t a, uint32_t b) { return boxes[a].Left < boxes[b].Left; });

  auto listOf = [&aSplits](const TPieceRef& aChord) -> std::vector<double>* {
    if (aChord.ContourIndex < 0 || static_cast<size_t>(aChord.ContourIndex) >= aSplits.size()) return nullptr;
    auto& lists = aSplits[static_cast<size_t>(aChord.ContourIndex)];
    if (aChord.SegmentIndex < 0 || static_cast<size_t>(aChord.SegmentIndex) >= lists.size()) return nullptr;
    return &lists[static_cast<size_t>(aChord.SegmentIndex)];
  };

  for (size_t a = 0; a < order.size(); ++a) {
    const TPieceRef& l = chords[order[a]];
    const TMergeRect& lb = boxes[order[a]];
    for (size_t b = a + 1; b < order.size(); ++b) {
      const TMergeRect& mb = boxes[order[b]];
      // The boxes are ordered by left edge, so once one starts beyond this chord's right edge, all
      // later ones do too.
      if (mb.Left > lb.Right) break;
      const TPieceRef& m = chords[order[b]];
      if (aOptions.CurvePairsOnly && !l.CurveInvolved() && !m.CurveInvolved()) continue;
      if (!lb.Intersects(mb)) continue;
      // Neighbouring chords of one segment share a sample point and would always report a false
      // crossing there. Chords farther apart are still compared, which finds a curve's crossing
      // with itself.
      if (l.ContourIndex == m.ContourIndex && l.SegmentIndex == m.SegmentIndex &&
          std::abs(l.PieceIndex - m.PieceIndex) <= 1)
        continue;
      double s = 0, t = 0;
      TMergePoint point;
      if (!MergeSegmentIntersect(l.A, l.B, m.A, m.B, aOptions.IntersectionTolerance, s, t, point)) continue;
      // Maps the chord position to the segment's parameter: s = 0.4 on a chord from 0.25 to 0.5
      // gives 0.35.
      double tl = l.T0 + (l.T1 - l.T0) * s;
      double tm = m.T0 + (m.T1 - m.T0) * t;
      if (l.CurveInvolved() || m.CurveInvolved())
        RefineCrossing(aContours[static_cast<size_t>(l.ContourIndex)]->Segments()[static_cast<size_t>(l.SegmentIndex)], l,
                       aContours[static_cast<size_t>(m.ContourIndex)]->Segments()[static_cast<size_t>(m.SegmentIndex)], m,
                       tl, tm);
      const bool lEnd = IsNearSegmentEnd(tl, aOptions.ParamTolerance);
      const bool mEnd = IsNearSegmentEnd(tm, aOptions.ParamTolerance);
      // Two segments meeting at their ends need no split. When only one ends at the crossing, only
      // the other is split below.
      if (lEnd && mEnd) continue;
      std::vector<double>* ll = listOf(l);
      std::vector<double>* ml = listOf(m);
      if (ll == nullptr || ml == nullptr) continue;
      if (!lEnd) AddUniqueParameter(*ll, tl, aOptions.ParamTolerance);
      if (!mEnd) AddUniqueParameter(*ml, tm, aOptions.ParamTolerance);
    }
  }
}

// Sorts each parameter list in place and makes one piece per neighbouring pair: {0, 1, 0.4}
// becomes 0..0.4 and 0.4..1. A list must hold both 0 and 1, or the segment loses its ends.
std::unique_ptr<TContour> TCurvePrepare::BuildContourWithSplits(const TContour& aContour,
                                                                std::vector<std::vector<double>>& aParameterLists) {
  std::vector<TCurveSegment> pieces;
  const std::vector<TCurveSegment>& segs = aContour.Segments();
  pieces.reserve(segs.size());
  for (size_t j = 0; j < segs.size() && j < aParameterLists.size(); ++j) {
    std::vector<double>& params = aParameterLists[j];
    std::sort(params.begin(), params.end());
    for (size_t k = 0; k + 1 < params.size(); ++k) {
      const double a = params[k], b = params[k + 1];
      // Skips pieces of practically no length.
      if (!(b - a > 1e-12)) continue;
      TCurveSegment piece = segs[j].ExtractFragment(a, b);
      // Records which segment and parameter range of the given contour the piece came from.
      piece.OriginalSegmentIndex = static_cast<int32_t>(j);
      piece.OriginalT0 = a;
      piece.OriginalT1 = b;
      pieces.push_back(piece);
    }
  }
  return std::make_unique<TContour>(aContour.Id(), std::move(pieces), aContour.Closed());
}

TContourList TCurvePrepare::SplitCurves(const TContourRefs& aContours, const TCurvePrepareOptions& aOptions) {
  TSplitParameters splits(aContours.size());
  for (size_t i = 0; i < aContours.size(); ++i) {
    splits[i].resize(aContours[i]->Segments().size());
    for (std::vector<double>& list : splits[i]) {
      // Seeding the ends first makes an uncrossed segment come through as one whole piece.
      AddUniqueParameter(list, 0, 1e-12);
      AddUniqueParameter(list, 1, 1e-12);
    }
  }
  CollectCurveSplitParameters(aContours, aOptions, splits);
  TContourList result;
  result.reserve(aContours.size());
  for (size_t i = 0; i < aContours.size(); ++i) result.push_back(BuildContourWithSplits(*aContours[i], splits[i]));
  return result;
}

}  // namespace vc::merge
