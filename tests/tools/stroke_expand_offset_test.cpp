// Curve offsetting of stroke expansion and the small helpers it shares with
// the envelope: offset points, fits, the split choice, the adaptive and the
// scheduled subdivision.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/stroke_expand_schedule.h"
#include "tools/stroke_expand_types.h"
#include "stroke_test_support.h"

namespace vc {
namespace {

using namespace stroketest;

TEST(StrokeHelpers, CapKindsLineIntersectionsAndCurveKinds) {
  const std::pair<int32_t, TCapKind> caps[] = {{0, TCapKind::ckButt},        {1, TCapKind::ckRound},
                                               {2, TCapKind::ckInsetRound},  {3, TCapKind::ckSquare},
                                               {4, TCapKind::ckCalligraphic}, {5, TCapKind::ckButt},
                                               {-1, TCapKind::ckButt}};
  for (const auto& [value, kind] : caps) EXPECT_EQ(IntToCapKind(value), kind) << value;

  P x{7, 7};
  ASSERT_TRUE(StrokeLineIntersection({0, 0}, {1, 0}, {5, 3}, {0, 1}, x));
  EXPECT_EQ(x, (P{5, 0}));
  // Infinite lines: the crossing may lie behind A.
  ASSERT_TRUE(StrokeLineIntersection({0, 0}, {1, 1}, {-4, 0}, {0, 1}, x));
  EXPECT_EQ(x, (P{-4, -4}));
  x = {7, 7};
  EXPECT_FALSE(StrokeLineIntersection({0, 0}, {1, 0}, {0, 5}, {-2, 0}, x));
  EXPECT_EQ(x, (P{7, 7}));

  EXPECT_EQ(StrokeContourCurveKind(nullptr), 0);
  EXPECT_EQ(StrokeContourCurveKind(Polyline({{0, 0}, {10, 0}}, false).get()), 0);
  std::vector<TCurveSegment> segs{TCurveSegment::Line({0, 0}, {1, 0}), TCurveSegment::Quadratic({1, 0}, {2, 1}, {3, 0})};
  EXPECT_EQ(StrokeContourCurveKind(std::make_unique<merge::TContour>(0, segs, false).get()), 1);
  segs.push_back(TCurveSegment::Cubic({3, 0}, {4, 1}, {5, 1}, {6, 0}));
  EXPECT_EQ(StrokeContourCurveKind(std::make_unique<merge::TContour>(0, segs, false).get()), 2);
}

TEST(StrokeOffset, OffsetVectorsFollowSideAndPenPosition) {
  struct TCase {
    int32_t Side, Pos;
    P Expected;
  };
  // Tangent (0, 1), width 40, height 10: x scaled by the width.
  const TCase cases[] = {{1, 0, {-20, 0}}, {-1, 0, {20, 0}},  {1, 1, {-40, 0}},
                         {-1, 1, {0, 0}},  {1, -1, {0, 0}},   {-1, -1, {40, 0}},
                         {1, 7, {0, 0}},   {-1, 7, {40, 0}}};
  for (const TCase& c : cases)
    EXPECT_EQ(StrokeOffsetVector({0, 1}, {c.Side, 40, 10, c.Pos}), c.Expected) << c.Side << " " << c.Pos;
  // Tangent (1, 0): y scaled by the height.
  EXPECT_EQ(StrokeOffsetVector({1, 0}, {1, 40, 10, 0}), (P{0, 5}));
}

TEST(StrokeOffset, StraightDegenerateAndZeroOffsets) {
  // A straight cubic with a round pen: one piece exactly half the width away.
  const TCurveSegment straight = TCurveSegment::Cubic({0, 0}, {30, 0}, {70, 0}, {100, 0});
  const auto pieces = TStrokeElberCohen::OffsetCubic(straight, 1, 20, 20, 0, 0);
  ASSERT_EQ(pieces.size(), 1u);
  for (double t = 0; t <= 1; t += 0.125) EXPECT_NEAR(pieces[0].Eval(t).Y, 10, 1e-9);
  EXPECT_NEAR(pieces[0].StartPoint().X, 0, 1e-9);
  EXPECT_NEAR(pieces[0].EndPoint().X, 100, 1e-9);

  // Coinciding points: tangent (1, 0), the point moved by (0, Height / 2).
  const TCurveSegment dot = TCurveSegment::Cubic({5, 5}, {5, 5}, {5, 5}, {5, 5});
  for (const auto& piece : {TStrokeElberCohen::OffsetCubic(dot, 1, 20, 12, 0, 0),
                            TStrokeElberCohen::OffsetQuadratic(TCurveSegment::Quadratic({5, 5}, {5, 5}, {5, 5}), 1,
                                                               20, 12, 0, 0)}) {
    ASSERT_EQ(piece.size(), 1u);
    EXPECT_NEAR(merge::MergeDistance(piece[0].Eval(0.5), {5, 11}), 0, 1e-9);
  }

  // The side without pen is the segment itself.
  const TCurveSegment curve = TCurveSegment::Cubic({0, 0}, {0, 80}, {100, 120}, {200, 0});
  const TCurveSegment quad = TCurveSegment::Quadratic({0, 0}, {100, 150}, {200, 0});
  for (const auto& [pos, side] : {std::pair{1, -1}, std::pair{-1, 1}}) {
    for (const bool cubic : {true, false}) {
      const TCurveSegment& s = cubic ? curve : quad;
      const auto out = cubic ? TStrokeElberCohen::OffsetCubic(s, side, 30, 30, pos, 0)
                             : TStrokeElberCohen::OffsetQuadratic(s, side, 30, 30, pos, 0);
      ASSERT_EQ(out.size(), 1u) << pos;
      for (double t = 0; t <= 1; t += 0.0625) EXPECT_NEAR(merge::MergeDistance(out[0].Eval(t), s.Eval(t)), 0, 1e-6);
    }
  }
}

TEST(StrokeOffset, SplitChoiceAvoidsEndsAndSymmetricErrors) {
  // A fit along y = 0 and samples lifted by chosen deviations.
  const TCurveSegment fit = TCurveSegment::Line({0, 0}, {16, 0});
  struct TCase {
    const char* Name;
    int32_t Worst;
    double Mirrored;  // deviation of the sample mirrored about the middle
    double Expected;
  };
  const TCase cases[] = {{"near the start", 1, 0, 0.5},
                         {"a fair split", 3, 1, 3.0 / 16},
                         {"symmetric error", 3, 9.5, 0.5},
                         {"just under 0.9", 3, 8.9, 3.0 / 16},
                         {"mirror near the end", 13, 1, 13.0 / 16},
                         {"the middle", 8, 0, 0.5}};
  for (const TCase& c : cases) {
    std::vector<TOffsetSample> samples;
    for (int i = 0; i < 17; ++i) samples.push_back({i / 16.0, {static_cast<double>(i), 0}});
    samples[static_cast<size_t>(c.Worst)].Point.Y = 10;
    if (c.Worst != 8) samples[static_cast<size_t>(16 - c.Worst)].Point.Y = c.Mirrored;
    int32_t worst = -1;
    const double deviation = MaxSampleDeviation(fit, samples, worst);
    EXPECT_EQ(worst, c.Worst) << c.Name;
    EXPECT_DOUBLE_EQ(deviation, 10) << c.Name;
    EXPECT_DOUBLE_EQ(AdaptiveSplitParameter(fit, samples, worst, deviation), c.Expected) << c.Name;
  }
}

TEST(StrokeOffset, CubicFitLimitsItsHandles) {
  // Samples of a cubic whose handles are 50 long over a chord of 4.
  const TCurveSegment tall = TCurveSegment::Cubic({0, 0}, {0, 50}, {4, 50}, {4, 0});
  std::vector<TOffsetSample> samples;
  for (int i = 0; i < 17; ++i) samples.push_back({i / 16.0, tall.Eval(i / 16.0)});
  const TCurveSegment fit = FitCubicToSamples(samples, {0, 1}, {0, -1});
  EXPECT_NEAR(fit.P1.Y, 4, 1e-9);
  EXPECT_NEAR(fit.P2.Y, 4, 1e-9);
  // Within ten chords the least squares handle stands: the samples are met exactly.
  const TCurveSegment moderate = TCurveSegment::Cubic({0, 0}, {0, 30}, {4, 30}, {4, 0});
  for (auto& s : samples) s.Point = moderate.Eval(s.T);
  EXPECT_NEAR(FitCubicToSamples(samples, {0, 1}, {0, -1}).P1.Y, 30, 1e-9);
}

// Pieces of a collect pass, with the whole-segment parameter range of each.
struct TRangedPieces {
  std::vector<TCurveSegment> Pieces;
  std::vector<double> Bounds;  // 0, the sorted recorded splits, 1
};

TRangedPieces OffsetRecorded(const TCurveSegment& aSegment, const TStrokePen& aPen, bool aCubic) {
  TStrokeScheduleContext context;
  SetCurrentStrokeSchedule(&context);
  TRangedPieces r;
  r.Pieces = aCubic ? TStrokeElberCohen::OffsetCubic(aSegment, aPen.Side, aPen.Width, aPen.Height, aPen.Pos, 3)
                    : TStrokeElberCohen::OffsetQuadratic(aSegment, aPen.Side, aPen.Width, aPen.Height, aPen.Pos, 3);
  context.ComputeUnion(0);
  context.SetMode(TStrokeScheduleMode::smForced);
  r.Bounds = context.GetForcedSchedule(3, aPen.Side);
  SetCurrentStrokeSchedule(nullptr);
  r.Bounds.insert(r.Bounds.begin(), 0.0);
  r.Bounds.push_back(1.0);
  return r;
}

TEST(StrokeOffset, AdaptivePiecesStayWithinToleranceOfTheExactOffset) {
  const TCurveSegment curves[] = {TCurveSegment::Cubic({0, 0}, {0, 300}, {400, 300}, {400, 0}),
                                  TCurveSegment::Cubic({0, 0}, {500, 400}, {-100, 400}, {400, 0}),
                                  TCurveSegment::Cubic({0, 0}, {100, 0}, {200, 100}, {200, 200}),
                                  TCurveSegment::Quadratic({0, 0}, {200, 400}, {400, 0}),
                                  TCurveSegment::Quadratic({0, 0}, {300, 0}, {300, 300})};
  for (const TCurveSegment& curve : curves) {
    for (const double width : {20.0, 60.0, 160.0}) {
      const TStrokePen pen{-1, width, width, 0};
      const TRangedPieces r = OffsetRecorded(curve, pen, curve.Kind == merge::TSegmentKind::skCubic);
      ASSERT_EQ(r.Pieces.size() + 1, r.Bounds.size()) << width;
      ASSERT_TRUE(IsChained(r.Pieces, false, 1e-9));
      for (size_t k = 0; k < r.Pieces.size(); ++k) {
        const double a = r.Bounds[k], b = r.Bounds[k + 1];
        // Each boundary is the exact offset point at its recorded parameter.
        EXPECT_NEAR(merge::MergeDistance(r.Pieces[k].StartPoint(), StrokeOffsetPoint(curve, a, pen)), 0, 1e-6);
        if (b - a < 1.0 / 64 + 1e-12) continue;  // depth 6: accepted whatever its deviation
        const TCurveSegment part = curve.ExtractFragment(a, b);
        for (const TOffsetSample& s : SampleOffsetCurve(part, OffsetSampleCount, pen))
          EXPECT_LE(merge::MergeDistance(r.Pieces[k].Eval(s.T), s.Point), OffsetTolerance + 1e-9)
              << "width " << width << " piece " << k;
      }
    }
  }
  // Splits below the first level are recorded on the whole segment: the
  // halves split at their samples 4/16 and 12/16, that is at 0.125 and 0.875.
  const TRangedPieces deep =
      OffsetRecorded(TCurveSegment::Cubic({0, 0}, {300, 0}, {0, 300}, {300, 300}), {1, 160, 160, 0}, true);
  EXPECT_EQ(deep.Bounds, (std::vector<double>{0, 0.125, 0.5, 0.875, 1}));
}

TEST(StrokeOffset, ForcedScheduleGivesOnePiecePerInterval) {
  const TCurveSegment curve = TCurveSegment::Cubic({0, 0}, {500, 400}, {-100, 400}, {400, 0});
  TStrokeScheduleContext context;
  context.RecordSplit(2, 1, 0.5);
  context.RecordSplit(2, 1, 0.25);
  context.ComputeUnion(1e-6);
  context.SetMode(TStrokeScheduleMode::smForced);
  SetCurrentStrokeSchedule(&context);
  const auto forced = TStrokeElberCohen::OffsetCubic(curve, 1, 160, 160, 0, 2);
  const auto none = TStrokeElberCohen::OffsetQuadratic(curve, 1, 160, 160, 0, 5);  // no entry: one piece
  const auto thin = TStrokeElberCohen::OffsetCubic(curve, 1, 1, 1, 0, 2);
  SetCurrentStrokeSchedule(nullptr);
  ASSERT_EQ(forced.size(), 3u);
  EXPECT_EQ(none.size(), 1u);
  EXPECT_EQ(thin.size(), 3u);
  const TStrokePen pen{1, 160, 160, 0};
  EXPECT_NEAR(merge::MergeDistance(forced[1].StartPoint(), StrokeOffsetPoint(curve, 0.25, pen)), 0, 1e-9);
  EXPECT_NEAR(merge::MergeDistance(forced[2].StartPoint(), StrokeOffsetPoint(curve, 0.5, pen)), 0, 1e-9);
  // Without a schedule the wide pen needs more than three pieces.
  EXPECT_EQ(TStrokeElberCohen::OffsetCubic(curve, 1, 160, 160, 0, 2).size(), 12u);
}

}  // namespace
}  // namespace vc
