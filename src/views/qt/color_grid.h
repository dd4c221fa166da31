#pragma once
// The swatch grid of the palette panel: one square cell per palette entry,
// laid out in rows, scrolled vertically. The painter draws each cell itself:
// the entry's colour without alpha, black grid lines, and a black-white-black
// frame around highlighted and selected cells (with a dotted ring when
// selected). One cell at most is selected, by the left or the right button.
// The grid shows no hints and no focus rectangle.

#include <QAbstractScrollArea>

#include <functional>
#include <vector>

#include "fontdata/color_utils.h"
#include "model/font_palettes.h"

class QPainter;

namespace vc {

class TColorGrid;

class TColorGridPainter {
public:
  // Whether the cell of the entry is highlighted.
  std::function<bool(int32_t aIndex)> OnIsHighlighted;

  // One cell: aCell is its rectangle in viewport coordinates.
  void PaintItem(QPainter& aPainter, const QRect& aCell, TAlphaColor aColor, int32_t aIndex, bool aSelected) const;
  // The frame around aRect; aDotted adds the dotted ring.
  static void DrawFrame(QPainter& aPainter, const QRect& aRect, bool aDotted);
};

class TColorGrid : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TColorGrid(QWidget* aParent = nullptr);
  ~TColorGrid() override;

  // Copies the palette (null clears the copy) and rebuilds the cells, one
  // per colour in order.
  void SetPalette(const TFontPalette* aPalette);
  const TFontPalette& Palette() const { return fPalette; }
  // Copies the entry indexes to highlight (null clears them) and repaints.
  void SetHighlights(const std::vector<int32_t>* aIndexes);
  const std::vector<int32_t>& Highlights() const { return fHighlights; }

  int32_t ItemCount() const { return fPalette.Count(); }
  // The selected cell, or -1.
  int32_t SelectedIndex() const { return fSelected; }
  // Selects one cell (focused too), or none for -1; raises
  // OnItemSelectionsChanged when the selection changes, unless updating.
  void SelectItem(int32_t aIndex);
  void ClearSelection() { SelectItem(-1); }

  // Updates hold the selection event and the repaint back until the last
  // EndUpdate.
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();

  // The cell size for a screen density: 20 px at 96 dpi.
  void ChangeScale(int aPPI);
  int CellSize() const { return fCellSize; }
  // The cell of the entry in viewport coordinates (empty for a bad index).
  QRect ItemRect(int32_t aIndex) const;
  // The entry under a viewport point, or -1.
  int32_t ItemAt(const QPoint& aPoint) const;
  int Columns() const;

  void SetBackgroundColor(const QColor& aColor);

  // Raised after the user or SelectItem changed the selection.
  std::function<void()> OnItemSelectionsChanged;

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  bool viewportEvent(QEvent* aEvent) override;

private:
  void UpdateScrollBar();
  void SelectionChanged();

  TFontPalette fPalette;
  std::vector<int32_t> fHighlights;
  TColorGridPainter fPainter;
  int32_t fSelected = -1;
  int fCellSize = 20;
  int fUpdateCount = 0;
  bool fSelectionChangedPending = false;
};

}  // namespace vc
