#pragma once
// A panel that draws its bevels and border frame but, unless PaintThePanel is
// set, leaves its client area unpainted (what lies beneath shows through, and
// a child that paints everything itself does not flicker). It never erases
// its background.

#include <QWidget>

namespace vc {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TQmcPanel : public QWidget {
  Q_OBJECT

public:
  explicit TQmcPanel(QWidget* aParent = nullptr);

  bool PaintThePanel() const { return fPaintThePanel; }
  // Does not repaint by itself.
  void SetPaintThePanel(bool aPaint) { fPaintThePanel = aPaint; }

  TPanelBevel BevelOuter = TPanelBevel::bvRaised;
  TPanelBevel BevelInner = TPanelBevel::bvNone;
  int BevelWidth = 1;
  int BorderWidth = 0;
  QColor Color;  // the panel colour; invalid: the palette's window colour
  QString Caption;
  Qt::Alignment Alignment = Qt::AlignHCenter;

  QColor PanelColor() const;

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  bool fPaintThePanel = false;
};

}  // namespace vc
