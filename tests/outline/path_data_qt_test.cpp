// The QPainterPath sink: elements emit closed contours as filled subpaths
// and open contours as open ones.

#include <gtest/gtest.h>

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
  EXPECT_NEAR(filled.boundingRect().bottom(), 125, 1e-9);

  ASSERT_EQ(open.Path().elementCount(), 4);  // move and one cubic (three elements)
  EXPECT_EQ(open.Path().elementAt(0).type, QPainterPath::MoveToElement);
  EXPECT_EQ(open.Path().elementAt(1).type, QPainterPath::CurveToElement);
  EXPECT_EQ(open.Path().currentPosition(), QPointF(250, 0));
}

}  // namespace
}  // namespace vc
