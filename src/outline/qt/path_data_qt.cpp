#include "outline/qt/path_data_qt.h"

namespace vc {

namespace {
QPointF ToQt(const TPointF& aPoint) { return QPointF(aPoint.X, aPoint.Y); }
}  // namespace

void TQPainterPathData::MoveTo(const TPointF& aPoint) { fPath.moveTo(ToQt(aPoint)); }
void TQPainterPathData::LineTo(const TPointF& aPoint) { fPath.lineTo(ToQt(aPoint)); }
void TQPainterPathData::QuadCurveTo(const TPointF& aControl, const TPointF& aPoint) {
  fPath.quadTo(ToQt(aControl), ToQt(aPoint));
}
void TQPainterPathData::CurveTo(const TPointF& aControl1, const TPointF& aControl2, const TPointF& aPoint) {
  fPath.cubicTo(ToQt(aControl1), ToQt(aControl2), ToQt(aPoint));
}
void TQPainterPathData::ClosePath() { fPath.closeSubpath(); }

}  // namespace vc
