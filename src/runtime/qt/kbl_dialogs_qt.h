#pragma once
// Message dialogs on QMessageBox with the language manager's button captions.

#include <QMessageBox>

#include <memory>
#include <string>

#include "runtime/kbl_dialogs.h"

namespace vc {

// Builds the dialog without showing it: the message, the type's title and
// icon, one button per kind in the set with its translated caption (a button
// of our own where Qt has no standard one, such as "All") and the default
// button (OK, else Yes, else Retry when present).
std::unique_ptr<QMessageBox> CreateMessageDlgTranslated(const std::string& aMessage, TMsgDlgType aType,
                                                        TMsgDlgButtons aButtons, QWidget* aParent = nullptr);

// The button kind a button of such a dialog stands for; -1 when none.
int ButtonKindOf(const QAbstractButton* aButton);

// The modal result of the button the user pressed (mrCancel when the dialog
// was closed without one).
int ModalResultOf(const QMessageBox& aBox);

// Shows the dialog modally and returns the modal result. From another thread
// the dialog is shown by the main thread while the caller waits.
int MessageDlgTranslatedQt(const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons,
                           int aHelpContext = 0);

// Makes MessageDlgTranslated of the engine show QMessageBox dialogs, and the
// system utilities' error messages go through it.
void InstallQtDialogs();

}  // namespace vc
