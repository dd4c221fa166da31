#include "app/qmc_size_grip_panel.h"

#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>

namespace vc {

TSizeGripPanel::TSizeGripPanel(QWidget* aParent) : QWidget(aParent), fGrip(new QSizeGrip(this)) {
  fGrip->setObjectName(QStringLiteral("grip"));
  PlaceGrip();
}

void TSizeGripPanel::PlaceGrip() {
  // The grip is as wide as a vertical scroll bar and as high as a
  // horizontal one.
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  fGrip->setGeometry(width() - extent, height() - extent, extent, extent);
  fGrip->raise();
}

void TSizeGripPanel::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  PlaceGrip();
  update();
}

}  // namespace vc
