/*
 * Approximates the curve at a pen's distance from one segment by a chain of fitted cubics or
 * quadratics. A piece is sampled, fitted and measured against its samples; if the fit is too far
 * off, the piece is split and both parts go the same way. The current stroke schedule, when there
 * is one, can collect those split parameters or dictate them, in which case pieces are fitted
 * without measuring.
 */
#include "tools/stroke_expand_elber_cohen.h"

#include <cmath>

#include "tools/stroke_expand_schedule.h"
#include "tools/stroke_expand_types.h"

namespace vc {

using merge::TCurveSegment;
using merge::TMergePoint;
using merge::TSegmentKind;

namespace {

double Dot(const TMergePoint& a, const TMergePoint& b) { return a.X * b.X + a.Y * b.Y; }
double Length(const TMergePoint& a) { return std::sqrt(Dot(a, a)); }

bool IsRoundPen(const TStrokePen& aPen) { return std::fabs(aPen.Width - aPen.Height) < 1e-9; }

// Unit end tangents of the fit: the piece's own for a round pen, else from the samples.
void FitEndTangents(const TCurveSegment& aPiece, const std::vector<TOffsetSample>& aSamples, const TStrokePen& aPen,
                    TMergePoint& aT0, TMergePoint& aT1) {
  // With equal width and height the offset runs parallel to the segment, so the segment's own
  // tangents are exact. Unequal sizes stretch the offset vector and turn its direction, which then
  // has to be estimated from the samples.
  if (IsRoundPen(aPen)) {
    aT0 = SegmentUnitTangent(aPiece, 0);
    aT1 = SegmentUnitTangent(aPiece, 1);
  } else {
    aT0 = SampleEndTangent(aSamples, false);
    aT1 = SampleEndTangent(aSamples, true);
  }
}

TCurveSegment FitPiece(const TCurveSegment& aPiece, const std::vector<TOffsetSample>& aSamples,
                       const TStrokePen& aPen, bool aCubic) {
  if (!aCubic) return QuadraticFromEndTangents(aPiece, aSamples, aPen);
  TMergePoint t0, t1;
  FitEndTangents(aPiece, aSamples, aPen, t0, t1);
  return FitCubicToSamples(aSamples, t0, t1);
}

struct TOffsetRun {
  TStrokePen Pen;
  int32_t SegmentIndex = 0;
  bool Cubic = true;
  TStrokeScheduleContext* Schedule = nullptr;
  std::vector<TCurveSegment> Result;

  // aT0 and aT1 are the piece's range within the whole segment, while h is local to the piece:
  // range 0.2 to 0.6 with h 0.25 gives m = 0.3. Left is handled before right so that Result stays
  // in curve order. Splits are recorded parent first, for example 0.5 before 0.25, so not in
  // ascending order.
  void Adaptive(const TCurveSegment& aPiece, int32_t aDepth, double aT0, double aT1) {
    const std::vector<TOffsetSample> samples = SampleOffsetCurve(aPiece, OffsetSampleCount, Pen);
    const TCurveSegment fit = FitPiece(aPiece, samples, Pen, Cubic);
    int32_t worst = 0;
    const double deviation = MaxSampleDeviation(fit, samples, worst);
    // A NaN deviation (hostile coordinates) cannot improve by splitting.
    if (!(deviation > OffsetTolerance) || aDepth >= OffsetMaxDepth) {
      Result.push_back(fit);
      return;
    }
    const double h = AdaptiveSplitParameter(fit, samples, worst, deviation);
    const double m = aT0 + h * (aT1 - aT0);
    if (Schedule != nullptr && Schedule->Mode() == TStrokeScheduleMode::smCollect)
      Schedule->RecordSplit(SegmentIndex, Pen.Side, m);
    TCurveSegment left, right;
    aPiece.SplitAt(h, left, right);
    Adaptive(left, aDepth + 1, aT0, m);
    Adaptive(right, aDepth + 1, m, aT1);
  }

  // The schedule's parameters become the inner borders of the pieces: a lone 0.5 gives 0 to 0.5
  // and 0.5 to 1, an empty schedule one piece. They are used in the order received, so they must
  // ascend for the pieces to follow the curve.
  void Forced(const TCurveSegment& aSegment) {
    std::vector<double> params{0.0};
    for (double t : Schedule->GetForcedSchedule(SegmentIndex, Pen.Side)) params.push_back(t);
    params.push_back(1.0);
    for (size_t k = 0; k + 1 < params.size(); ++k) {
      const TCurveSegment piece = aSegment.ExtractFragment(params[k], params[k + 1]);
      Result.push_back(FitPiece(piece, SampleOffsetCurve(piece, OffsetSampleCount, Pen), Pen, Cubic));
    }
  }
};

std::vector<TCurveSegment> OffsetSegment(const TCurveSegment& aSegment, const TStrokePen& aPen,
                                         int32_t aSegmentIndex, bool aCubic) {
  TOffsetRun run;
  run.Pen = aPen;
  run.SegmentIndex = aSegmentIndex;
  run.Cubic = aCubic;
  run.Schedule = CurrentStrokeSchedule();
  if (run.Schedule != nullptr && run.Schedule->Mode() == TStrokeScheduleMode::smForced)
    run.Forced(aSegment);
  else
    run.Adaptive(aSegment, 0, 0.0, 1.0);
  return std::move(run.Result);
}

}  // namespace

std::vector<TCurveSegment> TStrokeElberCohen::OffsetCubic(const TCurveSegment& aSegment, int32_t aSide,
                                                          double aWidth, double aHeight, int32_t aPos,
                                                          int32_t aSegmentIndex) {
  return OffsetSegment(aSegment, {aSide, aWidth, aHeight, aPos}, aSegmentIndex, true);
}

std::vector<TCurveSegment> TStrokeElberCohen::OffsetQuadratic(const TCurveSegment& aSegment, int32_t aSide,
                                                              double aWidth, double aHeight, int32_t aPos,
                                                              int32_t aSegmentIndex) {
  return OffsetSegment(aSegment, {aSide, aWidth, aHeight, aPos}, aSegmentIndex, false);
}

TMergePoint SegmentDerivative(const TCurveSegment& aSegment, double aT) {
  const double u = 1 - aT;
  switch (aSegment.Kind) {
    case TSegmentKind::skLine:
      return aSegment.P1 - aSegment.P0;
    case TSegmentKind::skQuadratic:
      return 2 * u * (aSegment.P1 - aSegment.P0) + 2 * aT * (aSegment.P2 - aSegment.P1);
    case TSegmentKind::skCubic:
      return 3 * u * u * (aSegment.P1 - aSegment.P0) + 6 * u * aT * (aSegment.P2 - aSegment.P1) +
             3 * aT * aT * (aSegment.P3 - aSegment.P2);
  }
  return {1, 0};
}

TMergePoint StrokeNormalize(const TMergePoint& aV) {
  const double len = Length(aV);
  // The negated test also sends a NaN length to the zero vector, which callers use as the sign to
  // fall back.
  if (!(len > 1e-12)) return {0, 0};
  return aV * (1 / len);
}

// The derivative vanishes where a control point lies on its end point, such as P0 = P1 at 0. The
// chord then gives the direction, and (1, 0) stands in when the chord is too short as well.
TMergePoint SegmentUnitTangent(const TCurveSegment& aSegment, double aT) {
  TMergePoint d = SegmentDerivative(aSegment, aT);
  if (!(Length(d) > 1e-9)) {
    d = aSegment.EndPoint() - aSegment.StartPoint();
    if (!(Length(d) > 1e-9)) d = {1, 0};
  }
  return StrokeNormalize(d);
}

// A positive Side uses the tangent turned from (tx, ty) to (-ty, tx), the other side its opposite.
// Pos 0 puts half the pen on each side, Pos 1 all of it on the positive side, any other value all
// on the other. Tangent (1, 0), width 20 and height 10 give (0, 5) for Pos 0 and (0, 10) for Pos 1
// on the positive side.
TMergePoint StrokeOffsetVector(const TMergePoint& aTangent, const TStrokePen& aPen) {
  const double tx = aTangent.X, ty = aTangent.Y;
  if (aPen.Pos == 0) {
    if (aPen.Side > 0) return {-ty * aPen.Width / 2, tx * aPen.Height / 2};
    return {ty * aPen.Width / 2, -tx * aPen.Height / 2};
  }
  if (aPen.Pos == 1) {
    if (aPen.Side > 0) return {-ty * aPen.Width, tx * aPen.Height};
    return {0, 0};
  }
  if (aPen.Side > 0) return {0, 0};
  return {ty * aPen.Width, -tx * aPen.Height};
}

TMergePoint StrokeOffsetPoint(const TCurveSegment& aSegment, double aT, const TStrokePen& aPen) {
  return aSegment.Eval(aT) + StrokeOffsetVector(SegmentUnitTangent(aSegment, aT), aPen);
}

std::vector<TOffsetSample> SampleOffsetCurve(const TCurveSegment& aSegment, int32_t aCount, const TStrokePen& aPen) {
  int32_t n = aCount < 2 ? 2 : aCount;
  // An odd count puts a sample exactly at 0.5, and AdaptiveSplitParameter relies on that middle: 8
  // becomes 9.
  if (n % 2 == 0) ++n;
  std::vector<TOffsetSample> samples(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    samples[static_cast<size_t>(i)] = {t, StrokeOffsetPoint(aSegment, t, aPen)};
  }
  return samples;
}

TMergePoint SampleEndTangent(const std::vector<TOffsetSample>& aSamples, bool aAtEnd) {
  const size_t n = aSamples.size();
  if (n < 2) return {1, 0};
  auto s = [&aSamples](size_t i) { return aSamples[i].Point; };
  TMergePoint d;
  if (!aAtEnd)
    d = n >= 3 ? -3 * s(0) + 4 * s(1) - s(2) : s(1) - s(0);
  else
    d = n >= 3 ? 3 * s(n - 1) - 4 * s(n - 2) + s(n - 3) : s(n - 1) - s(n - 2);
  d = StrokeNormalize(d);
  if (!(Length(d) >= 1e-9)) d = StrokeNormalize(s(n - 1) - s(0));
  if (!(Length(d) >= 1e-9)) d = {1, 0};
  return d;
}

// Least squares with fixed ends and end directions, leaving the two handle lengths a1 and a2 as
// unknowns. r is the error of the cubic with both handles at zero length, and the sums form the
// two-by-two system solved below. Each sample is compared at its own parameter T.
TCurveSegment FitCubicToSamples(const std::vector<TOffsetSample>& aSamples, const TMergePoint& aT0,
                                const TMergePoint& aT3) {
  const TMergePoint q0 = aSamples.front().Point, q3 = aSamples.back().Point;
  double s11 = 0, s22 = 0, s12 = 0, r1 = 0, r2 = 0;
  for (const TOffsetSample& s : aSamples) {
    const double u = s.T, v = 1 - u;
    const double b1 = 3 * v * v * u, b2 = 3 * v * u * u;
    const double a = v * v * v + b1, bz = b2 + u * u * u;
    const TMergePoint r = a * q0 + bz * q3 - s.Point;
    s11 += b1 * b1;
    s22 += b2 * b2;
    s12 += b1 * b2;
    r1 += b1 * Dot(aT0, r);
    r2 += b2 * Dot(aT3, r);
  }
  const double m = -Dot(aT0, aT3) * s12;
  const double det = s11 * s22 - m * m;
  const double chord = Length(q3 - q0);
  double a1, a2;
  // A near-singular or NaN system has no usable solution, so both handles take a third of the
  // chord.
  if (!(std::fabs(det) >= 1e-12)) {
    a1 = a2 = chord / 3;
  } else {
    a1 = (-r1 * s22 - r2 * m) / det;
    a2 = (s11 * r2 + m * r1) / det;
    // A negative length would point a handle backwards and becomes 0; an excessive one falls back
    // to the chord. With chord 6, -2 gives 0, 40 stays and 70 gives 6.
    const auto limit = [chord](double a) {
      if (a < 0) return 0.0;
      if (a > 10 * chord) return chord;
      return a;
    };
    a1 = limit(a1);
    a2 = limit(a2);
  }
  return TCurveSegment::Cubic(q0, q0 + aT0 * a1, q3 - aT3 * a2, q3);
}

TCurveSegment QuadraticFromEndTangents(const TCurveSegment& aPiece, const std::vector<TOffsetSample>& aSamples,
                                       const TStrokePen& aPen) {
  const TMergePoint q0 = aSamples.front().Point, q2 = aSamples.back().Point;
  TMergePoint t0, t2;
  FitEndTangents(aPiece, aSamples, aPen, t0, t2);
  // Starting value for the control point: P1 moved by the mean of the two end offsets. The
  // intersection of the end tangents is then sought with it.
  TMergePoint control = aPiece.P1 + (StrokeOffsetVector(t0, aPen) + StrokeOffsetVector(t2, aPen)) * 0.5;
  StrokeLineIntersection(q0, t0, q2, t2, control);
  return TCurveSegment::Quadratic(q0, control, q2);
}

double MaxSampleDeviation(const TCurveSegment& aFit, const std::vector<TOffsetSample>& aSamples,
                          int32_t& aWorstIndex) {
  double worst = 0;
  aWorstIndex = 0;
  for (size_t i = 0; i < aSamples.size(); ++i) {
    const double d = merge::MergeDistance(aFit.Eval(aSamples[i].T), aSamples[i].Point);
    // NaN fails every comparison, so it is tested for explicitly and returned, which makes
    // Adaptive accept the piece instead of splitting on.
    if (d > worst || std::isnan(d)) {
      worst = d;
      aWorstIndex = static_cast<int32_t>(i);
      if (std::isnan(d)) break;
    }
  }
  return worst;
}

double AdaptiveSplitParameter(const TCurveSegment& aFit, const std::vector<TOffsetSample>& aSamples,
                              int32_t aWorstIndex, double aWorstDeviation) {
  const int32_t n = static_cast<int32_t>(aSamples.size());
  double h = aSamples[static_cast<size_t>(aWorstIndex)].T;
  // Splits at the worst sample unless its mirror image is over 90% as bad, when halving serves
  // both. With 9 samples and the worst at index 2 (0.25), the mirror is index 6; deviations 1.0
  // and 0.95 give 0.5. The middle sample is its own mirror and skips the test.
  if (n != 2 * aWorstIndex + 1) {
    const TOffsetSample& mirrored = aSamples[static_cast<size_t>(n - 1 - aWorstIndex)];
    if (merge::MergeDistance(aFit.Eval(mirrored.T), mirrored.Point) > 0.9 * aWorstDeviation) h = 0.5;
  }
  // Keeps either part from being a sliver; a worst sample at 0 or 1 would otherwise leave an empty
  // piece.
  if (h < 0.1 || h > 0.9) h = 0.5;
  return h;
}

}  // namespace vc
