#pragma once
// Small contours for the boolean-operation list tests.

#include <memory>
#include <vector>

#include "geometry/contour.h"

namespace vc::msitest {

struct P {
  double x, y;
  bool on = true;
};

inline std::unique_ptr<TContour> MakeContour(TBezierCurve aKind, const std::vector<P>& aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const P& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

// A clockwise square (y up) with its lower left corner at (x, y).
inline std::unique_ptr<TContour> Square(double x, double y, double size) {
  return MakeContour(TBezierCurve::bcQuadraticTTF, {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
}

}  // namespace vc::msitest
