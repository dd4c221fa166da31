/*
 * Paints the panel from the outside in: outer bevel, border, inner bevel, then fill and caption.
 * One rectangle runs through the frame steps, and each shrinks it by what it drew, so the next
 * starts inside.
 */
#include "app/qmc_panel.h"

#include <QPaintEvent>
#include <QPainter>

namespace vc {

TQmcPanel::TQmcPanel(QWidget* aParent) : QWidget(aParent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
}

QColor TQmcPanel::PanelColor() const { return Color.isValid() ? Color : palette().color(QPalette::Window); }

namespace {

// A bevel of aWidth pixels inside aRect, which shrinks by it.
void DrawBevel(QPainter& aPainter, QRect& aRect, TPanelBevel aBevel, int aWidth, const QPalette& aPalette) {
  if (aBevel == TPanelBevel::bvNone) return;
  QColor topLeft = aPalette.color(QPalette::Light);
  QColor bottomRight = aPalette.color(QPalette::Dark);
  if (aBevel == TPanelBevel::bvLowered) std::swap(topLeft, bottomRight);
  // Ends early when the rectangle is used up. A width of 2 turns 100 x 40 pixels into 96 x 36.
  for (int i = 0; i < aWidth && aRect.width() > 0 && aRect.height() > 0; ++i) {
    aPainter.fillRect(QRect(aRect.left(), aRect.top(), aRect.width(), 1), topLeft);
    aPainter.fillRect(QRect(aRect.left(), aRect.top(), 1, aRect.height()), topLeft);
    // Drawn last, so the top-right and bottom-left corner pixels take this colour.
    aPainter.fillRect(QRect(aRect.left(), aRect.bottom(), aRect.width(), 1), bottomRight);
    aPainter.fillRect(QRect(aRect.right(), aRect.top(), 1, aRect.height()), bottomRight);
    aRect.adjust(1, 1, -1, -1);
  }
}

}  // namespace

void TQmcPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = rect();
  DrawBevel(painter, r, BevelOuter, BevelWidth, palette());
  const QColor color = PanelColor();
  for (int i = 0; i < BorderWidth && r.width() > 0 && r.height() > 0; ++i) {
    painter.setPen(color);
    // A one-pixel pen outlines one pixel more than the rectangle's width and height, hence the -1.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  DrawBevel(painter, r, BevelInner, BevelWidth, palette());
  if (!fPaintThePanel) return;
  painter.fillRect(r, color);
  if (Caption.isEmpty()) return;
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const int lineHeight = painter.fontMetrics().height();
  // One text line, centred vertically: in 40 pixels a line of 16 begins 12 down. Only the
  // horizontal part of Alignment counts.
  const QRect line(r.left(), r.top() + (r.height() - lineHeight) / 2, r.width(), lineHeight);
  const Qt::Alignment horizontal = Alignment & Qt::AlignHorizontal_Mask;
  painter.drawText(line, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextExpandTabs), Caption);
}

}  // namespace vc
