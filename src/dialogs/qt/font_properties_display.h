#pragma once
// How the font properties panel shows a value combined over the selected
// items of a list (none, single, same or multiple): enabled state, text,
// the "Multiple" hint, check state and item. Each function writes one
// control completely, so a refresh can call it whatever the control showed
// before. A number box is a line edit: a box showing "Multiple" is empty
// (its value reads as NaN, so its reader records nothing).

#include <string>

#include "dialogs/font_property_readers.h"
#include "fontdata/combinedproperties.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vc {

// none: disabled, empty, no hint; single, same: enabled with the value;
// multiple: enabled, empty, hint "Multiple".
void ShowCombinedString(QLineEdit& aEdit, const TCombinedString& aValue);
// As ShowCombinedString; with aReadOnly the memo is disabled and empty in
// every state.
void ShowCombinedMemo(QPlainTextEdit& aMemo, const TCombinedString& aValue, bool aReadOnly);
// An editable combo box showing a string: no item chosen, the text as the
// edit text.
void ShowCombinedComboString(QComboBox& aCombo, const TCombinedString& aValue);
// A combo box whose item is the value + aOffset (no item when that item
// does not exist); multiple: no item, hint "Multiple".
void ShowCombinedComboIndex(QComboBox& aCombo, const TCombinedInteger& aValue, int aOffset);
// A number box: the value as text ("0.#####" in the user's format for a
// double). With aReadOnly the box is disabled in every state and shows the
// value (single, same) or nothing (multiple).
void ShowCombinedNumber(QLineEdit& aBox, const TCombinedInteger& aValue, bool aReadOnly);
void ShowCombinedNumber(QLineEdit& aBox, const TCombinedDouble& aValue, bool aReadOnly);
// none: disabled, unchecked; single, same: enabled, the value; multiple:
// enabled, partially checked.
void ShowCombinedCheck(QCheckBox& aBox, const TCombinedBoolean& aValue);
// A combined name in its edit and "..." button (see CombinedNameDisplay).
void ShowCombinedName(QLineEdit& aEdit, QToolButton& aButton, const TCombinedName& aValue);
// A name display in its edit and button.
void ShowNameDisplay(QLineEdit& aEdit, QToolButton& aButton, const TNameDisplay& aDisplay);

}  // namespace vc
