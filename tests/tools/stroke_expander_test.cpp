// The stroke expander on outline contours: reading quadratic and cubic
// contours, the attribute defaults, keeping or merging overlaps, curve kinds
// and directions of the results, real glyph outlines, compatible masters,
// hostile input and the start-up hook.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_exceptions.h"
#include "tools/merge/qm_merge_vl_operation.h"
#include "tools/stroke_expand_pipeline.h"
#include "tools/stroke_expand_schedule.h"
#include "tools/tools_initializer.h"
#include "stroke_test_support.h"

namespace vc {
namespace {

using namespace stroketest;
using json = nlohmann::json;
using BC = TBezierCurve;

struct TPt {
  double X, Y;
  bool On;
};

std::unique_ptr<TContour> Outline(BC aKind, const std::vector<TPt>& aPoints, bool aClosed) {
  auto c = std::make_unique<TContour>(aKind);
  for (const TPt& p : aPoints) c->AddNewPointDouble(p.X, p.Y, p.On);
  c->SetClosed(aClosed);
  return c;
}

std::vector<TPt> PointsOf(const TContour& aContour) {
  std::vector<TPt> out;
  for (int32_t i = 0; i < aContour.Count(); ++i)
    out.push_back({aContour[i]->Coordinate.X, aContour[i]->Coordinate.Y, aContour[i]->OnCurve});
  return out;
}

// Exact comparison, point by point and in order, without a tolerance: it suits two runs of the
// same calculation. A NaN coordinate makes the lists differ, since NaN is unequal to itself.
bool SamePoints(const TOutlineContours& aA, const TOutlineContours& aB) {
  if (aA.Count() != aB.Count()) return false;
  for (int32_t k = 0; k < aA.Count(); ++k) {
    const auto a = PointsOf(*aA[k]), b = PointsOf(*aB[k]);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].On != b[i].On) return false;
  }
  return true;
}

// Restores the thread's keep-overlaps switch.
struct TKeepOverlaps {
  // This initializer runs before the constructor's body, so it reads the old value before the
  // switch is set. The destructor puts it back also when an expansion throws inside the guard's
  // scope.
  bool Previous = StrokeKeepOverlaps();
  explicit TKeepOverlaps(bool aValue) { SetStrokeKeepOverlaps(aValue); }
  ~TKeepOverlaps() { SetStrokeKeepOverlaps(Previous); }
};

// An expansion's contours, owned.
struct TExpansion {
  // Held by pointer so that an expansion can be returned and assigned by move. Contours got
  // through the index operator belong to this list and die with it.
  std::unique_ptr<TOutlineContours> List = std::make_unique<TOutlineContours>();
  int32_t Count() const { return List->Count(); }
  const TContour* operator[](int32_t aIndex) const { return (*List)[aIndex]; }
  operator const TOutlineContours&() const { return *List; }
  auto begin() const { return List->begin(); }
  auto end() const { return List->end(); }
};

TExpansion Expand(const TContour& aContour, const TStrokeAttrs& aAttrs, BC aKind) {
  TExpansion out;
  TStrokeExpander::Expand(aContour, aAttrs, aKind, *out.List);
  return out;
}

// A hole is smaller than the contour around it, so the contour of largest magnitude is an outer
// one and its sign tells which way it runs. An empty list gives 0.
double LargestSignedArea(const TOutlineContours& aContours) {
  double largest = 0;
  for (const TContour* c : aContours) {
    const double a = SignedArea(*c);
    if (std::fabs(a) > std::fabs(largest)) largest = a;
  }
  return largest;
}

TEST(StrokeExpander, LineBecomesARectangle) {
  for (const BC kind : {BC::bcCubicCFF, BC::bcQuadraticTTF}) {
    const auto line = Outline(kind, {{0, 0, true}, {100, 0, true}}, false);
    const TExpansion out = Expand(*line, Pen(20), kind);
    ASSERT_EQ(out.Count(), 1);
    const TContour& r = *out[0];
    EXPECT_TRUE(r.Closed());
    EXPECT_EQ(r.BezierCurve(), kind);
    ASSERT_EQ(r.Count(), 4);
    for (const TPt& p : PointsOf(r)) {
      EXPECT_TRUE(p.On);
      EXPECT_TRUE(p.X == 0 || p.X == 100);
      EXPECT_TRUE(p.Y == -10 || p.Y == 10);
    }
    // Filled contours' directions: counter-clockwise for CFF, clockwise for TrueType.
    EXPECT_NEAR(SignedArea(r), kind == BC::bcCubicCFF ? 2000 : -2000, 1e-6);
  }
}

TEST(StrokeExpander, AttributesWithoutInkOrWithDefaults) {
  const auto path = Outline(BC::bcCubicCFF, {{0, 0, true}, {100, 0, true}, {100, 100, true}}, false);
  const auto single = Outline(BC::bcCubicCFF, {{0, 0, true}}, false);
  TStrokeAttrs thin = Pen(0.09);
  TStrokeAttrs nan = Pen(20);
  nan.Width = std::nan("");
  EXPECT_EQ(Expand(*path, thin, BC::bcCubicCFF).Count(), 0);
  EXPECT_EQ(Expand(*path, nan, BC::bcCubicCFF).Count(), 0);
  EXPECT_EQ(Expand(*single, Pen(20), BC::bcCubicCFF).Count(), 0);
  EXPECT_EQ(Expand(*path, Pen(0.1), BC::bcCubicCFF).Count(), 1);

  const TStrokeAttrs reference = Pen(20);  // height 20, miter limit 4
  // A height of 0 stands for the width, and a negative miter limit for 4. The 90 degree corner has
  // its miter point 1.41 half-widths out, within that limit.
  TStrokeAttrs unset = reference;
  unset.Height = 0;
  unset.MiterLimit = -1;
  EXPECT_TRUE(SamePoints(Expand(*path, unset, BC::bcCubicCFF), Expand(*path, reference, BC::bcCubicCFF)));
  unset.Height = 10;  // a different pen does differ
  EXPECT_FALSE(SamePoints(Expand(*path, unset, BC::bcCubicCFF), Expand(*path, reference, BC::bcCubicCFF)));
}

TEST(StrokeExpander, ReadsQuadraticAndCubicContours) {
  // Off-curve points only: the implied on-curve midpoints make a closed
  // curve, stroked into a ring.
  const auto offs = Outline(BC::bcQuadraticTTF, {{0, 0, false}, {200, 0, false}, {200, 200, false}, {0, 200, false}}, true);
  // The walk starts at the midpoint of the first two points, (0, 0) and (200, 0), hence (100, 0).
  // Four off-curve points imply four midpoints and so four quadratic segments.
  const auto m = GlyphContourToMergeContour(*offs);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->SegmentCount(), 4);
  EXPECT_EQ(m->Segments()[0].StartPoint(), (P{100, 0}));
  EXPECT_EQ(Expand(*offs, Pen(20), BC::bcQuadraticTTF).Count(), 2);

  // Midpoints only between two off-curve points; an open contour stops at its last point.
  const auto open = Outline(BC::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}, {200, 0, true}}, false);
  const auto mo = GlyphContourToMergeContour(*open);
  ASSERT_TRUE(mo);
  EXPECT_FALSE(mo->Closed());
  ASSERT_EQ(mo->SegmentCount(), 2);
  EXPECT_EQ(mo->Segments()[0].Kind, merge::TSegmentKind::skQuadratic);
  EXPECT_EQ(mo->Segments()[1].EndPoint(), (P{200, 0}));

  const auto cubic = Outline(BC::bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {100, 0, true}}, true);
  const auto mc = GlyphContourToMergeContour(*cubic);
  ASSERT_TRUE(mc);
  ASSERT_EQ(mc->SegmentCount(), 3);  // the curve, a line, the closing line
  EXPECT_EQ(mc->Segments()[2].EndPoint(), (P{0, 0}));
  // Cubic contours have no implied points, so without an on-curve point there is no start and the
  // result is null.
  EXPECT_FALSE(GlyphContourToMergeContour(*Outline(BC::bcCubicCFF, {{0, 0, false}, {5, 5, false}}, true)));
}

TEST(StrokeExpander, LoopingOffCurveRunsEnd) {
  // on, off, on, on, off: a walk taking three points per curve never comes
  // back to its start.
  const auto looping =
      Outline(BC::bcCubicCFF, {{0, 0, true}, {50, 80, false}, {100, 0, true}, {150, 0, true}, {200, 80, false}}, true);
  const auto m = GlyphContourToMergeContour(*looping);
  ASSERT_TRUE(m);
  EXPECT_LE(m->SegmentCount(), 5);
  EXPECT_GT(Expand(*looping, Pen(20), BC::bcCubicCFF).Count(), 0);
  // The open form ends too.
  looping->SetClosed(false);
  EXPECT_GT(Expand(*looping, Pen(20), BC::bcCubicCFF).Count(), 0);
}

TEST(StrokeExpander, KeepingOverlapsKeepsTheInnerJoin) {
  const auto ell = Outline(BC::bcCubicCFF, {{0, 0, true}, {100, 0, true}, {100, 100, true}}, false);
  // Looks for the path's own corner, (100, 0). The inner side of the raw envelope runs through it,
  // while in the merged shape it lies inside the ink and is no longer a contour point.
  const auto hasCorner = [](const TOutlineContours& aOut) {
    for (const TContour* c : aOut)
      for (const TPt& p : PointsOf(*c))
        if (p.X == 100 && p.Y == 0) return true;
    return false;
  };
  TExpansion kept, merged;
  {
    // The guard's block ends before the merged expansion starts; otherwise both would keep their
    // overlaps.
    TKeepOverlaps keep(true);
    kept = Expand(*ell, Pen(20), BC::bcCubicCFF);
  }
  merged = Expand(*ell, Pen(20), BC::bcCubicCFF);
  ASSERT_EQ(kept.Count(), 1);
  ASSERT_EQ(merged.Count(), 1);
  EXPECT_TRUE(hasCorner(kept));
  EXPECT_FALSE(hasCorner(merged));
  // Two bars of 100 by 20 make 4000. They share a 10 by 10 square at the inner side of the corner,
  // and the miter adds a square of the same size on the outer side.
  EXPECT_NEAR(SignedArea(*merged[0]), 4000, 1e-3);
}

TEST(StrokeExpander, CurveKindsAndDirectionsOfResults) {
  const auto cubicArc =
      Outline(BC::bcCubicCFF, {{0, 0, true}, {0, 200, false}, {300, 200, false}, {300, 0, true}}, false);
  const TExpansion q = Expand(*cubicArc, Pen(40, TCapKind::ckRound), BC::bcQuadraticTTF);
  ASSERT_EQ(q.Count(), 1);
  EXPECT_EQ(q[0]->BezierCurve(), BC::bcQuadraticTTF);
  EXPECT_LT(SignedArea(*q[0]), 0);
  const TExpansion c = Expand(*cubicArc, Pen(40, TCapKind::ckRound), BC::bcCubicCFF);
  // Opposite directions give opposite signs. The 0.5 % leaves room for quadratics that only
  // approximate cubic arcs.
  EXPECT_NEAR(SignedArea(*q[0]), -SignedArea(*c[0]), std::fabs(SignedArea(*c[0])) * 5e-3);

  // Rings: the outer contour runs the target's way, the hole the other.
  for (const BC kind : {BC::bcQuadraticTTF, BC::bcCubicCFF})
    for (const bool clockwisePath : {false, true}) {
      std::vector<TPt> sq{{0, 0, true}, {300, 0, true}, {300, 300, true}, {0, 300, true}};
      // The same square run the other way; the ring's directions must follow the target kind, not
      // the path.
      if (clockwisePath) std::reverse(sq.begin(), sq.end());
      const TExpansion ring = Expand(*Outline(kind, sq, true), Pen(20), kind);
      ASSERT_EQ(ring.Count(), 2);
      const double sign = kind == BC::bcCubicCFF ? 1 : -1;
      EXPECT_NEAR(LargestSignedArea(ring), sign * 320 * 320, 1e-3);
      double total = 0;
      for (const TContour* r : ring) total += SignedArea(*r);
      // Outer and hole have opposite signs, so the sum is the inked area, 102400 - 78400 = 24000.
      // A hole running the same way as the outer contour would give 180800.
      EXPECT_NEAR(total, sign * (320 * 320 - 280 * 280), 1e-3);
    }
}

TEST(StrokeExpander, TimingSummary) {
  TStrokeTiming t;
  t.EnvelopeMs = 3;
  t.MergeMs = 12;
  t.TotalMs = 15;
  EXPECT_EQ(t.Summary(), "Envelope=3ms  Merge=12ms  Total=15ms");
}

TEST(StrokeExpander, PipelineSnapshotKeepsItsStages) {
  const auto square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
  const auto merged = RunStrokePipeline(*square, Pen(20));
  EXPECT_EQ(merged->Source.size(), 1u);
  EXPECT_EQ(merged->Envelope.size(), 2u);
  ASSERT_TRUE(merged->FMergeSnapshot);
  // Rebuilt owns nothing: it points into the merge snapshot here, and to FBypassRebuilt when
  // overlaps are kept. It is valid only as long as the pipeline snapshot that holds them.
  EXPECT_EQ(merged->Rebuilt, &merged->FMergeSnapshot->RebuiltContours);
  EXPECT_NE(merged->Prepared, nullptr);
  EXPECT_EQ(merged->Attrs.Width, 20);
  TKeepOverlaps keep(true);
  const auto raw = RunStrokePipeline(*square, Pen(20));
  EXPECT_FALSE(raw->FMergeSnapshot);
  EXPECT_EQ(raw->Prepared, nullptr);
  EXPECT_EQ(raw->Raw, nullptr);
  ASSERT_EQ(raw->Rebuilt, raw->FBypassRebuilt.get());
  EXPECT_EQ(raw->Rebuilt->size(), 2u);
}

TEST(StrokeExpander, HostileWidthRaisesThroughTheMerge) {
  const auto line = Outline(BC::bcCubicCFF, {{0, 0, true}, {100, 0, true}}, false);
  TOutlineContours out;
  EXPECT_THROW(TStrokeExpander::Expand(*line, Pen(1e9), BC::bcCubicCFF, out), FontException);
  EXPECT_EQ(out.Count(), 0);
  // Through a path element: the failure leaves no cache behind, so asking
  // again raises again rather than giving a half-built expansion.
  ToolsInitializer(TInitializerEvent::ieInitialize);
  // The path reaches the expander through the hook that ieInitialize installed above, so the calls
  // on it must come before ieFinalize.
  TOutlineElements list(nullptr);
  TOutlinePath* path = list.AddPath(Outline(BC::bcCubicCFF, {{0, 0, true}, {100, 0, true}}, false));
  path->SetStrokeAttrs(Pen(1e9));
  EXPECT_THROW(path->GetExpandedContours(), FontException);
  EXPECT_THROW(path->GetExpandedContours(), FontException);
  path->SetStrokeAttrs(Pen(20));
  ASSERT_NE(path->GetExpandedContours(), nullptr);
  EXPECT_EQ(path->GetExpandedContours()->Count(), 1);
  ToolsInitializer(TInitializerEvent::ieFinalize);
  EXPECT_FALSE(HasStrokeExpandHook());
}

TEST(StrokeExpander, HostileCoordinatesGiveFiniteContoursOrRaise) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300};
  for (const double b : bad)
    for (const BC kind : {BC::bcQuadraticTTF, BC::bcCubicCFF})
      for (const bool closed : {false, true}) {
        // The bad value sits in an off-curve x. Read as quadratic, it also spreads to the implied
        // midpoint, (b + 100) / 2, so an on-curve point is hit as well.
        const auto c = Outline(kind, {{0, 0, true}, {b, 50, false}, {100, 50, false}, {100, 0, true}}, closed);
        for (const bool keep : {false, true}) {
          TKeepOverlaps k(keep);
          // Declared outside the try block so that whatever was added before a throw is checked
          // too.
          TOutlineContours out;
          try {
            TStrokeExpander::Expand(*c, Pen(20), kind, out);
          } catch (const FontException&) {
          }
          for (const TContour* r : out)
            for (const TPt& p : PointsOf(*r))
              EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << b << " closed " << closed << " keep " << keep;
          // 1e300 is finite and may give contours, if their points are finite. NaN and infinity
          // must give none, whether by a throw or by an empty result.
          if (!std::isfinite(b)) {
            EXPECT_EQ(out.Count(), 0);
          }
        }
      }
}

TEST(StrokeExpander, CompatibleMastersKeepEqualStructure) {
  // Two masters of one stroked path expanded through one schedule (collect,
  // union, forced), overlaps kept: equal point counts and on/off patterns.
  const double d = std::acos(-1.0) / 180;
  struct TCase {
    const char* Name;
    std::vector<TPt> A, B;
    TCapKind Cap;
    double WidthA, WidthB;
  };
  // A V with legs of 300 whose path turns by aTurn at the apex. Half the apex angle is 15 degrees
  // for 150 and 12.5 for 155, putting the miter point 1 / sin, that is 3.86 and 4.62, half-widths
  // out: on either side of the pen's miter limit of 4, so one master miters and the other bevels.
  const auto vee = [d](double aTurn) {
    const double half = (180 - aTurn) / 2 * d;
    return std::vector<TPt>{{-300 * std::sin(half), 0, true}, {0, 300 * std::cos(half), true}, {300 * std::sin(half), 0, true}};
  };
  const TCase cases[] = {
      {"V apex at 150 and 155 degrees", vee(150), vee(155), TCapKind::ckButt, 40, 40},
      {"smooth, then kinked by 1 degree",
       {{0, 0, true}, {100, 0, false}, {200, 0, false}, {300, 0, true}, {400, 0, false}, {500, 0, false}, {600, 0, true}},
       {{0, 0, true}, {100, 0, false}, {200, 0, false}, {300, 0, true}, {400, 400 * std::tan(d) / 4, false},
        {500, 500 * std::tan(d) / 4, false}, {600, 300 * std::tan(d), true}},
       TCapKind::ckButt, 40, 40},
      {"round cap, level then tilted by 5 degrees",
       {{0, 0, true}, {100, 100, false}, {200, 0, false}, {300, 0, true}},
       {{0, 0, true}, {100, 100, false}, {300 - 100 * std::cos(5 * d), -100 * std::sin(5 * d), false}, {300, 0, true}},
       TCapKind::ckRound, 40, 40},
      {"S needing more splits when bold",
       {{0, 0, true}, {300, 0, false}, {0, 300, false}, {300, 300, true}},
       {{0, 0, true}, {300, 0, false}, {0, 300, false}, {300, 300, true}},
       TCapKind::ckRound, 20, 160},
  };
  for (const TCase& c : cases) {
    const auto a = Outline(BC::bcCubicCFF, c.A, false), b = Outline(BC::bcCubicCFF, c.B, false);
    const TStrokeAttrs penA = Pen(c.WidthA, c.Cap), penB = Pen(c.WidthB, c.Cap);
    // A merge would cut contours where they cross, and crossings depend on each master's geometry;
    // the raw envelope keeps the segment order the schedule controls.
    TKeepOverlaps keep(true);
    // Alone each master follows its own geometry.
    EXPECT_NE(Expand(*a, penA, BC::bcCubicCFF)[0]->Count(), Expand(*b, penB, BC::bcCubicCFF)[0]->Count()) << c.Name;
    TStrokeScheduleContext context;
    SetCurrentStrokeSchedule(&context);
    // Run for their splits alone; the contours are thrown away. Both masters record under the same
    // path index, so the union holds what either one needs. Leaving one out would force it to the
    // other's splits.
    Expand(*a, penA, BC::bcCubicCFF);
    Expand(*b, penB, BC::bcCubicCFF);
    context.ComputeUnion(1e-6);
    context.SetMode(TStrokeScheduleMode::smForced);
    const TExpansion ea = Expand(*a, penA, BC::bcCubicCFF), eb = Expand(*b, penB, BC::bcCubicCFF);
    // The context ends with this loop pass and the ASSERT below can return early, so the thread's
    // pointer must be cleared first.
    SetCurrentStrokeSchedule(nullptr);
    ASSERT_EQ(ea.Count(), eb.Count()) << c.Name;
    for (int32_t k = 0; k < ea.Count(); ++k) {
      const auto pa = PointsOf(*ea[k]), pb = PointsOf(*eb[k]);
      ASSERT_EQ(pa.size(), pb.size()) << c.Name;
      for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i].On, pb[i].On) << c.Name << " point " << i;
    }
  }
}

// A failed start, a non-zero exit or empty output gives a null json, which callers catch with
// is_object(). Output that is not JSON makes json::parse throw.
json FontContours(const char* aFont, const std::string& aChars) {
  // The single quotes keep the shell from acting on characters such as the & in the test's list,
  // so neither argument may contain a single quote itself.
  const std::string cmd = std::string("/usr/bin/python3 '") + VC_SOURCE_DIR +
                          "/tests/tools/oracle/stroke_font_contours.py' '" + aFont + "' '" + aChars + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The exit status is known only once the pipe is closed, so output of a script that broke off
    // midway is dropped here.
    if (pclose(p) != 0) out.clear();
  }
  return out.empty() ? json() : json::parse(out);
}

// Reads flat triples of x, y and an on-curve flag; one or two values left over at the end are
// ignored.
std::unique_ptr<TContour> FromJson(const json& aFlat, BC aKind) {
  std::vector<TPt> points;
  for (size_t i = 0; i + 2 < aFlat.size(); i += 3)
    points.push_back({aFlat[i].get<double>(), aFlat[i + 1].get<double>(), aFlat[i + 2].get<int>() != 0});
  return Outline(aKind, points, true);
}

TEST(StrokeExpanderFonts, GlyphContoursStrokeCleanlyInTheirFontsDirection) {
  const struct {
    const char* Font;
    BC Kind;
  } fonts[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", BC::bcQuadraticTTF},
               {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", BC::bcCubicCFF}};
  const std::string chars = "aegosBGRS&@%38";
  for (const auto& f : fonts) {
    const json data = FontContours(f.Font, chars);
    ASSERT_TRUE(data.is_object()) << f.Font;
    // The list has 14 characters; the bound keeps the loops below from passing over little or no
    // data.
    ASSERT_GT(data["glyphs"].size(), 10u);
    const double sign = f.Kind == BC::bcCubicCFF ? 1 : -1;
    for (const json& g : data["glyphs"]) {
      const std::string name = g["name"];
      // A glyph's contours are stroked one at a time, so a counter, which runs against its outer
      // contour in the font, must give the same output directions too.
      for (const json& flat : g["contours"]) {
        const auto contour = FromJson(flat, f.Kind);
        for (const double width : {20.0, 60.0}) {
          TStrokeAttrs pen = Pen(width);
          for (const bool fill : {false, true}) {
            pen.Fill = fill;
            const TExpansion out = Expand(*contour, pen, f.Kind);
            ASSERT_GT(out.Count(), 0) << name;
            EXPECT_GT(sign * LargestSignedArea(out), 0) << name << " width " << width;
            for (const TContour* c : out) {
              const double a = SignedArea(*c);
              // No slivers; a filled outline has no holes.
              EXPECT_GE(std::fabs(a), 4) << name << " width " << width << (fill ? " filled" : "");
              if (fill) {
                EXPECT_GT(sign * a, 0) << name << " width " << width << " filled";
              }
            }
          }
        }
      }
    }
  }
}

TEST(StrokeExpanderFonts, StrokedLineAcrossATrueTypeOLeavesNoHole) {
  const json data = FontContours("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "o");
  ASSERT_TRUE(data.is_object());
  ToolsInitializer(TInitializerEvent::ieInitialize);
  TOutlineElements list(nullptr);
  for (const json& flat : data["glyphs"][0]["contours"]) list.AddPath(FromJson(flat, BC::bcQuadraticTTF));
  // The o's two contours take indexes 0 and 1, so the bar added next is element 2, the one that
  // Delete(2) removes.
  ASSERT_EQ(list.Count(), 2);
  // A horizontal bar through the middle of the o, drawn as a stroked line.
  TOutlinePath* bar = list.AddPath(Outline(BC::bcQuadraticTTF, {{200, 560, true}, {1250, 560, true}}, false));
  bar->SetStrokeAttrs(Pen(80));
  ASSERT_EQ(bar->GetExpandedContours()->Count(), 1);
  auto expanded = std::make_unique<TContour>(BC::bcQuadraticTTF);
  // Copies the expansion out while the bar still exists; Delete(2) below removes the path it
  // belongs to.
  expanded->Assign(*(*bar->GetExpandedContours())[0]);
  list.Delete(2);
  list.AddPath(std::move(expanded));
  // The selection holds indexes, so it is filled after the delete and the add have settled them: 0
  // and 1 for the o, 2 for the expanded bar.
  TElementSelection all;
  for (int32_t i = 0; i < list.Count(); ++i) all.AddSelection(i);
  vc::MergeSelectedElements(list, all, TMSIOperation::opUnion, 0);
  ToolsInitializer(TInitializerEvent::ieFinalize);
  // The outer ring with the bar, and the counter cut in two: three contours.
  // A bar running against the o would cancel where they overlap, leaving
  // two more holes in the ring.
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
}  // namespace vc
