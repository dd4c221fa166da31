/*
 * Models lines, quadratics and cubics as one value type whose Kind decides which of P0 to P3
 * count, and contours as ordered lists of such segments. SplitAt is the base operation:
 * ExtractFragment calls it up to twice, and flattening halves a curve with it until each piece is
 * flat enough. Contour flattening joins the samples of its segments and drops repeated joints.
 * TLineContour is a contour built from points, which can be turned back into points.
 */
#include "tools/merge/qm_merge_model.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_stream_helpers.h"

namespace vc::merge {

namespace {

bool HasNaN(const TMergePoint& aP) { return std::isnan(aP.X) || std::isnan(aP.Y); }

// Looks only at the points the kind uses; spare slots do not matter.
bool UsesNaN(const TCurveSegment& aSeg) {
  switch (aSeg.Kind) {
    case TSegmentKind::skLine:
      return HasNaN(aSeg.P0) || HasNaN(aSeg.P1);
    case TSegmentKind::skQuadratic:
      return HasNaN(aSeg.P0) || HasNaN(aSeg.P1) || HasNaN(aSeg.P2);
    case TSegmentKind::skCubic:
      return HasNaN(aSeg.P0) || HasNaN(aSeg.P1) || HasNaN(aSeg.P2) || HasNaN(aSeg.P3);
  }
  return HasNaN(aSeg.P0);
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-12; }

// The recursive half of FlattenSamples; aOut holds the samples so far.
void Refine(const TCurveSegment& aPiece, double aT0, double aT1, double aTolerance,
            std::vector<TCurveSamplePoint>& aOut) {
  auto emit = [&aOut](const TMergePoint& aPoint, double aT) {
    // aOut.size() samples make aOut.size() - 1 chords; one more would pass the cap.
    if (static_cast<int64_t>(aOut.size()) > kMergeMaxChords)
      throw FontException("The path merge stopped: a curve needs more than 4194304 chords");
    aOut.push_back({aPoint, aT});
  };
  // Comparisons with NaN are false, so a NaN flatness would never end the halving early. Such a
  // piece gets one sample and is not split.
  if (UsesNaN(aPiece)) {
    emit(aPiece.StartPoint(), aT1);
    return;
  }
  // The width test bounds the recursion: after 30 halvings a piece spans about 9.3e-10 of the
  // parameter range and is accepted whatever its flatness.
  if (aT1 - aT0 <= 1e-9 || aPiece.Flatness() <= aTolerance) {
    emit(aPiece.EndPoint(), aT1);
    return;
  }
  TCurveSegment left, right;
  aPiece.SplitAt(0.5, left, right);
  const double mid = (aT0 + aT1) * 0.5;
  // Left before right keeps the samples in rising T. Each piece adds just its end, since its start
  // is already the last sample in aOut.
  Refine(left, aT0, mid, aTolerance, aOut);
  Refine(right, mid, aT1, aTolerance, aOut);
}

}  // namespace

TCurveSegment TCurveSegment::Line(const TMergePoint& aA, const TMergePoint& aB) {
  TCurveSegment s;
  s.Kind = TSegmentKind::skLine;
  s.P0 = aA;
  // Unused slots repeat the end point, so all four points hold defined values.
  s.P1 = s.P2 = s.P3 = aB;
  return s;
}

TCurveSegment TCurveSegment::Quadratic(const TMergePoint& aA, const TMergePoint& aC, const TMergePoint& aB) {
  TCurveSegment s;
  s.Kind = TSegmentKind::skQuadratic;
  s.P0 = aA;
  s.P1 = aC;
  s.P2 = s.P3 = aB;
  return s;
}

TCurveSegment TCurveSegment::Cubic(const TMergePoint& aA, const TMergePoint& aC1, const TMergePoint& aC2,
                                   const TMergePoint& aB) {
  TCurveSegment s;
  s.Kind = TSegmentKind::skCubic;
  s.P0 = aA;
  s.P1 = aC1;
  s.P2 = aC2;
  s.P3 = aB;
  return s;
}

const TMergePoint& TCurveSegment::EndPoint() const {
  switch (Kind) {
    case TSegmentKind::skLine:
      return P1;
    case TSegmentKind::skQuadratic:
      return P2;
    case TSegmentKind::skCubic:
      return P3;
  }
  return P0;
}

// Writes the one slot that ends this kind. The copies that Line and Quadratic leave in later slots
// keep the old point, so the end has to be read through EndPoint.
void TCurveSegment::SetEndPoint(const TMergePoint& aPoint) {
  switch (Kind) {
    case TSegmentKind::skLine:
      P1 = aPoint;
      break;
    case TSegmentKind::skQuadratic:
      P2 = aPoint;
      break;
    case TSegmentKind::skCubic:
      P3 = aPoint;
      break;
  }
}

// Bernstein form; the weights sum to 1. A cubic at 0.5 weighs its points 1/8, 3/8, 3/8, 1/8.
TMergePoint TCurveSegment::Eval(double aT) const {
  const double s = 1 - aT;
  switch (Kind) {
    case TSegmentKind::skLine:
      return P0 * s + P1 * aT;
    case TSegmentKind::skQuadratic:
      return P0 * (s * s) + P1 * (2 * s * aT) + P2 * (aT * aT);
    case TSegmentKind::skCubic:
      return P0 * (s * s * s) + P1 * (3 * s * s * aT) + P2 * (3 * s * aT * aT) + P3 * (aT * aT * aT);
  }
  return P0;
}

// De Casteljau's construction: the quadratic (0,0), (2,4), (4,0) cut at 0.5 gives the inner points
// (1,2) and (3,2) and the cut point (2,2). Both halves receive the same cut point, so they join
// exactly. Neither output may be the segment itself, because the left half is stored before the
// end point is read for the right. The halves do not inherit the Original fields.
void TCurveSegment::SplitAt(double aT, TCurveSegment& aLeft, TCurveSegment& aRight) const {
  const double t = std::clamp(aT, 0.0, 1.0);
  switch (Kind) {
    case TSegmentKind::skLine: {
      const TMergePoint m = Eval(t);
      aLeft = Line(P0, m);
      aRight = Line(m, P1);
      return;
    }
    case TSegmentKind::skQuadratic: {
      const TMergePoint r = MergeLerp(P0, P1, t), s = MergeLerp(P1, P2, t), m = MergeLerp(r, s, t);
      aLeft = Quadratic(P0, r, m);
      aRight = Quadratic(m, s, P2);
      return;
    }
    case TSegmentKind::skCubic: {
      const TMergePoint r = MergeLerp(P0, P1, t), s = MergeLerp(P1, P2, t), u = MergeLerp(P2, P3, t);
      const TMergePoint v = MergeLerp(r, s, t), w = MergeLerp(s, u, t), m = MergeLerp(v, w, t);
      aLeft = Cubic(P0, r, v, m);
      aRight = Cubic(m, w, u, P3);
      return;
    }
  }
  aLeft = *this;
  aRight = *this;
}

TCurveSegment TCurveSegment::ExtractFragment(double aT0, double aT1) const {
  double t0 = std::clamp(aT0, 0.0, 1.0), t1 = std::clamp(aT1, 0.0, 1.0);
  if (t0 > t1) std::swap(t0, t1);
  if (Near(t0, 0) && Near(t1, 1)) return *this;
  // An empty range becomes a line of practically no length, whatever the kind was.
  if (Near(t0, t1)) return Line(Eval(t0), Eval(t1));
  TCurveSegment left, right;
  if (Near(t1, 1)) {
    SplitAt(t0, left, right);
    return right;
  }
  SplitAt(t1, left, right);
  if (Near(t0, 0)) return left;
  TCurveSegment l2, r2;
  // The left part has its own range from 0 to 1, so the start is rescaled: for 0.25 to 0.75 the
  // second cut is at 1/3. The tests above rule out a zero t1 here.
  left.SplitAt(t0 / t1, l2, r2);
  return r2;
}

TCurveSegment TCurveSegment::Reversed() const {
  TCurveSegment r;
  switch (Kind) {
    case TSegmentKind::skLine:
      r = Line(P1, P0);
      break;
    case TSegmentKind::skQuadratic:
      r = Quadratic(P2, P1, P0);
      break;
    case TSegmentKind::skCubic:
      r = Cubic(P3, P2, P1, P0);
      break;
    default:
      r = *this;
  }
  // The factories create a fresh segment, so the source tags are copied by hand. The range is not
  // swapped: a piece tagged 0.2 to 0.6 keeps these values although it now runs the other way.
  r.OriginalSegmentIndex = OriginalSegmentIndex;
  r.OriginalT0 = OriginalT0;
  r.OriginalT1 = OriginalT1;
  return r;
}

// The box of the control points, which encloses the curve but can be larger: (0,0), (2,4), (4,0)
// gives a height of 4 while the curve only reaches 2.
TMergeRect TCurveSegment::Bounds() const {
  TMergeRect r = TMergeRect::Empty();
  r.Include(P0);
  switch (Kind) {
    case TSegmentKind::skLine:
      r.Include(P1);
      break;
    case TSegmentKind::skQuadratic:
      r.Include(P1);
      r.Include(P2);
      break;
    case TSegmentKind::skCubic:
      r.Include(P1);
      r.Include(P2);
      r.Include(P3);
      break;
  }
  return r;
}

// Measures the inner control points against the chord. The curve stays within the hull of its
// control points, so this limits how far it can leave the chord.
double TCurveSegment::Flatness() const {
  switch (Kind) {
    case TSegmentKind::skQuadratic:
      return MergeClosestPointOnSegment(P1, P0, P2);
    case TSegmentKind::skCubic:
      return std::max(MergeClosestPointOnSegment(P1, P0, P3), MergeClosestPointOnSegment(P2, P0, P3));
    default:
      return 0;
  }
}

std::vector<TCurveSamplePoint> TCurveSegment::FlattenSamples(double aTolerance) const {
  // The floor keeps a zero or negative tolerance from driving each curve down to the width limit.
  const double tolerance = std::max(aTolerance, 1e-6);
  std::vector<TCurveSamplePoint> out;
  out.push_back({StartPoint(), 0});
  if (Kind == TSegmentKind::skLine) {
    out.push_back({EndPoint(), 1});
    return out;
  }
  if (!IsCurve()) return out;
  Refine(*this, 0, 1, tolerance, out);
  return out;
}

std::vector<TMergePoint> TCurveSegment::Flatten(double aTolerance) const {
  const std::vector<TCurveSamplePoint> samples = FlattenSamples(aTolerance);
  std::vector<TMergePoint> points;
  points.reserve(samples.size());
  for (const TCurveSamplePoint& s : samples) points.push_back(s.Point);
  return points;
}

// ---- contours

TContour::TContour(int32_t aId, std::vector<TCurveSegment> aSegments, bool aClosed)
    : fId(aId), fClosed(aClosed), fSegments(std::move(aSegments)) {}

// The last end point of a closed contour is the first start point and is not counted again: three
// segments have 3 points closed and 4 open.
int32_t TContour::PointCount() const {
  if (fSegments.empty()) return 0;
  return fClosed ? SegmentCount() : SegmentCount() + 1;
}

bool TContour::IsLineOnly() const {
  for (const TCurveSegment& s : fSegments)
    if (s.Kind != TSegmentKind::skLine) return false;
  return true;
}

TMergeRect TContour::Bounds() const {
  TMergeRect r = TMergeRect::Empty();
  for (const TCurveSegment& s : fSegments) {
    const TMergeRect b = s.Bounds();
    if (r.IsEmpty()) {
      r = b;
    } else {
      r.Include({b.Left, b.Top});
      r.Include({b.Right, b.Bottom});
    }
  }
  return r;
}

std::unique_ptr<TContour> TContour::Clone() const { return std::make_unique<TContour>(fId, fSegments, fClosed); }

std::vector<TMergePoint> TContour::FlattenToPoints(double aTolerance) const {
  std::vector<TMergePoint> result;
  bool first = true;
  for (const TCurveSegment& seg : fSegments) {
    const std::vector<TCurveSamplePoint> samples = seg.FlattenSamples(aTolerance);
    if (samples.empty()) continue;
    // Later segments skip their first sample because it repeats the end of the previous segment;
    // this assumes that the segments connect.
    for (size_t j = first ? 0 : 1; j < samples.size(); ++j)
      if (result.empty() || !MergeSamePoint(result.back(), samples[j].Point, 1e-9)) result.push_back(samples[j].Point);
    first = false;
  }
  // A closed result leaves the closing point implied, so the repeated start is removed.
  if (fClosed && result.size() > 1 && MergeSamePoint(result.back(), result.front(), 1e-9)) result.pop_back();
  return result;
}

TLineContour::TLineContour(int32_t aId, const std::vector<TMergePoint>& aPoints, bool aClosed)
    : TContour(aId, {}, aClosed) {
  const size_t n = aPoints.size();
  // Also protects the open branch, where n - 1 would wrap round for an unsigned zero.
  if (n == 0) return;
  if (aClosed) {
    fSegments.reserve(n);
    // The modulo adds the closing line; a single point yields one line from the point to itself.
    for (size_t i = 0; i < n; ++i) fSegments.push_back(TCurveSegment::Line(aPoints[i], aPoints[(i + 1) % n]));
  } else {
    fSegments.reserve(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) fSegments.push_back(TCurveSegment::Line(aPoints[i], aPoints[i + 1]));
  }
}

// Gives back the constructor's points, except that an open contour of one point holds no segment
// and returns none.
std::vector<TMergePoint> TLineContour::Points() const {
  std::vector<TMergePoint> points;
  points.reserve(fSegments.size() + 1);
  for (const TCurveSegment& s : fSegments) points.push_back(s.P0);
  if (!fClosed && !fSegments.empty()) points.push_back(fSegments.back().EndPoint());
  return points;
}

// Rebuilt from the points, so source tags set on the segments are not carried over, unlike in
// TContour::Clone.
std::unique_ptr<TContour> TLineContour::Clone() const { return std::make_unique<TLineContour>(fId, Points(), fClosed); }

}  // namespace vc::merge
