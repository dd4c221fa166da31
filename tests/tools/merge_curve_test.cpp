// The merge's curve model and its cuts at crossings: evaluation, splitting
// and fragments against fontTools' bezierTools (oracle/merge_curve_oracle.py
// prints the reference values), cut points against fontTools' crossings, and
// the model's edge cases as tables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "tools/merge/qm_merge_curve_prepare.h"
#include "tools/merge/qm_merge_model.h"
#include "merge_test_shapes.h"

namespace vc::merge {
namespace {

using json = nlohmann::json;

// Runs the reference script once, on the first call, and keeps the parsed result for the rest of
// the process, so the tests share one run. A pipe that does not open, a non-zero exit or empty
// output all give a null json, which REQUIRE_ORACLE turns into a test failure. Output that is not
// valid JSON makes json::parse throw instead.
const json& Oracle() {
  static const json data = [] {
    const std::string cmd =
        std::string("/usr/bin/python3 '") + VC_SOURCE_DIR + "/tests/tools/oracle/merge_curve_oracle.py' 200";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[65536];
      // The pipe is read to its end before pclose, which waits for the script to exit. The count
      // is passed to append because fread puts no terminating zero in the buffer.
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      // Output of a script that failed halfway is dropped as a whole, so a partial list of cases
      // is never compared.
      if (pclose(p) != 0) out.clear();
    }
    return out.empty() ? json() : json::parse(out);
  }();
  return data;
}

TMergePoint P(const json& j) { return {j[0].get<double>(), j[1].get<double>()}; }

// The number of points picks the kind: two make a line, three a quadratic, and any other count is
// read as a cubic, so the array must then hold at least four.
TCurveSegment Seg(const json& pts) {
  switch (pts.size()) {
    case 2:
      return TCurveSegment::Line(P(pts[0]), P(pts[1]));
    case 3:
      return TCurveSegment::Quadratic(P(pts[0]), P(pts[1]), P(pts[2]));
    default:
      return TCurveSegment::Cubic(P(pts[0]), P(pts[1]), P(pts[2]), P(pts[3]));
  }
}

// The control points a segment's kind uses.
std::vector<TMergePoint> Controls(const TCurveSegment& s) {
  switch (s.Kind) {
    case TSegmentKind::skLine:
      return {s.P0, s.P1};
    case TSegmentKind::skQuadratic:
      return {s.P0, s.P1, s.P2};
    default:
      return {s.P0, s.P1, s.P2, s.P3};
  }
}

// The size check comes first because the loop indexes aExpected by our point count. A failed
// ASSERT returns from this helper only, so the calling test goes on with its next comparison.
void ExpectControls(const TCurveSegment& aOurs, const json& aExpected, double aTol, const std::string& aWhat) {
  const std::vector<TMergePoint> ours = Controls(aOurs);
  ASSERT_EQ(ours.size(), aExpected.size()) << aWhat;
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_NEAR(ours[i].X, aExpected[i][0].get<double>(), aTol) << aWhat << " point " << i;
    EXPECT_NEAR(ours[i].Y, aExpected[i][1].get<double>(), aTol) << aWhat << " point " << i;
  }
}

// A macro and not a function, because ASSERT_FALSE has to return from the test body itself. It
// also declares the local name oracle there, so it can stand only once per scope and not as the
// single statement of an if.
#define REQUIRE_ORACLE()                                                        \
  ASSERT_FALSE(Oracle().is_null()) << "the fontTools reference script failed"; \
  const json& oracle = Oracle()

TEST(MergeCurveOracle, EvalSplitAndFragmentMatchFontTools) {
  REQUIRE_ORACLE();
  int index = 0;
  for (const json& c : oracle["segments"]) {
    const TCurveSegment s = Seg(c["pts"]);
    const std::string what = "segment " + std::to_string(index++);
    for (const json& e : c["eval"]) {
      // Each eval entry is a nested array, [t, [x, y]].
      const TMergePoint p = s.Eval(e[0].get<double>());
      EXPECT_NEAR(p.X, e[1][0].get<double>(), 1e-9) << what;
      EXPECT_NEAR(p.Y, e[1][1].get<double>(), 1e-9) << what;
    }
    TCurveSegment left, right;
    s.SplitAt(c["split"]["t"].get<double>(), left, right);
    ExpectControls(left, c["split"]["left"], 1e-9, what + " left half");
    ExpectControls(right, c["split"]["right"], 1e-9, what + " right half");
    const json& f = c["fragment"];
    const double t0 = f["t0"].get<double>(), t1 = f["t1"].get<double>();
    ExpectControls(s.ExtractFragment(t0, t1), f["pts"], 1e-9, what + " fragment");
    // Reversed order of the parameters gives the same piece, not reversed.
    ExpectControls(s.ExtractFragment(t1, t0), f["pts"], 1e-9, what + " fragment, parameters swapped");
  }
}

// Joint points of a cut contour: the ends of all pieces but the last.
std::vector<TMergePoint> Joints(const TContour& aContour) {
  std::vector<TMergePoint> joints;
  const auto& segs = aContour.Segments();
  // Writing i + 1 < size() instead of i < size() - 1 keeps an empty contour from wrapping the
  // unsigned size around.
  for (size_t i = 0; i + 1 < segs.size(); ++i) joints.push_back(segs[i].EndPoint());
  return joints;
}

bool NearAny(const TMergePoint& p, const std::vector<TMergePoint>& aPoints, double aTol) {
  for (const TMergePoint& q : aPoints)
    if (MergeDistance(p, q) <= aTol) return true;
  return false;
}

// Checks both directions: each joint must lie within 0.5 units of a reference crossing, so there
// are no stray cuts, and each crossing must have a joint on both contours, so none is missed.
TEST(MergeCurveOracle, CutsLieOnFontToolsCrossings) {
  REQUIRE_ORACLE();
  int index = 0, checked = 0;
  for (const json& pair : oracle["pairs"]) {
    const std::string what = "pair " + std::to_string(index++);
    // Each contour is open and holds a single segment, so any joint found later comes from a cut
    // and not from the input.
    const TContour a(0, {Seg(pair["a"])}, false), b(1, {Seg(pair["b"])}, false);
    std::vector<TMergePoint> hits;
    for (const json& h : pair["hits"]) hits.push_back({h[0].get<double>(), h[1].get<double>()});
    // A curve that loops over itself is cut there too; those joints are not
    // crossings of the pair.
    const TContourList selfA = TCurvePrepare::SplitCurves({&a}, {}), selfB = TCurvePrepare::SplitCurves({&b}, {});
    const TContourList cut = TCurvePrepare::SplitCurves({&a, &b}, {});
    ASSERT_EQ(cut.size(), 2u);
    for (int k = 0; k < 2; ++k) {
      const std::vector<TMergePoint> self = Joints(k == 0 ? *selfA[0] : *selfB[0]);
      const std::vector<TMergePoint> joints = Joints(*cut[static_cast<size_t>(k)]);
      for (const TMergePoint& j : joints) {
        // Cutting a contour alone shows which joints come from its own loop. These are matched at
        // 1e-6, far tighter than the 0.5 for pair crossings, so that few real crossings are
        // skipped by accident.
        if (NearAny(j, self, 1e-6)) continue;
        EXPECT_TRUE(NearAny(j, hits, 0.5)) << what << " contour " << k << " cut at " << j.X << "," << j.Y;
      }
      for (const TMergePoint& h : hits) EXPECT_TRUE(NearAny(h, joints, 0.5)) << what << " contour " << k << " misses " << h.X << "," << h.Y;
      // Every piece covers its parameter range of the input segment.
      for (const TCurveSegment& s : cut[static_cast<size_t>(k)]->Segments()) {
        EXPECT_EQ(s.OriginalSegmentIndex, 0);
        const TCurveSegment& input = (k == 0 ? a : b).Segments()[0];
        // OriginalT0 and OriginalT1 are parameters of the input segment, not of the piece, so
        // evaluating the input there must land on the ends of the piece.
        EXPECT_LT(MergeDistance(s.StartPoint(), input.Eval(s.OriginalT0)), 1e-9);
        EXPECT_LT(MergeDistance(s.EndPoint(), input.Eval(s.OriginalT1)), 1e-9);
      }
    }
    ++checked;
  }
  // Without this, an empty pair list would pass with nothing compared.
  EXPECT_GT(checked, 0);
}

TEST(MergeCurvePrepare, OverlappingCircleContoursGetTwoCutsEach) {
  // The centres are sqrt(130² + 45²), about 137.6, apart. That is less than the two radii
  // together, 200, so the circles cross at exactly two points.
  const auto a = CubicCircle(0, 0, 0, 100), b = CubicCircle(1, 130, 45, 100);
  const TContourList cut = TCurvePrepare::SplitCurves({a.get(), b.get()}, {});
  ASSERT_EQ(cut.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const TContour& input = k == 0 ? *a : *b;
    EXPECT_EQ(cut[k]->Id(), input.Id());
    EXPECT_TRUE(cut[k]->Closed());
    // Four quarter arcs plus one extra piece for each of the two crossings.
    EXPECT_EQ(cut[k]->SegmentCount(), 6) << "contour " << k;
    // The new joints lie on the other circle.
    const TMergePoint centre = k == 0 ? TMergePoint{130, 45} : TMergePoint{0, 0};
    int onOther = 0;
    for (const TCurveSegment& s : cut[k]->Segments())
      if (std::fabs(MergeDistance(s.P0, centre) - 100) < 0.5) ++onOther;
    // Only start points are counted, so a joint shared by two neighbouring pieces counts once.
    EXPECT_EQ(onOther, 2) << "contour " << k;
  }
  // The input is untouched.
  EXPECT_EQ(a->SegmentCount(), 4);
  // An index of -1 means no provenance. It is set on the cut copies, not on the input contour.
  EXPECT_EQ(a->Segments()[0].OriginalSegmentIndex, -1);
}

TEST(MergeCurvePrepare, EdgeCases) {
  // Squares of lines with the default CurvePairsOnly: unchanged apart from provenance.
  const auto s1 = Square(0, 0, 0, 100), s2 = Square(1, 50, 50, 100);
  TContourList cut = TCurvePrepare::SplitCurves({s1.get(), s2.get()}, {});
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(cut[k]->SegmentCount(), 4);
    for (int j = 0; j < 4; ++j) {
      const TCurveSegment& s = cut[k]->Segments()[static_cast<size_t>(j)];
      // Even an uncut segment gets its index and the full range 0 to 1, so later steps can map any
      // piece back without a special case.
      EXPECT_EQ(s.OriginalSegmentIndex, j);
      EXPECT_EQ(s.OriginalT0, 0);
      EXPECT_EQ(s.OriginalT1, 1);
    }
  }
  // Without CurvePairsOnly the squares cut each other at their two crossings.
  TCurvePrepareOptions all;
  all.CurvePairsOnly = false;
  cut = TCurvePrepare::SplitCurves({s1.get(), s2.get()}, all);
  // The two crossings fall on different sides of each square, so two of the four sides become two
  // pieces each.
  EXPECT_EQ(cut[0]->SegmentCount(), 6);
  EXPECT_EQ(cut[1]->SegmentCount(), 6);

  // A cubic that loops over itself is cut at its own crossing.
  const TContour loop(7, {TCurveSegment::Cubic({0, 0}, {300, 200}, {-100, 200}, {200, 0})}, false);
  cut = TCurvePrepare::SplitCurves({&loop}, {});
  // The curve meets itself at t = (7 ± sqrt(21)) / 14, about 0.173 and 0.827, both at the point
  // (100, 85.7). Two cuts on one segment give three pieces: the way in, the loop and the way out.
  ASSERT_EQ(cut[0]->SegmentCount(), 3);
  // The first piece ends where the loop begins and the second where it closes, which is the same
  // crossing point.
  EXPECT_LT(MergeDistance(cut[0]->Segments()[0].EndPoint(), cut[0]->Segments()[1].EndPoint()), 0.5);

  // Collinear overlapping chords (a curve lying on a line) give no cut.
  const TContour flat(0, {TCurveSegment::Quadratic({0, 0}, {50, 0}, {100, 0})}, false);
  const TContour line(1, {TCurveSegment::Line({-20, 0}, {80, 0})}, false);
  cut = TCurvePrepare::SplitCurves({&flat, &line}, {});
  // The two overlap from x = 0 to x = 80, so there is no single crossing point to cut at.
  EXPECT_EQ(cut[0]->SegmentCount(), 1);
  EXPECT_EQ(cut[1]->SegmentCount(), 1);

  // A line crossing a curve is cut too.
  const TContour arc(0, {TCurveSegment::Quadratic({0, 0}, {50, 100}, {100, 0})}, false);
  const TContour across(1, {TCurveSegment::Line({50, -10}, {50, 100})}, false);
  cut = TCurvePrepare::SplitCurves({&arc, &across}, {});
  EXPECT_EQ(cut[0]->SegmentCount(), 2);
  EXPECT_EQ(cut[1]->SegmentCount(), 2);
  // At t = 0.5 the arc is at its top, (50, 50), where the vertical line passes. On the line the
  // same point is at 60/110, about 0.545, so the two contours are cut at different parameters.
  EXPECT_NEAR(cut[0]->Segments()[0].OriginalT1, 0.5, 1e-3);
}

// Follows the parameter lists from collecting to use: near duplicates are refused on entry, ends
// are recognised by tolerance, and the builder turns one list per segment into pieces.
TEST(MergeCurvePrepare, ParameterListsMergeNearValuesAndSkipEnds) {
  std::vector<double> list{0, 1};
  AddUniqueParameter(list, 0.5, 1e-6);
  AddUniqueParameter(list, 0.5 + 5e-7, 1e-6);  // within the tolerance: one cut
  AddUniqueParameter(list, 0.5 + 2e-6, 1e-6);
  // Values are appended as they come, not sorted, and the first of two near values is the one
  // kept.
  EXPECT_EQ(list, (std::vector<double>{0, 1, 0.5, 0.5 + 2e-6}));
  EXPECT_TRUE(IsNearSegmentEnd(5e-7, 1e-6));
  EXPECT_TRUE(IsNearSegmentEnd(1 - 5e-7, 1e-6));
  EXPECT_FALSE(IsNearSegmentEnd(2e-6, 1e-6));

  const TContour c(3, {TCurveSegment::Quadratic({0, 0}, {50, 100}, {100, 0}), TCurveSegment::Line({100, 0}, {0, 0})},
                   true);
  // One list per segment, in contour order, deliberately unsorted. In order, the first list gives
  // the ranges 0 to 0.25, a sliver of 1e-13, then up to 0.75 and up to 1. The sliver is dropped,
  // which leaves three pieces plus the line.
  std::vector<std::vector<double>> lists{{0, 1, 0.75, 0.25, 0.25 + 1e-13}, {0, 1}};
  const auto built = TCurvePrepare::BuildContourWithSplits(c, lists);
  ASSERT_EQ(built->SegmentCount(), 4);  // pieces shorter than 1e-12 in parameter are left out
  // The piece after a dropped sliver starts at the sliver's end; it is not pulled back to 0.25.
  EXPECT_EQ(built->Segments()[1].OriginalT0, 0.25 + 1e-13);
  EXPECT_EQ(built->Segments()[2].OriginalT0, 0.75);
  EXPECT_EQ(built->Segments()[3].OriginalSegmentIndex, 1);

  double s = 0, t = 0;
  TMergePoint p;
  EXPECT_FALSE(MergeSegmentIntersect({0, 0}, {10, 0}, {0, 1}, {10, 1}, 1e-5, s, t, p));  // parallel
  EXPECT_TRUE(MergeSegmentIntersect({0, 0}, {10, 0}, {5, -5}, {5, 5}, 1e-5, s, t, p));
  EXPECT_DOUBLE_EQ(s, 0.5);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(p.X, 5);
  // The lines would meet at x = 11, which is s = 1.1 on the first segment and so beyond its end by
  // far more than the tolerance.
  EXPECT_FALSE(MergeSegmentIntersect({0, 0}, {10, 0}, {11, -5}, {11, 5}, 1e-5, s, t, p));
}

// ---- the curve model's edge cases

TEST(MergeModel, FragmentsKeepProvenanceOnlyWhenWhole) {
  TCurveSegment c = TCurveSegment::Cubic({0, 0}, {10, 40}, {60, 40}, {100, 0});
  c.OriginalSegmentIndex = 4;
  c.OriginalT0 = 0.25;
  c.OriginalT1 = 0.5;
  const TCurveSegment whole = c.ExtractFragment(0, 1);
  EXPECT_EQ(whole.OriginalSegmentIndex, 4);
  EXPECT_EQ(whole.OriginalT0, 0.25);
  // A partial fragment gets the default provenance; its range is not mapped into the parent's.
  // Here 0.2 would have been 0.25 + 0.2 * 0.25 = 0.3 of the source segment, so a caller that needs
  // this must set it.
  const TCurveSegment part = c.ExtractFragment(0.7, 0.2);
  EXPECT_EQ(part.OriginalSegmentIndex, -1);
  EXPECT_EQ(part.OriginalT0, 0);
  EXPECT_EQ(part.OriginalT1, 1);
  EXPECT_LT(MergeDistance(part.P0, c.Eval(0.2)), 1e-12);  // oriented like the segment
  EXPECT_LT(MergeDistance(part.P3, c.Eval(0.7)), 1e-12);
  const TCurveSegment point = c.ExtractFragment(0.3, 0.3);
  // A fragment of zero length changes kind: the cubic comes back as a line with two equal ends.
  EXPECT_EQ(point.Kind, TSegmentKind::skLine);
  EXPECT_LT(MergeDistance(point.P0, point.P1), 1e-12);
  // Clamped parameters.
  EXPECT_LT(MergeDistance(c.ExtractFragment(-1, 0.5).P0, c.P0), 1e-12);
  const TCurveSegment r = c.Reversed();
  // Reversing swaps the control points but leaves the range in ascending order, so P0 now belongs
  // to OriginalT1 and not to OriginalT0.
  EXPECT_EQ(r.OriginalT0, 0.25);
  EXPECT_EQ(r.OriginalT1, 0.5);
  EXPECT_EQ(r.P0, c.P3);
  EXPECT_EQ(r.P1, c.P2);
}

TEST(MergeModel, FlatteningAndGeometry) {
  const TCurveSegment straight = TCurveSegment::Cubic({0, 0}, {10, 10}, {20, 20}, {30, 30});
  for (double tol : {0.0, 0.25}) {
    const auto samples = straight.FlattenSamples(tol);
    // The tolerance of 0 matters here: an exactly straight curve must count as flat and not be
    // halved again and again.
    ASSERT_EQ(samples.size(), 2u) << tol;
    EXPECT_EQ(samples[0].T, 0);
    EXPECT_EQ(samples[1].T, 1);
  }
  // A curve's samples come in increasing parameter order, end at 1 and stay within the tolerance of the curve.
  const TCurveSegment arc = TCurveSegment::Cubic({0, 0}, {0, 55.2}, {44.8, 100}, {100, 100});
  const auto samples = arc.FlattenSamples(0.25);
  ASSERT_GT(samples.size(), 4u);
  for (size_t i = 1; i < samples.size(); ++i) {
    EXPECT_GT(samples[i].T, samples[i - 1].T);
    // The middle parameter between two samples stands in for the arc between them; its distance to
    // the chord's line is the error measured.
    const TMergePoint mid = arc.Eval((samples[i].T + samples[i - 1].T) / 2);
    EXPECT_LT(MergeClosestPointOnSegment(mid, samples[i - 1].Point, samples[i].Point), 0.25);
  }
  EXPECT_EQ(samples.back().T, 1);
  // A NaN control point ends the branch at the piece's start.
  const TCurveSegment broken = TCurveSegment::Quadratic({0, 0}, {NAN, 5}, {10, 0});
  const auto nanSamples = broken.FlattenSamples(0.25);
  ASSERT_EQ(nanSamples.size(), 2u);
  // The last sample carries the start point (0, 0), not the segment's end (10, 0), although its
  // parameter is 1.
  EXPECT_EQ(nanSamples[1].Point, (TMergePoint{0, 0}));
  EXPECT_EQ(nanSamples[1].T, 1);

  // Distance to the extended line, not to the end point.
  EXPECT_DOUBLE_EQ(MergeClosestPointOnSegment({20, 3}, {0, 0}, {10, 0}), 3);
  // With both ends equal there is no line to measure from, so the result is the plain distance to
  // the point: 3, 4, 5.
  EXPECT_DOUBLE_EQ(MergeClosestPointOnSegment({3, 4}, {0, 0}, {0, 0}), 5);
  // The points are about 1.41 apart, yet each axis differs by only 1, and a difference equal to
  // the tolerance still passes.
  EXPECT_TRUE(MergeSamePoint({0, 0}, {1, 1}, 1));  // a square test
  EXPECT_FALSE(MergeSamePoint({0, 0}, {1.1, 0}, 1));

  // Boxes hold the control points; touching boxes intersect; empty ones never.
  const TMergeRect box = arc.Bounds();
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Bottom, 100);
  const TMergeRect bulge = TCurveSegment::Quadratic({0, 0}, {50, 200}, {100, 0}).Bounds();
  // The curve itself only reaches y = 100; the box goes to the handle at 200. Boxes can therefore
  // be larger than the curve, which is fine for ruling out pairs but not for exact extents.
  EXPECT_EQ(bulge.Bottom, 200);
  TMergeRect e = TMergeRect::Empty();
  EXPECT_TRUE(e.IsEmpty());
  e.Inflate(5);
  // Growing an empty box must not turn it into a real one, or it would start to meet other boxes.
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_FALSE(e.Intersects(box));
  EXPECT_TRUE(TMergeRect::FromPoints({0, 0}, {1, 1}).Intersects(TMergeRect::FromPoints({1, 1}, {2, 2})));
  EXPECT_FALSE(TMergeRect::FromPoints({0, 0}, {1, 1}).Intersects(TMergeRect::FromPoints({1.01, 0}, {2, 2})));
  e.Include({3, 4});
  // The first point included in an empty box becomes the whole box; the earlier Inflate leaves no
  // trace.
  EXPECT_EQ(e.Left, 3);
  EXPECT_EQ(e.Bottom, 4);
}

TEST(MergeModel, ContoursAndLineContours) {
  const TLineContour one(1, {{5, 5}}, true);
  // A closed contour has as many segments as points, since the closing edge counts, so one point
  // still gives one segment. An open contour has one segment fewer than points, here none.
  EXPECT_EQ(one.SegmentCount(), 1);
  EXPECT_EQ(TLineContour(1, {{5, 5}}, false).SegmentCount(), 0);
  const TLineContour open(2, {{0, 0}, {10, 0}, {10, 10}}, false);
  EXPECT_EQ(open.SegmentCount(), 2);
  EXPECT_EQ(open.PointCount(), 3);
  EXPECT_EQ(open.Points().size(), 3u);
  const TLineContour closed(3, {{0, 0}, {10, 0}, {10, 10}}, true);
  EXPECT_EQ(closed.SegmentCount(), 3);
  EXPECT_EQ(closed.PointCount(), 3);
  EXPECT_TRUE(closed.IsLineOnly());
  const auto clone = closed.Clone();
  // The clone must keep its derived type, because a copy made as the base class would fail this
  // cast and the one below.
  EXPECT_NE(dynamic_cast<const TLineContour*>(clone.get()), nullptr);
  EXPECT_EQ(clone->Id(), 3);
  EXPECT_EQ(dynamic_cast<const TLineContour&>(*clone).Points(), closed.Points());
  // A closed contour whose flattening comes back to its start lists that point once.
  const auto pts = closed.FlattenToPoints(0.25);
  EXPECT_EQ(pts.size(), 3u);
  const auto circle = CubicCircle(9, 0, 0, 100);
  EXPECT_FALSE(circle->IsLineOnly());
  const auto flat = circle->FlattenToPoints(0.25);
  // The last arc ends at the first arc's start, so without dropping that repeat this distance
  // would be zero.
  EXPECT_GT(MergeDistance(flat.back(), flat.front()), 1e-9);
  const TMergeRect b = circle->Bounds();
  EXPECT_NEAR(b.Left, -100, 1e-9);
  EXPECT_NEAR(b.Top, -100, 1e-9);
  EXPECT_NEAR(b.Right, 100, 1e-9);
  EXPECT_EQ(TContour(0, {}, true).PointCount(), 0);
  EXPECT_TRUE(TContour(0, {}, true).Bounds().IsEmpty());
}

TEST(MergeModel, FlatteningIsBoundedByWork) {
  // An infinite handle never gets flat: the flattening stops at the chord cap.
  const TCurveSegment wild =
      TCurveSegment::Cubic({0, 0}, {std::numeric_limits<double>::infinity(), 10}, {20, 10}, {30, 0});
  // Unlike the NaN handle, which quietly gives two samples, this case ends in an exception, so
  // code that flattens must be ready for FontException.
  EXPECT_THROW(wild.FlattenSamples(0.25), FontException);
}

}  // namespace
}  // namespace vc::merge
