/*
 * Turns one stroked contour into filled outlines. Expand checks the input, fills in unset pen
 * values, reads the contour as line and curve segments, runs the stroke pipeline on them and
 * writes each resulting contour back as points. The two readers differ because quadratic contours
 * may leave on-curve points implied, while cubic ones need their off-curve points in pairs.
 * Results wait in a local list until their common direction is settled, and only then pass to the
 * caller's collection.
 */
#include "tools/stroke_expander.h"

#include <cmath>
#include <vector>

#include "tools/merge/qm_merge_vl_adapter.h"
#include "tools/stroke_expand_pipeline.h"

namespace vc {

using merge::TCurveSegment;
using merge::TMergePoint;
using merge::TSegmentKind;

namespace {

TMergePoint PointOf(const TTrueTypePoint& aPoint) { return {aPoint.Coordinate.X, aPoint.Coordinate.Y}; }

// Works in two passes: the first writes out the implied midpoints, the second walks from the first
// on-curve point and emits segments. A closed contour of four off-curve points becomes eight
// points and gives four quadratics, starting at index 1.
std::unique_ptr<merge::TContour> QuadraticToMerge(const TContour& aContour) {
  const int32_t n = aContour.Count();
  const bool closed = aContour.Closed();
  std::vector<TExpandedPoint> ex;
  ex.reserve(static_cast<size_t>(2 * n));
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePoint& p = *aContour[i];
    ex.push_back({PointOf(p), p.OnCurve});
    // An open contour has no edge from its last point back to its first, so no midpoint belongs
    // there.
    if (!closed && i == n - 1) break;
    const TTrueTypePoint& q = *aContour[(i + 1) % n];
    if (!p.OnCurve && !q.OnCurve) ex.push_back({(PointOf(p) + PointOf(q)) * 0.5, true});
  }
  const size_t m = ex.size();
  // A segment must begin on the curve. In an open contour, off-curve points before this start are
  // dropped.
  size_t start = m;
  for (size_t i = 0; i < m && start == m; ++i)
    if (ex[i].OnCurve) start = i;
  if (m < 2 || start == m) return nullptr;
  std::vector<TCurveSegment> segs;
  size_t p = start;
  // Each step moves one or two points on, so m steps always end the walk.
  for (size_t steps = 0; steps < m; ++steps) {
    if (!closed && p + 1 >= m) break;
    if (ex[(p + 1) % m].OnCurve) {
      segs.push_back(TCurveSegment::Line(ex[p].Coord, ex[(p + 1) % m].Coord));
      p = (p + 1) % m;
    } else {
      // An open contour that ends off the curve has no end point for this quadratic, so the tail
      // is left out.
      if (!closed && p + 2 >= m) break;
      // After the first pass no two neighbours are both off the curve, so the point two places on
      // is a valid end, and the walk lands on on-curve points only.
      segs.push_back(TCurveSegment::Quadratic(ex[p].Coord, ex[(p + 1) % m].Coord, ex[(p + 2) % m].Coord));
      p = (p + 2) % m;
    }
    if (closed ? p == start : p == m - 1) break;
  }
  if (segs.empty()) return nullptr;
  return std::make_unique<merge::TContour>(0, std::move(segs), closed);
}

// Reads lines and cubics from the first on-curve point. A contour without such a point is refused
// before any repair is tried.
std::unique_ptr<merge::TContour> CubicToMerge(const TContour& aContour) {
  bool anyOnCurve = false;
  for (int32_t i = 0; i < aContour.Count() && !anyOnCurve; ++i) anyOnCurve = aContour[i]->OnCurve;
  if (!anyOnCurve) return nullptr;
  const TContour* source = &aContour;
  std::unique_ptr<TContour> repaired;
  if (!merge::CubicRunsArePairs(aContour)) {
    // A run that is not a pair would send the walk round the contour for ever.
    repaired = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
    // The repair works on a copy because the caller's contour must stay as it is. Count and start
    // are taken from the repaired points below, so both are tested again there.
    repaired->Assign(aContour);
    repaired->ForceValidCurve();
    source = repaired.get();
  }
  const TContour& c = *source;
  const int32_t n = c.Count();
  const bool closed = c.Closed();
  if (n < 2) return nullptr;
  int32_t start = -1;
  for (int32_t i = 0; i < n && start < 0; ++i)
    if (c[i]->OnCurve) start = i;
  if (start < 0) return nullptr;
  // p is not reduced when it passes the end; the index is wrapped here instead. With six closed
  // points, on-curve at 0 and 3, p goes 0, 3, 6, and 6 % 6 equals the start, which ends the walk
  // after two cubics.
  const auto pt = [&c, n](int32_t i) { return PointOf(*c[i % n]); };
  std::vector<TCurveSegment> segs;
  int32_t p = start;
  for (int32_t steps = 0; steps < n; ++steps) {
    if (!c[p % n]->OnCurve) {
      ++p;
    } else {
      if (!closed && p + 1 >= n) break;
      if (c[(p + 1) % n]->OnCurve) {
        segs.push_back(TCurveSegment::Line(pt(p), pt(p + 1)));
        p += 1;
      } else {
        // An open contour needs both controls and an end point after p; an incomplete last cubic
        // is left out.
        if (!closed && p + 3 >= n) break;
        segs.push_back(TCurveSegment::Cubic(pt(p), pt(p + 1), pt(p + 2), pt(p + 3)));
        p += 3;
      }
    }
    if (closed ? p % n == start : p >= n - 1) break;
  }
  if (segs.empty()) return nullptr;
  return std::make_unique<merge::TContour>(0, std::move(segs), closed);
}

// Twice the signed area of the point polygon (positive counter-clockwise, y up).
double PolygonArea2(const TContour& aContour) {
  const int32_t n = aContour.Count();
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TCoordinatePoint& a = (*aContour[i]).Coordinate;
    const TCoordinatePoint& b = (*aContour[(i + 1) % n]).Coordinate;
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum;
}

}  // namespace

std::unique_ptr<merge::TContour> GlyphContourToMergeContour(const TContour& aContour) {
  if (aContour.Count() < 2) return nullptr;
  switch (aContour.BezierCurve()) {
    case TBezierCurve::bcQuadraticTTF:
      return QuadraticToMerge(aContour);
    case TBezierCurve::bcCubicCFF:
      return CubicToMerge(aContour);
    default:
      return nullptr;
  }
}

// Each segment writes its start and its controls but not its end, which is the next segment's
// start; in a closed contour the first point also ends the last segment.
std::unique_ptr<TContour> MergeContourToGlyphContour(const merge::TContour* aContour, TBezierCurve aBezierCurve) {
  if (aContour == nullptr || aContour->Segments().empty()) return nullptr;
  bool anyCubic = false, anyQuadratic = false;
  for (const TCurveSegment& s : aContour->Segments()) {
    anyCubic = anyCubic || s.Kind == TSegmentKind::skCubic;
    anyQuadratic = anyQuadratic || s.Kind == TSegmentKind::skQuadratic;
  }
  // One outline contour holds one curve kind, so a single cubic segment makes the whole contour
  // cubic, even when quadratic output is wanted. The conversion at the end then brings it to the
  // requested kind.
  const TBezierCurve kind = anyCubic       ? TBezierCurve::bcCubicCFF
                            : anyQuadratic ? TBezierCurve::bcQuadraticTTF
                                           : aBezierCurve;
  auto out = std::make_unique<TContour>(kind);
  const auto add = [&out](const TMergePoint& aPoint, bool aOnCurve) {
    out->AddNewPointDouble(aPoint.X, aPoint.Y, aOnCurve);
  };
  for (const TCurveSegment& s : aContour->Segments()) {
    add(s.P0, true);
    if (s.Kind == TSegmentKind::skQuadratic && kind == TBezierCurve::bcCubicCFF) {
      // Raising the degree keeps the curve exact: (0,0), (3,6), (6,0) gets the controls (2,4) and
      // (4,4).
      add((s.P0 + 2 * s.P1) * (1.0 / 3), false);
      add((s.P2 + 2 * s.P1) * (1.0 / 3), false);
    } else if (s.Kind == TSegmentKind::skQuadratic) {
      add(s.P1, false);
    } else if (s.Kind == TSegmentKind::skCubic) {
      add(s.P1, false);
      add(s.P2, false);
    }
  }
  out->SetClosed(aContour->Closed());
  if (aBezierCurve != kind) out->SetBezierCurve(aBezierCurve, 0.5);
  return out;
}

void TStrokeExpander::Expand(const TContour& aContour, const TStrokeAttrs& aAttrs, TBezierCurve aBezierCurve,
                             TOutlineContours& aResult) {
  if (aContour.Count() < 2 || !std::isfinite(aAttrs.Width) || aAttrs.Width < 0.1) return;
  // A point at no place gives no outline (kept overlaps would carry it into the result).
  for (int32_t i = 0; i < aContour.Count(); ++i)
    if (!std::isfinite(aContour[i]->Coordinate.X) || !std::isfinite(aContour[i]->Coordinate.Y)) return;
  TStrokeAttrs attrs = aAttrs;
  // NaN counts as unset, like 0: the pen must have a size.
  if (!(attrs.Height > 0) || !std::isfinite(attrs.Height)) attrs.Height = attrs.Width;
  // The negated test also turns NaN into 4. An infinite limit stays, unlike an infinite height.
  if (!(attrs.MiterLimit > 0)) attrs.MiterLimit = 4.0;
  const std::unique_ptr<merge::TContour> source = GlyphContourToMergeContour(aContour);
  if (!source) return;
  const std::unique_ptr<TStrokeDebugSnapshot> snapshot = RunStrokePipeline(*source, attrs);
  if (!snapshot || snapshot->Rebuilt == nullptr) return;
  // Holding the outlines here lets the direction be judged over all of them, and leaves aResult
  // untouched if the pipeline or a conversion raises.
  std::vector<std::unique_ptr<TContour>> expanded;
  for (const auto& c : *snapshot->Rebuilt) {
    std::unique_ptr<TContour> outline = MergeContourToGlyphContour(c.get(), aBezierCurve);
    if (outline && outline->Count() > 0) expanded.push_back(std::move(outline));
  }
  // The merge gives outer contours counter-clockwise and a conversion may turn
  // them: the largest contour decides whether all of them run the other way.
  double largest = 0;
  for (const auto& c : expanded) {
    const double a = PolygonArea2(*c);
    // Sizes are compared without sign, but the sign is kept because it tells the direction.
    if (std::fabs(a) > std::fabs(largest)) largest = a;
  }
  const bool wantCounterClockwise = aBezierCurve == TBezierCurve::bcCubicCFF;
  // All contours turn together, so holes stay opposite to their outer contours: areas of 10000 and
  // -4000 become -10000 and 4000 for TrueType. A largest area of 0 shows no direction, and nothing
  // is turned.
  if (largest != 0 && (largest > 0) != wantCounterClockwise)
    for (const auto& c : expanded) c->ChangeDirection();
  for (auto& c : expanded) aResult.Add(c.release());
}

}  // namespace vc
