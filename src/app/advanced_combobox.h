#pragma once
// Combo boxes whose drop-down list may be wider than the box, and whose text
// is never left selected when they take the focus (the caret goes to the
// start).

#include <QComboBox>

namespace vc {

// The list width of TSpTBXComboBoxEx: aDroppedWidth (pixels at 96 dpi) at
// aDpi, never below aControlWidth.
int ScaledDroppedWidth(int aDroppedWidth, int aDpi, int aControlWidth);

class TComboBoxAdv : public QComboBox {
  Q_OBJECT

public:
  using QComboBox::QComboBox;

  // The list is DroppedWidth plus a scroll bar wide when DroppedWidth is
  // above 0; otherwise Qt's width.
  int DroppedWidth() const { return fDroppedWidth; }
  void SetDroppedWidth(int aWidth);
  void showPopup() override;

protected:
  void focusInEvent(QFocusEvent* aEvent) override;

private:
  void ApplyDroppedWidth();
  int fDroppedWidth = 0;
};

class TSpTBXComboBoxEx : public QComboBox {
  Q_OBJECT

public:
  using QComboBox::QComboBox;

  // In pixels at 96 dpi; scaled to the box's density, never narrower than
  // the box, applied when set and every time the list drops down.
  int DroppedWidth() const { return fDroppedWidth; }
  void SetDroppedWidth(int aWidth);
  // The width the list gets (0 while DroppedWidth is 0).
  int ListWidth() const;
  void showPopup() override;

protected:
  void focusInEvent(QFocusEvent* aEvent) override;

private:
  void ApplyDroppedWidth();
  int fDroppedWidth = 0;
};

}  // namespace vc
