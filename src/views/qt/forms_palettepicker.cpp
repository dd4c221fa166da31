/*
 * Draws a pop-up grid of palette cells and runs it as a modal choice. ExecutePalettePicker builds
 * the picker, places it and then calls ExecModal, whose local event loop runs until fDone is set
 * or the window is hidden. The press, key and hide handlers end the loop, and fOk and fResultIndex
 * carry the outcome back. Cells and palette entries are numbered differently: cell 0 is the
 * foreground entry and cell n is entry n - 1, so code passing between them has to convert.
 */
#include "views/qt/forms_palettepicker.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "model/font_palettes.h"

namespace vc {

namespace {

QColor Opaque(TAlphaColor aColor) {
  return QColor(static_cast<int>((aColor >> 16) & 0xFF), static_cast<int>((aColor >> 8) & 0xFF),
                static_cast<int>(aColor & 0xFF));
}

// Converts a size given for 96 dpi to the widget's own dpi; 22 becomes 33 at 144 dpi.
int Scaled(int aValue, const QWidget& aWidget) {
  return static_cast<int>(std::round(aValue * aWidget.logicalDpiX() / 96.0));
}

}  // namespace

TPalettePickerForm::TPalettePickerForm(QWidget* aOwner, const TFontPalette* aPalette, int32_t aCurrentIndex)
    : QWidget(aOwner, Qt::Popup | Qt::FramelessWindowHint),
      fPalette(aPalette),
      fCurrentIndex(aCurrentIndex),
      fResultIndex(aCurrentIndex) {
  setObjectName(QStringLiteral("PalettePickerForm"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  fCellSize = Scaled(22, *this);
  fCellSpacing = Scaled(2, *this);
  fPadding = Scaled(6, *this);
  // Rounds the row count up: 20 entries make 21 cells, and (21 + 7) / 8 gives 3 rows. Without a
  // palette the foreground cell alone still needs one row.
  const int rows = std::max(1, (CellCount() + fCols - 1) / fCols);
  setFixedSize(2 * fPadding + fCols * fCellSize + (fCols - 1) * fCellSpacing,
               2 * fPadding + rows * fCellSize + (rows - 1) * fCellSpacing);
}

int32_t TPalettePickerForm::CellCount() const { return (fPalette ? fPalette->Count() : 0) + 1; }

QRect TPalettePickerForm::CellRect(int32_t aCell) const {
  const int column = aCell % fCols;
  const int row = aCell / fCols;
  return QRect(fPadding + column * (fCellSize + fCellSpacing), fPadding + row * (fCellSize + fCellSpacing), fCellSize,
               fCellSize);
}

int32_t TPalettePickerForm::CellOfEntry(int32_t aEntry) const {
  if (aEntry == kForegroundPaletteEntry) return 0;
  if (fPalette && aEntry >= 0 && aEntry < fPalette->Count()) return aEntry + 1;
  return -1;
}

int32_t TPalettePickerForm::EntryOfCell(int32_t aCell) const {
  return aCell == 0 ? kForegroundPaletteEntry : aCell - 1;
}

int32_t TPalettePickerForm::CellAt(const QPoint& aPoint) const {
  // The gaps between cells and the padding belong to no cell, so a point there gives -1, which
  // clears the hover mark or, on a press, cancels.
  for (int32_t i = 0; i < CellCount(); ++i)
    if (CellRect(i).contains(aPoint)) return i;
  return -1;
}

void TPalettePickerForm::PositionNear(int aScreenX, int aScreenY) {
  const QScreen* screen = QGuiApplication::screenAt(QPoint(aScreenX, aScreenY));
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  int x = aScreenX;
  int y = aScreenY;
  // QRect::right() is the last pixel inside the area, hence the + 1. In an area 1920 wide, a
  // picker 202 wide asked for at x = 1800 moves to 1718. The left and top limits are applied last,
  // so a picker larger than the area keeps its top left corner visible.
  if (x + width() > work.right() + 1) x = work.right() + 1 - width();
  if (y + height() > work.bottom() + 1) y = work.bottom() + 1 - height();
  move(std::max(x, work.left()), std::max(y, work.top()));
}

void TPalettePickerForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  painter.fillRect(rect(), fPalette ? Opaque(fPalette->BackgroundColor) : pal.color(QPalette::Window));
  painter.setPen(pal.color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const int current = CellOfEntry(fCurrentIndex);
  for (int32_t i = 0; i < CellCount(); ++i) {
    const QRect cell = CellRect(i);
    const QColor color = fPalette ? Opaque(fPalette->GetColor(EntryOfCell(i))) : QColor(Qt::black);
    painter.fillRect(cell, color);
    const bool marked = i == current || i == fHoverCell;
    painter.setPen(QPen(marked ? pal.color(QPalette::Highlight) : pal.color(QPalette::Dark), marked ? 2 : 1));
    // A one pixel pen draws its right and bottom lines just outside the given rectangle, so the
    // rectangle is shrunk by one. The two pixel mark is inset on all sides to stay within the
    // cell.
    painter.drawRect(marked ? cell.adjusted(1, 1, -1, -1) : cell.adjusted(0, 0, -1, -1));
    if (i == 0) {
      QFont bold = font();
      bold.setBold(true);
      bold.setPointSize(9);
      painter.setFont(bold);
      // Weighted brightness from 0 to 255 picks a readable letter colour: pure red gives 76 and a
      // white letter, yellow gives 225 and a black one.
      const int luminance = (299 * color.red() + 587 * color.green() + 114 * color.blue()) / 1000;
      painter.setPen(luminance <= 128 ? Qt::white : Qt::black);
      painter.drawText(cell, Qt::AlignCenter, QStringLiteral("F"));
    }
  }
}

void TPalettePickerForm::mouseMoveEvent(QMouseEvent* aEvent) {
  const int32_t cell = CellAt(aEvent->position().toPoint());
  if (cell != fHoverCell) {
    fHoverCell = cell;
    update();
  }
}

void TPalettePickerForm::mousePressEvent(QMouseEvent* aEvent) {
  if (aEvent->button() != Qt::LeftButton) return;
  // A pop-up also receives presses made outside its own area; those count as no cell and cancel.
  const int32_t cell = rect().contains(aEvent->position().toPoint()) ? CellAt(aEvent->position().toPoint()) : -1;
  if (cell >= 0) {
    fResultIndex = EntryOfCell(cell);
    Finish(true);
  } else {
    Finish(false);
  }
}

void TPalettePickerForm::keyPressEvent(QKeyEvent* aEvent) {
  if (aEvent->key() == Qt::Key_Escape)
    Finish(false);
  else
    QWidget::keyPressEvent(aEvent);
}

void TPalettePickerForm::hideEvent(QHideEvent* aEvent) {
  // Closed by losing activation: a cancel unless a result was taken.
  if (!fDone) {
    fDone = true;
    fOk = false;
  }
  QWidget::hideEvent(aEvent);
}

void TPalettePickerForm::Finish(bool aOk) {
  if (fDone) return;
  // Must be set before hide(), which calls hideEvent at once; with fDone still false, hideEvent
  // would turn a picked cell into a cancel.
  fDone = true;
  fOk = aOk;
  hide();
}

bool TPalettePickerForm::ExecModal() {
  fDone = false;
  show();
  activateWindow();
  setFocus();
  QEventLoop loop;
  while (!fDone && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  if (!fDone) fDone = true;
  return fOk;
}

bool ExecutePalettePicker(const TFontPalette* aPalette, int32_t aCurrentIndex, int aScreenX, int aScreenY,
                          int32_t& aResultIndex) {
  // Set before the palette test so that the caller gets a usable index on every path, cancelled
  // ones included.
  aResultIndex = aCurrentIndex;
  if (!aPalette) return false;
  TPalettePickerForm picker(nullptr, aPalette, aCurrentIndex);
  picker.PositionNear(aScreenX, aScreenY);
  if (picker.ExecModal()) aResultIndex = picker.ResultIndex();
  return aResultIndex != aCurrentIndex;
}

}  // namespace vc
