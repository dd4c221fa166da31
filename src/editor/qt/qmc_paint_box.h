#pragma once
// Two small controls of the glyph windows and previews.
//
// TQmcPaintBox is the focusable surface a window paints its canvas on: the
// owner draws in OnPaint (typically a finished frame image, drawn unscaled),
// the background is never erased (the widget is opaque), a press takes the
// focus before the mouse handlers see it, and Tab, Enter, Escape and the
// arrow keys reach the key handlers instead of moving the focus.
//
// TAdvancedGlyphDrawGrid is a table view with hooks before and after its
// paint, a flicker-free switch (the delegate's default cell drawing off)
// and the selection rule for a shrinking item count.

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>

namespace vc {

class TQmcPaintBox : public QWidget {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(QObject* aSender)>;
  using TMouseEvent = std::function<void(QMouseEvent* aEvent)>;
  using TKeyEvent = std::function<void(QKeyEvent* aEvent)>;

  explicit TQmcPaintBox(QWidget* aParent = nullptr);

  // Fill colour of a paint that draws nothing (default: the window colour).
  QColor Color() const { return fColor; }
  void SetColor(const QColor& aColor) { fColor = aColor; }

  // Called on every paint with an active painter (Painter()), after the
  // painter took the widget's font.
  TNotifyEvent OnPaint;
  TMouseEvent OnMouseDown, OnMouseMove, OnMouseUp, OnDblClick;
  TKeyEvent OnKeyDown, OnKeyUp;
  // The painter of the paint in progress; null outside OnPaint.
  QPainter* Painter() const { return fPainter; }

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void keyReleaseEvent(QKeyEvent* aEvent) override;
  // Tab and Backtab stay with the canvas.
  bool focusNextPrevChild(bool aNext) override;
  bool event(QEvent* aEvent) override;

private:
  QColor fColor;
  QPainter* fPainter = nullptr;
};

// The delegate of the grid: draws nothing itself while the grid is flicker
// free (the owner's hooks paint the cells).
class TAdvancedGlyphDrawGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool DefaultDrawing = true;
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
};

class TAdvancedGlyphDrawGrid : public QTableView {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(QObject* aSender)>;

  explicit TAdvancedGlyphDrawGrid(QWidget* aParent = nullptr);

  TNotifyEvent OnBeforePaint, OnAfterPaint;

  bool FlickerFree() const { return fFlickerFree; }
  // Stores the value; the delegate's default cell drawing is off while set.
  void SetFlickerFree(bool aValue);
  // Makes the cell current, the selection anchor moving with it.
  void doFocusCell(int aCol, int aRow);
  // Repaints that cell.
  void doInvalidateCell(int aCol, int aRow);
  // When the current cell's item (row x columns + column) is at or past
  // aCount - 1, the cell of the last item (row and column of aCount - 1)
  // becomes current; nothing otherwise or without columns or items.
  void SetItemCount(int aCount);

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  bool fFlickerFree = false;
  TAdvancedGlyphDrawGridDelegate* fDelegate;
};

}  // namespace vc
