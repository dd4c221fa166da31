#pragma once
// The button row at the foot of the program's small dialogs: "OK" (the
// default button), "Cancel" (closes with mrCancel) and "&Help", which stays
// hidden while the program has no help system. What OK does is the
// dialog's own.

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace vc {

// Creates btnOK, btnCancel and btnHelp in aForm and returns the row that
// holds them, right-aligned, for the caller's layout.
QHBoxLayout* MakeDialogButtons(QDialog& aForm, QPushButton*& aOK, QPushButton*& aCancel, QPushButton*& aHelp);

}  // namespace vc
