// The main window's first-start dock sizes.

#include <QDockWidget>
#include <QFontMetrics>
#include <QLayout>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/main_frm.h"

namespace vc {

void TMainFormVellumcraft::FitFirstStartDocks() {
  // A smaller window gives its room to the overview: the panels keep the
  // sizes of the design layout there.
  if (width() < 1600 || height() < 1000) return;
  if (QLayout* l = layout()) l->activate();
  const QFontMetrics metrics(font());
  // The right column: the widest panel's contents, and the tab bar of each
  // tabbed pair with its captions unclipped (a tab's caption plus its
  // frame).
  auto caption = [&metrics](const QDockWidget* aDock) {
    return metrics.horizontalAdvance(aDock->windowTitle()) + 2 * metrics.averageCharWidth() + 16;
  };
  int column = 0;
  for (QDockWidget* dock : {dpGlyphProperties, dpTransform, dpMasters, dpAnchors, dpVariations, dpValidation}) {
    QWidget* content = dock->widget();
    if (!content) continue;
    column = std::max({column, content->sizeHint().width(), content->minimumSizeHint().width(), caption(dock)});
  }
  for (const auto& [first, second] : {std::pair{dpGlyphProperties, dpAnchors}, std::pair{dpMasters, dpVariations}})
    column = std::max(column, caption(first) + caption(second));
  // The frame of the dock and its scroll margin.
  column += 2 * style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth) + metrics.averageCharWidth();
  // The overview keeps most of a smaller window.
  column = std::min(column, std::max(width() / 5, 200));
  resizeDocks({dpGlyphProperties}, {column}, Qt::Horizontal);
  // The transform panel shows all its rows.
  if (QWidget* transform = dpTransform->widget()) {
    const int title = metrics.height() + 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin) + 4;
    resizeDocks({dpTransform}, {transform->sizeHint().height() + title}, Qt::Vertical);
  }
  // The first tab of each tabbed pair is the one shown.
  for (QDockWidget* dock : {dpGlyphProperties, dpMasters, dpPreview}) dock->raise();

  // The preview: its controls and output line, then four rows of its
  // feature list (with the list's scroll bar) or one line at the sample
  // size, whichever is higher.
  if (QWidget* content = dpPreview->widget()) {
    int sample = 0;
    if (auto* size = content->findChild<QSpinBox*>(QStringLiteral("sePreviewSize")))
      sample = static_cast<int>(std::lround(size->value() * 1.3));
    int fixed = 0;
    for (const char* name : {"pnlPreviewTop", "edPreviewOutput"})
      if (QWidget* part = content->findChild<QWidget*>(QString::fromLatin1(name))) fixed += part->sizeHint().height();
    const int title = metrics.height() + 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin) + 4;
    const int rows = 4 * (metrics.lineSpacing() + 4) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    int height = title + fixed + std::max(rows, sample) + metrics.height();
    height = std::min(height, std::max(this->height() / 6, 120));
    resizeDocks({dpPreview}, {height}, Qt::Vertical);
  }
}

}  // namespace vc
