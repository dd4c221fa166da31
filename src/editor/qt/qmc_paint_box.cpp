/*
 * Passes Qt's paint, mouse and key events to callbacks that the owner sets, so a window can draw
 * and react without a subclass. In the paint box, paintEvent opens a painter and lends it out
 * through fPainter while OnPaint runs; a handler that is not set is skipped, and keys without one
 * go on to QWidget. The grid shares its flicker-free state with its delegate, and doFocusCell is
 * also the last step of SetItemCount.
 */
#include "editor/qt/qmc_paint_box.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace vc {

TQmcPaintBox::TQmcPaintBox(QWidget* aParent) : QWidget(aParent), fColor(palette().color(QPalette::Base)) {
  setFocusPolicy(Qt::StrongFocus);
  // Opaque: Qt erases nothing before a paint, so a repaint never flashes the
  // background colour.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
}

void TQmcPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setBrush(fColor);
  fPainter = &painter;
  // Declared after painter and so destroyed before it: fPainter is null again before the painter
  // ends, also when OnPaint throws, and Painter() cannot hand out a dead object.
  struct TReset {
    QPainter*& p;
    ~TReset() { p = nullptr; }
  } reset{fPainter};
  if (OnPaint) OnPaint(this);
}

void TQmcPaintBox::mousePressEvent(QMouseEvent* aEvent) {
  if (!hasFocus() && focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::MouseFocusReason);
  if (OnMouseDown) OnMouseDown(aEvent);
}

void TQmcPaintBox::mouseMoveEvent(QMouseEvent* aEvent) {
  if (OnMouseMove) OnMouseMove(aEvent);
}

void TQmcPaintBox::mouseReleaseEvent(QMouseEvent* aEvent) {
  if (OnMouseUp) OnMouseUp(aEvent);
}

void TQmcPaintBox::mouseDoubleClickEvent(QMouseEvent* aEvent) {
  if (OnDblClick) OnDblClick(aEvent);
}

void TQmcPaintBox::keyPressEvent(QKeyEvent* aEvent) {
  if (OnKeyDown) {
    OnKeyDown(aEvent);
    return;
  }
  QWidget::keyPressEvent(aEvent);
}

void TQmcPaintBox::keyReleaseEvent(QKeyEvent* aEvent) {
  if (OnKeyUp) {
    OnKeyUp(aEvent);
    return;
  }
  QWidget::keyReleaseEvent(aEvent);
}

// False tells Qt that no other widget was found, so the focus stays here.
bool TQmcPaintBox::focusNextPrevChild(bool) { return false; }

bool TQmcPaintBox::event(QEvent* aEvent) {
  // Tab and Backtab would be taken by the focus chain before keyPressEvent;
  // they are delivered as keys here.
  if (aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(aEvent);
}

// ---------------------------------------------------------------- grid

void TAdvancedGlyphDrawGridDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                           const QModelIndex& aIndex) const {
  if (DefaultDrawing) QStyledItemDelegate::paint(aPainter, aOption, aIndex);
}

TAdvancedGlyphDrawGrid::TAdvancedGlyphDrawGrid(QWidget* aParent)
    : QTableView(aParent), fDelegate(new TAdvancedGlyphDrawGridDelegate(this)) {
  setItemDelegate(fDelegate);
}

void TAdvancedGlyphDrawGrid::SetFlickerFree(bool aValue) {
  fFlickerFree = aValue;
  fDelegate->DefaultDrawing = !aValue;
  // With the attribute set, Qt no longer clears the viewport before a paint, so the hooks have to
  // cover what the grid leaves unpainted.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, aValue);
  viewport()->update();
}

void TAdvancedGlyphDrawGrid::doFocusCell(int aCol, int aRow) {
  if (!model()) return;
  const QModelIndex index = model()->index(aRow, aCol);
  if (!index.isValid()) return;
  // ClearAndSelect moves the anchor of a later shift-extension too.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TAdvancedGlyphDrawGrid::doInvalidateCell(int aCol, int aRow) {
  if (!model()) return;
  const QModelIndex index = model()->index(aRow, aCol);
  if (index.isValid()) viewport()->update(visualRect(index));
}

void TAdvancedGlyphDrawGrid::SetItemCount(int aCount) {
  if (!model() || aCount <= 0) return;
  const int columns = model()->columnCount();
  if (columns <= 0) return;
  const QModelIndex current = currentIndex();
  // Without a current cell, item 0 is assumed.
  const int row = current.isValid() ? current.row() : 0;
  const int col = current.isValid() ? current.column() : 0;
  // With 4 columns and the cell at row 2, column 1, the item is 9. A count of 12 changes nothing,
  // since 9 is below 11; a count of 6 moves to item 5, which is row 1, column 1.
  if (row * columns + col < aCount - 1) return;
  doFocusCell((aCount - 1) % columns, (aCount - 1) / columns);
}

void TAdvancedGlyphDrawGrid::paintEvent(QPaintEvent* aEvent) {
  if (OnBeforePaint) OnBeforePaint(this);
  QTableView::paintEvent(aEvent);
  if (OnAfterPaint) OnAfterPaint(this);
}

}  // namespace vc
