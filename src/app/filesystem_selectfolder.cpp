/*
 * Asks for a folder through a replaceable picker, falling back to the Qt file dialog, and keeps
 * the last confirmed choice.
 */
#include "app/filesystem_selectfolder.h"

#include <QApplication>
#include <QFileDialog>

namespace vc {

namespace {

class TQtFolderPicker : public IFolderPicker {
public:
  bool PickFolder(const std::string& aStart, const std::string& aTitle, std::string& aChosen) override {
    const QString chosen = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(aTitle), QString::fromStdString(aStart),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return false;
    aChosen = chosen.toStdString();
    return true;
  }
};

// Not owned: whoever sets a picker must keep it alive until it is replaced or reset to null.
IFolderPicker* gPicker = nullptr;

}  // namespace

void SetFolderPicker(IFolderPicker* aPicker) { gPicker = aPicker; }

bool TSelectFolderEx::SelectSingleDirectory(const std::string& aPath, const std::string& aTitle) {
  TQtFolderPicker qtPicker;
  IFolderPicker& picker = gPicker ? *gPicker : qtPicker;
  std::string chosen;
  // A cancel leaves fFolder at the earlier choice.
  if (!picker.PickFolder(aPath, aTitle, chosen)) return false;
  fFolder = chosen;
  return true;
}

}  // namespace vc
