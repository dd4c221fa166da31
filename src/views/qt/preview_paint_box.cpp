/*
 * Paints a stored image and hands mouse, wheel and resize events to owner callbacks, each of which
 * may be left unset.
 */
#include "views/qt/preview_paint_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace vc {

TPreviewPaintBox::TPreviewPaintBox(QWidget* aParent) : QWidget(aParent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(20, 20);
}

void TPreviewPaintBox::SetImage(QImage aImage) {
  fImage = std::move(aImage);
  update();
}

void TPreviewPaintBox::paintEvent(QPaintEvent*) {
  // This runs before fImage is tested, so an image the callback passes to SetImage is drawn in
  // this same pass.
  if (OnPaint) OnPaint();
  QPainter painter(this);
  if (fImage.isNull())
    painter.fillRect(rect(), palette().color(QPalette::Window));
  else
    painter.drawImage(0, 0, fImage);
}

void TPreviewPaintBox::mousePressEvent(QMouseEvent* aEvent) {
  if (OnMouseDown) OnMouseDown(*aEvent);
  QWidget::mousePressEvent(aEvent);
}

void TPreviewPaintBox::mouseMoveEvent(QMouseEvent* aEvent) {
  if (OnMouseMove) OnMouseMove(*aEvent);
  QWidget::mouseMoveEvent(aEvent);
}

void TPreviewPaintBox::wheelEvent(QWheelEvent* aEvent) {
  // With no handler, or one that returns false, the event is ignored and Qt offers it to the
  // parent widget.
  if (OnWheel && OnWheel(*aEvent)) {
    aEvent->accept();
    return;
  }
  aEvent->ignore();
}

void TPreviewPaintBox::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  if (OnResize) OnResize();
}

}  // namespace vc
