// The QPainterPath sink: elements emit closed contours as filled subpaths
// and open contours as open ones; curves arrive flattened into fine line
// segments.

#include <gtest/gtest.h>

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <string>

#include "outline/qt/path_data_qt.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;

TEST(PathDataQt, ElementsBuildPainterPaths) {
  TOutlineElements list(nullptr);
  // A quadratic ring: outer square with a curved top, inner square reversed.
  list.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF,
                           {{0, 0, true}, {0, 100, true}, {50, 150, false}, {100, 100, true}, {100, 0, true}}));
  list.AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{40, 40, true}, {60, 40, true}, {60, 60, true}, {40, 60, true}}));
  list.AddPath(MakeContour(TBezierCurve::bcCubicCFF,
                           {{200, 0, true}, {200, 50, false}, {250, 50, false}, {250, 0, true}}, false));
  TQPainterPathData closed, open;
  TCM identity;
  IdentityMatrix(identity);
  list.AddToPath(closed, open, TOutlineDrawOptions(), identity);

  QPainterPath& filled = closed.Path();
  filled.setFillRule(Qt::OddEvenFill);
  EXPECT_TRUE(filled.contains(QPointF(20, 20)));
  EXPECT_FALSE(filled.contains(QPointF(50, 50)));   // the hole
  EXPECT_TRUE(filled.contains(QPointF(50, 120)));   // under the curve
  EXPECT_FALSE(filled.contains(QPointF(50, 130)));  // above it (the curve peaks at 125)
  EXPECT_NEAR(filled.boundingRect().bottom(), 125, 0.02);

  // Curves arrive as fine line segments: the open cubic's peak (37.5 at
  // x = 225) is reached within the flatness, and its end is exact.
  const QPainterPath& stroked = open.Path();
  ASSERT_GT(stroked.elementCount(), 8);
  EXPECT_EQ(stroked.elementAt(0).type, QPainterPath::MoveToElement);
  for (int i = 1; i < stroked.elementCount(); ++i) EXPECT_EQ(stroked.elementAt(i).type, QPainterPath::LineToElement);
  EXPECT_EQ(stroked.currentPosition(), QPointF(250, 0));
  EXPECT_NEAR(stroked.boundingRect().bottom(), 37.5, 0.02);
}

TEST(PathDataQt, CurvesAreFlattenedWithinTheFlatness) {
  // A quadratic and a cubic of several sizes: every point of the curve lies
  // within 0.02 pixels of the polyline, with fewer segments for flatter
  // and smaller curves.
  struct TCase {
    double Size;
    bool Cubic;
  };
  int previous = 0;
  for (const TCase& c : {TCase{2, false}, TCase{40, false}, TCase{800, false}, TCase{2, true}, TCase{40, true},
                         TCase{800, true}}) {
    SCOPED_TRACE(std::to_string(c.Size) + (c.Cubic ? " cubic" : " quadratic"));
    TQPainterPathData data;
    const double s = c.Size;
    data.MoveTo({0, 0});
    auto at = [&](double t) {
      const double u = 1 - t;
      if (c.Cubic) return QPointF(3 * u * u * t * 0 + 3 * u * t * t * s + t * t * t * s, 3 * u * u * t * s + 3 * u * t * t * s);
      return QPointF(2 * u * t * (s / 2) + t * t * s, 2 * u * t * s);
    };
    if (c.Cubic) data.CurveTo({0, float(s)}, {float(s), float(s)}, {float(s), 0});
    else data.QuadCurveTo({float(s / 2), float(s)}, {float(s), 0});
    const QPolygonF line = data.Path().toFillPolygon();
    double worst = 0;
    for (int k = 0; k <= 1000; ++k) {
      const QPointF p = at(k / 1000.0);
      double best = 1e9;
      for (int i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], b = line[i + 1], ab = b - a;
        const double len = QPointF::dotProduct(ab, ab);
        const double t = len > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len, 0.0, 1.0) : 0;
        const QPointF q = a + t * ab - p;
        best = std::min(best, std::hypot(q.x(), q.y()));
      }
      worst = std::max(worst, best);
    }
    EXPECT_LE(worst, 0.021);
    const int segments = data.Path().elementCount() - 1;
    if (c.Size > 2) {
      EXPECT_GT(segments, previous);
    }
    previous = c.Size == 800 ? 0 : segments;
  }
}

}  // namespace
}  // namespace vc
