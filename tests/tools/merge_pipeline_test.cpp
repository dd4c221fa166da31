// The merge pipeline and its parts: the provenance records of the flattening,
// the curve rebuild from merged polygons, the pipeline's steps and ordering,
// and the bounds that make hostile input raise instead of running away.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "merge_test_shapes.h"
#include "tools/merge/qm_merge_curve_rebuild.h"
#include "tools/merge/qm_merge_pipeline.h"

namespace vc::merge {
namespace {

// Signed area of the filled region of closed contours (counter-clockwise positive).
double Area(const TContourList& aContours) {
  // Accumulates twice the signed area: each chord adds the cross product of its ends, and the
  // modulo index closes the last point onto the first. A 100-unit square from the origin gives 0 +
  // 10000 + 10000 + 0 = 20000, halved to 10000. Contours of opposite direction subtract, so an
  // outline with a hole gives the net area.
  double a2 = 0;
  for (const auto& c : aContours) {
    const std::vector<TMergePoint> p = c->FlattenToPoints(0.01);
    for (size_t i = 0; i < p.size(); ++i) {
      const TMergePoint& u = p[i];
      const TMergePoint& v = p[(i + 1) % p.size()];
      a2 += u.X * v.Y - v.X * u.Y;
    }
  }
  return a2 / 2;
}

// True when every curve segment of aContour lies on one of the circles.
bool CurvesOnCircles(const TContour& aContour, const std::vector<TMergePoint>& aCentres, double aRadius) {
  // Lines are skipped, so a contour without curves passes trivially. A caller that wants curves to
  // survive must check CurveCount as well.
  for (const TCurveSegment& s : aContour.Segments()) {
    if (!s.IsCurve()) continue;
    // Reset for each segment: different segments may lie on different circles, but the three
    // samples of one segment must agree on a single centre.
    bool on = false;
    for (const TMergePoint& c : aCentres) {
      bool all = true;
      // A four-cubic circle strays from the true one by about 0.027 at radius 100, so 0.05 accepts
      // the approximation itself but little more.
      for (double t : {0.1, 0.5, 0.9}) all = all && std::fabs(MergeDistance(s.Eval(t), c) - aRadius) < 0.05;
      on = on || all;
    }
    if (!on) return false;
  }
  return true;
}

int CurveCount(const TContour& aContour) {
  int n = 0;
  for (const TCurveSegment& s : aContour.Segments()) n += s.IsCurve() ? 1 : 0;
  return n;
}

// ---- provenance

TEST(MergeProvenance, ClosedSquareGivesFourVerticesAndAClosingEdge) {
  // The id 5 differs from the contour's list position 0, so the lookups below show that records
  // are keyed by contour id.
  const auto square = Square(5, 0, 0, 100);
  TMergeDebugSnapshot snap;
  BuildPreparedContours({square.get()}, TMergeOptions::Default(), snap);
  ASSERT_EQ(snap.PreparedContours.size(), 1u);
  // The start point is not repeated at the end; the edge from vertex 3 back to vertex 0 carries
  // the closure instead.
  EXPECT_EQ(static_cast<const TLineContour&>(*snap.PreparedContours[0]).Points().size(), 4u);
  const TPreparedMetaStore& store = snap.PreparedMeta;
  ASSERT_EQ(store.VertexCount(), 4);
  ASSERT_EQ(store.EdgeCount(), 4);
  const TPreparedVertexInfo& first = store.GetVertexInfo(0);
  EXPECT_TRUE(first.Flags.Contains(TPreparedVertexFlag::pvfOriginal));
  EXPECT_TRUE(first.Flags.Contains(TPreparedVertexFlag::pvfStartVertex));
  EXPECT_TRUE(first.Flags.Contains(TPreparedVertexFlag::pvfPreferredStartAnchor));
  EXPECT_EQ(first.SourceVertexIndex, 0);
  // An inner vertex is recorded as the end of the segment leading to it: vertex 2, at (100, 100),
  // is segment 1 at t = 1.
  EXPECT_EQ(store.GetVertexInfo(2).SourceVertexIndex, 2);
  EXPECT_EQ(store.GetVertexInfo(2).SourceSegmentIndex, 1);
  EXPECT_EQ(store.GetVertexInfo(2).SourceT, 1);
  const TPreparedEdgeInfo& closing = store.GetEdgeInfo(3);
  EXPECT_TRUE(closing.Flags.Contains(TPreparedEdgeFlag::pefClosingEdge));
  EXPECT_EQ(closing.EndPoint, first.Point);
  EXPECT_FALSE(store.GetEdgeInfo(2).Flags.Contains(TPreparedEdgeFlag::pefClosingEdge));
  EXPECT_EQ(store.DescribePreparedContour(5),
            "Prepared contour 5: 4 edge(s)\n"
            "  edge 0 -> src contour 5 seg 0  t=[0.000..1.000]  (0.000, 0.000) -> (100.000, 0.000)  flags=original-approx\n"
            "  edge 1 -> src contour 5 seg 1  t=[0.000..1.000]  (100.000, 0.000) -> (100.000, 100.000)  flags=original-approx\n"
            "  edge 2 -> src contour 5 seg 2  t=[0.000..1.000]  (100.000, 100.000) -> (0.000, 100.000)  flags=original-approx\n"
            "  edge 3 -> src contour 5 seg 3  t=[0.000..1.000]  (0.000, 100.000) -> (0.000, 0.000)  flags=original-approx,closing\n");
  // An unknown contour id gives a header with zero edges, while an index outside 0..3 throws.
  EXPECT_EQ(store.DescribePreparedContour(6), "Prepared contour 6: 0 edge(s)\n");
  EXPECT_THROW(store.GetVertexInfo(4), std::out_of_range);
  TPreparedVertexInfo info;
  // FindVertex takes the contour id and the vertex's index within that contour. It reports a miss
  // by returning false, so probing one past the end does not throw.
  EXPECT_TRUE(store.FindVertex(5, 3, info));
  EXPECT_EQ(info.Point, (TMergePoint{0, 100}));
  EXPECT_FALSE(store.FindVertex(5, 4, info));
  EXPECT_EQ(store.GetEdgeInfosForPreparedContour(5).size(), 4u);
}

TEST(MergeProvenance, CutPiecesRecordTheirInputSegmentAndRange) {
  // The fragment has its own parameter running from 0 to 1; the Original fields tie it back to the
  // input. Halfway along this piece is t = 0.25 + 0.5 * 0.25 = 0.375 of the input segment.
  TCurveSegment piece = TCurveSegment::Cubic({0, 0}, {0, 80}, {100, 80}, {100, 0}).ExtractFragment(0.25, 0.5);
  piece.OriginalSegmentIndex = 2;
  piece.OriginalT0 = 0.25;
  piece.OriginalT1 = 0.5;
  // The piece is segment 0 of this contour but claims input segment 2, so the two numberings
  // cannot be confused in the checks.
  const TContour c(1, {piece, TCurveSegment::Line(piece.EndPoint(), piece.StartPoint())}, true);
  TMergeDebugSnapshot snap;
  BuildPreparedContours({&c}, TMergeOptions::Default(), snap);
  int curveEdges = 0;
  for (const TPreparedEdgeInfo& e : snap.PreparedMeta.Edges()) {
    if (!e.Flags.Contains(TPreparedEdgeFlag::pefCurveDerived)) continue;
    ++curveEdges;
    EXPECT_EQ(e.SourceSegmentIndex, 2);
    EXPECT_GE(e.SourceT0, 0.25);
    EXPECT_LE(e.SourceT1, 0.5);
  }
  // More than one curve edge is needed, or the range checks in the loop could pass without a
  // single subdivision having been recorded.
  EXPECT_GT(curveEdges, 1);
  // The line has no provenance of its own: it is segment 1 of the contour.
  EXPECT_EQ(snap.PreparedMeta.Edges().back().SourceSegmentIndex, 1);
}

TEST(MergeProvenance, StoreIdentitiesAndFlagTexts) {
  TPreparedMetaStore store;
  // Vertices and edges draw their ids from one shared counter, which gives 1, 2 and 3 here
  // although the additions alternate in kind.
  const int64_t v = store.AddVertex({});
  const int64_t e = store.AddEdge({});
  TPreparedVertexInfo withZ;
  withZ.ZValue = 77;
  const int64_t w = store.AddVertex(withZ);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(w, 3);
  TPreparedVertexInfo found;
  // A vertex added without a ZValue is found by its own id. One with an explicit value is found by
  // that value alone: 77 finds vertex 3, and 3 finds nothing.
  ASSERT_TRUE(store.FindVertexByZValue(1, found));
  EXPECT_EQ(found.MetaId, 1);
  ASSERT_TRUE(store.FindVertexByZValue(77, found));
  EXPECT_EQ(found.MetaId, 3);
  EXPECT_FALSE(store.FindVertexByZValue(3, found));
  store.Clear();
  EXPECT_EQ(store.VertexCount(), 0);
  // Clear also restarts the counter, so ids from before a Clear must not be kept: they would name
  // new records.
  EXPECT_EQ(store.AddEdge({}), 1);

  struct Case {
    TPreparedEdgeFlags Flags;
    const char* Text;
  };
  // The text order is fixed by the function and not by the order in which flags are listed: the
  // third case names the curve flag first and still reads "original-approx" first.
  const Case cases[] = {
      {{}, ""},
      {{TPreparedEdgeFlag::pefClosingEdge}, "closing"},
      {{TPreparedEdgeFlag::pefCurveDerived, TPreparedEdgeFlag::pefOriginalApprox}, "original-approx,curve-derived"},
      {{TPreparedEdgeFlag::pefOriginalApprox, TPreparedEdgeFlag::pefClosingEdge, TPreparedEdgeFlag::pefCurveDerived},
       "original-approx,closing,curve-derived"},
  };
  for (const Case& c : cases) EXPECT_EQ(EdgeFlagsToText(c.Flags), c.Text);
}

// ---- rebuild

TEST(MergeRebuild, ProjectionPrefersCurveChordsWithinTheTolerance) {
  TPreparedMetaStore store;
  TPreparedEdgeInfo curve;
  curve.SourceContourId = 1;
  curve.SourceSegmentIndex = 0;
  curve.SourceT0 = 0.2;
  curve.SourceT1 = 0.4;
  curve.StartPoint = {0, 0};
  curve.EndPoint = {10, 0};
  curve.Flags = {TPreparedEdgeFlag::pefOriginalApprox, TPreparedEdgeFlag::pefCurveDerived};
  TPreparedEdgeInfo line = curve;
  line.SourceContourId = 2;
  line.SourceSegmentIndex = 3;
  line.StartPoint = {0, 0.0015};
  line.EndPoint = {10, 0.0015};
  TPreparedEdgeInfo line2 = line;
  line2.StartPoint = {0, 0.005};
  line2.EndPoint = {10, 0.005};
  line.Flags = {TPreparedEdgeFlag::pefOriginalApprox};
  // Both insertion orders are tried, since a search that keeps the first or last acceptable edge
  // would pass with one of them alone.
  for (bool lineFirst : {false, true}) {
    store.Clear();
    store.AddEdge(lineFirst ? line : curve);
    store.AddEdge(lineFirst ? curve : line);
    // The index is built after both edges are in the store. Its band of 0.008 exceeds the three
    // tolerances, 0.006, within which a point may still match.
    const TEdgeBandIndex index(store, 0.008);
    // The null pointer makes the query work from the store without an index; both ways must give
    // the same attribution.
    for (const TEdgeBandIndex* edges : {static_cast<const TEdgeBandIndex*>(nullptr), &index}) {
      // 0.001 from the curve chord, 0.0005 from the line chord: the curve wins.
      const TPointAttribution a = TCurveRebuilder::AttributePoint({5, 0.001}, 0, store, {}, 0.002, edges);
      ASSERT_EQ(a.RefCount, 1);
      EXPECT_EQ(a.Refs[0].ContourId, 1);
      // The point projects to the middle of a chord covering t 0.2 to 0.4, so its parameter is 0.2
      // + 0.5 * 0.2 = 0.3.
      EXPECT_NEAR(a.Refs[0].T, 0.3, 1e-12);
      // Within the tolerance of the line's distance the curve still wins, whatever the order.
      const TPointAttribution b = TCurveRebuilder::AttributePoint({5, 0.0045}, 0, store, {}, 0.002, edges);
      ASSERT_EQ(b.RefCount, 1);
      EXPECT_EQ(b.Refs[0].ContourId, 1);
      // Nothing within three tolerances: no reference.
      EXPECT_FALSE(TCurveRebuilder::AttributePoint({5, 1}, 0, store, {}, 0.002, edges).Matched);
    }
    // A line closer by more than the tolerance wins.
    TPreparedMetaStore other;
    other.AddEdge(lineFirst ? line2 : curve);
    other.AddEdge(lineFirst ? curve : line2);
    const TPointAttribution c = TCurveRebuilder::AttributePoint({5, 0.0052}, 0, other, {}, 0.002);
    ASSERT_EQ(c.RefCount, 1);
    EXPECT_EQ(c.Refs[0].ContourId, 2);
    EXPECT_EQ(c.Refs[0].SegmentIndex, 3);
  }
}

TEST(MergeRebuild, EndpointReferencesReachTheNeighbouringSegments) {
  TContourList sources;
  std::vector<TCurveSegment> segs;
  // Five unit lines in a row whose last end, (5, 0), does not meet the first start. The neighbours
  // expected below across the wrap therefore follow from the segment order and the closed flag,
  // not from coinciding points.
  for (int i = 0; i < 5; ++i) segs.push_back(TCurveSegment::Line({double(i), 0}, {double(i + 1), 0}));
  sources.push_back(std::make_unique<TContour>(9, segs, true));
  const TSourceContours lookup(sources);
  std::vector<TPointAttribution> attr(3);
  attr[0].AddRef(MakeSegRef(9, 3, 1));
  attr[1].AddRef(MakeSegRef(9, 4, 1));
  attr[2].AddRef(MakeSegRef(9, 0, 0));
  attr[2].AddRef(MakeSegRef(9, 0, 1e-10));  // the same reference within 1e-9
  // A joint belongs to two segments but may be recorded under one. Adding the other lets both
  // edges that meet there find a segment common to their two ends.
  TCurveRebuilder::ExtendEndpointRefs(attr, lookup);
  ASSERT_EQ(attr[0].RefCount, 2);
  EXPECT_EQ(attr[0].Refs[1].SegmentIndex, 4);
  EXPECT_EQ(attr[0].Refs[1].T, 0);
  ASSERT_EQ(attr[1].RefCount, 2);
  EXPECT_EQ(attr[1].Refs[1].SegmentIndex, 0);
  // Two references also prove that the near-duplicate was merged when added; otherwise there would
  // be three after the extension.
  ASSERT_EQ(attr[2].RefCount, 2);
  EXPECT_EQ(attr[2].Refs[1].SegmentIndex, 4);
  EXPECT_EQ(attr[2].Refs[1].T, 1);
}

TEST(MergeRebuild, EdgesAlongOneCurveBecomeItsFragment) {
  TContourList sources;
  const TCurveSegment arc = TCurveSegment::Cubic({0, 0}, {0, 80}, {100, 80}, {100, 0});
  sources.push_back(std::make_unique<TContour>(1, std::vector<TCurveSegment>{arc, TCurveSegment::Line({100, 0}, {0, 0})}, true));
  const TSourceContours lookup(sources);
  TPointAttribution a, b;
  a.AddRef(MakeSegRef(1, 0, 0.6));
  b.AddRef(MakeSegRef(1, 0, 0.3));
  b.AddRef(MakeSegRef(1, 1, 0.5));
  // The ends share only segment 0, so b's second reference, to the line, is ignored. The parameter
  // falls from 0.6 to 0.3, which makes the edge a reversed curve.
  const TEdgeInfo e = TCurveRebuilder::ResolveEdge(a, b, lookup);
  EXPECT_TRUE(e.IsCurve);
  EXPECT_TRUE(e.IsReversedCurve);
  EXPECT_EQ(e.T0, 0.6);
  EXPECT_EQ(e.T1, 0.3);
  // With no reference at one end there is no common segment, and the edge stays straight.
  EXPECT_FALSE(TCurveRebuilder::ResolveEdge(a, TPointAttribution{}, lookup).IsCurve);

  // A polygon running from t 0.6 back to 0.3 along the arc, then down to a
  // point that lies on no input and back.
  TMergeDebugSnapshot snap;
  BuildPreparedContours({sources[0].get()}, TMergeOptions::Default(), snap);
  ClipperLib::Path path;
  auto add = [&path](const TMergePoint& p) {
    path.emplace_back(static_cast<ClipperLib::cInt>(std::nearbyint(p.X * 1000)),
                      static_cast<ClipperLib::cInt>(std::nearbyint(p.Y * 1000)));
  };
  // The range starts inverted, so the first accepted sample sets both limits.
  double tMin = 1, tMax = 0;
  // Samples at the spacing used for the prepared contour make the path's vertices fall on prepared
  // vertices. The slack of 1e-12 keeps a sample that rounding has pushed just past a limit.
  for (const TCurveSamplePoint& s : arc.FlattenSamples(0.25))
    if (s.T >= 0.3 - 1e-12 && s.T <= 0.6 + 1e-12) {
      add(s.Point);
      // The samples need not fall exactly on 0.3 and 0.6, so the expected fragment is cut at the
      // parameters actually reached.
      tMin = std::min(tMin, s.T);
      tMax = std::max(tMax, s.T);
    }
  std::reverse(path.begin(), path.end());
  add({50, -20});
  // Four vertices mean at least three on the arc, hence two or more chords that the rebuild has to
  // join into one cubic.
  ASSERT_GE(path.size(), 4u);
  const TContourList rebuilt = TCurveRebuilder::RebuildContours({path}, snap.PreparedMeta, sources, 1000);
  ASSERT_EQ(rebuilt.size(), 1u);
  EXPECT_EQ(rebuilt[0]->Id(), 1);
  EXPECT_TRUE(rebuilt[0]->Closed());
  ASSERT_EQ(rebuilt[0]->SegmentCount(), 3);
  const TCurveSegment& piece = rebuilt[0]->Segments()[0];
  ASSERT_EQ(piece.Kind, TSegmentKind::skCubic);
  // ExtractFragment takes a rising range; Reversed then gives the falling direction in which the
  // polygon runs. The 0.01 allowed on the handles covers vertices rounded to a thousandth.
  const TCurveSegment expected = arc.ExtractFragment(tMin, tMax).Reversed();
  EXPECT_LT(MergeDistance(piece.P1, expected.P1), 0.01);
  EXPECT_LT(MergeDistance(piece.P2, expected.P2), 0.01);
  EXPECT_EQ(rebuilt[0]->Segments()[1].Kind, TSegmentKind::skLine);
  EXPECT_EQ(rebuilt[0]->Segments()[2].Kind, TSegmentKind::skLine);
}

TEST(MergeRebuild, APolygonAlongOneWholeClosedSegmentBecomesThatSegment) {
  TContourList sources;
  // The segment starts and ends at the same point, so t = 0 and t = 1 meet at one vertex and the
  // whole range must not collapse to nothing.
  const TCurveSegment drop = TCurveSegment::Cubic({0, 0}, {-100, 150}, {100, 150}, {0, 0});
  sources.push_back(std::make_unique<TContour>(4, std::vector<TCurveSegment>{drop}, true));
  TMergeDebugSnapshot snap;
  BuildPreparedContours({sources[0].get()}, TMergeOptions::Default(), snap);
  const ClipperLib::Path path =
      ContourToPath64(static_cast<const TLineContour&>(*snap.PreparedContours[0]), 1000);
  const TContourList rebuilt =
      TCurveRebuilder::RebuildContours({path, ClipperLib::Path{{0, 0}, {1, 1}}}, snap.PreparedMeta, sources, 1000);
  ASSERT_EQ(rebuilt.size(), 1u);  // two vertices give nothing
  ASSERT_EQ(rebuilt[0]->SegmentCount(), 1);
  const TCurveSegment& s = rebuilt[0]->Segments()[0];
  EXPECT_EQ(s.Kind, TSegmentKind::skCubic);
  // The handles are compared exactly: a segment used whole is returned as it was and not refitted
  // from the rounded polygon.
  EXPECT_EQ(s.P1, drop.P1);
  EXPECT_EQ(s.P2, drop.P2);
}

// ---- pipeline

TEST(MergePipeline, UnionOfOverlappingCircleContoursKeepsTheirCurves) {
  const auto a = CubicCircle(0, 0, 0, 100), b = CubicCircle(1, 130, 45, 100);
  // The centres are about 137.6 apart, less than the two radii together, so the circles cross at
  // two points.
  const auto snap = RunMergePipeline({a.get(), b.get()}, nullptr, TMergeOptions::Default());
  ASSERT_EQ(snap->RebuiltContours.size(), 1u);
  ASSERT_EQ(snap->RawClipperContours.size(), 1u);
  EXPECT_EQ(snap->OriginalContours.size(), 2u);
  const TContour& r = *snap->RebuiltContours[0];
  EXPECT_TRUE(CurvesOnCircles(r, {{0, 0}, {130, 45}}, 100));
  // Six of the eight input cubics survive (whole or cut), and few lines beside the crossings.
  EXPECT_GE(CurveCount(r), 6);
  EXPECT_LE(r.SegmentCount() - CurveCount(r), 4);
  // The area of the union of two circles of radius 100 whose centres are d apart.
  const double d = std::hypot(130.0, 45.0), rr = 100;
  // The lens shared by two equal circles is 2r² acos(d / 2r) - (d / 2) sqrt(4r² - d²), here about
  // 6260. That leaves about 56570 for the union, with a tolerance of roughly 113.
  const double lens = 2 * rr * rr * std::acos(d / (2 * rr)) - d / 2 * std::sqrt(4 * rr * rr - d * d);
  const double expected = 2 * M_PI * rr * rr - lens;
  EXPECT_NEAR(std::fabs(Area(snap->RebuiltContours)), expected, 0.002 * expected);
  // The first input's start lies inside the second circle; the result is
  // grouped with the second, whose start it passes, and starts there.
  EXPECT_LT(MergeDistance(r.Segments()[0].P0, {230, 45}), 0.002);
}

TEST(MergePipeline, OperationsAndFiltering) {
  const auto big = Square(0, 0, 0, 100), corner = Square(1, 50, 50, 100);
  struct Case {
    TMergeOperation Operation;
    double Area;
    size_t Contours;
  };
  // The squares share a 50 by 50 corner, 2500 of their 10000 each: the union is 20000 - 2500, the
  // difference 10000 - 2500 and the xor 2 * 7500, in two L shapes that touch only at points.
  const Case cases[] = {
      {TMergeOperation::moUnion, 17500, 1},
      {TMergeOperation::moIntersection, 2500, 1},
      {TMergeOperation::moDifference, 7500, 1},
      {TMergeOperation::moXor, 15000, 2},
  };
  for (const Case& c : cases) {
    TMergeOptions options;
    options.Operation = c.Operation;
    const TContourRefs clip{corner.get()};
    const auto snap = RunMergePipeline({big.get()}, &clip, options);
    EXPECT_EQ(snap->RebuiltContours.size(), c.Contours) << int(c.Operation);
    EXPECT_NEAR(std::fabs(Area(snap->RebuiltContours)), c.Area, 1e-6) << int(c.Operation);
    EXPECT_EQ(snap->OriginalSubjectContours.size(), 1u);
    EXPECT_EQ(snap->OriginalClipContours.size(), 1u);
  }
  // Without a clip list the union unites the subject contours.
  const auto united = RunMergePipeline({big.get(), corner.get()}, nullptr, TMergeOptions::Default());
  EXPECT_NEAR(Area(united->RebuiltContours), 17500, 1e-6);
  // Open contours take no part; only open ones give an empty result and no error.
  const TLineContour open(7, {{0, 0}, {500, 0}, {500, 500}}, false);
  const auto withOpen = RunMergePipeline({big.get(), &open}, nullptr, TMergeOptions::Default());
  // Were the open triangle closed and filled, it would add far more than this: its own area is
  // 125000.
  EXPECT_NEAR(Area(withOpen->RebuiltContours), 10000, 1e-6);
  EXPECT_EQ(withOpen->OriginalContours.size(), 1u);
  const auto onlyOpen = RunMergePipeline({&open}, nullptr, TMergeOptions::Default());
  EXPECT_TRUE(onlyOpen->RebuiltContours.empty());
  EXPECT_TRUE(onlyOpen->PreparedContours.empty());
  // Lines only (or no curve cutting): the prepared contours are the flattened clones.
  TMergeOptions noSplit;
  noSplit.SplitCurves = false;
  const auto circle = CubicCircle(3, 0, 0, 100);
  const auto plain = RunMergePipeline({circle.get()}, nullptr, noSplit);
  ASSERT_EQ(plain->PreparedContours.size(), 1u);
  // A closed ring has as many edges as points, so the segment count can be compared with the
  // number of flattened points.
  EXPECT_EQ(plain->PreparedContours[0]->SegmentCount(), static_cast<int32_t>(circle->FlattenToPoints(0.25).size()));
  // A single circle comes back as its four cubics.
  ASSERT_EQ(plain->RebuiltContours.size(), 1u);
  EXPECT_EQ(CurveCount(*plain->RebuiltContours[0]), 4);
}

TEST(MergePipeline, ResultsAreGroupedAndRotatedByTheirInputs) {
  // The second input comes first in the list of results only when matched so.
  const auto far = Square(0, 300, 0, 100), near = Square(1, 0, 0, 100);
  const auto snap = RunMergePipeline({far.get(), near.get()}, nullptr, TMergeOptions::Default());
  ASSERT_EQ(snap->RebuiltContours.size(), 2u);
  // The result order follows the input order, not the position in the plane, and each result
  // begins at its own input's start point.
  EXPECT_EQ(snap->RebuiltContours[0]->Segments()[0].P0, (TMergePoint{300, 0}));
  EXPECT_EQ(snap->RebuiltContours[1]->Segments()[0].P0, (TMergePoint{0, 0}));
  // Rotation and matching on their own.
  const TLineContour tri(1, {{0, 0}, {10, 0}, {10, 10}}, true);
  EXPECT_EQ(RotateToNearestStart(tri, {9, 9})->Segments()[0].P0, (TMergePoint{10, 10}));
  EXPECT_EQ(RotateToNearestStart(tri, {0, 0})->Segments()[0].P0, (TMergePoint{0, 0}));
  TContourList sources;
  sources.push_back(std::make_unique<TContour>(0, std::vector<TCurveSegment>{}, true));
  // Both squares start at (10, 10), which is also a vertex of the triangle, so they tie. The
  // source before them has no segments and cannot be matched.
  sources.push_back(Square(1, 10, 10, 5));
  sources.push_back(Square(2, 10, 10, 7));
  EXPECT_EQ(MatchSourceContour(tri, sources), 1);  // ties keep the earlier source
}

TEST(MergePipeline, PolygonHelpers) {
  // Non-finite points are left out; rounding takes halves to even.
  const TLineContour c(1, {{0.0005, 0}, {NAN, 3}, {1, std::numeric_limits<double>::infinity()}, {0.0015, 2}}, true);
  const ClipperLib::Path p = ContourToPath64(c, 1000);
  // One bad coordinate drops the whole point. Of the rest, 0.0005 * 1000 = 0.5 rounds to 0 and
  // 0.0015 * 1000 = 1.5 rounds to 2.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].X, 0);
  EXPECT_EQ(p[1].X, 2);
  EXPECT_EQ(p[1].Y, 2000);
  const auto back = Path64ToLineContour(p, 1000, 9);
  EXPECT_EQ(back->Id(), 9);
  EXPECT_TRUE(back->Closed());
  EXPECT_EQ(back->Points()[1], (TMergePoint{0.002, 2}));

  struct Case {
    ClipperLib::Path In;
    ClipperLib::Path Out;
  };
  // A vertex goes when it lies on the line through its neighbours or repeats one of them, with the
  // last and first points counted as neighbours. When fewer than three vertices would be left, the
  // result is empty.
  const Case cases[] = {
      {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {{{0, 0}, {10, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {{{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},  // across the wrap
      {{{0, 0}, {10, 0}, {20, 0}}, {}},
      {{{0, 0}, {10, 0}, {5, 0}, {5, 5}}, {{0, 0}, {5, 0}, {5, 5}}},  // a spike
      {{{0, 0}, {10, 0}, {0, 0}, {10, 0}}, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(TrimCollinear(k.In), k.Out);
  // Exact for the largest coordinates the merge accepts.
  const ClipperLib::cInt big = 1000000000;
  // Differences of 2e9 make products of 4e18, which fit a signed 64-bit integer but exceed what a
  // double holds exactly. The second point lies one grid step off the diagonal and must be kept.
  EXPECT_EQ(TrimCollinear({{-big, -big}, {big, big - 1}, {big, big}, {-big, big}}).size(), 4u);

  TPipelineTiming timing{1, 2, 3, 4, 5, 6, 21};
  EXPECT_EQ(timing.Summary(),
            "Filter=1ms  SplitCurves=2ms  BuildPrepared=3ms  Clipper=4ms  Rebuild=5ms  Reorder=6ms  Total=21ms");
  EXPECT_EQ(OperationToClipType(TMergeOperation::moXor), ClipperLib::ctXor);
  EXPECT_EQ(FillRuleToClipper(TMergeFillRule::mfrEvenOdd), ClipperLib::pftEvenOdd);
}

TEST(MergePipeline, HostileInputIsSkippedOrRaises) {
  // NaN and infinite points of a line contour are left out.
  const double inf = std::numeric_limits<double>::infinity();
  const TLineContour dirty(0, {{0, 0}, {NAN, 5}, {100, 0}, {inf, 50}, {100, 100}, {-inf, NAN}, {0, 100}}, true);
  const auto clean = Square(0, 0, 0, 100);
  const auto a = RunMergePipeline({&dirty}, nullptr, TMergeOptions::Default());
  ASSERT_EQ(a->RebuiltContours.size(), 1u);
  EXPECT_NEAR(Area(a->RebuiltContours), 10000, 1e-9);
  const auto b = RunMergePipeline({clean.get()}, nullptr, TMergeOptions::Default());
  ASSERT_EQ(a->RawClipperContours.size(), b->RawClipperContours.size());
  // The points must be equal, not just the area: the dropped points leave no trace in the clipped
  // polygon.
  EXPECT_EQ(static_cast<const TLineContour&>(*a->RawClipperContours[0]).Points(),
            static_cast<const TLineContour&>(*b->RawClipperContours[0]).Points());
  // Coordinates beyond a million units raise before anything is flattened.
  const TLineContour huge(0, {{0, 0}, {1e300, 0}, {0, 10}}, true);
  EXPECT_THROW(RunMergePipeline({&huge}, nullptr, TMergeOptions::Default()), FontException);
  const TLineContour edge(0, {{0, 0}, {1e6, 0}, {0, 1e6}}, true);
  // The limit is inclusive. A million units at 1000 steps per unit gives 1e9, the coordinate size
  // tried on TrimCollinear above.
  EXPECT_NO_THROW(RunMergePipeline({&edge}, nullptr, TMergeOptions::Default()));
  // An infinite handle raises at the chord cap.
  const TContour wild(0, {TCurveSegment::Cubic({0, 0}, {inf, 10}, {20, 10}, {30, 0}), TCurveSegment::Line({30, 0}, {0, 0})},
                      true);
  EXPECT_THROW(RunMergePipeline({&wild}, nullptr, TMergeOptions::Default()), FontException);
  // A contour of 70,000 segments merges (no limit on segment counts).
  std::vector<TMergePoint> ring;
  // 70,000 is more than a 16-bit index can count, so a narrow segment index anywhere on the way
  // would show up here.
  for (int i = 0; i < 70000; ++i) {
    const double t = 2 * M_PI * i / 70000;
    ring.push_back({1000 * std::cos(t), 1000 * std::sin(t)});
  }
  const TLineContour many(0, ring, true);
  const auto m = RunMergePipeline({&many}, nullptr, TMergeOptions::Default());
  ASSERT_EQ(m->RebuiltContours.size(), 1u);
  // The polygon falls short of the true circle by less than 0.01, so nearly all of the allowance
  // is left for rounding to the grid.
  EXPECT_NEAR(Area(m->RebuiltContours), M_PI * 1e6, 10);
}

}  // namespace
}  // namespace vc::merge
