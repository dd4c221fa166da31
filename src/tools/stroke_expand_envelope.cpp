/*
 * Turns one contour and a pen into the closed outline of the stroke. Each side is offset
 * separately, segment by segment, and JoinOffsetPieces links the pieces at the corners. For an
 * open contour both caps are built from the untrimmed sides, the sides are then trimmed to the
 * points the caps moved, and everything is chained into one loop; a closed contour keeps its sides
 * as separate loops. Besides its arguments the code consults the thread's current split schedule,
 * which fixes the number of join lines and cubic cap arcs.
 */
#include "tools/stroke_expand_envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/stroke_expand_elber_cohen.h"
#include "tools/stroke_expand_schedule.h"
#include "tools/stroke_expand_types.h"

namespace vc {

using TMergeContour = merge::TContour;
using merge::TContourList;
using merge::TCurveSegment;
using merge::TMergePoint;
using merge::TSegmentKind;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInsetRoundCapDistance = 5.0;  // font units the inset cap's chord lies back beyond the pen

double Dot(const TMergePoint& a, const TMergePoint& b) { return a.X * b.X + a.Y * b.Y; }
// Positive when b points to the left of a (y up); the corner joins depend on this sign.
double Cross(const TMergePoint& a, const TMergePoint& b) { return a.X * b.Y - a.Y * b.X; }
double Length(const TMergePoint& a) { return std::sqrt(Dot(a, a)); }
TMergePoint LeftNormal(const TMergePoint& a) { return {-a.Y, a.X}; }

TStrokePen PenOf(const TStrokeAttrs& aAttrs, int32_t aSide) { return {aSide, aAttrs.Width, aAttrs.Height, aAttrs.Pos}; }

// A compatible expansion is under way: the point structure must not depend
// on the geometry of one master.
bool ScheduleActive() { return CurrentStrokeSchedule() != nullptr; }

// The first direction that is not shorter than 1e-9 of aCandidates, normalised.
TMergePoint FirstDirection(std::initializer_list<TMergePoint> aCandidates) {
  TMergePoint d{0, 0};
  for (const TMergePoint& c : aCandidates) {
    d = c;
    if (Length(d) >= 1e-9) break;
  }
  // When no candidate reaches 1e-9 the last one, the whole chord, is normalised anyway, so a
  // segment collapsed to a point yields the zero vector.
  return StrokeNormalize(d);
}

// OffsetContourSide takes front() and back() of the result unchecked, so each case has to deliver
// at least one piece, in order from the segment's start to its end.
std::vector<TCurveSegment> OffsetStrokeSegment(const TCurveSegment& aSegment, int32_t aSide,
                                               const TStrokeAttrs& aAttrs, int32_t aIndex) {
  const TStrokePen pen = PenOf(aAttrs, aSide);
  switch (aSegment.Kind) {
    case TSegmentKind::skLine:
      // Both ends of a line have the same direction and so get the same offset: the result is
      // parallel to the line and as long.
      return {TCurveSegment::Line(aSegment.P0 + StrokeOffsetVector(SegmentStartDirection(aSegment), pen),
                                  aSegment.P1 + StrokeOffsetVector(SegmentEndDirection(aSegment), pen))};
    case TSegmentKind::skQuadratic:
      return TStrokeElberCohen::OffsetQuadratic(aSegment, aSide, aAttrs.Width, aAttrs.Height, aAttrs.Pos, aIndex);
    case TSegmentKind::skCubic:
      return TStrokeElberCohen::OffsetCubic(aSegment, aSide, aAttrs.Width, aAttrs.Height, aAttrs.Pos, aIndex);
  }
  // A segment of no known kind stays where it is as its chord, so the side still has a piece to
  // join to.
  return {TCurveSegment::Line(aSegment.P0, aSegment.P1)};
}

// Joins the piece ending at aA (direction aDA) to the one starting at aB
// (direction aDB) at the path's corner point aCorner.
void JoinOffsetPieces(const TMergePoint& aA, const TMergePoint& aDA, const TMergePoint& aB, const TMergePoint& aDB,
                      double aHalfWidth, double aMiterLimit, const TMergePoint& aCorner, int32_t aSide,
                      std::vector<TCurveSegment>& aOut) {
  const bool scheduled = ScheduleActive();
  // Pieces that already meet, as on a smooth path, need no join. Under a schedule the test is
  // skipped, since a gap may close in one master and not in another, which would change the point
  // count.
  if (!scheduled && Length(aB - aA) < 1e-6) return;
  // A left turn from (1, 0) to (0, 1) has cross product 1: the left side (+1) gets 1 and runs
  // through the corner, the right side (-1) gets -1 and goes on to the miter.
  if (Cross(aDA, aDB) * aSide > 0) {
    // The side the path turns towards.
    aOut.push_back(TCurveSegment::Line(aA, aCorner));
    aOut.push_back(TCurveSegment::Line(aCorner, aB));
    return;
  }
  TMergePoint x;
  // The miter is measured from the piece end aA, not from the path's corner. With a half-width of
  // 10 and a limit of 4 the tip may lie up to 40 units away; a right angle under an even pen needs
  // only 10. A half-width of zero gives nothing to compare with, so any intersection is accepted.
  const bool miter = StrokeLineIntersection(aA, aDA, aB, aDB, x) &&
                     (!(aHalfWidth > 0) || Length(x - aA) <= aMiterLimit * aHalfWidth);
  if (miter || scheduled) {
    // A bevel under a schedule is drawn as two halves: the midpoint replaces the tip, which leaves
    // the shape alone but gives as many points as a miter.
    if (!miter) x = (aA + aB) * 0.5;
    aOut.push_back(TCurveSegment::Line(aA, x));
    aOut.push_back(TCurveSegment::Line(x, aB));
  } else {
    aOut.push_back(TCurveSegment::Line(aA, aB));
  }
}

// Both the order and each segment are turned round; doing only one of the two would break the
// chain of matching ends.
std::vector<TCurveSegment> ReversedSegments(const std::vector<TCurveSegment>& aSegments) {
  std::vector<TCurveSegment> result;
  result.reserve(aSegments.size());
  for (auto it = aSegments.rbegin(); it != aSegments.rend(); ++it) result.push_back(it->Reversed());
  return result;
}

// Serves only to rank the two sides of a closed stroke by size, so a box around the segment bounds
// is enough and the enclosed area is not needed.
double ControlBoxArea(const std::vector<TCurveSegment>& aSegments) {
  merge::TMergeRect box;
  for (const TCurveSegment& s : aSegments) {
    const merge::TMergeRect b = s.Bounds();
    box.Include({b.Left, b.Top});
    box.Include({b.Right, b.Bottom});
  }
  if (box.IsEmpty()) return 0;
  return (box.Right - box.Left) * (box.Bottom - box.Top);
}

double Speed(const TCurveSegment& aSegment, double aT) { return Length(SegmentDerivative(aSegment, aT)); }

// One projection step: the distance to aPoint along the tangent, divided by the speed. With
// derivative (100, 0), a curve point (50, 0) and aPoint (60, 5) the parameter grows by 10 * 100 /
// 10000 = 0.1; the sideways 5 has no effect. The result may leave 0 to 1, so callers clamp it.
double NewtonProjectStep(const TCurveSegment& aSegment, double aT, const TMergePoint& aPoint) {
  if (!aSegment.IsCurve()) return aT;
  const TMergePoint d = SegmentDerivative(aSegment, aT);
  const double dd = Dot(d, d);
  if (dd < 1e-12) return aT;
  return aT + Dot(aPoint - aSegment.Eval(aT), d) / dd;
}

TCapResult ButtCap(const TMergePoint& aUpper, const TMergePoint& aLower) {
  return {aUpper, aLower, {TCurveSegment::Line(aUpper, aLower)}};
}

}  // namespace

TMergePoint SegmentStartDirection(const TCurveSegment& aSegment) {
  const TCurveSegment& s = aSegment;
  switch (s.Kind) {
    case TSegmentKind::skLine:
      return StrokeNormalize(s.P1 - s.P0);
    case TSegmentKind::skQuadratic:
      return FirstDirection({s.P1 - s.P0, s.P2 - s.P0});
    case TSegmentKind::skCubic:
      return FirstDirection({s.P1 - s.P0, s.P2 - s.P0, s.P3 - s.P0});
  }
  return {1, 0};
}

TMergePoint SegmentEndDirection(const TCurveSegment& aSegment) {
  const TCurveSegment& s = aSegment;
  switch (s.Kind) {
    case TSegmentKind::skLine:
      return StrokeNormalize(s.P1 - s.P0);
    case TSegmentKind::skQuadratic:
      return FirstDirection({s.P2 - s.P1, s.P2 - s.P0});
    case TSegmentKind::skCubic:
      return FirstDirection({s.P3 - s.P2, s.P3 - s.P1, s.P3 - s.P0});
  }
  return {1, 0};
}

// For Width 40, Height 20 and normal (0, 1) this gives 10 with Pos 0 and 20 otherwise, while
// PenHalfExtent gives 10 for both.
double PenHalfWidthAlong(const TMergePoint& aNormal, const TStrokeAttrs& aAttrs) {
  const double c = aAttrs.Pos == 0 ? 0.5 : 1.0;
  return Length({aNormal.X * aAttrs.Width * c, aNormal.Y * aAttrs.Height * c});
}

double PenHalfExtent(const TMergePoint& aNormal, const TStrokeAttrs& aAttrs) {
  return Length({aNormal.X * aAttrs.Width, aNormal.Y * aAttrs.Height}) / 2;
}

std::vector<TCurveSegment> OffsetContourSide(const TMergeContour& aContour, int32_t aSide, const TStrokeAttrs& aAttrs) {
  const std::vector<TCurveSegment>& segs = aContour.Segments();
  if (segs.empty()) return {};
  std::vector<TCurveSegment> result = OffsetStrokeSegment(segs[0], aSide, aAttrs, 0);
  const auto halfWidthAfter = [&aAttrs](const TMergePoint& aDA) { return PenHalfWidthAlong(LeftNormal(aDA), aAttrs); };
  for (size_t i = 1; i < segs.size(); ++i) {
    // Copied, not referenced: the join appends to result, which may reallocate its storage.
    const TMergePoint a = result.back().EndPoint();
    const TMergePoint dA = SegmentEndDirection(segs[i - 1]);
    std::vector<TCurveSegment> pieces = OffsetStrokeSegment(segs[i], aSide, aAttrs, static_cast<int32_t>(i));
    const TMergePoint b = pieces.front().StartPoint();
    const TMergePoint dB = SegmentStartDirection(segs[i]);
    // The join goes in before the new pieces, so result stays one continuous run. The miter limit
    // is scaled by the pen across the incoming segment alone.
    JoinOffsetPieces(a, dA, b, dB, halfWidthAfter(dA), aAttrs.MiterLimit, segs[i].StartPoint(), aSide, result);
    result.insert(result.end(), pieces.begin(), pieces.end());
  }
  // The last piece is joined back to the first at the contour's start point, which makes the side
  // a closed loop.
  if (aContour.Closed()) {
    const TMergePoint dA = SegmentEndDirection(segs.back());
    const TMergePoint a = result.back().EndPoint();
    const TMergePoint b = result.front().StartPoint();
    JoinOffsetPieces(a, dA, b, SegmentStartDirection(segs[0]), halfWidthAfter(dA), aAttrs.MiterLimit,
                     segs[0].StartPoint(), aSide, result);
  }
  return result;
}

std::vector<TCurveSegment> StrokeRoundArcs(const TMergePoint& aFrom, const TMergePoint& aTo,
                                           const TMergePoint& aInward, bool aQuadratic) {
  const TMergePoint c = (aFrom + aTo) * 0.5;
  const double r = Length(aTo - aFrom) / 2;
  // Written as a negation so that a radius that is not a number also ends up here, as a plain
  // line.
  if (!(r >= 1e-9)) return {TCurveSegment::Line(aFrom, aTo)};
  const double a0 = std::atan2(aFrom.Y - c.Y, aFrom.X - c.X);
  const double a1 = std::atan2(aTo.Y - c.Y, aTo.X - c.X);
  // The counterclockwise sweep from aFrom to aTo, brought into the positive range; since c is
  // their midpoint it comes out at about half a turn.
  double s = a1 - a0;
  while (s < 0) s += 2 * kPi;
  if (s < 1e-9) s = 2 * kPi;
  double dir = 1;
  // The middle of the counterclockwise arc must point away from aInward, or the arc runs the other
  // way. From (0, 10) to (0, -10) with aInward (-1, 0) the middle is at 180 degrees, on the inward
  // side, so the arc goes clockwise through (10, 0).
  if (!(Dot({std::cos(a0 + s / 2), std::sin(a0 + s / 2)}, aInward) < 0)) {
    dir = -1;
    s = 2 * kPi - s;
  }
  const auto onCircle = [&c, r](double aAngle) { return c + TMergePoint{std::cos(aAngle), std::sin(aAngle)} * r; };
  std::vector<TCurveSegment> result;
  if (aQuadratic) {
    const double span = s / 4;
    for (int k = 0; k < 4; ++k) {
      const double alpha = a0 + dir * k * span, beta = a0 + dir * (k + 1) * span;
      const double mid = (alpha + beta) / 2;
      // The control point is where the tangents at both ends of the piece meet. For a half circle
      // each piece spans 45 degrees, which puts it at r / cos(22.5 degrees), about 1.082 r.
      const TMergePoint control = c + TMergePoint{std::cos(mid), std::sin(mid)} * (r / std::cos(span / 2));
      result.push_back(TCurveSegment::Quadratic(k == 0 ? aFrom : onCircle(alpha), control,
                                                k == 3 ? aTo : onCircle(beta)));
    }
    return result;
  }
  // Cuts are fractions of the sweep from aFrom. A clockwise half circle starting at 90 degrees is
  // cut at 0 degrees, fraction 0.5; the multiples at fractions 0 and 1 are dropped by the margins,
  // as they would produce empty arcs.
  std::vector<double> cuts{0.0};
  if (ScheduleActive()) {
    cuts.push_back(0.5);
  } else if (dir > 0) {
    for (double k = std::floor(2 * a0 / kPi); k <= std::ceil(2 * (a0 + s) / kPi); ++k) {
      const double f = (k * kPi / 2 - a0) / s;
      if (f > 1e-6 && f < 0.999999) cuts.push_back(f);
    }
  } else {
    for (double k = std::ceil(2 * a0 / kPi); k >= std::floor(2 * (a0 - s) / kPi); --k) {
      const double f = (k * kPi / 2 - a0) / -s;
      if (f > 1e-6 && f < 0.999999) cuts.push_back(f);
    }
  }
  cuts.push_back(1.0);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double alpha = a0 + dir * cuts[i] * s, beta = a0 + dir * cuts[i + 1] * s;
    // The usual handle length for a circular arc: about 0.552 r for 90 degrees, so 5.52 for a
    // radius of 10.
    const double handle = 4.0 / 3.0 * std::tan(std::fabs(beta - alpha) / 4) * r;
    const TMergePoint ta = TMergePoint{-std::sin(alpha), std::cos(alpha)} * dir;
    const TMergePoint tb = TMergePoint{-std::sin(beta), std::cos(beta)} * dir;
    // The outer ends use the given points and not recomputed ones, so the cap meets the sides
    // without rounding gaps.
    const TMergePoint p0 = i == 0 ? aFrom : onCircle(alpha);
    const TMergePoint p3 = i + 2 == cuts.size() ? aTo : onCircle(beta);
    result.push_back(TCurveSegment::Cubic(p0, p0 + ta * handle, p3 - tb * handle, p3));
  }
  return result;
}

TCapResult BuildStrokeCap(TCapKind aKind, const TMergePoint& aUpper, const TMergePoint& aLower,
                          const TMergePoint& aInward, const TMergePoint& aNormal,
                          const std::vector<TCurveSegment>& aUpperSide, const std::vector<TCurveSegment>& aLowerSide,
                          bool aFromEnd, const TStrokeAttrs& aAttrs, bool aQuadraticArcs) {
  switch (aKind) {
    case TCapKind::ckRound:
      return {aUpper, aLower, StrokeRoundArcs(aUpper, aLower, aInward, aQuadraticArcs)};
    case TCapKind::ckInsetRound: {
      TMergePoint u = aUpper, d = aLower;
      // A centred pen of 40 by 40 has a half extent of 20, which gives an inset of 15. A pen whose
      // half extent is 5 or less has none and gets the ordinary round cap.
      const double inset = PenHalfExtent(aNormal, aAttrs) - kInsetRoundCapDistance;
      if (inset > 0 && !aUpperSide.empty() && !aLowerSide.empty()) {
        // Each cap may use up at most 0.4 of either side's length, so insets at both ends cannot
        // meet: on a side 20 units long the 15 above shrinks to 8.
        const double limited =
            std::min({inset, 0.4 * TotalArcLength(aUpperSide), 0.4 * TotalArcLength(aLowerSide)});
        if (limited >= 1.0) {
          u = PositionAtArcLength(aUpperSide, limited, aFromEnd).Point;
          d = PositionAtArcLength(aLowerSide, limited, aFromEnd).Point;
        }
      }
      return {u, d, StrokeRoundArcs(u, d, aInward, aQuadraticArcs)};
    }
    case TCapKind::ckSquare: {
      // aInward points into the stroke, so the negative factor pushes the square out past the
      // path's end.
      const TMergePoint e = aInward * -PenHalfExtent(aNormal, aAttrs);
      return {aUpper,
              aLower,
              {TCurveSegment::Line(aUpper, aUpper + e), TCurveSegment::Line(aUpper + e, aLower + e),
               TCurveSegment::Line(aLower + e, aLower)}};
    }
    case TCapKind::ckCalligraphic: {
      // The cut is horizontal for a pen wider than high and vertical for one higher than wide; an
      // even pen takes the cut that lies more across the path.
      const bool horizontal =
          aAttrs.Width > aAttrs.Height ||
          (aAttrs.Width == aAttrs.Height && std::fabs(aInward.Y) >= std::fabs(aInward.X));
      const double denominator = horizontal ? 2 * aInward.Y : 2 * aInward.X;
      // The path runs almost along the cut, so sliding the ends along it could never bring them
      // level.
      if (!(std::fabs(denominator) >= 1e-9)) return ButtCap(aUpper, aLower);
      // One end slides into the stroke and the other out by the same c until they are level. With
      // aUpper (-8, 6), aLower (8, -6) and aInward (-0.6, -0.8), c is -12 / -1.6 = 7.5 and the
      // ends become (-12.5, 0) and (12.5, 0).
      const double c = (horizontal ? aLower.Y - aUpper.Y : aLower.X - aUpper.X) / denominator;
      return ButtCap(aUpper + aInward * c, aLower - aInward * c);
    }
    case TCapKind::ckButt:
      break;
  }
  return ButtCap(aUpper, aLower);
}

double SegmentArcLength(const TCurveSegment& aSegment, double aA, double aB) {
  if (!(aA < aB)) return 0;
  static constexpr double kNodes[4] = {-0.861136311594053, -0.339981043584856, 0.339981043584856, 0.861136311594053};
  static constexpr double kWeights[4] = {0.347854845137454, 0.652145154862546, 0.652145154862546, 0.347854845137454};
  const double mid = (aA + aB) / 2, half = (aB - aA) / 2;
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += kWeights[i] * Speed(aSegment, mid + half * kNodes[i]);
  // The weights add up to 2, the length of the rule's own interval from -1 to 1, so half scales
  // the sum to the range asked for. A line of length 100 sums to 200 and gives 100 over 0 to 1.
  return sum * half;
}

double TotalArcLength(const std::vector<TCurveSegment>& aSegments) {
  double total = 0;
  for (const TCurveSegment& s : aSegments) total += SegmentArcLength(s, 0, 1);
  return total;
}

double ParamAtArcLength(const TCurveSegment& aSegment, double aLength, bool aFromEnd) {
  if (!(aLength > 0) || !(SegmentArcLength(aSegment, 0, 1) >= 1e-9)) return aFromEnd ? 1 : 0;
  const double speed0 = Speed(aSegment, 0);
  // The first guess assumes constant speed, taken at the start even when measuring from the end;
  // the loop below corrects it.
  double t = aLength / (speed0 < 1e-9 ? 1 : speed0);
  if (aFromEnd) t = 1 - t;
  t = std::clamp(t, 0.0, 1.0);
  for (int i = 0; i < 8; ++i) {
    const double length = aFromEnd ? SegmentArcLength(aSegment, t, 1) : SegmentArcLength(aSegment, 0, t);
    const double speed = Speed(aSegment, t);
    if (speed < 1e-9) break;
    // Newton's step on the length. Measured from the end, the length shrinks as t grows, hence the
    // opposite sign.
    const double step = aFromEnd ? (length - aLength) / speed : (aLength - length) / speed;
    t = std::clamp(t + step, 0.0, 1.0);
    if (!(std::fabs(step) >= 1e-7)) break;
  }
  return t;
}

TArcPosition PositionAtArcLength(const std::vector<TCurveSegment>& aSegments, double aLength, bool aFromEnd) {
  TArcPosition pos;
  if (aSegments.empty()) return pos;
  const int32_t n = static_cast<int32_t>(aSegments.size());
  if (!(aLength > 0)) {
    pos.SegmentIndex = aFromEnd ? n - 1 : 0;
    pos.T = aFromEnd ? 1 : 0;
  } else {
    double remaining = aLength;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = aFromEnd ? n - 1 - k : k;
      const double length = SegmentArcLength(aSegments[static_cast<size_t>(i)], 0, 1);
      // The last segment visited takes whatever is left, and the min below stops an excessive
      // length at the far end of the run. On lines of 30 and 50, a length of 40 from the start
      // leaves 10 for the second: T 0.2.
      if (remaining <= length || k == n - 1) {
        pos.SegmentIndex = i;
        pos.T = ParamAtArcLength(aSegments[static_cast<size_t>(i)], std::min(remaining, length), aFromEnd);
        break;
      }
      remaining -= length;
    }
  }
  const TCurveSegment& s = aSegments[static_cast<size_t>(pos.SegmentIndex)];
  pos.Point = s.Eval(pos.T);
  const TMergePoint d = SegmentDerivative(s, pos.T);
  if (Length(d) >= 1e-9) pos.Tangent = StrokeNormalize(d);
  return pos;
}

TCurveSegment TrimSegmentEndTo(const TCurveSegment& aSegment, const TMergePoint& aPoint) {
  if (aSegment.Kind == TSegmentKind::skLine) return TCurveSegment::Line(aSegment.P0, aPoint);
  if (!aSegment.IsCurve()) return aSegment;
  const bool cubic = aSegment.Kind == TSegmentKind::skCubic;
  const TMergePoint& end = aSegment.EndPoint();
  // The speed at the end of a Bezier segment is its degree times its last handle, so c turns a
  // distance near the end into a parameter step. Without a handle there is no such scale, and just
  // the end point is moved.
  const double c = (cubic ? 3 : 2) * Length(end - (cubic ? aSegment.P2 : aSegment.P1));
  TCurveSegment result = aSegment;
  if (c < 1e-9) {
    result.SetEndPoint(aPoint);
    return result;
  }
  // With a last handle of 10 units a cubic has c = 30, so a point 6 units back starts from t = 0.8
  // before the projection refines it. The clamp keeps at least the first half of the segment
  // however poor the estimate.
  const double t = std::clamp(NewtonProjectStep(aSegment, 1 - Length(aPoint - end) / c, aPoint), 0.5, 1.0);
  TCurveSegment right;
  aSegment.SplitAt(t, result, right);
  // The split point is only near aPoint; setting the end exactly lets the cap connect without a
  // gap.
  result.SetEndPoint(aPoint);
  return result;
}

TCurveSegment TrimSegmentStartTo(const TCurveSegment& aSegment, const TMergePoint& aPoint) {
  if (aSegment.Kind == TSegmentKind::skLine) return TCurveSegment::Line(aPoint, aSegment.P1);
  if (!aSegment.IsCurve()) return aSegment;
  const bool cubic = aSegment.Kind == TSegmentKind::skCubic;
  const double c = (cubic ? 3 : 2) * Length(aSegment.P1 - aSegment.P0);
  TCurveSegment result = aSegment;
  if (c < 1e-9) {
    result.P0 = aPoint;
    return result;
  }
  // Mirrors TrimSegmentEndTo: the parameter is counted from the start, and at least the second
  // half is kept.
  const double t = std::clamp(NewtonProjectStep(aSegment, Length(aPoint - aSegment.P0) / c, aPoint), 0.0, 0.5);
  TCurveSegment left;
  aSegment.SplitAt(t, left, result);
  result.P0 = aPoint;
  return result;
}

std::unique_ptr<TMergeContour> BuildOpenStrokeEnvelope(const TMergeContour& aContour, const TStrokeAttrs& aAttrs) {
  const std::vector<TCurveSegment>& segs = aContour.Segments();
  if (segs.empty()) return nullptr;
  // Round caps are built from quadratics only when this kind is 1, otherwise from cubics.
  const bool quadraticArcs = StrokeContourCurveKind(&aContour) == 1;
  std::vector<TCurveSegment> left = OffsetContourSide(aContour, 1, aAttrs);
  std::vector<TCurveSegment> right = OffsetContourSide(aContour, -1, aAttrs);
  if (left.empty() || right.empty()) return nullptr;
  const TMergePoint tS = SegmentStartDirection(segs.front()), tE = SegmentEndDirection(segs.back());
  const TMergePoint nS = LeftNormal(tS), nE = LeftNormal(tE);
  const TMergePoint ls = left.front().StartPoint(), le = left.back().EndPoint();
  const TMergePoint rs = right.front().StartPoint(), re = right.back().EndPoint();
  const TCapResult endCap =
      BuildStrokeCap(aAttrs.CapEnd, le, re, tE * -1, nE, left, right, true, aAttrs, quadraticArcs);
  // The start cap runs from right to left, so the sides swap roles and its EntryUpper lies on the
  // right side. Both caps are computed before any trimming, so neither sees a side shortened by
  // the other.
  const TCapResult startCap =
      BuildStrokeCap(aAttrs.CapStart, rs, ls, tS, nS * -1, right, left, false, aAttrs, quadraticArcs);
  const auto moved = [](const TMergePoint& aTo, const TMergePoint& aFrom) { return Length(aTo - aFrom) > 1e-9; };
  // Trimming has to come before the sides are copied into the loop. On a side of a single segment
  // the start trim works on the segment already cut at its end.
  if (moved(endCap.EntryUpper, le)) left.back() = TrimSegmentEndTo(left.back(), endCap.EntryUpper);
  if (moved(startCap.ExitLower, ls)) left.front() = TrimSegmentStartTo(left.front(), startCap.ExitLower);
  if (moved(endCap.ExitLower, re)) right.back() = TrimSegmentEndTo(right.back(), endCap.ExitLower);
  if (moved(startCap.EntryUpper, rs)) right.front() = TrimSegmentStartTo(right.front(), startCap.EntryUpper);
  // End cap, the right side backwards, start cap, the left side: then all of
  // it reversed, so the loop runs back along the left side first.
  std::vector<TCurveSegment> loop = endCap.Segments;
  const std::vector<TCurveSegment> rightBack = ReversedSegments(right);
  loop.insert(loop.end(), rightBack.begin(), rightBack.end());
  loop.insert(loop.end(), startCap.Segments.begin(), startCap.Segments.end());
  loop.insert(loop.end(), left.begin(), left.end());
  return std::make_unique<TMergeContour>(0, ReversedSegments(loop), true);
}

TContourList BuildClosedStrokeEnvelope(const TMergeContour& aContour, const TStrokeAttrs& aAttrs) {
  TContourList result;
  if (aContour.Segments().empty()) return result;
  std::vector<TCurveSegment> left = OffsetContourSide(aContour, 1, aAttrs);
  std::vector<TCurveSegment> right = OffsetContourSide(aContour, -1, aAttrs);
  if (left.empty() || right.empty()) return result;
  if (aAttrs.Fill) {
    // Which side is the outer one depends on the way the path winds, so it is found by size.
    const bool keepLeft = ControlBoxArea(left) >= ControlBoxArea(right);
    result.push_back(std::make_unique<TMergeContour>(0, keepLeft ? std::move(left) : std::move(right), true));
  } else {
    result.push_back(std::make_unique<TMergeContour>(0, std::move(left), true));
    // Reversed so that the two loops wind in opposite directions and cancel out inside the ring,
    // which leaves the hole open under a non-zero fill.
    result.push_back(std::make_unique<TMergeContour>(1, ReversedSegments(right), true));
  }
  return result;
}

TContourList BuildStrokeEnvelope(const TMergeContour& aContour, const TStrokeAttrs& aAttrs) {
  if (aContour.Closed()) return BuildClosedStrokeEnvelope(aContour, aAttrs);
  TContourList result;
  // A null envelope is turned into an empty list, so callers never meet a null entry.
  if (std::unique_ptr<TMergeContour> c = BuildOpenStrokeEnvelope(aContour, aAttrs)) result.push_back(std::move(c));
  return result;
}

}  // namespace vc
