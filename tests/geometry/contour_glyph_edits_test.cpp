// Repairs, simplification and edits on real glyph contours of DejaVu Sans
// (quadratic) and Cantarell (cubic). Each operation may move the outline only
// as far as its own rules allow.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "contour_shape.h"
#include "geometry/contour.h"
#include "geometry/intersecting.h"

namespace vc {
namespace {

struct TOperation {
  const char* Name;
  std::function<void(TContour&)> Apply;
  // How far the outline may move, given the number of points removed.
  std::function<double(int32_t aRemoved)> Bound;
};

// Sampling both outlines as polylines costs up to a few hundredths.
constexpr double kSampling = 0.03;

TEST(ContourGlyphRepairs, EachRepairStaysWithinItsBound) {
  const std::vector<TOperation> operations{
      // Points within 0.01 of a straight run (coordinates are whole numbers, so
      // the rounded run is the same run).
      {"RemoveRedundantPoints", [](TContour& c) { c.RemoveRedundantPoints(false, false, 0, 0); },
       [](int32_t) { return 0.01 + kSampling; }},
      // Both diagonals allowed up to one unit off the run's line.
      {"DeleteRedundantPoints(1, 1)", [](TContour& c) { c.DeleteRedundantPoints(1, 1); },
       [](int32_t) { return 1 + kSampling; }},
      // On-curve points at the midpoint of their two controls are implied anyway.
      {"DeleteVirtualsEx", [](TContour& c) { c.DeleteVirtualsEx(); }, [](int32_t) { return kSampling; }},
      // Each removal changes the neighbouring curve halves by less than 0.5;
      // removals next to each other add up.
      {"DeleteRedundantOnBetweenOffs", [](TContour& c) { c.DeleteRedundantOnBetweenOffs(); },
       [](int32_t aRemoved) { return 0.5 * std::max(1, aRemoved) + kSampling; }},
      // A curve shorter than 12 units collapses onto the midpoint of its ends.
      {"RemoveCloseOnOffOn", [](TContour& c) { c.RemoveCloseOnOffOn(); }, [](int32_t) { return 6 + kSampling; }},
      // Real fonts have no duplicate knots: nothing changes.
      {"FixDuplicateKnots", [](TContour& c) { EXPECT_FALSE(c.FixDuplicateKnots()); },
       [](int32_t) { return 0.0; }},
      // Splitting curves at their extremes keeps the outline.
      {"InsertOnCurveExtremePoints",
       [](TContour& c) { c.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{}); },
       [](int32_t) { return kSampling; }},
  };
  for (const TGlyphContour& g : GlyphContours()) {
    for (const TOperation& op : operations) {
      const auto before = g.Make();
      auto after = g.Make();
      op.Apply(*after);
      const std::string what = g.What + " " + op.Name;
      ASSERT_TRUE(AllFinite(*after)) << what;
      ASSERT_GT(after->Count(), 0) << what;
      const int32_t removed = std::max(0, before->Count() - after->Count());
      EXPECT_LE(OutlineDistance(*before, *after), op.Bound(removed)) << what;
    }
  }
}

// After the extreme insertion every extreme of the outline is an on-curve point.
TEST(ContourGlyphRepairs, ExtremesBecomeOnCurvePoints) {
  for (const TGlyphContour& g : GlyphContours()) {
    auto c = g.Make();
    TCoordinateList extremes;
    const bool found = c->InsertOnCurveExtremePoints(true, &extremes, true, false, TDoubleRect{});
    const TDoubleRect visual = c->CalculateVisualBoundingBox();
    const TDoubleRect on = c->CalculateBoundingBoxOn();
    EXPECT_NEAR(visual.Left, on.Left, 1e-6) << g.What;
    EXPECT_NEAR(visual.Top, on.Top, 1e-6) << g.What;
    EXPECT_NEAR(visual.Right, on.Right, 1e-6) << g.What;
    EXPECT_NEAR(visual.Bottom, on.Bottom, 1e-6) << g.What;
    for (int32_t i = 0; i < extremes.Count(); ++i)
      EXPECT_TRUE(c->CoordinateExists(extremes[i], true)) << g.What << " extreme " << i;
    // A second pass finds nothing left to insert.
    if (found) {
      EXPECT_FALSE(c->InsertOnCurveExtremePoints(false, nullptr, true, false, TDoubleRect{})) << g.What;
    }
  }
}

TEST(ContourGlyphRepairs, OptimizerStaysWithinTolerance) {
  for (const double tolerance : {0.5, 2.0}) {
    for (const TGlyphContour& g : GlyphContours()) {
      const auto before = g.Make();
      auto after = g.Make();
      after->OptimizeContour(tolerance, false);
      const std::string what = g.What + " tolerance " + std::to_string(tolerance);
      ASSERT_TRUE(AllFinite(*after)) << what;
      // Merged curves within the tolerance, straight pieces collapsed within
      // it, near-straight controls (0.75 from the chord's middle) dropped and
      // redundant points within 0.25 of a line removed.
      EXPECT_LE(OutlineDistance(*before, *after), 2 * tolerance + 0.375 + 0.25 + kSampling) << what;
    }
  }
}

// Splitting a segment in its middle inserts a node on the outline and keeps it.
TEST(ContourGlyphEdits, SplittingEverySegmentKeepsTheOutline) {
  for (const TGlyphContour& g : GlyphContours()) {
    const auto before = g.Make();
    std::vector<TCoordinatePoint> middles;
    before->IterateSegments(
        [&](const TContourSegment& s, void*, bool&) {
          if (s.SegmentType == TSegmentType::stLine) middles.push_back(MidPoint(s.fPoint1, s.fPoint2));
          if (s.SegmentType == TSegmentType::stQuadratic)
            middles.push_back(QuadraticBezierPoint(s.ToBezierRecQuadratic(), 0.5));
          if (s.SegmentType == TSegmentType::stCubic) middles.push_back(CubicBezierPoint(s.ToBezierRecCubic(), 0.5));
        },
        nullptr);
    auto c = g.Make();
    for (const TCoordinatePoint& m : middles) {
      int32_t index = -1;
      ASSERT_TRUE(c->SplitContourSegmentAtPos(m, 0.5, index)) << g.What;
      ASSERT_TRUE((*c)[index]->OnCurve) << g.What;
      EXPECT_LE(PointDistance((*c)[index]->Coordinate, m), 0.5) << g.What;
    }
    EXPECT_GT(c->Count(), before->Count()) << g.What;
    EXPECT_TRUE(AllFinite(*c)) << g.What;
    EXPECT_LE(OutlineDistance(*before, *c), kSampling) << g.What;
    // A split at a node finds that node and adds nothing.
    auto d = g.Make();
    for (int32_t i = 0; i < before->Count(); ++i) {
      if (!(*before)[i]->OnCurve) continue;
      int32_t index = -1;
      ASSERT_TRUE(d->SplitContourSegmentAtPos((*before)[i]->Coordinate, 0.001, index)) << g.What;
      EXPECT_TRUE((*d)[index]->Coordinate.IsEqual((*before)[i]->Coordinate)) << g.What << " node " << i;
    }
    EXPECT_EQ(d->Count(), before->Count()) << g.What;
  }
}

// Segment drags from the middle of every segment and from every node: the
// result is always finite, a quadratic contour's outline passes through the
// target, and a drag from a node moves the node.
TEST(ContourGlyphEdits, SegmentDragsAreFinite) {
  const TCoordinatePoint drag = CoordinatePoint(10, -10);
  for (const TGlyphContour& g : GlyphContours()) {
    const auto original = g.Make();
    std::vector<TCoordinatePoint> starts;
    original->IterateSegments(
        [&](const TContourSegment& s, void*, bool&) {
          if (s.SegmentType == TSegmentType::stLine) starts.push_back(MidPoint(s.fPoint1, s.fPoint2));
          if (s.SegmentType == TSegmentType::stQuadratic)
            starts.push_back(QuadraticBezierPoint(s.ToBezierRecQuadratic(), 0.4));
          if (s.SegmentType == TSegmentType::stCubic) starts.push_back(CubicBezierPoint(s.ToBezierRecCubic(), 0.4));
        },
        nullptr);
    for (const TCoordinatePoint& from : starts) {
      auto c = g.Make();
      const TCoordinatePoint to = CoordinatePoint(from.X + drag.X, from.Y + drag.Y);
      ASSERT_TRUE(c->PerformSegmentMove(from, to, 0.5)) << g.What;
      ASSERT_TRUE(AllFinite(*c)) << g.What;
      if (g.Kind == TBezierCurve::bcQuadraticTTF) {
        EXPECT_LE(TPolylineIndex(Polyline(*c)).Distance(to), kSampling) << g.What << " from " << from.X << "," << from.Y;
      }
    }
    for (const TTrueTypePoint* node : *original) {
      if (!node->OnCurve) continue;
      auto c = g.Make();
      const TCoordinatePoint from = node->Coordinate;
      const TCoordinatePoint to = CoordinatePoint(from.X + drag.X, from.Y + drag.Y);
      ASSERT_TRUE(c->PerformSegmentMove(from, to, 0.001)) << g.What;
      ASSERT_TRUE(AllFinite(*c)) << g.What;
      EXPECT_TRUE(c->CoordinateExists(to, true)) << g.What << " node " << from.X << "," << from.Y;
      EXPECT_EQ(c->Count(), original->Count()) << g.What;
    }
  }
}

// Deleting each on-curve node with smart joins: the result is finite and, in
// a cubic contour, has no lone handle.
TEST(ContourGlyphEdits, SmartDeletionOfEveryNode) {
  for (const TGlyphContour& g : GlyphContours()) {
    const auto original = g.Make();
    for (int32_t i = 0; i < original->Count(); ++i) {
      if (!(*original)[i]->OnCurve) continue;
      auto c = g.Make();
      c->InitFlags();
      (*c)[i]->MarkForDeletion();
      c->DeleteSelectedPointsPrepare();
      c->DeleteSelectedPointsPerform(true, 1.0);
      ASSERT_TRUE(AllFinite(*c)) << g.What << " node " << i;
      EXPECT_LT(c->Count(), original->Count()) << g.What << " node " << i;
      if (g.Kind != TBezierCurve::bcCubicCFF) continue;
      for (int32_t k = 0; k < c->Count(); ++k) {
        const bool lone = c->PointNear(k, -1)->OnCurve && !(*c)[k]->OnCurve && c->PointNear(k, 1)->OnCurve;
        EXPECT_FALSE(lone) << g.What << " node " << i << " leaves a lone handle at " << k;
      }
    }
  }
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// Moving one handle of every smooth Cantarell node with paKeepG1 and
// paKeepC1: the other handle turns with it (keeping its length at a G1 node,
// mirroring at a C1 node), and nothing else moves.
TEST(ContourGlyphEdits, HandleMovesKeepSmoothNodesSmooth) {
  int32_t checked = 0;
  for (const TGlyphContour& g : GlyphContours()) {
    if (g.Kind != TBezierCurve::bcCubicCFF) continue;
    const auto original = g.Make();
    const int32_t n = original->Count();
    for (int32_t i = 0; i < n; ++i) {
      const TTrueTypePoint* a = original->PointNear(i, -1);
      const TTrueTypePoint* node = (*original)[i];
      const TTrueTypePoint* b = original->PointNear(i, 1);
      if (!node->OnCurve || a->OnCurve || b->OnCurve) continue;
      const int32_t smoothness = SmoothnessClass(a->Coordinate, node->Coordinate, b->Coordinate);
      if (smoothness == 0) continue;
      auto c = g.Make();
      c->InitFlags();
      const int32_t moved = original->RealIndex(i - 1), other = original->RealIndex(i + 1);
      (*c)[moved]->Flags.Include(TTrueTypePointFlag::ttpfSelected);
      const TPointActions keep{TPointAction::paKeepG1, TPointAction::paKeepC1};
      c->TransformSelectedPointsPrepare(keep);
      c->TransformSelectedPointsPerform(7, -5, keep);
      const std::string what = g.What + " node " + std::to_string(i);
      const TCoordinatePoint N = (*c)[i]->Coordinate, A = (*c)[moved]->Coordinate, B = (*c)[other]->Coordinate;
      EXPECT_TRUE(A.IsEqual(CoordinatePoint(a->Coordinate.X + 7, a->Coordinate.Y - 5))) << what;
      if (smoothness == 2) {
        EXPECT_TRUE(B.IsEqual(ReflectPoint(N, A))) << what;
      } else {
        EXPECT_NEAR(PointDistance(N, B), PointDistance(node->Coordinate, b->Coordinate), 1e-6) << what;
      }
      const double cross = (N.X - A.X) * (B.Y - N.Y) - (N.Y - A.Y) * (B.X - N.X);
      EXPECT_NEAR(cross / (PointDistance(A, N) * PointDistance(N, B)), 0, 1e-9) << what;
      EXPECT_GT((N.X - A.X) * (B.X - N.X) + (N.Y - A.Y) * (B.Y - N.Y), 0) << what;  // on the far side
      for (int32_t k = 0; k < n; ++k) {
        if (k == moved || k == other) continue;
        EXPECT_TRUE((*c)[k]->Coordinate.IsEqual((*original)[k]->Coordinate)) << what << " point " << k;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace vc
