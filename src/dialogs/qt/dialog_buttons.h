#pragma once
// The button row at the foot of the program's small dialogs: "OK" (the
// default button), "Cancel" (closes with mrCancel) and "&Help", which stays
// hidden while the program has no help system. What OK does is the
// dialog's own.

class QDialog;
class QHBoxLayout;
class QPalette;
class QPixmap;
class QPushButton;
class QWidget;

namespace vc {

// Creates btnOK, btnCancel and btnHelp in aForm and returns the row that
// holds them, right-aligned, for the caller's layout.
QHBoxLayout* MakeDialogButtons(QDialog& aForm, QPushButton*& aOK, QPushButton*& aCancel, QPushButton*& aHelp);

// The frame of the program's wizards: the picture "imWizard" (as wide as
// aPicture) beside aPages, and below them "< &Back", "&Next >" (the default
// button), "Cancel" and the hidden "&Help". What the buttons do is the
// wizard's own.
// The background of a wizard's picture: a band in the palette's highlight
// colour, light at the top and dark at the foot. The wizard paints its
// emblem on it.
QPixmap WizardBand(const QPalette& aPalette, int aWidth, int aHeight);

void MakeWizardFrame(QDialog& aForm, const QPixmap& aPicture, QWidget* aPages, QPushButton*& aBack,
                     QPushButton*& aNext, QPushButton*& aCancel, QPushButton*& aHelp);

}  // namespace vc
