// The stroke envelope: sides, joins, caps, rings, arc lengths and trimming,
// measured on the envelope itself and, where overlaps matter, after the
// pipeline's merge.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/stroke_expand_envelope.h"
#include "tools/stroke_expand_pipeline.h"
#include "tools/stroke_expand_schedule.h"
#include "stroke_test_support.h"

namespace vc {
namespace {

using namespace stroketest;
using std::numbers::pi;

double MergedArea(const merge::TContour& aPath, const TStrokeAttrs& aAttrs) {
  const auto snapshot = RunStrokePipeline(aPath, aAttrs);
  double area = 0;
  for (const auto& c : *snapshot->Rebuilt) area += SignedArea(*c);
  return area;
}

// The largest distance of a segment end of aSegments from the polyline aPath.
double FarthestEndFrom(const std::vector<TCurveSegment>& aSegments, const std::vector<P>& aPath) {
  double farthest = 0;
  for (const TCurveSegment& s : aSegments) {
    double nearest = 1e300;
    for (size_t i = 0; i + 1 < aPath.size(); ++i) {
      const P a = aPath[i], b = aPath[i + 1], d = b - a, p = s.StartPoint();
      const double t = std::clamp(((p - a).X * d.X + (p - a).Y * d.Y) / (d.X * d.X + d.Y * d.Y), 0.0, 1.0);
      nearest = std::min(nearest, merge::MergeDistance(p, a + d * t));
    }
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

bool HasEnd(const std::vector<TCurveSegment>& aSegments, const P& aPoint) {
  for (const TCurveSegment& s : aSegments)
    if (merge::MergeDistance(s.StartPoint(), aPoint) < 1e-9) return true;
  return false;
}

TEST(StrokeEnvelope, OpenLineCaps) {
  const auto line = Polyline({{0, 0}, {100, 0}}, false);
  const auto straightQuadratic = OneSegment(TCurveSegment::Quadratic({0, 0}, {50, 0}, {100, 0}));
  struct TCase {
    const char* Name;
    const merge::TContour* Path;
    TCapKind Cap;
    double Width;
    size_t Segments;
    double Left, Right, Area;
  };
  const double round20 = 2000 + pi * 100;
  const TCase cases[] = {
      {"butt", line.get(), TCapKind::ckButt, 20, 4, 0, 100, 2000},
      {"square", line.get(), TCapKind::ckSquare, 20, 8, -10, 110, 2400},
      {"round, cubic arcs", line.get(), TCapKind::ckRound, 20, 6, -10, 110, round20},
      {"round, quadratic arcs", straightQuadratic.get(), TCapKind::ckRound, 20, 10, -10, 110, round20},
      {"inset round at width 8 is round", line.get(), TCapKind::ckInsetRound, 8, 6, -4, 104, 800 + pi * 16},
      {"inset round at width 40", line.get(), TCapKind::ckInsetRound, 40, 6, -5, 105, 70 * 40 + pi * 400},
  };
  for (const TCase& c : cases) {
    const merge::TContourList env = BuildStrokeEnvelope(*c.Path, Pen(c.Width, c.Cap));
    ASSERT_EQ(env.size(), 1u) << c.Name;
    const merge::TContour& e = *env[0];
    EXPECT_EQ(e.Id(), 0);
    EXPECT_TRUE(e.Closed());
    EXPECT_TRUE(IsChained(e.Segments(), true, 1e-9)) << c.Name;
    EXPECT_EQ(e.Segments().size(), c.Segments) << c.Name;
    const merge::TMergeRect box = FlatBox(e);
    EXPECT_NEAR(box.Left, c.Left, 0.05) << c.Name;
    EXPECT_NEAR(box.Right, c.Right, 0.05) << c.Name;
    EXPECT_NEAR(box.Top, -c.Width / 2, 1e-6) << c.Name;
    EXPECT_NEAR(box.Bottom, c.Width / 2, 1e-6) << c.Name;
    // Counter-clockwise, and round ends within 0.1 % of the half circles.
    EXPECT_NEAR(SignedArea(e), c.Area, c.Area * 1e-3) << c.Name;
  }
}

TEST(StrokeEnvelope, InsetCapsStayBackAlongShortSides) {
  // Width 40: 15 units back, unless 0.4 of a side is less (a 30-unit side: 12).
  const struct {
    double Length, Back;
  } cases[] = {{200, 15}, {30, 12}, {2, 0}};
  for (const auto& c : cases) {
    const merge::TContourList env = BuildStrokeEnvelope(*Polyline({{0, 0}, {c.Length, 0}}, false),
                                                        Pen(40, TCapKind::ckInsetRound));
    const merge::TMergeRect box = FlatBox(*env[0]);
    EXPECT_NEAR(box.Left, c.Back - 20, 0.05) << c.Length;
    EXPECT_NEAR(box.Right, c.Length - c.Back + 20, 0.05) << c.Length;
    if (c.Back > 0) {
      EXPECT_TRUE(HasEnd(env[0]->Segments(), {c.Length - c.Back, 20})) << c.Length;
    }
  }
}

TEST(StrokeEnvelope, CalligraphicCapsCutAlongThePensLongAxis) {
  TStrokeAttrs a = Pen(60, TCapKind::ckCalligraphic, 20);
  const merge::TContourList env = BuildStrokeEnvelope(*Polyline({{0, 0}, {100, 100}}, false), a);
  ASSERT_EQ(env.size(), 1u);
  int horizontal = 0;
  for (const TCurveSegment& s : env[0]->Segments())
    if (std::fabs(s.StartPoint().Y - s.EndPoint().Y) < 1e-9 && std::fabs(s.StartPoint().X - s.EndPoint().X) > 1)
      ++horizontal;
  EXPECT_EQ(horizontal, 2);  // both ends
  // The ends' cuts lie level with the path's end points.
  EXPECT_NEAR(FlatBox(*env[0]).Bottom, 100, 1e-6);
  EXPECT_NEAR(FlatBox(*env[0]).Top, 0, 1e-6);
}

TEST(StrokeEnvelope, CornersMiterBevelAndInnerJoins) {
  // A left turn of 90 degrees: the right side miters one half-width beyond
  // its piece end, the left side runs through the corner.
  const std::vector<P> ell{{0, 0}, {100, 0}, {100, 100}};
  const auto corner = Polyline(ell, false);
  const TStrokeAttrs pen = Pen(20);
  const auto right = OffsetContourSide(*corner, -1, pen);
  const auto left = OffsetContourSide(*corner, 1, pen);
  EXPECT_TRUE(HasEnd(right, {110, -10}));
  EXPECT_TRUE(HasEnd(left, {100, 0}));
  EXPECT_FALSE(HasEnd(left, {90, 10}));  // the inner miter point is not used
  // Merged, the L has no hole and no sliver: two bars, the miter square.
  EXPECT_NEAR(MergedArea(*corner, pen), 4000, 1e-3);

  // A hairpin turning by 170 degrees: the miter point would lie 11.4
  // half-widths out, so the outer side bevels.
  const double a = 170 * pi / 180;
  const std::vector<P> hairpin{{0, 0}, {100, 0}, {100 + 100 * std::cos(a), 100 * std::sin(a)}};
  const auto pin = Polyline(hairpin, false);
  EXPECT_NEAR(FarthestEndFrom(BuildStrokeEnvelope(*pin, pen)[0]->Segments(), hairpin), 10, 1e-6);
  TStrokeAttrs generous = pen;
  generous.MiterLimit = 12;
  EXPECT_NEAR(FarthestEndFrom(BuildStrokeEnvelope(*pin, generous)[0]->Segments(), hairpin), 10 / std::sin(5 * pi / 180) , 1e-6);
}

TEST(StrokeEnvelope, CurvesMeetingCornersLeaveNoHoleInRawOutput) {
  // Curves arriving at sharp corners: the inner side's pieces overlap. The
  // raw envelope, as export writes it with overlaps kept, must still cover
  // every point nearer to the path than half the pen (less the fitting
  // tolerance of the offset curves), and so must the merge.
  const std::vector<std::vector<TCurveSegment>> shapes{
      {TCurveSegment::Cubic({0, 0}, {0, 150}, {150, 200}, {300, 200}), TCurveSegment::Line({300, 200}, {300, 0}),
       TCurveSegment::Line({300, 0}, {0, 0})},
      {TCurveSegment::Cubic({0, 0}, {100, 200}, {200, 200}, {300, 0}), TCurveSegment::Cubic({300, 0}, {200, 60}, {100, 60}, {0, 0})},
      {TCurveSegment::Quadratic({0, 0}, {150, 300}, {300, 0}), TCurveSegment::Line({300, 0}, {150, 40}),
       TCurveSegment::Line({150, 40}, {0, 0})}};
  for (size_t k = 0; k < shapes.size(); ++k) {
    for (const bool closed : {true, false}) {
      const merge::TContour path(0, shapes[k], closed);
      for (const double width : {20.0, 60.0}) {
        const merge::TContourList env = BuildStrokeEnvelope(path, Pen(width));
        const auto merged = RunStrokePipeline(path, Pen(width));
        const merge::TContourRefs raw = merge::ContourRefs(env), rebuilt = merge::ContourRefs(*merged->Rebuilt);
        for (const TCurveSegment& s : shapes[k])
          for (int i = 1; i < 32; ++i) {  // an open path's ends lie on its caps
            const double t = i / 32.0;
            const P n = StrokeOffsetVector(SegmentUnitTangent(s, t), {1, 1, 1, 0}) * 2;  // unit left normal
            const double m = width / 2 - OffsetTolerance - 0.5;
            for (const double f : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
              const P p = s.Eval(t) + n * (f * m);
              EXPECT_NE(Winding(raw, p), 0) << "shape " << k << " closed " << closed << " width " << width << " at " << p.X << "," << p.Y;
              EXPECT_NE(Winding(rebuilt, p), 0) << "shape " << k << " merged, closed " << closed << " width " << width << " at " << p.X << "," << p.Y;
            }
          }
      }
    }
  }
}

TEST(StrokeEnvelope, ClosedRingsAndFill) {
  const auto square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
  TStrokeAttrs pen = Pen(20, TCapKind::ckRound);  // caps do nothing on a closed path
  const merge::TContourList ring = BuildStrokeEnvelope(*square, pen);
  ASSERT_EQ(ring.size(), 2u);
  EXPECT_EQ(ring[0]->Id(), 0);
  EXPECT_EQ(ring[1]->Id(), 1);
  EXPECT_GT(SignedArea(*ring[0]), 0);                    // inner side, counter-clockwise
  EXPECT_NEAR(SignedArea(*ring[1]), -120 * 120, 1e-6);  // outer side reversed
  EXPECT_NEAR(MergedArea(*square, pen), 120 * 120 - 80 * 80, 1e-3);
  EXPECT_EQ(BuildStrokeEnvelope(*square, Pen(20))[0]->Segments().size(), ring[0]->Segments().size());

  pen.Fill = true;
  const merge::TContourList filled = BuildStrokeEnvelope(*square, pen);
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0]->Id(), 0);
  EXPECT_NEAR(std::fabs(SignedArea(*filled[0])), 120 * 120, 1e-6);
  // Fill does nothing on an open path.
  const auto open = Polyline({{0, 0}, {100, 0}, {100, 100}}, false);
  EXPECT_NEAR(SignedArea(*BuildStrokeEnvelope(*open, pen)[0]), SignedArea(*BuildStrokeEnvelope(*open, Pen(20, TCapKind::ckRound))[0]), 1e-9);
}

TEST(StrokeEnvelope, StrokedLengthsMatchTheirArea) {
  // Pen width times length (plus the round ends) within 0.1 %.
  const double r = 200;
  const double k = 4.0 / 3 * std::tan(pi / 8) * r;
  const auto arc = OneSegment(TCurveSegment::Cubic({r, 0}, {r, k}, {k, r}, {0, r}));
  const double arcLength = SegmentArcLength(arc->Segments()[0], 0, 1);
  const auto line = Polyline({{0, 0}, {300, 400}}, false);
  for (const double w : {20.0, 60.0}) {
    EXPECT_NEAR(MergedArea(*arc, Pen(w)), w * arcLength, w * arcLength * 1e-3) << w;
    const double roundLine = w * 500 + pi * w * w / 4;
    EXPECT_NEAR(MergedArea(*line, Pen(w, TCapKind::ckRound)), roundLine, roundLine * 1e-3) << w;
  }
}

TEST(StrokeEnvelope, ArcLengthsAndPositions) {
  // A quarter circle's cubic: the four-point rule against the same rule over
  // 1,000 subintervals.
  for (const double r : {1.0, 80.0, 1000.0}) {
    const double k = 4.0 / 3 * std::tan(pi / 8) * r;
    const TCurveSegment quarter = TCurveSegment::Cubic({r, 0}, {r, k}, {k, r}, {0, r});
    double fine = 0;
    for (int i = 0; i < 1000; ++i) fine += SegmentArcLength(quarter, i / 1000.0, (i + 1) / 1000.0);
    EXPECT_NEAR(SegmentArcLength(quarter, 0, 1), fine, fine * 1e-6) << r;
    EXPECT_NEAR(fine, pi * r / 2, pi * r / 2 * 1e-3) << r;
    EXPECT_EQ(SegmentArcLength(quarter, 0.6, 0.6), 0);
    EXPECT_NEAR(SegmentArcLength(quarter, 0, ParamAtArcLength(quarter, fine / 3, false)), fine / 3, fine * 1e-6);
    EXPECT_NEAR(SegmentArcLength(quarter, ParamAtArcLength(quarter, fine / 3, true), 1), fine / 3, fine * 1e-6);
  }
  const std::vector<TCurveSegment> run{TCurveSegment::Line({0, 0}, {100, 0}), TCurveSegment::Line({100, 0}, {300, 0})};
  const struct {
    double Length;
    bool FromEnd;
    int32_t Segment;
    double X;
  } cases[] = {{150, false, 1, 150}, {150, true, 1, 150}, {50, true, 1, 250}, {250, true, 0, 50},
               {0, false, 0, 0},     {0, true, 1, 300},    {1000, false, 1, 300}, {1000, true, 0, 0}};
  for (const auto& c : cases) {
    const TArcPosition pos = PositionAtArcLength(run, c.Length, c.FromEnd);
    EXPECT_EQ(pos.SegmentIndex, c.Segment) << c.Length << c.FromEnd;
    EXPECT_NEAR(pos.Point.X, c.X, 1e-6) << c.Length << c.FromEnd;
    EXPECT_EQ(pos.Tangent, (P{1, 0}));
  }
  const TArcPosition none = PositionAtArcLength({}, 10, false);
  EXPECT_EQ(none.SegmentIndex, 0);
  EXPECT_EQ(none.Point, (P{0, 0}));
}

TEST(StrokeEnvelope, TrimmingKeepsTheCurveShape) {
  const TCurveSegment cubic = TCurveSegment::Cubic({0, 0}, {0, 100}, {100, 200}, {200, 200});
  const TCurveSegment quadratic = TCurveSegment::Quadratic({0, 0}, {100, 200}, {200, 0});
  for (const TCurveSegment& s : {cubic, quadratic}) {
    const TCurveSegment end = TrimSegmentEndTo(s, s.Eval(0.8));
    EXPECT_EQ(end.EndPoint(), s.Eval(0.8));
    EXPECT_NEAR(merge::MergeDistance(end.Eval(0.5), s.Eval(0.4)), 0, 0.5);
    const TCurveSegment start = TrimSegmentStartTo(s, s.Eval(0.2));
    EXPECT_EQ(start.StartPoint(), s.Eval(0.2));
    EXPECT_NEAR(merge::MergeDistance(start.Eval(0.5), s.Eval(0.6)), 0, 0.5);
    // A point beyond the end keeps the whole segment and moves its end.
    const TCurveSegment beyond = TrimSegmentEndTo(s, s.EndPoint() + P{5, 0});
    EXPECT_EQ(beyond.EndPoint(), (s.EndPoint() + P{5, 0}));
    EXPECT_EQ(beyond.P1, s.P1);
  }
  EXPECT_EQ(TrimSegmentEndTo(TCurveSegment::Line({0, 0}, {10, 0}), {4, 0}).EndPoint(), (P{4, 0}));
  EXPECT_EQ(TrimSegmentStartTo(TCurveSegment::Line({0, 0}, {10, 0}), {4, 0}).StartPoint(), (P{4, 0}));
}

TEST(StrokeEnvelope, ScheduledExpansionKeepsOnePointStructure) {
  // Pairs of masters that differ only in an angle: a smooth node against one
  // kinked by 1 degree, a miter against a bevel, a horizontal round end
  // against one tilted by 5 degrees. While a schedule is current both give
  // the same segment structure; without one they do not.
  const double kink = pi / 180, tilt = 5 * pi / 180;
  const double v150 = 15 * pi / 180, v155 = 12.5 * pi / 180;  // half apex: turns of 150 and 155 degrees
  struct TCase {
    const char* Name;
    std::vector<P> A, B;
    TCapKind Cap;
  };
  const TCase cases[] = {
      {"smooth and kinked", {{0, 0}, {100, 0}, {200, 0}}, {{0, 0}, {100, 0}, {200, 200 * std::sin(kink)}}, TCapKind::ckButt},
      {"miter and bevel",
       {{-100 * std::sin(v150), 0}, {0, 100 * std::cos(v150)}, {100 * std::sin(v150), 0}},
       {{-100 * std::sin(v155), 0}, {0, 100 * std::cos(v155)}, {100 * std::sin(v155), 0}},
       TCapKind::ckButt},
      {"round end tilted", {{0, 0}, {100, 0}}, {{0, 0}, {100 * std::cos(tilt), 100 * std::sin(tilt)}}, TCapKind::ckRound},
  };
  TStrokeAttrs pen;
  for (const TCase& c : cases) {
    pen = Pen(40, c.Cap);
    pen.MiterLimit = 4;
    const auto shape = [&](const std::vector<P>& aPoints) {
      std::vector<merge::TSegmentKind> kinds;
      const merge::TContourList env = BuildStrokeEnvelope(*Polyline(aPoints, false), pen);
      for (const auto& s : env[0]->Segments()) kinds.push_back(s.Kind);
      return kinds;
    };
    EXPECT_NE(shape(c.A), shape(c.B)) << c.Name << " differs alone";
    TStrokeScheduleContext context;
    SetCurrentStrokeSchedule(&context);
    const auto a = shape(c.A), b = shape(c.B);
    SetCurrentStrokeSchedule(nullptr);
    EXPECT_EQ(a, b) << c.Name;
  }
}

}  // namespace
}  // namespace vc
