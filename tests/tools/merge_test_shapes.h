#pragma once
// Small merge-model shapes for the merge tests.

#include <memory>

#include "tools/merge/qm_merge_model.h"

namespace vc::merge {

// A circle of four cubics (start at angle 0, counter-clockwise in y-up).
inline std::unique_ptr<TContour> CubicCircle(int32_t aId, double aCx, double aCy, double aR) {
  const double k = 0.5522847498 * aR;
  const TMergePoint c{aCx, aCy};
  auto p = [&c](double x, double y) { return c + TMergePoint{x, y}; };
  std::vector<TCurveSegment> s{
      TCurveSegment::Cubic(p(aR, 0), p(aR, k), p(k, aR), p(0, aR)),
      TCurveSegment::Cubic(p(0, aR), p(-k, aR), p(-aR, k), p(-aR, 0)),
      TCurveSegment::Cubic(p(-aR, 0), p(-aR, -k), p(-k, -aR), p(0, -aR)),
      TCurveSegment::Cubic(p(0, -aR), p(k, -aR), p(aR, -k), p(aR, 0)),
  };
  return std::make_unique<TContour>(aId, std::move(s), true);
}

// An axis-aligned square of lines from (aX, aY), counter-clockwise in y-up.
inline std::unique_ptr<TContour> Square(int32_t aId, double aX, double aY, double aSize) {
  return std::make_unique<TLineContour>(
      aId, std::vector<TMergePoint>{{aX, aY}, {aX + aSize, aY}, {aX + aSize, aY + aSize}, {aX, aY + aSize}}, true);
}

}  // namespace vc::merge
