#pragma once
// The exact area glyph contours fill, for comparing merge results with peers
// without a flattening error of our own.

#include <cmath>
#include <vector>

#include "geometry/contour.h"
#include "tools/merge/qm_merge_vl_adapter.h"

namespace vc::merge {

// |sum of signed areas| of the contours (outer and hole contours of opposite
// directions): Green's theorem on every segment by three-point Gauss-Legendre
// quadrature, exact for the polynomial integrands of quadratics and cubics.
inline double ExactOutlineArea(const std::vector<const vc::TContour*>& aContours) {
  double total = 0;
  for (const vc::TContour* c : aContours) {
    const bool quadratic = c->BezierCurve() == TBezierCurve::bcQuadraticTTF;
    const auto m = quadratic ? QuadraticContourToMerge(*c, 0, nullptr) : CubicContourToMerge(*c, 0);
    if (!m) continue;
    const double sign = quadratic ? -1 : 1;  // quadratic contours come mirrored in Y
    for (const TCurveSegment& s : m->Segments()) {
      const double nodes[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
      const double weights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
      for (int k = 0; k < 3; ++k) {
        const double t = nodes[k], h = 1e-7;
        const TMergePoint p = s.Eval(t);
        const TMergePoint d = (s.Eval(t + h) - s.Eval(t - h)) * (0.5 / h);
        total += sign * weights[k] * (p.X * d.Y - p.Y * d.X) / 2;
      }
    }
  }
  return std::fabs(total);
}

}  // namespace vc::merge
