/*
 * Rewrites outline point lists as closed segment loops for the merge and writes merged loops back
 * as point lists. On the way in each contour's own curve kind selects the quadratic or the cubic
 * reader; on the way back the caller's curve kind decides about mirroring and implied points. Both
 * directions share one set of keys, filled while reading and consulted while writing, so a run has
 * to pass the same set to both.
 */
#include "tools/merge/qm_merge_vl_adapter.h"

#include <cmath>
#include <vector>

#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc::merge {

// Doubling before rounding keeps the half units that midpoints have: (10.5, -3) gives "21:-6", and
// an X of 10.25 gives 20.
std::string ImpliedPointKey(double aX, double aY) {
  return std::to_string(static_cast<long long>(std::nearbyint(2 * aX))) + ":" +
         std::to_string(static_cast<long long>(std::nearbyint(2 * aY)));
}

std::unique_ptr<TContour> QuadraticContourToMerge(const vc::TContour& aContour, int32_t aId,
                                                  TImpliedPointSet* aImpliedPoints) {
  const int32_t n = aContour.Count();
  if (n < 2) return nullptr;
  std::vector<TExpandedPoint> ex;
  ex.reserve(static_cast<size_t>(2 * n));
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePoint& p = *aContour[i];
    const TTrueTypePoint& q = *aContour[(i + 1) % n];
    ex.push_back({{p.Coordinate.X, -p.Coordinate.Y}, p.OnCurve, false});
    if (!p.OnCurve && !q.OnCurve) {
      const double mx = (p.Coordinate.X + q.Coordinate.X) / 2, my = (p.Coordinate.Y + q.Coordinate.Y) / 2;
      ex.push_back({{mx, -my}, true, true});
      // The key is taken before the mirroring, to match the lookup in MergeContourToOutline, which
      // runs on coordinates already mirrored back.
      if (aImpliedPoints != nullptr) aImpliedPoints->insert(ImpliedPointKey(mx, my));
    }
  }
  const size_t m = ex.size();
  size_t start = m;
  // A contour with off-curve points only still finds a start, because the midpoints added above
  // are on-curve.
  for (size_t i = 0; i < m; ++i)
    if (ex[i].OnCurve) {
      start = i;
      break;
    }
  if (start == m) return nullptr;
  std::vector<TCurveSegment> segs;
  size_t cur = start;
  // Every step moves one or two entries on, so m steps come back to the start.
  for (size_t steps = 0; steps < m; ++steps) {
    const size_t next = (cur + 1) % m;
    if (ex[next].OnCurve) {
      segs.push_back(TCurveSegment::Line(ex[cur].Coord, ex[next].Coord));
      cur = next;
    } else {
      const size_t after = (cur + 2) % m;
      // The expansion leaves no two off-curve entries side by side, so the entry after a control
      // point is on-curve. Points A on, B off, C off, D on expand to A B M C D and give the
      // quadratics A-B-M and M-C-D and the line D-A.
      segs.push_back(TCurveSegment::Quadratic(ex[cur].Coord, ex[next].Coord, ex[after].Coord));
      cur = after;
    }
    // Quadratics use up two entries a step, so without this stop the walk would begin a second
    // round and repeat segments.
    if (cur == start) break;
  }
  if (segs.empty()) return nullptr;
  return std::make_unique<TContour>(aId, std::move(segs), true);
}

bool CubicRunsArePairs(const vc::TContour& aContour) {
  const int32_t n = aContour.Count();
  int32_t first = -1;
  for (int32_t i = 0; i < n; ++i)
    if (aContour[i]->OnCurve) {
      first = i;
      break;
    }
  if (first < 0) return false;
  int32_t run = 0;
  // k runs up to n, which is the first on-curve point again, so a run crossing the end of the
  // array is checked as well.
  for (int32_t k = 1; k <= n; ++k) {
    if (aContour[(first + k) % n]->OnCurve) {
      if (run != 0 && run != 2) return false;
      run = 0;
    } else {
      ++run;
    }
  }
  return true;
}

std::unique_ptr<TContour> CubicContourToMerge(const vc::TContour& aContour, int32_t aId) {
  if (aContour.Count() < 2) return nullptr;
  const vc::TContour* source = &aContour;
  std::unique_ptr<vc::TContour> repaired;
  if (!CubicRunsArePairs(aContour)) {
    repaired = std::make_unique<vc::TContour>(TBezierCurve::bcCubicCFF);
    repaired->Assign(aContour);
    repaired->ForceValidCurve();
    source = repaired.get();
  }
  const vc::TContour& c = *source;
  const int32_t n = c.Count();
  auto pt = [&c, n](int32_t i) {
    const TCoordinatePoint& p = c[i % n]->Coordinate;
    return TMergePoint{p.X, p.Y};
  };
  std::vector<TCurveSegment> segs;
  int32_t i = 0;
  while (i < n) {
    // Off-curve points in front of the first on-curve one belong to the last cubic, which reaches
    // them through the modulo in pt. For off, off, on, on, index 2 gives a line to 3 and index 3
    // the cubic 3-0-1-2.
    if (!c[i]->OnCurve) {
      ++i;
    } else if (c[(i + 1) % n]->OnCurve) {
      segs.push_back(TCurveSegment::Line(pt(i), pt(i + 1)));
      i += 1;
    } else {
      segs.push_back(TCurveSegment::Cubic(pt(i), pt(i + 1), pt(i + 2), pt(i + 3)));
      i += 3;
    }
  }
  if (segs.empty()) return nullptr;
  return std::make_unique<TContour>(aId, std::move(segs), true);
}

TContourList OutlineContoursToMerge(const TOutlineContours& aContours, int32_t aIdBase,
                                    TImpliedPointSet* aImpliedPoints, TBezierCurve aCurveKind) {
  (void)aCurveKind;  // each contour is read by its own kind
  TContourList result;
  for (int32_t k = 0; k < aContours.Count(); ++k) {
    const vc::TContour& c = *aContours[k];
    std::unique_ptr<TContour> m = c.BezierCurve() == TBezierCurve::bcQuadraticTTF
                                      ? QuadraticContourToMerge(c, aIdBase + k, aImpliedPoints)
                                      : CubicContourToMerge(c, aIdBase + k);
    if (m) result.push_back(std::move(m));
  }
  return result;
}

std::unique_ptr<vc::TContour> MergeContourToOutline(const TContour& aMergeContour, TBezierCurve aCurveKind,
                                                    const TImpliedPointSet* aImpliedPoints) {
  auto out = std::make_unique<vc::TContour>(aCurveKind);
  out->SetClosed(true);
  const bool mirror = aCurveKind == TBezierCurve::bcQuadraticTTF;
  auto add = [&out, mirror](const TMergePoint& p, bool aOn) { out->AddNewPointDouble(p.X, mirror ? -p.Y : p.Y, aOn); };
  // Just the start and control points are written; a segment's end is the start of the next one,
  // and the closed contour joins the last to the first.
  for (const TCurveSegment& s : aMergeContour.Segments()) {
    add(s.P0, true);
    if (s.Kind == TSegmentKind::skQuadratic) {
      add(s.P1, false);
    } else if (s.Kind == TSegmentKind::skCubic) {
      add(s.P1, false);
      add(s.P2, false);
    }
  }
  if (mirror && aImpliedPoints != nullptr && !aImpliedPoints->empty() && out->Count() > 2) {
    const int32_t n = out->Count();
    // Indices are collected first, so that each point is judged against the complete list.
    std::vector<int32_t> implied;
    for (int32_t i = 0; i < n; ++i) {
      const TTrueTypePoint& p = *(*out)[i];
      if (!p.OnCurve) continue;
      const TTrueTypePoint& a = *(*out)[(i + n - 1) % n];
      const TTrueTypePoint& b = *(*out)[(i + 1) % n];
      if (a.OnCurve || b.OnCurve) continue;
      if (aImpliedPoints->count(ImpliedPointKey(p.Coordinate.X, p.Coordinate.Y)) == 0) continue;
      const double mx = (a.Coordinate.X + b.Coordinate.X) / 2, my = (a.Coordinate.Y + b.Coordinate.Y) / 2;
      // A known key is not enough, since the merge may have cut the curves beside the point.
      // Between neighbours at x 0 and 11 the midpoint is 5.5, so a point at 5.5 can go, but one at
      // 7 has to stay to keep the shape.
      if (std::fabs(p.Coordinate.X - mx) <= 0.5 && std::fabs(p.Coordinate.Y - my) <= 0.5) implied.push_back(i);
    }
    // Deleting from the highest index down keeps the remaining indices valid.
    for (auto it = implied.rbegin(); it != implied.rend(); ++it) out->Delete(*it);
  }
  return out;
}

std::unique_ptr<TOutlineContours> MergeContoursToOutline(const TContourList& aMergeContours, TBezierCurve aCurveKind,
                                                         const TImpliedPointSet* aImpliedPoints) {
  auto result = std::make_unique<TOutlineContours>();
  for (const auto& m : aMergeContours) {
    std::unique_ptr<vc::TContour> c = MergeContourToOutline(*m, aCurveKind, aImpliedPoints);
    if (c->Count() > 0) result->Add(c.release());
  }
  return result;
}

void CollectClosedPathContours(const vc::TOutlineElements& aElements, const std::vector<bool>& aSelected,
                               bool aWantSelected, TOutlineContours& aTarget) {
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    const auto* path = dynamic_cast<const TOutlinePath*>(aElements[i]);
    if (path == nullptr || !path->Contour().Closed()) continue;
    const bool selected = static_cast<size_t>(i) < aSelected.size() && aSelected[static_cast<size_t>(i)];
    // What is added is the element's own contour, so aTarget must not own its entries and is
    // usable only while the elements live.
    if (selected == aWantSelected) aTarget.Add(&path->Contour());
  }
}

void FilterContoursByCurveKind(const TOutlineContours& aContours, TBezierCurve aCurveKind, TOutlineContours& aTarget) {
  for (int32_t i = 0; i < aContours.Count(); ++i)
    if (aContours[i]->BezierCurve() == aCurveKind) aTarget.Add(aContours[i]);
}

}  // namespace vc::merge
