#pragma once
// The palette picker of a colour member: a borderless pop-up grid of the
// palette's entries, the foreground entry ("F") first, that opens at the
// mouse and closes on a click. A click on a cell picks its entry; a click
// outside the cells, Escape or losing activation cancels.

#include <QWidget>

#include <cstdint>

namespace vc {

class TFontPalette;

class TPalettePickerForm : public QWidget {
  Q_OBJECT
public:
  // A picker of aPalette (null: none) with aCurrentIndex marked.
  TPalettePickerForm(QWidget* aOwner, const TFontPalette* aPalette, int32_t aCurrentIndex);

  // Moves the picker to (aScreenX, aScreenY), kept inside the screen's work
  // area.
  void PositionNear(int aScreenX, int aScreenY);
  // Shows the picker and waits until it closes; true when a cell was
  // clicked.
  bool ExecModal();

  int32_t ResultIndex() const { return fResultIndex; }
  int32_t Columns() const { return fCols; }
  int32_t CellCount() const;
  // The cell's rectangle in the picker; the cell of a palette entry (-1
  // for none) and the entry of a cell.
  QRect CellRect(int32_t aCell) const;
  int32_t CellOfEntry(int32_t aEntry) const;
  int32_t EntryOfCell(int32_t aCell) const;
  int32_t CellAt(const QPoint& aPoint) const;
  int32_t HoverCell() const { return fHoverCell; }

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;

private:
  void Finish(bool aOk);

  const TFontPalette* fPalette;
  int32_t fCurrentIndex;
  int32_t fResultIndex;
  int32_t fCellSize;
  int32_t fCellSpacing;
  int32_t fPadding;
  int32_t fCols = 8;
  int32_t fHoverCell = -1;
  bool fDone = false;
  bool fOk = false;
};

// The picker at (aScreenX, aScreenY): false at once without a palette;
// otherwise aResultIndex is the picked entry and the answer is true only
// when it differs from aCurrentIndex.
bool ExecutePalettePicker(const TFontPalette* aPalette, int32_t aCurrentIndex, int aScreenX, int aScreenY,
                          int32_t& aResultIndex);

}  // namespace vc
