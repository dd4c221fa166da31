#pragma once
// A message box with room for a long text and a "Don't show this warning
// again" box, shown through ShowWideWarning; and the confirmations of the
// program that use it, each keeping the answer in its switch of the
// application settings (a warning whose switch is off is not shown).
//
// Ticking the box disables "&No": the request not to be warned again can
// only go with Yes (or OK in the one-button form). Escape gives Cancel,
// which every Yes/No confirmation treats as No.

#include <QDialog>

#include <string>

#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vc {

class TAppSettings;

extern const TSnippetRec DialogsConfirmOpenFontsCaption;
extern const TSnippetRec DialogsConfirmOpenFontsMessage;  // "%d": the file count
extern const TSnippetRec DialogsConfirmCloseCaption;
extern const TSnippetRec DialogsConfirmCloseMessage;
extern const TSnippetRec DialogsConfirmDeleteAnchorsCaption;
extern const TSnippetRec DialogsConfirmDeleteAnchorsMessage;

class TWideWarningForm : public TQMBaseDialog {
public:
  explicit TWideWarningForm(QWidget* aOwner = nullptr);

  // Puts MessageString into the label and, for a dialog type with an icon,
  // shows the system icon of that type at the top left (an image named
  // "Image").
  void Initialize();

  std::string MessageString = "Message";
  TMsgDlgType DlgType = TMsgDlgType::mtWarning;
  // The beep played when the dialog is shown; none when negative.
  int MessageBeepType = 0;

  QLabel* lblMessage;
  QWidget* pnlBottom;
  QCheckBox* cbDontShowAgain;
  QPushButton* btnYes;
  QPushButton* btnNo;

  // Closing without a button (Escape, the window's close box) gives mrCancel.
  void reject() override;

protected:
  void showEvent(QShowEvent* aEvent) override;
};

struct TWideWarningResult {
  int ModalResult = mrCancel;
  // False when "Don't show this warning again" was ticked.
  bool ShowAgain = true;
};

// Shows the warning modally, owned by aOwner (may be null): Yes and No
// (aYesNo) or one button with the translated OK text.
TWideWarningResult ShowWideWarning(QWidget* aOwner, const std::string& aTitle, const std::string& aMessage,
                                   bool aYesNo);

// Opening aCount files: true to go on. Asks (Yes/No) only for 10 files or
// more while WarnWhenOpening10OrMoreFonts is on; Yes stores the show-again
// flag in it.
bool ConfirmOpenFiles(QWidget* aOwner, TAppSettings& aSettings, int aCount);
// Closing the OpenType designer with unsaved changes: true to close. Asks
// while WarnBeforeCloseOpenTypeDesigner is on.
bool ConfirmCloseOpenTypeDesigner(QWidget* aOwner, TAppSettings& aSettings);
// Deleting anchors used by layout features: true to delete. Asks while
// WarnBeforeAnchorDelete is on; the owner is the active window.
bool ConfirmDeleteAnchorsUsedByLayout(TAppSettings& aSettings);
// The hint shown when a small bitmap is imported for tracing, while
// WarnImportSmallImage is on; the show-again flag is stored whatever the
// button.
void ShowImportSmallImageWarning(QWidget* aOwner, TAppSettings& aSettings);

}  // namespace vc
