#pragma once
// "Configure Externals": the titles and locations of up to three outside
// programs the Tools menu offers. The dialog only edits text; the main
// window starts a location with an argument vector of its own (never a
// shell) and shows an item only while its location is set.
//
// Caller order: create, Initialize, exec(); on acceptance Finalize.

#include <array>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QFileDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vc {

class TAppSettings;

class TExternalsForm : public TQMBaseDialog {
public:
  explicit TExternalsForm(QWidget* aOwner = nullptr);

  // The six edits from the settings.
  void Initialize(TAppSettings& aSettings);
  // Each edit's text, without leading and trailing blanks, into its field.
  void Finalize();

  // What the browse button of group aIndex (0 to 2) does once the open
  // dialog chose aFileName: the location takes the path, the title the
  // file name without folder and extension.
  void TakeBrowsedFile(int aIndex, const std::string& aFileName);

  struct TGroup {
    QGroupBox* Box = nullptr;
    QLineEdit* Title = nullptr;
    QLineEdit* Location = nullptr;
    QToolButton* Browse = nullptr;
  };
  std::array<TGroup, 3> Groups;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  // The browse buttons' open dialog (not native, so it can be driven).
  QFileDialog* OpenDialog;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  TAppSettings* fSettings = nullptr;
  bool fScreenWatched = false;

  void Browse(int aIndex);
};

}  // namespace vc
