#pragma once
// The designer dialogs' radio choices that go with an input: choosing in
// the drop-down list or clicking into the edit box next to a radio button
// checks that button.

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vc {

void CheckOnEdit(QLineEdit* aEdit, QRadioButton* aRadio);
void CheckOnChoice(QComboBox* aCombo, QRadioButton* aRadio);

}  // namespace vc
