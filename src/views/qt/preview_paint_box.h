#pragma once
// The picture of a text preview: draws the last image the preview made;
// mouse, wheel and resizes go to the owner through its events. The main
// window's preview panel and the OpenType designer's preview use it.

#include <QImage>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QWheelEvent;

namespace vc {

class TPreviewPaintBox : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewPaintBox(QWidget* aParent = nullptr);
  const QImage& Image() const { return fImage; }
  void SetImage(QImage aImage);

  std::function<void(QMouseEvent&)> OnMouseDown;
  std::function<void(QMouseEvent&)> OnMouseMove;
  // True when the wheel event was handled.
  std::function<bool(QWheelEvent&)> OnWheel;
  std::function<void()> OnResize;
  // Before the image is drawn (the owner may make a new one).
  std::function<void()> OnPaint;

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void wheelEvent(QWheelEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  QImage fImage;
};

}  // namespace vc
