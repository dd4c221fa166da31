#pragma once
// A panel with the window's size grip in its bottom-right corner: dragging
// the grip resizes the window the panel is in.

#include <QWidget>

class QSizeGrip;

namespace vc {

class TSizeGripPanel : public QWidget {
  Q_OBJECT

public:
  explicit TSizeGripPanel(QWidget* aParent = nullptr);
  QSizeGrip* Grip() const { return fGrip; }

protected:
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  void PlaceGrip();
  QSizeGrip* fGrip;
};

}  // namespace vc
