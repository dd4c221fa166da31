/*
 * Lays palette entries out as square cells that wrap at the viewport width, and keeps at most one
 * selected. Cell size, column count and scroll position determine the geometry; ItemRect and
 * ItemAt turn it into rectangles and back into indexes for painting, scrolling and clicks. Mouse
 * and keyboard both end in SelectItem, which reports through SelectionChanged. Between BeginUpdate
 * and EndUpdate the event is only marked pending, and the last EndUpdate raises it.
 */
#include "views/qt/color_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace vc {

namespace {

QColor OpaqueColor(TAlphaColor aColor) {
  return QColor((aColor >> 16) & 0xFF, (aColor >> 8) & 0xFF, aColor & 0xFF);
}

// The outline of the pixels aRect covers, one pixel wide.
void OutlineRect(QPainter& aPainter, const QRect& aRect, const QPen& aPen) {
  // Nested frames shrink by two pixels per step, so in a very small cell the inner ones have no
  // area left and are skipped.
  if (aRect.width() <= 0 || aRect.height() <= 0) return;
  aPainter.setPen(aPen);
  aPainter.setBrush(Qt::NoBrush);
  // QPainter::drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
  // height, hence the reduction.
  aPainter.drawRect(aRect.adjusted(0, 0, -1, -1));
}

}  // namespace

void TColorGridPainter::DrawFrame(QPainter& aPainter, const QRect& aRect, bool aDotted) {
  // Beyond the first column the frame starts at the cell's own left edge, since the line there
  // belongs to the neighbour. A 20 px cell at x = 20 gets its outer ring from 20 to 38, leaving
  // its right grid line at 39 free; at x = 0 the ring starts at 1, beside the left line.
  QRect r = aRect.adjusted(aRect.left() > 0 ? -1 : 0, 0, 0, 1);
  QPen solid(Qt::black, 0, Qt::SolidLine);
  r.adjust(1, 1, -1, -1);
  OutlineRect(aPainter, r, solid);
  r.adjust(1, 1, -1, -1);
  OutlineRect(aPainter, r, QPen(Qt::white, 0, Qt::SolidLine));
  if (aDotted) {
    QPen dots(Qt::black, 0, Qt::DotLine);
    OutlineRect(aPainter, r, dots);
  }
  r.adjust(1, 1, -1, -1);
  OutlineRect(aPainter, r, solid);
}

void TColorGridPainter::PaintItem(QPainter& aPainter, const QRect& aCell, TAlphaColor aColor, int32_t aIndex,
                                  bool aSelected) const {
  aPainter.fillRect(aCell, OpaqueColor(aColor));
  const bool highlighted = OnIsHighlighted && OnIsHighlighted(aIndex);
  if (highlighted) DrawFrame(aPainter, aCell, aSelected);
  if (aSelected) DrawFrame(aPainter, aCell, true);
  // Grid lines: bottom, right and top of every cell, left of the first column.
  aPainter.setPen(QPen(Qt::black, 0));
  const int l = aCell.left(), t = aCell.top(), r = aCell.right(), b = aCell.bottom();
  // The lines come after the fill and the frames, which would otherwise cover them.
  aPainter.drawLine(l, b, r, b);
  aPainter.drawLine(r, t, r, b);
  aPainter.drawLine(l, t, r, t);
  // With no horizontal scrolling, x = 0 identifies the first column.
  if (l == 0) aPainter.drawLine(l, t, l, b);
}

TColorGrid::TColorGrid(QWidget* aParent) : QAbstractScrollArea(aParent) {
  setObjectName(QStringLiteral("ColorGrid"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  viewport()->setAutoFillBackground(true);
  fPainter.OnIsHighlighted = [this](int32_t aIndex) {
    return std::find(fHighlights.begin(), fHighlights.end(), aIndex) != fHighlights.end();
  };
}

TColorGrid::~TColorGrid() = default;

void TColorGrid::SetPalette(const TFontPalette* aPalette) {
  BeginUpdate();
  fPalette = aPalette ? *aPalette : TFontPalette{};
  // The selection is kept by index, so it survives a palette change while that index exists, even
  // if its colour differs. Otherwise it is dropped, and EndUpdate reports that once the cells and
  // scroll range are current.
  if (fSelected >= fPalette.Count()) {
    fSelected = -1;
    fSelectionChangedPending = true;
  }
  UpdateScrollBar();
  EndUpdate();
}

void TColorGrid::SetHighlights(const std::vector<int32_t>* aIndexes) {
  fHighlights = aIndexes ? *aIndexes : std::vector<int32_t>{};
  viewport()->update();
}

void TColorGrid::SelectItem(int32_t aIndex) {
  // An index out of range clears the selection instead of failing.
  if (aIndex < -1 || aIndex >= ItemCount()) aIndex = -1;
  if (aIndex == fSelected) return;
  fSelected = aIndex;
  if (fSelected >= 0) {
    // The selected cell scrolls into view.
    const QRect cell = ItemRect(fSelected);
    QScrollBar* bar = verticalScrollBar();
    if (cell.top() < 0)
      bar->setValue(bar->value() + cell.top());
    else if (cell.bottom() >= viewport()->height())
      bar->setValue(bar->value() + cell.bottom() - viewport()->height() + 1);
  }
  viewport()->update();
  SelectionChanged();
}

void TColorGrid::SelectionChanged() {
  if (fUpdateCount > 0) {
    fSelectionChangedPending = true;
    return;
  }
  // Cleared before the call, so a handler that runs its own BeginUpdate and EndUpdate does not
  // raise the same event again.
  fSelectionChangedPending = false;
  if (OnItemSelectionsChanged) OnItemSelectionsChanged();
}

void TColorGrid::EndUpdate() {
  // An unmatched call leaves the counter at zero.
  if (fUpdateCount > 0) --fUpdateCount;
  if (fUpdateCount > 0) return;
  viewport()->update();
  if (fSelectionChangedPending) SelectionChanged();
}

void TColorGrid::ChangeScale(int aPPI) {
  // Adding 48, half of 96, rounds to the nearest pixel: 110 dpi gives 2248 / 96 = 23. The minimum
  // of 1 keeps the divisions by fCellSize valid.
  fCellSize = std::max(1, (20 * aPPI + 48) / 96);
  UpdateScrollBar();
  viewport()->update();
}

// At least one column, even when the viewport is narrower than a cell, because callers divide by
// the result.
int TColorGrid::Columns() const { return std::max(1, viewport()->width() / fCellSize); }

QRect TColorGrid::ItemRect(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= ItemCount()) return {};
  const int columns = Columns();
  const int x = (aIndex % columns) * fCellSize;
  // With 3 columns of 20 px and a scroll value of 10, index 7 lands at x = 20, y = 30.
  const int y = (aIndex / columns) * fCellSize - verticalScrollBar()->value();
  return QRect(x, y, fCellSize, fCellSize);
}

int32_t TColorGrid::ItemAt(const QPoint& aPoint) const {
  if (aPoint.x() < 0 || aPoint.y() < 0) return -1;
  const int columns = Columns();
  const int column = aPoint.x() / fCellSize;
  // The strip right of the last full column belongs to no cell; without this test a point there
  // would map to the first cell of the next row.
  if (column >= columns) return -1;
  const int row = (aPoint.y() + verticalScrollBar()->value()) / fCellSize;
  const int32_t index = row * columns + column;
  return index < ItemCount() ? index : -1;
}

void TColorGrid::SetBackgroundColor(const QColor& aColor) {
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Base, aColor);
  p.setColor(QPalette::Window, aColor);
  viewport()->setPalette(p);
  viewport()->update();
}

void TColorGrid::UpdateScrollBar() {
  const int columns = Columns();
  // Rounds up to count a partly filled last row: 10 entries in 4 columns make 3 rows, and an empty
  // palette makes none.
  const int rows = (ItemCount() + columns - 1) / columns;
  const int height = rows * fCellSize;
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(std::max(1, viewport()->height()));
  bar->setSingleStep(fCellSize);
  bar->setRange(0, std::max(0, height - viewport()->height()));
}

void TColorGrid::paintEvent(QPaintEvent*) {
  if (fUpdateCount > 0) return;
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int count = ItemCount();
  for (int32_t i = 0; i < count; ++i) {
    const QRect cell = ItemRect(i);
    if (cell.bottom() < 0 || cell.top() >= viewport()->height()) continue;
    fPainter.PaintItem(painter, cell, fPalette.Colors(i), i, i == fSelected);
  }
}

void TColorGrid::mousePressEvent(QMouseEvent* aEvent) {
  if (aEvent->button() != Qt::LeftButton && aEvent->button() != Qt::RightButton) return;
  setFocus(Qt::MouseFocusReason);
  // A click beside the cells yields -1 and so clears the selection.
  SelectItem(ItemAt(aEvent->position().toPoint()));
  aEvent->accept();
}

void TColorGrid::keyPressEvent(QKeyEvent* aEvent) {
  const int count = ItemCount();
  if (count == 0) return QAbstractScrollArea::keyPressEvent(aEvent);
  const int columns = Columns();
  int32_t next = fSelected;
  switch (aEvent->key()) {
    case Qt::Key_Left: next = fSelected < 0 ? 0 : std::max(0, fSelected - 1); break;
    case Qt::Key_Right: next = fSelected < 0 ? 0 : std::min(count - 1, fSelected + 1); break;
    case Qt::Key_Up: next = fSelected < 0 ? 0 : (fSelected >= columns ? fSelected - columns : fSelected); break;
    // Down stays put when no cell lies directly below: with 10 entries in 4 columns, index 6 would
    // need index 10.
    case Qt::Key_Down: next = fSelected < 0 ? 0 : (fSelected + columns < count ? fSelected + columns : fSelected); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = count - 1; break;
    default: return QAbstractScrollArea::keyPressEvent(aEvent);
  }
  SelectItem(next);
  aEvent->accept();
}

void TColorGrid::resizeEvent(QResizeEvent* aEvent) {
  QAbstractScrollArea::resizeEvent(aEvent);
  // A new width can change the column count, and with it the number of rows to scroll.
  UpdateScrollBar();
}

bool TColorGrid::viewportEvent(QEvent* aEvent) {
  // No hints over the cells.
  if (aEvent->type() == QEvent::ToolTip) return true;
  return QAbstractScrollArea::viewportEvent(aEvent);
}

}  // namespace vc
