// The painter's stroke styles and drawing primitives.

#include <QPainterPath>
#include <QTransform>

#include <cmath>

#include "editor/qt/glyphedit_painter.h"
#include "runtime/qt/dm_unit.h"

namespace vc {

void TGlyphEditPainterBase::SetStrokeColor(TAlphaColor aColor) { fStroke.setColor(ToQColor(aColor)); }

void TGlyphEditPainterBase::SetStrokeThickness(float aThickness) { fStroke.setWidthF(aThickness); }

// Builds a new pen, so width, dashes and colour set earlier are lost. SetStrokeColor and
// SetStrokeThickness therefore take effect only when called after this one. The point styles
// change just the width and stay solid.
void TGlyphEditPainterBase::SetStrokeStyle(TGuideLineStyle aStyle, TAlphaColor aColor) {
  fStroke = QPen(ToQColor(aColor));
  fStroke.setWidthF(1);
  fStroke.setCapStyle(Qt::FlatCap);
  fStroke.setJoinStyle(Qt::MiterJoin);
  fStroke.setDashOffset(0);
  // Qt's dash lengths are in pen widths; every dashed style is 1 wide.
  auto dashes = [&](double aOn, double aOff) { fStroke.setDashPattern({aOn, aOff}); };
  switch (aStyle) {
    case TGuideLineStyle::glsLine: break;
    case TGuideLineStyle::glsDots: dashes(DPIValue2, DPIValue4); break;
    case TGuideLineStyle::glsSelect: dashes(DPIValue2, DPIValue2); break;
    case TGuideLineStyle::glsDash: dashes(DPIValue4, DPIValue4); break;
    case TGuideLineStyle::glsWorkPoint:
    case TGuideLineStyle::glsCompPoint: fStroke.setWidthF(DPIValueS1); break;
    case TGuideLineStyle::glsCompSelectedPoint: fStroke.setWidthF(DPIValue2); break;
  }
}

void TGlyphEditPainterBase::DrawLine(QPointF aP1, QPointF aP2, double aOpacity) {
  QPainter& p = P();
  // Both ends are shifted for the same pen width, so the line keeps its length and slope. The
  // stroke settings live in fStroke and reach the QPainter only between save and restore.
  const float w = static_cast<float>(fStroke.widthF());
  p.save();
  p.setOpacity(aOpacity);
  p.setPen(fStroke);
  p.drawLine(OffsetPointByHalfPen(aP1, w), OffsetPointByHalfPen(aP2, w));
  p.restore();
}

void TGlyphEditPainterBase::DrawRect(QRectF aRect) {
  QPainter& p = P();
  p.save();
  p.setOpacity(1.0);
  p.setPen(fStroke);
  p.setBrush(Qt::NoBrush);
  p.drawRect(OffsetRectByHalfPen(aRect, static_cast<float>(fStroke.widthF())));
  p.restore();
}

void TGlyphEditPainterBase::DrawIndicator(int32_t aIndex, QPointF aCenter, double aOpacity) {
  if (!dm) return;
  // Turns pixels per inch into a percentage of 96: 96 gives 100 and 144 gives 150.
  const TImageList& list = dm->GetScaledIndicators(fCurrentPPI * 100 / 96);
  const QPixmap pixmap = list.Pixmap(aIndex);
  if (pixmap.isNull()) return;
  // Half the side of the target square. The pixmap is stretched to that square whatever its own
  // size, hence the smooth transform hint.
  const double h = fIndicatorSizeDiv2;
  QPainter& p = P();
  p.save();
  p.setOpacity(aOpacity);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(QRectF(aCenter.x() - h, aCenter.y() - h, 2 * h, 2 * h), pixmap, QRectF(pixmap.rect()));
  p.restore();
}

namespace {
bool InRect(const TRect& r, QPointF aPoint) {
  // Left and top edges count as inside, right and bottom do not: with Left 0 and Right 100, x = 0
  // passes and x = 100 fails. Callers test the centre of an indicator, so one centred just outside
  // is dropped whole.
  return aPoint.x() >= r.Left && aPoint.x() < r.Right && aPoint.y() >= r.Top && aPoint.y() < r.Bottom;
}
}  // namespace

void TGlyphEditPainterBase::DrawAnchorIndicator(QPointF aPoint, bool aSelected) {
  if (InRect(fRect, aPoint))
    DrawIndicator(aSelected ? indicators::kAnchorSelected : indicators::kAnchor, aPoint, 1.0);
}

void TGlyphEditPainterBase::DrawIssueIndicator(QPointF aPoint) {
  if (InRect(fRect, aPoint)) DrawIndicator(indicators::kPointIssue, aPoint, 1.0);
}

void TGlyphEditPainterBase::DrawPointIndicator(QPointF aPoint, bool aOnCurve, bool aSelected, bool aSmooth,
                                               bool aFaded) {
  if (!InRect(fRect, aPoint)) return;
  int32_t index;
  // Smooth is tested first, so aOnCurve makes no difference for a smooth point.
  if (aSmooth)
    index = aSelected ? indicators::kPointSmoothSelected : indicators::kPointSmooth;
  else if (aOnCurve)
    index = aSelected ? indicators::kPointOnCurveSelected : indicators::kPointOnCurve;
  else
    index = aSelected ? indicators::kPointOffCurveSelected : indicators::kPointOffCurve;
  DrawIndicator(index, aPoint, aFaded ? 0.7 : 1.0);
}

void TGlyphEditPainterBase::DrawConnection(QPointF aP1, QPointF aP2, bool aSelected, bool aMismatch) {
  // The style has to come first because it replaces the pen, and with it the red set for a
  // mismatch.
  SetStrokeStyle(aSelected ? TGuideLineStyle::glsCompSelectedPoint : TGuideLineStyle::glsCompPoint);
  if (aMismatch) SetStrokeColor(0xFFFF0000);
  DrawLine(aP1, aP2, 1.0);
  // The end circles are red in both cases, while the line is red only on a mismatch. The circles
  // keep the line's width, and fStroke stays red after the call.
  SetStrokeColor(0xFFFF0000);
  QPainter& p = P();
  p.save();
  p.setOpacity(0.6);
  p.setPen(fStroke);
  p.setBrush(Qt::NoBrush);
  const double r = fWorkingPointHalfSize;
  p.drawEllipse(aP1, r, r);
  p.drawEllipse(aP2, r, r);
  p.restore();
}

void TGlyphEditPainterBase::DrawMismatchPoint(QPointF aPoint) {
  SetStrokeStyle(TGuideLineStyle::glsCompPoint);
  const double r = fWorkingPointHalfSize;
  const QRectF disc =
      OffsetRectByHalfPen(QRectF(aPoint.x() - r, aPoint.y() - r, 2 * r, 2 * r), static_cast<float>(fStroke.widthF()));
  QPainter& p = P();
  p.save();
  // Fill and outline are drawn separately because their opacities differ, 0.8 and 1.0. Both use
  // the same shifted rectangle, so the outline sits exactly on the edge of the fill.
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(0xFFFF0000));
  p.setOpacity(0.8);
  p.drawEllipse(disc);
  p.setOpacity(1.0);
  p.setPen(fStroke);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(disc);
  p.restore();
}

void TGlyphEditPainterBase::DrawComponentBox(QRectF aRect) {
  SetStrokeStyle(TGuideLineStyle::glsLine, 0xFFFF0000);
  // Must follow SetStrokeStyle, which puts the width back to 1. The rectangle is drawn here and
  // not through DrawRect, since that forces full opacity.
  SetStrokeThickness(static_cast<float>(DPIValue2));
  QPainter& p = P();
  p.save();
  p.setOpacity(0.6);
  p.setPen(fStroke);
  p.setBrush(Qt::NoBrush);
  p.drawRect(OffsetRectByHalfPen(aRect, static_cast<float>(fStroke.widthF())));
  p.restore();
}

void TGlyphEditPainterBase::DrawTextInBox(const std::string& aText, QRectF aRect, float aSize, int aFlags,
                                          double aOpacity, bool aRTL) {
  QPainter& p = P();
  // QFont takes whole pixel sizes above zero, so 12.4 becomes 12 and 0.3 is raised to 1. The
  // changed size stays in fCanvasFont for later calls.
  if (std::abs(fCanvasFont.pixelSize() - aSize) > 0.01f) fCanvasFont.setPixelSize(std::max(1, int(std::lround(aSize))));
  p.save();
  p.setFont(fCanvasFont);
  p.setOpacity(aOpacity);
  p.setPen(ToQColor(fFillColor));
  p.setLayoutDirection(aRTL ? Qt::RightToLeft : Qt::LeftToRight);
  p.drawText(aRect, aFlags, QString::fromStdString(aText));
  p.restore();
}

// Uses the stroke as the caller left it, for the line and for the colour of the half disc. aAngle,
// in degrees, slants only a vertical line.
void TGlyphEditPainterBase::DrawMetricLine(bool aHorizontal, int32_t aKind, QPointF aP, double aAngle, bool aLocked,
                                           bool aLinked) {
  QPointF a, b, marker;
  if (aHorizontal) {
    a = QPointF(fRulerSize, aP.y());
    b = QPointF(fRect.Right, aP.y());
    marker = QPointF(fRulerSize + DPIValue10, aP.y());
  } else {
    a = QPointF(aP.x(), fRulerSize);
    b = QPointF(aP.x(), fRect.Bottom);
    marker = QPointF(aP.x(), fRulerSize + DPIValue10);
    if (std::abs(aAngle) > 0.0001) {
      const double t = std::tan(aAngle * M_PI / 180.0);
      // Moves a point sideways in proportion to its height above or below aP, which itself stays
      // put. At 10 degrees t is about 0.176, so with aP.y at 300 a point at y = 100 moves about 35
      // to the left.
      auto shear = [&](QPointF q) { return QPointF(q.x() + t * (q.y() - aP.y()), q.y()); };
      a = shear(a);
      b = shear(b);
      marker = shear(marker);
    }
  }
  DrawLine(a, b, 1.0);
  // Linked wins over locked, so at most one marker is shown.
  if (aLinked)
    DrawIndicator(indicators::kMetricsLinked, QPointF(std::round(marker.x()), std::round(marker.y())), 1.0);
  else if (aLocked)
    DrawIndicator(indicators::kMetricsLock, QPointF(std::round(marker.x()), std::round(marker.y())), 1.0);
  // Kinds 1 to 4 add a half disc at the ruler end of the line, on its left, right, upper or lower
  // side in that order; other kinds add none. For kind 1 at angle 0 the arc starts at 90, the
  // bottom, and runs clockwise over the left to the top. Subtracting aAngle keeps the flat side
  // along a slanted line: at 10 degrees the arc starts at 80, which is the line's own direction.
  if (aKind >= 1 && aKind <= 4) {
    double start = 0;
    switch (aKind) {
      case 1: start = 90 - aAngle; break;
      case 2: start = 270 - aAngle; break;
      case 3: start = 180; break;
      default: start = 0; break;
    }
    QPainter& p = P();
    p.save();
    const double r = DPIValue6;
    QPainterPath half;
    half.moveTo(a);
    // Angles run clockwise on the canvas (y down); Qt's run counter-clockwise.
    half.arcTo(QRectF(a.x() - r, a.y() - r, 2 * r, 2 * r), -start, -180);
    // The path began at the centre, so closing it runs back along the diameter and leaves a half
    // disc.
    half.closeSubpath();
    p.setOpacity(0.5);
    p.fillPath(half, fStroke.color());
    p.restore();
  }
}

}  // namespace vc
