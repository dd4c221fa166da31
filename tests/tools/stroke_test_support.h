#pragma once
// Shapes and measures shared by the stroke expansion tests: merge contours
// from point lists, the exact signed area of a contour (Green's theorem,
// exact for the polynomial integrands of lines, quadratics and cubics) and
// the box of its flattened outline.

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/contour.h"
#include "tools/merge/qm_merge_model.h"
#include "tools/stroke_expand_elber_cohen.h"
#include "tools/stroke_expander.h"

namespace vc::stroketest {

using merge::TCurveSegment;
using merge::TMergePoint;
using P = TMergePoint;

// A contour of lines through aPoints.
inline std::unique_ptr<merge::TContour> Polyline(const std::vector<P>& aPoints, bool aClosed, int32_t aId = 0) {
  std::vector<TCurveSegment> segs;
  for (size_t i = 0; i + 1 < aPoints.size(); ++i) segs.push_back(TCurveSegment::Line(aPoints[i], aPoints[i + 1]));
  if (aClosed) segs.push_back(TCurveSegment::Line(aPoints.back(), aPoints.front()));
  return std::make_unique<merge::TContour>(aId, std::move(segs), aClosed);
}

inline std::unique_ptr<merge::TContour> OneSegment(const TCurveSegment& aSegment) {
  return std::make_unique<merge::TContour>(0, std::vector<TCurveSegment>{aSegment}, false);
}

// Positive counter-clockwise (y up).
inline double SignedArea(const std::vector<TCurveSegment>& aSegments) {
  const double nodes[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
  const double weights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
  double total = 0;
  for (const TCurveSegment& s : aSegments)
    for (int k = 0; k < 3; ++k) {
      const P p = s.Eval(nodes[k]);
      const P d = SegmentDerivative(s, nodes[k]);
      total += weights[k] * (p.X * d.Y - p.Y * d.X) / 2;
    }
  return total;
}
inline double SignedArea(const merge::TContour& aContour) { return SignedArea(aContour.Segments()); }

// The outline contour read back into the curve model, measured the same way.
inline double SignedArea(const TContour& aContour) {
  const auto m = GlyphContourToMergeContour(aContour);
  return m ? SignedArea(*m) : 0;
}

// The winding number of aPoint against the flattened contours.
inline int Winding(const std::vector<const merge::TContour*>& aContours, const P& aPoint) {
  int winding = 0;
  for (const merge::TContour* c : aContours) {
    const std::vector<P> poly = c->FlattenToPoints(0.05);
    for (size_t i = 0; i < poly.size(); ++i) {
      const P& a = poly[i];
      const P& b = poly[(i + 1) % poly.size()];
      const double side = (b.X - a.X) * (aPoint.Y - a.Y) - (aPoint.X - a.X) * (b.Y - a.Y);
      if (a.Y <= aPoint.Y && b.Y > aPoint.Y && side > 0) ++winding;
      if (a.Y > aPoint.Y && b.Y <= aPoint.Y && side < 0) --winding;
    }
  }
  return winding;
}

inline merge::TMergeRect FlatBox(const merge::TContour& aContour) {
  merge::TMergeRect box;
  for (const P& p : aContour.FlattenToPoints(0.01)) box.Include(p);
  return box;
}

// Every segment is attached to the one before it, the last to the first.
inline bool IsChained(const std::vector<TCurveSegment>& aSegments, bool aClosed, double aTolerance = 1e-9) {
  for (size_t i = 0; i + 1 < aSegments.size(); ++i)
    if (merge::MergeDistance(aSegments[i].EndPoint(), aSegments[i + 1].StartPoint()) > aTolerance) return false;
  return !aClosed || aSegments.empty() ||
         merge::MergeDistance(aSegments.back().EndPoint(), aSegments.front().StartPoint()) <= aTolerance;
}

inline TStrokeAttrs Pen(double aWidth, TCapKind aCap = TCapKind::ckButt, double aHeight = 0) {
  TStrokeAttrs a = TStrokeAttrs::Default();
  a.Width = aWidth;
  a.Height = aHeight > 0 ? aHeight : aWidth;
  a.CapStart = a.CapEnd = aCap;
  return a;
}

}  // namespace vc::stroketest
