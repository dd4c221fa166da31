/*
 * Writes combined values into Qt controls, taking enabled state, content and hint from the
 * combination state. The string and number functions go through ShowEditState, and numbers add a
 * read-only step after it; names are first turned into a TNameDisplay and then written by
 * ShowNameDisplay. The setters emit Qt's change signals, so a caller that listens to them has to
 * guard its refresh.
 */
#include "dialogs/qt/font_properties_display.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "dialogs/font_property_readers.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

using S = TCombinedProperty;
const QString kMultiple = QStringLiteral("Multiple");

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// Enabled, text, hint of a state with the value's text.
void ShowEditState(QLineEdit& aEdit, S aState, const QString& aText) {
  aEdit.setEnabled(aState != S::cpNone);
  aEdit.setText(HasCommonValue(aState) ? aText : QString());
  aEdit.setPlaceholderText(aState == S::cpMultiple ? kMultiple : QString());
}

template <class TValue>
void ShowNumberState(QLineEdit& aBox, const TValue& aValue, bool aReadOnly, const QString& aText) {
  ShowEditState(aBox, aValue.fCombined, aText);
  // Comes after ShowEditState so that it wins: a read-only box with several values loses its hint,
  // while a common value stays visible in the disabled box.
  if (aReadOnly) {
    aBox.setEnabled(false);
    aBox.setPlaceholderText(QString());
  }
}

}  // namespace

void ShowCombinedString(QLineEdit& aEdit, const TCombinedString& aValue) {
  ShowEditState(aEdit, aValue.fCombined, Q(aValue.fValue));
}

void ShowCombinedMemo(QPlainTextEdit& aMemo, const TCombinedString& aValue, bool aReadOnly) {
  // Read-only is treated as cpNone, so the three setters below need no case of their own.
  const S state = aReadOnly ? S::cpNone : aValue.fCombined;
  aMemo.setEnabled(state != S::cpNone);
  aMemo.setPlainText(HasCommonValue(state) ? Q(aValue.fValue) : QString());
  aMemo.setPlaceholderText(state == S::cpMultiple ? kMultiple : QString());
}

void ShowCombinedComboString(QComboBox& aCombo, const TCombinedString& aValue) {
  aCombo.setEnabled(aValue.fCombined != S::cpNone);
  // Done before setEditText, because a change of index replaces the text of an editable box.
  aCombo.setCurrentIndex(-1);
  if (aCombo.isEditable()) {
    aCombo.setEditText(HasCommonValue(aValue.fCombined) ? Q(aValue.fValue) : QString());
    aCombo.lineEdit()->setPlaceholderText(aValue.fCombined == S::cpMultiple ? kMultiple : QString());
  } else {
    // findText gives -1 for a text that no item has, which leaves the box without an item.
    aCombo.setCurrentIndex(HasCommonValue(aValue.fCombined) ? aCombo.findText(Q(aValue.fValue)) : -1);
    aCombo.setPlaceholderText(aValue.fCombined == S::cpMultiple ? kMultiple : QString());
  }
}

void ShowCombinedComboIndex(QComboBox& aCombo, const TCombinedInteger& aValue, int aOffset) {
  aCombo.setEnabled(aValue.fCombined != S::cpNone);
  int item = -1;
  if (HasCommonValue(aValue.fCombined)) {
    // Summed in 64 bits so a large value cannot wrap into a valid item. With offset -1, value 3
    // selects item 2 and value 0 gives -1, no item.
    const int64_t wanted = int64_t{aValue.fValue} + aOffset;
    if (wanted >= 0 && wanted < aCombo.count()) item = static_cast<int>(wanted);
  }
  aCombo.setCurrentIndex(item);
  if (aCombo.isEditable() && item < 0) aCombo.setEditText(QString());
  const QString hint = aValue.fCombined == S::cpMultiple ? kMultiple : QString();
  if (aCombo.isEditable())
    aCombo.lineEdit()->setPlaceholderText(hint);
  else
    aCombo.setPlaceholderText(hint);
}

void ShowCombinedNumber(QLineEdit& aBox, const TCombinedInteger& aValue, bool aReadOnly) {
  ShowNumberState(aBox, aValue, aReadOnly, QString::number(aValue.fValue));
}

void ShowCombinedNumber(QLineEdit& aBox, const TCombinedDouble& aValue, bool aReadOnly) {
  ShowNumberState(aBox, aValue, aReadOnly, Q(FloatToDisplayStr(aValue.fValue, true)));
}

void ShowCombinedCheck(QCheckBox& aBox, const TCombinedBoolean& aValue) {
  aBox.setEnabled(aValue.fCombined != S::cpNone);
  // Switched off again outside cpMultiple; otherwise the user's clicks would go on passing through
  // the partial state.
  aBox.setTristate(aValue.fCombined == S::cpMultiple);
  if (aValue.fCombined == S::cpMultiple)
    aBox.setCheckState(Qt::PartiallyChecked);
  else
    aBox.setChecked(HasCommonValue(aValue.fCombined) && aValue.fValue);
}

void ShowCombinedName(QLineEdit& aEdit, QToolButton& aButton, const TCombinedName& aValue) {
  ShowNameDisplay(aEdit, aButton, CombinedNameDisplay(aValue));
}

void ShowNameDisplay(QLineEdit& aEdit, QToolButton& aButton, const TNameDisplay& d) {
  aEdit.setEnabled(d.EditEnabled);
  aEdit.setText(Q(d.Text));
  aEdit.setPlaceholderText(Q(d.Hint));
  // setText leaves the cursor at the end; moving it back shows the beginning of a long name.
  aEdit.setCursorPosition(0);
  aButton.setEnabled(d.ButtonEnabled);
  aButton.setText(Q(d.ButtonText));
}

}  // namespace vc
