/*
 * Both boxes widen their list through the view's minimum width, which they set when the width is
 * assigned and again just before each drop-down. The two differ in how the width is worked out,
 * and share one helper that clears the selection after focus arrives.
 */
#include "app/advanced_combobox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "runtime/utils_numbers.h"

namespace vc {

// 200 at 144 dpi gives 300; a box 320 wide gets 320.
int ScaledDroppedWidth(int aDroppedWidth, int aDpi, int aControlWidth) {
  return std::max(MulDivInt(aDroppedWidth, aDpi, 96), aControlWidth);
}

namespace {

// Posted, so that it comes after the framework's own select-all on focus.
void ClearSelectionLater(QComboBox& aBox) {
  // The box is the timer's context object, so the shot is dropped when the box is destroyed first.
  QTimer::singleShot(0, &aBox, [&aBox] {
    if (QLineEdit* edit = aBox.lineEdit()) {
      edit->deselect();
      edit->setCursorPosition(0);
    }
  });
}

}  // namespace

void TComboBoxAdv::SetDroppedWidth(int aWidth) {
  fDroppedWidth = aWidth;
  ApplyDroppedWidth();
}

void TComboBoxAdv::ApplyDroppedWidth() {
  if (fDroppedWidth <= 0) return;
  // The scroll bar's width comes from the style now in use.
  view()->setMinimumWidth(fDroppedWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

void TComboBoxAdv::showPopup() {
  ApplyDroppedWidth();
  QComboBox::showPopup();
}

void TComboBoxAdv::focusInEvent(QFocusEvent* aEvent) {
  QComboBox::focusInEvent(aEvent);
  ClearSelectionLater(*this);
}

void TSpTBXComboBoxEx::SetDroppedWidth(int aWidth) {
  fDroppedWidth = aWidth;
  ApplyDroppedWidth();
}

int TSpTBXComboBoxEx::ListWidth() const {
  return fDroppedWidth > 0 ? ScaledDroppedWidth(fDroppedWidth, logicalDpiX(), width()) : 0;
}

void TSpTBXComboBoxEx::ApplyDroppedWidth() {
  if (fDroppedWidth > 0) view()->setMinimumWidth(ListWidth());
}

void TSpTBXComboBoxEx::showPopup() {
  ApplyDroppedWidth();
  QComboBox::showPopup();
}

void TSpTBXComboBoxEx::focusInEvent(QFocusEvent* aEvent) {
  QComboBox::focusInEvent(aEvent);
  ClearSelectionLater(*this);
}

}  // namespace vc
