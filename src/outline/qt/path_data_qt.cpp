#include "outline/qt/path_data_qt.h"

#include <algorithm>
#include <cmath>

namespace vc {

namespace {

QPointF ToQt(const TPointF& aPoint) { return QPointF(aPoint.X, aPoint.Y); }

// Curves are emitted as line segments no farther than this from the curve
// (pixels): the painter's own flattening is coarse enough to take a
// visible share of the ink of small round shapes (dots at text sizes).
constexpr double kFlatness = 0.02;
constexpr int kMaxSegments = 256;

int Segments(double aDeviation) {
  if (!(aDeviation > kFlatness)) return 1;
  return std::min(kMaxSegments, static_cast<int>(std::ceil(std::sqrt(aDeviation / kFlatness))));
}

}  // namespace

void TQPainterPathData::MoveTo(const TPointF& aPoint) { fPath.moveTo(ToQt(aPoint)); }
void TQPainterPathData::LineTo(const TPointF& aPoint) { fPath.lineTo(ToQt(aPoint)); }

void TQPainterPathData::QuadCurveTo(const TPointF& aControl, const TPointF& aPoint) {
  const QPointF p0 = fPath.currentPosition(), p1 = ToQt(aControl), p2 = ToQt(aPoint);
  // n equal steps of the parameter stay within |p0 - 2 p1 + p2| / (4 n^2).
  const QPointF d = p0 - 2 * p1 + p2;
  const int n = Segments(std::hypot(d.x(), d.y()) / 4);
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    fPath.lineTo(u * u * p0 + 2 * u * t * p1 + t * t * p2);
  }
  fPath.lineTo(p2);
}

void TQPainterPathData::CurveTo(const TPointF& aControl1, const TPointF& aControl2, const TPointF& aPoint) {
  const QPointF p0 = fPath.currentPosition(), p1 = ToQt(aControl1), p2 = ToQt(aControl2), p3 = ToQt(aPoint);
  // n equal steps stay within 3/4 max(|p0 - 2 p1 + p2|, |p1 - 2 p2 + p3|) / n^2.
  const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
  const int n = Segments(0.75 * std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y())));
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    fPath.lineTo(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
  fPath.lineTo(p3);
}

void TQPainterPathData::ClosePath() { fPath.closeSubpath(); }

}  // namespace vc
